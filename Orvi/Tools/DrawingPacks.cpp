#include "Orvi/Tools/DrawingPacks.h"

#include <QFile>

#include <algorithm>

namespace orvi {

namespace {

constexpr auto area = FileStore::Area::drawingStyles;

// A language code becomes part of a resource's name: plain codes only, so no other file is read.
bool plainCode(std::string_view language) {
    return !language.empty() && std::all_of(language.begin(), language.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_';
    });
}

// Ideas are kept for the language asked for when they are in it or in English.
bool acceptable(const DrawingIdeas& ideas, std::string_view language) {
    return ideas.language == language || ideas.language == "en";
}

} // namespace

DrawingPacks::DrawingPacks(DrawingCatalog catalog, std::optional<ReadContext> context, FileStore files,
                           Language language, Clock now, const ResourceBundle& resources)
    : catalog_(std::move(catalog)), context_(std::move(context)), files_(std::move(files)),
      language_(std::move(language)), now_(std::move(now)), resources_(resources) {}

std::shared_ptr<DrawingPacks> DrawingPacks::make(DrawingCatalog catalog, std::optional<ReadContext> context,
                                                 FileStore files, Language language, Clock now,
                                                 const ResourceBundle& resources) {
    return std::shared_ptr<DrawingPacks>(new DrawingPacks(std::move(catalog), std::move(context),
                                                          std::move(files), std::move(language),
                                                          std::move(now), resources));
}

std::string DrawingPacks::ideasFile(std::string_view language) {
    return "ideas-" + std::string(language) + ".json";
}

DrawingIdeas DrawingPacks::currentIdeas() {
    const std::string language = language_();
    if (auto found = downloadedIdeas_.find(language); found != downloadedIdeas_.end()) {
        return found->second;
    }
    for (const std::string& code : {language, std::string("en")}) {
        if (auto ideas = bundled(code)) {
            return *ideas;
        }
    }
    return DrawingIdeas::none();
}

std::optional<DrawingIdeas> DrawingPacks::bundled(const std::string& language) {
    if (auto found = bundledIdeas_.find(language); found != bundledIdeas_.end()) {
        return found->second;
    }
    if (!plainCode(language)) {
        return std::nullopt;
    }
    const auto path = resources_.path(QString::fromStdString(ideasFile(language)));
    if (!path) {
        return std::nullopt;
    }
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // Read one byte past the limit, so an oversized file is refused rather than cut.
    const QByteArray bytes = file.read(DrawingIdeas::maxFileBytes + 1);
    auto ideas = DrawingIdeas::decode(std::string_view(bytes.constData(), bytes.size()));
    if (!ideas) {
        return std::nullopt;
    }
    bundledIdeas_.emplace(language, *ideas);
    return std::move(*ideas);
}

void DrawingPacks::loadDownloadedIdeas(const std::string& language) {
    if (downloadedIdeas_.contains(language) || !files_.exists(ideasFile(language), area)) {
        return;
    }
    const auto bytes = files_.read(ideasFile(language), area);
    if (!bytes) {
        return;
    }
    auto ideas = DrawingIdeas::decode(*bytes);
    if (!ideas || !acceptable(*ideas, language)) {
        return;
    }
    downloadedIdeas_.emplace(language, std::move(*ideas));
    notifyChanged();
}

QCoro::Task<bool> DrawingPacks::refreshIdeas() {
    if (!context_) {
        co_return false;
    }
    const std::string language = language_();
    loadDownloadedIdeas(language);
    APIClient& api = context_->api;
    auto received = co_await api.send<DrawingIdeas>(Endpoint::drawingIdeas(language), tasks_.token());
    if (!received) {
        co_return false;
    }
    const auto bytes = json::dump(received->toJson());
    if (!bytes) {
        co_return false;
    }
    auto ideas = DrawingIdeas::decode(*bytes);
    if (!ideas || !acceptable(*ideas, language) || !files_.write(*bytes, ideasFile(language), area)) {
        co_return false;
    }
    downloadedIdeas_.insert_or_assign(language, std::move(*ideas));
    notifyChanged();
    co_return true;
}

DrawingUpdateState DrawingPacks::updateState() const {
    if (!files_.exists(updatesFile, area)) {
        return {};
    }
    const auto bytes = files_.read(updatesFile, area);
    if (!bytes) {
        return {};
    }
    const auto document = json::parse(*bytes);
    if (!document) {
        return {};
    }
    auto state = DrawingUpdateState::fromJson(*document);
    return state ? std::move(*state) : DrawingUpdateState{};
}

QCoro::Task<void> DrawingPacks::checkForUpdates(int64_t now) {
    if (!context_ || checking_) {
        co_return;
    }
    setChecking(true);
    co_await check(now);
    setChecking(false);
}

QCoro::Task<void> DrawingPacks::check(int64_t now) {
    const std::string language = language_();
    auto state = updateState();
    if (!state.isDue(now, language)) {
        co_return;
    }
    APIClient& api = context_->api;
    auto answer = co_await api.send<std::optional<DrawingVersions>>(Endpoint::drawingVersions(language),
                                                                    tasks_.token());
    if (!answer || !answer->has_value()) {
        co_return;
    }
    // Only the version counts: the answer's own schema version and language are not trusted.
    const std::string version = (*answer)->ideas.version;
    const DrawingVersions wanted{.schemaVersion = 1, .ideas = {.language = language, .version = version}};
    if (state.ideasAreObsolete(wanted)) {
        const bool stored = co_await refreshIdeas();
        if (stored) {
            state = state.withIdeas(language, version);
        }
    }
    // A check that could not be kept is simply made again at the next activation.
    if (const auto bytes = json::dump(state.checked(now, language).toJson())) {
        (void)files_.write(*bytes, updatesFile, area);
    }
}

void DrawingPacks::setChecking(bool checking) {
    assign(checking_, checking);
}

void DrawingPacks::appDidBecomeActive() {
    tasks_.start(checkForUpdates(now_()));
}

} // namespace orvi
