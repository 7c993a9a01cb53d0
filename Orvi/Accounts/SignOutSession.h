#pragma once

#include "Orvi/Store/StorageError.h"

#include <expected>

namespace orvi {

// What sign-out needs of the session: the session store, or the fixture modes' source.
class SignOutSession {
  public:
    virtual ~SignOutSession() = default;
    virtual bool hasEnrollment() const = 0;
    // Makes the answers to requests already under way belong to an old session.
    virtual void advanceGeneration() = 0;
    virtual std::expected<void, StorageError> forget() = 0;
};

} // namespace orvi
