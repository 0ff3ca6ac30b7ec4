#include "object_path.h"

#include "platform/core/core.h"

namespace velmora_host {

bool MatchesObjectPath(const engine::GameObject& go, const std::string& path) {
    size_t slash = path.rfind('/');
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    if (go.name() != last) return false;
    // The parts before, from the innermost out, each met by an ancestor further up.
    const engine::Transform* at = go.transform() ? go.transform()->parent() : nullptr;
    while (slash != std::string::npos) {
        const size_t end = slash;
        slash = end == 0 ? std::string::npos : path.rfind('/', end - 1);
        const size_t begin = slash == std::string::npos ? 0 : slash + 1;
        const std::string part = path.substr(begin, end - begin);
        while (at && at->gameObject()->name() != part) at = at->parent();
        if (!at) return false;
        at = at->parent();
    }
    return true;
}

}  // namespace velmora_host
