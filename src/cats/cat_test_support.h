#pragma once
// Shared set-up of the cats' tests: the shipped tables and texts in English, a loaded save, the cat
// templates, and cats made from the template as the roster makes them.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "cats/cat.h"
#include "cats/cat_animator.h"
#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "platform/core/game_object.h"
#include "platform/core/resources.h"
#include "player/play_data.h"
#include "records/cat_data.h"
#include "testing/test_support.h"

class CatTestBase : public engine::testing::ShippedContentTest {
protected:
    CatTestBase() {
        GameData::Instance()->Initialize();
        StringData::InitTable(LocaleData::Instance()->stringList);
        Locale::SetLocale(SystemLanguage::English);
        InstallCatLinks();
        EXPECT_TRUE(PlayData::Load());
    }
    // A live cat of a kind, set up as the roster sets one up (without its behaviour loop).
    Cat* MakeCat(const std::string& key, CatType type = CatType::resident, bool displayCopy = false) {
        engine::GameObject* go = engine::Instantiate(engine::Resources::Load("Cat/cat"));
        Cat* cat = go->GetComponent<Cat>();
        auto record = std::make_shared<CatData>(key);
        record->type = type;
        if (type == CatType::resident) record->grade = 1;
        if (displayCopy)
            cat->InitializeDisplayCopy(record);
        else
            cat->Initialize(record, false);
        return cat;
    }
};
