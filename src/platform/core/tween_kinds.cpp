// Value tweens from a getter and a setter (DOTween::To and the modules' colour, fade and volume
// tweens go through these).
#include "platform/core/tween_kinds.h"

namespace engine::detail {

// Builds a ValueTween from the getter and setter, ties it to an optional target and hands it to
// the manager. The getter is not called here: the start value is read when the tween first plays,
// after its delay.
template <class T>
Tween MakeValueTween(std::function<T()> getter, std::function<void(T)> setter, T endValue, float duration,
                     Object* target) {
    // Checked before anything is built, so a refused call registers nothing and returns an empty
    // Tween.
    if (!getter || !setter) {
        Log::Warning("A tween needs a getter and a setter");
        return {};
    }
    auto core = std::make_shared<ValueTween<T>>();
    core->getter = std::move(getter);
    core->setter = std::move(setter);
    core->endValue = endValue;
    // A negative or non-finite duration becomes 0, and the tween then reaches its end in its first
    // step past the delay.
    core->duration = NonNegative(duration);
    // Without a target hasTarget stays false, and TargetsAlive does not test the null Ref.
    if (target) {
        core->target = Ref<Object>(target);
        core->targetKey = target;
        core->hasTarget = true;
    }
    Register(core);
    return Tween(core);
}

// The template body is in this .cpp, so a further value type needs its own instantiation here to
// link.
template Tween MakeValueTween<float>(std::function<float()>, std::function<void(float)>, float, float,
                                     Object*);
template Tween MakeValueTween<double>(std::function<double()>, std::function<void(double)>, double, float,
                                      Object*);
template Tween MakeValueTween<int>(std::function<int()>, std::function<void(int)>, int, float, Object*);
template Tween MakeValueTween<glm::vec2>(std::function<glm::vec2()>, std::function<void(glm::vec2)>,
                                         glm::vec2, float, Object*);
template Tween MakeValueTween<glm::vec3>(std::function<glm::vec3()>, std::function<void(glm::vec3)>,
                                         glm::vec3, float, Object*);
template Tween MakeValueTween<glm::vec4>(std::function<glm::vec4()>, std::function<void(glm::vec4)>,
                                         glm::vec4, float, Object*);
template Tween MakeValueTween<glm::quat>(std::function<glm::quat()>, std::function<void(glm::quat)>,
                                         glm::quat, float, Object*);

}  // namespace engine::detail
