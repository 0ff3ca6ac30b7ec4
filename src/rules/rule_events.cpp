#include "rules/rule_events.h"

#include "platform/core/static_state.h"

RuleEvents& RuleEvents::Get() {
    static engine::EngineStatic<RuleEvents> events;
    return *events;
}
