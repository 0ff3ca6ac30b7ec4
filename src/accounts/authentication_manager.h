#pragma once
// The cloud account: the signed-in user. The sign-in flows and the user document come with the
// accounts subsystem; the game reads the user id here.
#include <optional>
#include <string>

#include "foundation/singleton.h"

class AuthenticationManager : public PersistentSingleton<AuthenticationManager> {
public:
    // The signed-in user's id, or the empty text while nobody is signed in.
    std::string UserId() const { return user_ ? *user_ : std::string(); }
    // UserId is not empty or white space.
    bool IsUserIdLinked() const;

    // Called by the sign-in when it completes: the user stays for the run.
    void SetSignedInUser(std::string userId) { user_ = std::move(userId); }

private:
    std::optional<std::string> user_;
};
