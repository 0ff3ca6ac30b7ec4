/*
 * Gives callers one shared QuestLinks object, held in an EngineStatic.
 */
#include "records/quest_links.h"

#include "platform/core/static_state.h"

QuestLinks& QuestLinks::Get() {
    static engine::EngineStatic<QuestLinks> links;
    return *links;
}
