#include "Orvi/Conversations/NoteCardLook.h"

#include "Orvi/DesignSystem/AgeText.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "OrviPlatform/Resources/Localization.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace orvi::noteCardLook {

Badge badge(const NoteCard& card) {
    if (card.failed) {
        return Badge::failed;
    }
    if (card.posting) {
        return Badge::posting;
    }
    if (card.inProgress) {
        return Badge::inProgress;
    }
    return card.contributors.size() >= 2 ? Badge::contributors : Badge::none;
}

std::vector<QRectF> contributorDiscs(const NoteCard& card, QRectF row) {
    constexpr double gap = 2;
    std::vector<QRectF> discs;
    if (badge(card) != Badge::contributors) {
        return discs;
    }
    const size_t shown = std::min<size_t>(3, card.contributors.size());
    for (size_t i = 0; i < shown; ++i) {
        discs.emplace_back(row.left() + static_cast<double>(i) * (contributorDiscSide + gap),
                           row.center().y() - contributorDiscSide / 2, contributorDiscSide,
                           contributorDiscSide);
    }
    return discs;
}

QFont initialsFont(QFont font, const QString& initials) {
    // Inside the 1.5-point ring, with a point to spare on each side.
    constexpr double room = contributorDiscSide - 5;
    const double width = QFontMetricsF(font).horizontalAdvance(initials);
    if (width > room && font.pixelSize() > 0) {
        font.setPixelSize(std::max(1, static_cast<int>(std::floor(font.pixelSize() * room / width))));
    }
    return font;
}

std::optional<Outline> outline(const NoteCard& card, bool selected, bool deleting) {
    if (deleting) {
        return Outline{colorFromARGB(OrviColour::error), 3};
    }
    if (selected) {
        return Outline{colorFromARGB(OrviColour::accent), 3};
    }
    // Being sent or drawn here comes before a failure, unlike the badge.
    if (card.posting || card.inProgress) {
        return Outline{colorFromARGB(OrviColour::accent), 2};
    }
    if (card.failed) {
        return Outline{colorFromARGB(OrviColour::error), 2};
    }
    return std::nullopt;
}

bool settled(const NoteCard& card) {
    return !card.inProgress && !card.posting;
}

std::optional<std::filesystem::path> pictureFile(const NoteCard& card) {
    if (card.inProgress && card.inProgress->picture) {
        return card.inProgress->picture;
    }
    return card.picture;
}

std::optional<std::string> pictureVersion(const NoteCard& card) {
    if (!settled(card)) {
        return std::nullopt;
    }
    return card.note.currentRevisionId.value_or("none") + "|" + std::to_string(card.note.updatedAt);
}

std::optional<QString> decodeKey(const NoteCard& card) {
    const std::optional<std::filesystem::path> file = pictureFile(card);
    if (!file) {
        return std::nullopt;
    }
    const QString path = QString::fromStdString(file->string());
    if (const std::optional<std::string> version = pictureVersion(card)) {
        return path + "|" + QString::fromStdString(*version);
    }
    return path + "|mutable:" + QString::number(card.imageGeneration);
}

QString commentCountText(int64_t count) {
    return count >= 100 ? QStringLiteral("99+") : QString::number(count);
}

QString accessibilityDescription(const NoteCard& card, int64_t nowMillis) {
    QString description = localizedFormat("note_description", {ageText(card.note.updatedAt, nowMillis)});
    if (card.failed) {
        description = localizedFormat("note_description_failed", {description});
    } else if (card.posting) {
        description = localizedFormat("note_description_posting", {description});
    } else if (card.inProgress) {
        description = localizedFormat("note_description_in_progress", {description});
    }
    if (card.contributors.size() > 1) {
        QStringList names;
        for (const std::string& name : card.contributors) {
            names << isolatedName(QString::fromStdString(name));
        }
        description = localizedFormat("note_description_by", {description, names.join(", ")});
    }
    return description;
}

QString accessibilityState(const NoteCard& card) {
    if (card.failed) {
        return QStringLiteral("failed");
    }
    if (card.posting) {
        return QStringLiteral("posting");
    }
    return card.inProgress ? QStringLiteral("in-progress") : QString();
}

} // namespace orvi::noteCardLook
