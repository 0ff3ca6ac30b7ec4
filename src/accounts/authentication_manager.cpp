#include "accounts/authentication_manager.h"

#include <cctype>

bool AuthenticationManager::IsUserIdLinked() const {
    for (unsigned char c : UserId())
        if (!std::isspace(c)) return true;
    return false;
}
