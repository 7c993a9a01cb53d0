#include "Orvi/Domain/Route.h"

#include "OrviCore/Drawing/CaseNames.h"
#include "OrviCore/Support/Overloaded.h"

#include <charconv>

namespace orvi {

namespace {

std::string orNil(const auto& optionalID) {
    return optionalID ? optionalID->rawValue : "nil";
}

} // namespace

std::string NewNoteStart::description() const {
    return std::visit(Overloaded{
                          [](Camera) -> std::string { return "camera"; },
                          [](Gallery) -> std::string { return "gallery"; },
                          [](const Paper& paper) {
                              char hex[8];
                              auto end = std::to_chars(hex, hex + sizeof hex, paper.argb, 16).ptr;
                              std::string text = "paper:" + std::string(hex, end);
                              return paper.style ? text + ":" + *paper.style : text;
                          },
                      },
                      value);
}

std::string_view rawValue(InvitePane pane) {
    switch (pane) {
    case InvitePane::add:
        return "add";
    case InvitePane::scan:
        return "scan";
    case InvitePane::contacts:
        return "contacts";
    }
    return {};
}

std::optional<InvitePane> invitePaneFromRaw(std::string_view raw) {
    return caseNamed(allInvitePanes, raw, [](InvitePane pane) { return rawValue(pane); });
}

std::string Route::logDescription() const {
    return std::visit(Overloaded{
                          [](const Conversation& r) { return "conversation(" + r.id.rawValue + ")"; },
                          [](const Draft& r) {
                              return "draft(" + r.id.rawValue +
                                     ", start: " + (r.start ? r.start->description() : "nil") + ")";
                          },
                          [](const PeerDraft& r) { return "peerDraft(" + r.id.rawValue + ")"; },
                          [](const Note& r) { return "note(" + r.id.rawValue + ")"; },
                          [](const NoteComments& r) { return "noteComments(" + r.id.rawValue + ")"; },
                          [](const NoteHistory& r) {
                              return "noteHistory(" + r.id.rawValue + ", revision: " + orNil(r.revision) +
                                     ")";
                          },
                          [](Settings) -> std::string { return "settings"; },
                          [](Admin) -> std::string { return "admin"; },
                          [](Invite r) { return "invite(" + std::string(rawValue(r.pane)) + ")"; },
                          [](const Group& r) { return "group(" + r.id.rawValue + ")"; },
                          [](NewGroup) -> std::string { return "newGroup"; },
                          [](const JoinPreview&) -> std::string { return "joinPreview(<redacted>)"; },
                          [](const InvitePreview&) -> std::string { return "invitePreview(<redacted>)"; },
                          [](const Partnered& r) { return "partnered(" + r.id.rawValue + ")"; },
                          [](const WidgetEntry& r) {
                              return "widgetEntry(" + r.id.rawValue + ", note: " + orNil(r.note) +
                                     ", startNew: " + (r.startNew ? "true" : "false") + ")";
                          },
                          [](const LiveInvite& r) { return "liveInvite(" + r.id.rawValue + ")"; },
                          [](LiveDiagnostic) -> std::string { return "liveDiagnostic"; },
                      },
                      value);
}

} // namespace orvi

namespace {

// Mixes `value`'s hash into `seed`.
template <class T> void mix(std::size_t& seed, const T& value) {
    seed ^= std::hash<T>{}(value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}
template <class T> void mix(std::size_t& seed, const std::optional<T>& value) {
    mix(seed, value.has_value());
    if (value) {
        mix(seed, *value);
    }
}

} // namespace

std::size_t std::hash<orvi::NewNoteStart>::operator()(const orvi::NewNoteStart& start) const noexcept {
    std::size_t seed = start.value.index();
    if (const auto* paper = std::get_if<orvi::NewNoteStart::Paper>(&start.value)) {
        mix(seed, paper->argb);
        mix(seed, paper->style);
    }
    return seed;
}

std::size_t std::hash<orvi::InvitePane>::operator()(orvi::InvitePane pane) const noexcept {
    return std::hash<std::string_view>{}(orvi::rawValue(pane));
}

std::size_t std::hash<orvi::Route>::operator()(const orvi::Route& route) const noexcept {
    using namespace orvi;
    std::size_t seed = route.value.index();
    std::visit(
        [&seed](const auto& value) {
            using Case = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Case, Route::Conversation>) {
                mix(seed, value.id);
                mix(seed, value.initialTitle);
            } else if constexpr (std::is_same_v<Case, Route::Draft>) {
                mix(seed, value.id);
                mix(seed, value.start);
            } else if constexpr (std::is_same_v<Case, Route::NoteHistory>) {
                mix(seed, value.id);
                mix(seed, value.revision);
            } else if constexpr (std::is_same_v<Case, Route::Invite>) {
                mix(seed, value.pane);
            } else if constexpr (std::is_same_v<Case, Route::JoinPreview>) {
                mix(seed, value.code);
            } else if constexpr (std::is_same_v<Case, Route::InvitePreview>) {
                mix(seed, value.token);
            } else if constexpr (std::is_same_v<Case, Route::Partnered>) {
                mix(seed, value.id);
                mix(seed, value.name);
            } else if constexpr (std::is_same_v<Case, Route::WidgetEntry>) {
                mix(seed, value.id);
                mix(seed, value.note);
                mix(seed, value.startNew);
            } else if constexpr (requires { value.id; }) {
                mix(seed, value.id);
            }
        },
        route.value);
    return seed;
}
