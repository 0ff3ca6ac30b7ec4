#pragma once
// A facility building for the tests that need one on the island: its saved record at a level, its
// body, the manager binding the two as the island's set-up does.
#include <memory>
#include <string>

#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "platform/core/game_object.h"
#include "player/play_data.h"
#include "records/facility_data.h"

// The building `key` with a saved record of `level` and `specialLevel`, bound by the facility
// manager of the scene (which the test makes first).
inline Facility* BuildSavedFacility(const std::string& key, int level, int specialLevel = 0) {
    auto record = std::make_shared<FacilityData>(key);
    record->level = level;
    record->specialLevel = specialLevel;
    PlayData::Data()->facilityDatas.push_back(record);
    engine::GameObject* building = engine::GameObject::Create(key);
    engine::GameObject* body = engine::GameObject::Create("facilityObject_main", building->transform());
    building->SetActive(false);
    auto* f = building->AddComponent<Facility>();
    f->facilityObject_main = engine::Ref<engine::GameObject>(body);
    building->SetActive(true);
    f->data->key = key;
    FacilityManager::Instance()->Init();
    return f;
}
