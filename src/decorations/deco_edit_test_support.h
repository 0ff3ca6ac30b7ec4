#pragma once
// An island for the edit-mode tests: the popup layers and the UI camera, a world camera looking
// straight down on a square placement area 10 x 10 (top at y 0.6) under the island root
// "velmora01", a sea area beside it, the "Deco" parent, the shipped catalogue and a new save, and a
// fake of the cats' side of the edit mode.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "decorations/deco_area.h"
#include "decorations/deco_manager.h"
#include "decorations/deco_ports.h"
#include "decorations/deco_templates.h"
#include "decorations/edit_mode_popup.h"
#include "decorations/floating_edit_popup.h"
#include "foundation/popup_test_support.h"
#include "foundation/world_layers.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "records/action_deco_item.h"
#include "records/tutorial_progress.h"
#include "world/environment_manager.h"

// The cats' side: the emoticons asked for, and the seated cats told that their decoration moves.
struct FakeDecoCats final : DecoCats {
    std::vector<bool> emoticons;
    std::vector<engine::Component*> modified;
    void ShowCatEmoticon(bool show) override { emoticons.push_back(show); }
};
// The seats' side of the same fake: a seated cat told that its decoration moves.
struct SeatedCatsToFake final : SeatedCats {
    explicit SeatedCatsToFake(std::shared_ptr<FakeDecoCats> fake) : cats(std::move(fake)) {}
    void DecoModified(engine::Component& catAI) override { cats->modified.push_back(&catAI); }
    std::shared_ptr<FakeDecoCats> cats;
};

class DecoEditTest : public PopupSceneTest {
protected:
    void SetUp() override {
        engine::Screen::SetResolution(1080, 1920);
        WorldLayers::Install();
        PopupSceneTest::SetUp();
        ASSERT_TRUE(PlayData::Load());
        Progress::SetTutorialComplete(TutorialProgress::Complete);
        RegisterDecoTemplates();
        RegisterEditModeTemplates();
        cats = std::make_shared<FakeDecoCats>();
        DecoCatsPort::Install(cats);
        SeatedCatsPort::Install(std::make_shared<SeatedCatsToFake>(cats));
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->set_tag("MainCamera");
        mainCamera = cam->AddComponent<engine::Camera>();
        cam->transform()->set_position({0, 30, 0});
        cam->transform()->set_eulerAngles({90, 0, 0});
        island = engine::GameObject::Create("velmora01");
        ground = AddArea(DecoArea::GroundGroup, {0, 0.1f, 0}, {10, 1, 10});
        AddArea(DecoArea::CollisionGroup, {0, 0.1f, 0}, {10, 1, 10});
        AddArea(DecoArea::BlockGroup, {0, 0.1f, 0}, {10, 1, 10});
        AddArea(DecoArea::WaterGroup, {0, -0.45f, -20}, {8, 1, 8});
        engine::GameObject::Create("Deco");
        deco = engine::GameObject::Create("DecoManager")->AddComponent<DecoManager>();
        EnvironmentManager::Instance();
        Step();
    }
    // A group (switched off, as the islands keep them) holding one box on the area layer.
    engine::GameObject* AddArea(const std::string& group, glm::vec3 centre, glm::vec3 size) {
        engine::GameObject* g = engine::GameObject::Create(group, island->transform());
        engine::GameObject* box = engine::GameObject::Create(group + "_box", g->transform());
        box->set_layer(WorldLayers::DecoArea);
        box->transform()->set_position(centre);
        box->AddComponent<engine::BoxCollider>()->set_size(size);
        g->SetActive(false);
        return g;
    }
    static SaveData& Save() { return *PlayData::Data(); }
    static DecoData& Deco() { return PlayData::Data()->decoData; }
    static const DecoItem& Row(const std::string& name) { return *GameData::FindDecoItem(name); }
    static void Stock(const std::string& name, int count) { Deco().StoreDeco(name, count); }
    static int Stored(const std::string& name) {
        int n = 0;
        for (const auto& s : Deco().inventoryDecos)
            if (s && s->name == name) n += s->count;
        return n;
    }
    static int Placed(const std::string& name) {
        int n = 0;
        for (const auto& r : Deco().installedDecos)
            if (r && r->name == name) ++n;
        return n;
    }
    EditModePopup* OpenEditMode() {
        EditModePopup* window = EditModePopup::Open();
        Step(2);
        return window;
    }
    FloatingEditPopup* Editor() const { return manager->CurrentFloatingEditPopup.get(); }
    // Opens the editor for a stored copy of the row through the window.
    FloatingEditPopup* PlaceStored(EditModePopup* window, const std::string& name) {
        window->SelectItem(Row(name), nullptr);
        Step(2);
        return Editor();
    }

    std::shared_ptr<FakeDecoCats> cats;
    engine::Camera* mainCamera = nullptr;
    engine::GameObject* island = nullptr;
    engine::GameObject* ground = nullptr;
    DecoManager* deco = nullptr;
};
