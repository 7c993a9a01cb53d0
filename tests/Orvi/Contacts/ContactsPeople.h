#pragma once

#include "Orvi/Domain/Relationship.h"

#include <string>

// The people of the contacts screen's tests and pictures.
namespace orvi::contactsPeople {

inline const std::string ada = "0b1e3c6a-5d2f-4e8a-9c71-2f4d6b8e1a03";
inline const std::string bea = "9a7c5e3b-1d2f-4a6b-8c0e-3f5a7b9d1c2e";
inline const std::string zoe = "3c5e7a9b-1d2f-4a6b-8c0e-5f7a9b1d3c2e";
inline const std::string kai = "7e9a1b3c-5d2f-4a6b-8c0e-9b1d3c5e7a2f";

inline Relationship person(const std::string& peer, const std::string& name,
                           RelationshipType type = RelationshipType::friend_) {
    return {"r-" + peer, type, 1, peer, name, false};
}

inline PendingRequest pending(const std::string& peer, const std::string& name,
                              PendingRequest::Direction direction = PendingRequest::Direction::incoming) {
    return {"q-" + peer, direction, PendingRequest::Status::pending, peer, name};
}

} // namespace orvi::contactsPeople
