#include "Orvi/App/Route.h"

#include "OrviCore/Drawing/CaseNames.h"

#include <charconv>

namespace orvi {

namespace {

template <class... F> struct Overloaded : F... { using F::operator()...; };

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
