#pragma once
// A display of one cat model chosen at random among several (a window's or a screen's decoration):
// each time it is switched on, one model shows and the others hide.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace engine {
class GameObject;
}

class RandomCat : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> cats;

    void OnEnable() override;
};
