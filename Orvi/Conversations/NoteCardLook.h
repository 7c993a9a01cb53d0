#pragma once

#include "Orvi/Conversations/NoteCard.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>

namespace orvi {

// What a note card shows of its state, decided from its inputs alone.
namespace noteCardLook {

// The mark at the bar's leading end, the first that holds.
enum class Badge { failed, posting, inProgress, contributors, none };
Badge badge(const NoteCard& card);

// The discs of the first three contributors along `row` from its leading edge, one beside the next
// so that no disc covers the initials of another.
std::vector<QRectF> contributorDiscs(const NoteCard& card, QRectF row);
inline constexpr double contributorDiscSide = 20;
// `font`, made smaller where `initials` would reach past the ring of a contributor's disc.
QFont initialsFont(QFont font, const QString& initials);

struct Outline {
    QColor colour;
    double width;
    friend bool operator==(const Outline&, const Outline&) = default;
};
// Deleting, chosen, being sent or drawn here, failed; none for a settled card.
std::optional<Outline> outline(const NoteCard& card, bool selected, bool deleting);

// Neither drawn here nor being sent: its picture changes only with a new revision or update.
bool settled(const NoteCard& card);
// The picture the card shows: the one being drawn here, else the note's.
std::optional<std::filesystem::path> pictureFile(const NoteCard& card);
// What the card's picture is decoded under; it decodes again when this changes.
std::optional<QString> decodeKey(const NoteCard& card);
// The version the decoded-image cache keeps a settled picture under; none while it may still be
// written, when the file's size and time tell versions apart.
std::optional<std::string> pictureVersion(const NoteCard& card);

// The comment count as the button shows it: the number, or "99+" from 100 on.
QString commentCountText(int64_t count);

QString accessibilityDescription(const NoteCard& card, int64_t nowMillis);
// "failed", "posting", "in-progress" or empty.
QString accessibilityState(const NoteCard& card);

} // namespace noteCardLook

} // namespace orvi
