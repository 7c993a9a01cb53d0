#include "Orvi/CanvasScreen/CanvasScreenState.h"

#include "Orvi/CanvasScreen/CanvasPaperFrame.h"
#include "OrviCore/Ideas/IdeaRoll.h"
#include "OrviPlatform/UI/Animation.h"
#include "OrviPlatform/UI/Haptics.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <algorithm>

namespace orvi {

namespace {

const Animation fanToggle = Animation::easeInOut(0.22);
const Animation buttonReturn = Animation::spring(0.3, 0.6);
const Animation cardReturn = Animation::spring(0.35, 0.7);

bool reduceMotion() {
    return UIEnvironment::shared().reduceMotion();
}

QCoro::Task<> postInto(std::shared_ptr<CanvasModel> model, std::shared_ptr<PostAnswer> answer) {
    auto posted = co_await model->posts().post();
    answer->value = posted;
}

} // namespace

CanvasScreenState::CanvasScreenState(Inputs inputs, QObject* parent)
    : ObservableObject(parent), inputs_(std::move(inputs)), handoff_(inputs_.handoff) {
    CanvasModel& model = *inputs_.model;
    heardRoll_ = model.live().heardIdeaRoll();
    commentsOpen_ = model.comments().commentsOpen();
    shapeSnapped_ = model.shapes().shapeSnapped();
    askingPhoto_ = model.starts().askingPhoto();
    tools_ = inputs_.book->tools();
    connect(&model, &ObservableObject::changed, this, [this] { modelChanged(); });
    connect(inputs_.book.get(), &ObservableObject::changed, this, [this] {
        if (tools_ != book().tools()) {
            tools_ = book().tools();
            toolsChanged();
        }
    });
    connect(inputs_.drawingPacks.get(), &ObservableObject::changed, this, [this] { catalogChanged(); });
}

QRectF CanvasScreenState::paperFrame(QRectF container, float aspectRatio) {
    return canvasPaperFrame(container, aspectRatio);
}

void CanvasScreenState::modelChanged() {
    CanvasModel& model = *inputs_.model;
    if (model.live().heardIdeaRoll() != heardRoll_) {
        heardRoll_ = model.live().heardIdeaRoll();
        if (heardRoll_) {
            landIdea(heardRoll_->audience, heardRoll_->index);
        }
    }
    if (model.comments().commentsOpen() != commentsOpen_) {
        commentsOpen_ = model.comments().commentsOpen();
        setCommentsVisible(commentsOpen_);
    }
    if (model.shapes().shapeSnapped() != shapeSnapped_) {
        shapeSnapped_ = model.shapes().shapeSnapped();
        if (shapeSnapped_) {
            Haptics::current().play(Haptics::Kind::lightImpact);
        }
    }
    if (model.starts().askingPhoto() != askingPhoto_) {
        askingPhoto_ = model.starts().askingPhoto();
        if (askingPhoto_ == CanvasStarts::PhotoSource::library) {
            tasks_.start(presentPaperPicker());
        }
    }
    notifyChanged();
}

void CanvasScreenState::appeared() {
    toolsChanged();
    catalogChanged();
    tasks_.start(load());
    model().live().resumeLive();
}

void CanvasScreenState::removed() {
    tasks_.cancelAll();
    model().live().stopLive();
    if (auto* usage = model().setup().usage()) {
        usage->recordDrawTime();
    }
}

void CanvasScreenState::endWork() {
    tasks_.end();
    // A post under way holds the model too, and the model's work goes on for it; else the model
    // would end its work as it goes with the state, among the screen's half-gone children.
    if (inputs_.model.use_count() == 1) {
        model().endWork();
    }
}

QCoro::Task<> CanvasScreenState::load() {
    auto model = inputs_.model;
    auto packs = inputs_.drawingPacks;
    auto token = tasks_.token();
    const auto* paper =
        inputs_.requestedStart ? std::get_if<NewNoteStart::Paper>(&inputs_.requestedStart->value) : nullptr;
    const auto start = paper ? std::optional(*paper) : std::nullopt;
    co_await model->opening().open();
    if (!token.isCancelled()) {
        model->posts().watchConversation();
    }
    if (!start || token.isCancelled() || !model->document().draft().visibleMarks().empty()) {
        co_return;
    }
    auto argb = start->argb;
    auto style = start->style;
    auto papers = packs->catalog().papers;
    co_await model->starts().choosePaper(argb, std::move(style), std::move(papers));
}

void CanvasScreenState::catalogChanged() {
    const DrawingCatalog& catalog = drawingPacks().catalog();
    model().tools().setBrushPresets(catalog.brushes);
    model().images().setFramePresets(catalog.frames);
    model().tools().setToolSelection(model().tools().toolSelection());
}

void CanvasScreenState::toolsChanged() {
    model().tools().setToolSelection(book().tools());
}

void CanvasScreenState::setFanOpen(bool open) {
    withAnimation(fanToggle, [&] { assign(fanOpen_, open); });
}

void CanvasScreenState::toggleFan() {
    if (!swipe_.swipedFromButton) {
        setFanOpen(!fanOpen_);
    }
}

void CanvasScreenState::flipFan() {
    setFanOpen(!fanOpen_);
}

void CanvasScreenState::goBack() {
    if (fanOpen_) {
        setFanOpen(false);
        return;
    }
    // The send owns the drawing now: a discard would delete what is being uploaded and a keep would
    // store a draft of what is being sent.
    if (throwing_) {
        closeOnce();
        return;
    }
    model().text().finishWriting();
    if (model().document().draft().hasUnsavedWork() || model().posts().photoNotYetPosted() ||
        commentsNotYetPosted()) {
        withAnimation(Animation::easeOut(0.22), [&] { assign(leaving_, true); });
        return;
    }
    leave([](CanvasModel& model) { return model.posts().discardAndLeave(); });
}

bool CanvasScreenState::commentsNotYetPosted() const {
    // A discard drops the note, and with it what was written on it before it reached the server.
    const CanvasComments& comments = model().comments();
    if (comments.commentNotePosted()) {
        return false;
    }
    const std::string& me = model().setup().author().userID;
    return !comments.commentDraft().empty() ||
           std::ranges::any_of(comments.commentThread(),
                               [&me](const NoteComment& comment) { return comment.authorUserId == me; });
}

bool CanvasScreenState::closeOnce() {
    if (closing_) {
        return false;
    }
    assign(closing_, true);
    if (inputs_.close) {
        inputs_.close();
    }
    return true;
}

void CanvasScreenState::leave(std::function<QCoro::Task<>(CanvasModel&)> after) {
    if (closing_) {
        return;
    }
    assign(closing_, true);
    tasks_.start(runLeave(std::move(after), false, tasks_.token()));
}

QCoro::Task<> CanvasScreenState::runLeave(std::function<QCoro::Task<>(CanvasModel&)> after, bool mustKeep,
                                          CancellationToken token) {
    auto operation = after(model());
    co_await std::move(operation);
    // A screen removed meanwhile closes nothing more.
    if (token.isCancelled()) {
        co_return;
    }
    if (mustKeep && model().document().saveError()) {
        // The draft was not written: the card stays and the status line says so.
        assign(closing_, false);
        co_return;
    }
    if (inputs_.close) {
        inputs_.close();
    }
}

void CanvasScreenState::discardAndLeave() {
    leave([](CanvasModel& model) { return model.posts().discardAndLeave(); });
}

void CanvasScreenState::keepAndLeave() {
    if (closing_) {
        return;
    }
    assign(closing_, true);
    tasks_.start(
        runLeave([](CanvasModel& model) { return model.posts().leaveKeepingDraft(); }, true, tasks_.token()));
}

void CanvasScreenState::cancelLeaving() {
    withAnimation(Animation::easeOut(0.14), [&] { assign(leaving_, false); });
}

void CanvasScreenState::send() {
    if (!model().posts().canPost()) {
        return;
    }
    withAnimation(Animation::easeIn(0.32), [&] {
        throwing_ = true;
        swipe_.sendPull = 0;
        notifyChanged();
    });
    auto answer = std::make_shared<PostAnswer>();
    // The post outlives the screen, which waits for its answer only a while.
    auto posting = postInto(inputs_.model, answer);
    if (PostKeeping* keeper = model().posts().postKeeper()) {
        keeper->keepPost(std::move(posting));
    } else {
        tasks_.start(std::move(posting));
    }
    tasks_.start(awaitAnswer(answer, tasks_.token()));
}

QCoro::Task<> CanvasScreenState::awaitAnswer(std::shared_ptr<PostAnswer> answer, CancellationToken token) {
    const std::shared_ptr<ScreenClock> clock = inputs_.clock;
    const auto deadline = clock->now() + answerWait;
    while (answer->pending() && clock->now() < deadline) {
        auto poll = answerPoll;
        co_await clock->sleep(poll, token);
        // A removed screen stops here instead of spinning.
        if (token.isCancelled()) {
            co_return;
        }
    }
    if (answer->pending()) {
        closeOnce();
        co_return;
    }
    if (!answer->value->has_value()) {
        withAnimation(Animation::easeOut(0.24), [&] { assign(throwing_, false); });
        co_return;
    }
    auto posted = inputs_.posted;
    const auto conversation = **answer->value;
    // Closing may destroy the screen; what follows uses only copies.
    if (closeOnce() && posted) {
        posted(conversation);
    }
}

void CanvasScreenState::sendDragChanged(double translation) {
    const bool moves = !fanOpen_ && model().posts().canPost() && !throwing_;
    const SendSwipe before = swipe_;
    if (swipe_.changed(translation, moves)) {
        Haptics::current().play(Haptics::Kind::selection);
    }
    if (swipe_.sendArmed != before.sendArmed || swipe_.swipedFromButton != before.swipedFromButton) {
        notifyChanged();
    } else {
        Q_EMIT swipeMoved();
    }
}

void CanvasScreenState::sendDragEnded(double translation, double fling) {
    bool sends = false;
    withAnimation(buttonReturn, [&] {
        sends = swipe_.ended(translation, fling);
        notifyChanged();
    });
    tasks_.start(resetSwipeFlag(tasks_.token()));
    if (sends && !fanOpen_ && model().posts().canPost()) {
        send();
        return;
    }
    withAnimation(cardReturn, [&] {
        swipe_.sendPull = 0;
        notifyChanged();
    });
}

QCoro::Task<> CanvasScreenState::resetSwipeFlag(CancellationToken token) {
    auto wait = SendSwipe::flagReset;
    co_await inputs_.clock->sleep(wait, token);
    if (!token.isCancelled()) {
        swipe_.swipedFromButton = false;
        notifyChanged();
    }
}

bool CanvasScreenState::showsSwipeHint() const {
    return !fanOpen_ && model().posts().canPost();
}

double CanvasScreenState::cardOffset() const {
    return throwing_ && !reduceMotion() ? -SendSwipe::throwDistance : -swipe_.sendPull;
}

double CanvasScreenState::cardTilt() const {
    return throwing_ && !reduceMotion() ? SendSwipe::tilt : SendSwipe::tiltFor(swipe_.sendPull);
}

double CanvasScreenState::cardOpacity() const {
    return throwing_ && reduceMotion() ? 0 : 1;
}

bool CanvasScreenState::showsIdeaButton() {
    const CanvasModel& model = *inputs_.model;
    if (!model.document().loaded() || model.starts().choosingStart() || model.opening().openingPicture() ||
        model.hand().isHolding() || model.ink().drawingLine() ||
        !model.document().draft().visibleMarks().empty() || drawingPacks().currentIdeas().isEmpty()) {
        return false;
    }
    if (!model.live().remote().isEmpty()) {
        return false;
    }
    const auto* photo = model.document().draft().background.photo();
    return !photo || photo->isPaper;
}

std::optional<std::string> CanvasScreenState::ideaConversation() const {
    if (const auto& note = model().opening().note()) {
        return note->conversationId.rawValue;
    }
    if (const auto* conversation = model().setup().target().conversation()) {
        return conversation->rawValue;
    }
    return std::nullopt;
}

std::optional<std::string> CanvasScreenState::ideaPeer() const {
    if (const auto* peer = model().setup().target().peer()) {
        return peer->rawValue;
    }
    return std::nullopt;
}

void CanvasScreenState::rollIdea() {
    auto conversation = ideaConversation();
    auto peer = ideaPeer();
    tasks_.start(rollIdeaFor(std::move(conversation), std::move(peer)));
}

QCoro::Task<> CanvasScreenState::rollIdeaFor(std::optional<std::string> conversation,
                                             std::optional<std::string> peer) {
    IdeaAudience audience = IdeaAudience::friend_;
    if (auto source = inputs_.ideaAudience) {
        auto asked = source(std::move(conversation), std::move(peer));
        audience = co_await std::move(asked);
    }
    const DrawingIdeas ideas = drawingPacks().currentIdeas();
    const std::vector<std::string>& list = ideas.list(audience);
    const auto last = ideaReel_.empty() ? std::nullopt : std::optional(ideaReel_.back());
    assign(ideaReel_, rollReel(list, last));
    if (ideaReel_.empty()) {
        co_return;
    }
    const auto found = std::find(list.begin(), list.end(), ideaReel_.back());
    if (found != list.end()) {
        if (auto live = model().setup().services().live) {
            live->sendIdeaRoll(audience, found - list.begin());
        }
    }
}

void CanvasScreenState::landIdea(IdeaAudience audience, int64_t index) {
    const DrawingIdeas ideas = drawingPacks().currentIdeas();
    const std::vector<std::string>& list = ideas.list(audience);
    if (index < 0 || index >= static_cast<int64_t>(list.size())) {
        return;
    }
    const auto last = ideaReel_.empty() ? std::nullopt : std::optional(ideaReel_.back());
    assign(ideaReel_, rollReelLandingOn(list, list[static_cast<size_t>(index)], last));
}

} // namespace orvi
