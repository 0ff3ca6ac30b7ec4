#pragma once
// Calls a seam slot when it is installed; answers the default value otherwise. The one helper of the
// slot structs that remain (the ports of foundation/port.h need none).
#include <functional>
#include <type_traits>
#include <utility>

template <class R, class... P, class... A>
R CallLink(const std::function<R(P...)>& slot, A&&... args) {
    if (slot) return slot(std::forward<A>(args)...);
    if constexpr (!std::is_void_v<R>) return R{};
}
