#pragma once
// Logo_Locale: of two logo objects, shows the Korean one for Korean players and the other one for
// everybody else.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"

class Logo_Locale : public engine::Component {
public:
    engine::Ref<engine::GameObject> logo_kr;
    engine::Ref<engine::GameObject> logo_en;

    void Start() override;
};
