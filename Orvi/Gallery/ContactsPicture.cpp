#include "Orvi/Contacts/ContactsScreen.h"
#include "Orvi/Gallery/GalleryScreens.h"
#include "tests/Orvi/Contacts/ContactsPeople.h"
#include "tests/Orvi/Conversations/ScriptedContacts.h"

namespace orvi::gallery {

// A partner, two friends, a friend request waiting for an answer and one sent.
Fixture contacts() {
    using namespace contactsPeople;
    auto service = std::make_shared<ScriptedContacts>();
    const std::vector<Relationship> people{person(ada, "Ada", RelationshipType::partner), person(bea, "Bea"),
                                           person(zoe, "Zoe")};
    service->cached = people;
    service->server = people;
    service->friends = PendingLists{
        {pending(kai, "Kai")},
        {pending("5d7f9a1b-3c2e-4a6b-8c0e-1f3a5b7d9c2e", "Noor", PendingRequest::Direction::outgoing)}};
    return {std::make_unique<ContactsScreen>(std::make_unique<ContactsModel>(service),
                                             ContactsScreen::Actions{[](const Route&) {}, [] {}, [] {}})};
}

} // namespace orvi::gallery
