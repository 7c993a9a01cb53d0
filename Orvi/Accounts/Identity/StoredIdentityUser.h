#pragma once

#include "Orvi/Accounts/Identity/IdentityUser.h"
#include "Orvi/Store/FileStore.h"

#include <string>

namespace orvi {

// The provider's user in "identity-user.json" of the account area and its refresh token in a Secret
// Service item of its own, never in a file. Without a Secret Service nothing is kept, so the next
// launch starts signed out of the identity service.
class StoredIdentityUser : public IdentityUserStore {
  public:
    static constexpr std::string_view fileName = "identity-user.json";
    static constexpr char tokenService[] = "app.orvi.auth";
    static constexpr char tokenAccount[] = "identity-refresh-token";

    explicit StoredIdentityUser(FileStore files, std::string service = tokenService,
                                std::string account = tokenAccount);

    std::optional<Stored> load() override;
    bool save(const Stored& stored) override;
    void clear() override;

  private:
    FileStore files_;
    std::string service_;
    std::string account_;
};

} // namespace orvi
