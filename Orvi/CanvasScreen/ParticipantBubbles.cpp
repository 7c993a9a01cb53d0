#include "Orvi/CanvasScreen/ParticipantBubbles.h"

#include "Orvi/CanvasScreen/CommentBubbleView.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

#include <algorithm>

namespace orvi {

namespace {

// One person's capsule: black, ringed in green, the text white and semibold on one line.
class PersonBubble : public QAbstractButton {
  public:
    PersonBubble(const QString& text, const QString& name, bool expanded, std::function<void()> tap) {
        setText(text);
        accessibility::setIdentifier(this,
                                     expanded ? "canvas.participant.name" : "canvas.participant.initials");
        accessibility::setLabel(this, name);
        QFont font = fontOf(OrviTextStyle::labelLarge);
        font.setWeight(QFont::DemiBold);
        setFont(font);
        setCursor(Qt::PointingHandCursor);
        const QFontMetrics metrics(font);
        setFixedSize(std::max(40, metrics.horizontalAdvance(text) + 28), std::max(40, metrics.height()));
        connect(this, &QAbstractButton::clicked, this, std::move(tap));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF capsule = QRectF(rect()).adjusted(1, 1, -1, -1);
        const double radius = capsule.height() / 2;
        QPainterPath path;
        path.addRoundedRect(capsule, radius, radius);
        painter.fillPath(path, Qt::black);
        painter.setPen(QPen(colorFromARGB(OrviColour::accent), 2));
        painter.drawPath(path);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
};

} // namespace

ParticipantBubbles::ParticipantBubbles(Sleep sleep, QWidget* parent)
    : QWidget(parent), sleep_(std::move(sleep)) {
    accessibility::setIdentifier(this, "canvas.participants");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
}

QString ParticipantBubbles::initials(const QString& name) {
    QString letters;
    int taken = 0;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    for (qsizetype start = 0, end = graphemes.toNextBoundary(); end != -1 && taken < 2;
         start = end, end = graphemes.toNextBoundary()) {
        const QString cluster = name.mid(start, end - start);
        const char32_t first = cluster.toUcs4().value(0);
        if (QChar::isLetter(first)) {
            letters += cluster;
            ++taken;
        }
    }
    return letters.isEmpty() ? QStringLiteral("?") : letters.toUpper();
}

void ParticipantBubbles::setPeople(const std::vector<PeerIdentity>& peers,
                                   const std::map<std::string, std::string>& names,
                                   const std::map<std::string, CommentBubble>& comments) {
    std::vector<std::string> people;
    for (const PeerIdentity& peer : peers) {
        if (std::ranges::find(people, peer.userId) == people.end()) {
            people.push_back(peer.userId);
        }
    }
    if (people == people_ && names == names_ && comments == comments_) {
        return;
    }
    const std::vector<std::string> before = std::exchange(people_, people);
    names_ = names;
    comments_ = comments;
    if (appeared_) {
        for (const std::string& person : people_) {
            if (std::ranges::find(before, person) == before.end()) {
                expand(person);
            }
        }
    }
    rebuild();
}

bool ParticipantBubbles::expanded(const std::string& userId) const {
    return expandedBy_.contains(userId);
}

void ParticipantBubbles::expand(const std::string& userId) {
    const uint64_t expansion = ++expansions_;
    expandedBy_[userId] = expansion;
    tasks_.start(collapseLater(userId, expansion));
    rebuild();
}

QCoro::Task<void> ParticipantBubbles::collapseLater(std::string userId, uint64_t expansion) {
    co_await sleep_(ParticipantBubbles::expansion, tasks_.token());
    if (tasks_.token().isCancelled()) {
        co_return;
    }
    // A later tap moved the end on; this wait no longer counts.
    const auto found = expandedBy_.find(userId);
    if (found != expandedBy_.end() && found->second == expansion) {
        expandedBy_.erase(found);
        rebuild();
    }
}

void ParticipantBubbles::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (appeared_) {
        return;
    }
    appeared_ = true;
    for (const std::string& person : std::vector(people_)) {
        expand(person);
    }
}

QString ParticipantBubbles::nameOf(const std::string& userId) const {
    const auto found = names_.find(userId);
    return found != names_.end() && !found->second.empty() ? QString::fromStdString(found->second)
                                                           : localized("common_someone");
}

void ParticipantBubbles::rebuild() {
    QLayout* row = layout();
    // Later: a tap that expands a person rebuilds the row from inside the tapped bubble.
    while (QLayoutItem* item = row->takeAt(0)) {
        if (QWidget* column = item->widget()) {
            column->hide();
            column->deleteLater();
        }
        delete item;
    }
    for (const std::string& person : people_) {
        auto* column = new QWidget(this);
        auto* stack = new QVBoxLayout(column);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(4);
        const QString name = nameOf(person);
        const bool full = expanded(person);
        stack->addWidget(
            new PersonBubble(full ? name : initials(name), name, full, [this, person] { expand(person); }), 0,
            Qt::AlignHCenter);
        if (const auto comment = comments_.find(person); comment != comments_.end()) {
            stack->addWidget(
                new CommentBubbleView(name, QString::fromStdString(comment->second.text), column), 0,
                Qt::AlignHCenter);
        }
        row->addWidget(column);
        column->show();
    }
    adjustSize();
}

} // namespace orvi
