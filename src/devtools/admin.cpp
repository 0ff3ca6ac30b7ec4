#include "devtools/admin.h"

#include "foundation/game_data.h"
#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/static_state.h"
#include "platform/core/tween.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "world/camera_controller.h"

#if VELMORA_DEVELOPMENT_BUILD
#include <cstdlib>

#include "cats/cat.h"
#include "cats/cat_manager.h"
#include "foundation/analytics_manager.h"
#include "foundation/enums.h"
#include "foundation/facility_base_data.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/reward_box_data.h"
#include "facilities/facility_manager.h"
#include "platform/core/core.h"
#include "platform/core/random.h"
#include "platform/render/png_io.h"
#include "platform/ui/ui_renderer.h"
#include "player/offline_reward_manager.h"
#include "player/reward_popup.h"
#include "records/cat_data.h"
#include "records/facility_data.h"
#include "records/quest_status.h"
#include "cats/cat_ai.h"
#include "cats/cat_info_popup.h"
#include "player/world_drop.h"
#include "platform/ui/ui.h"
#include "platform/core/text_format.h"
#endif

namespace {

struct AdminState {
    bool resetScheduled = false;
};
engine::EngineStatic<AdminState> adminState;

}  // namespace

bool Admin::DevelopmentToolsEnabled() {
    // Both conditions must hold. The compiled constant comes first, so a build without the tools
    // never asks the platform.
    return kDevelopmentToolsCompiled && engine::Application::isDevelopmentBuild();
}

void Admin::RunOnInit() {
    AdminState& s = *adminState;
    // One shot: cleared before anything else.
    if (!s.resetScheduled) return;
    s.resetScheduled = false;
    engine::Log::Warning("ResetAllData: the save is replaced with a new record");
    PlayData::CompleteFullReset();
    engine::SceneManager::LoadScene("main");
    engine::DOTween::KillAll();
}

void Admin::Init() {
    cam = engine::Ref<CameraController>(CameraController::HasInstance() ? CameraController::Instance() : nullptr);
#if VELMORA_DEVELOPMENT_BUILD
    if (DevelopmentToolsEnabled()) MakeRuntimeInspectors();
#endif
    // The runtime panels start hidden at every start.
    for (auto& go : runtimeHierarchyGO)
        if (go) go->SetActive(false);
    if (DevelopmentToolsEnabled()) {
        engine::Log::Warning("Admin Init");
        Enabled = true;
    } else {
        Enabled = false;
        bShowAdmin = false;
    }
    if (PlayData::IsFullResetPending()) ResetAllData();
}

bool Admin::IsResetScheduled() {
    return adminState->resetScheduled;
}

void Admin::ResetAllData() {
    adminState->resetScheduled = true;
}

#if VELMORA_DEVELOPMENT_BUILD

using engine::Log;

// ---- properties -------------------------------------------------------------------------------

std::vector<Cat*> Admin::Cats() {
    std::vector<Cat*> out;
    if (!CatManager::HasInstance()) return out;
    for (const auto& cat : CatManager::Instance()->cats)
        if (cat) out.push_back(cat.get());
    return out;
}

Cat* Admin::RandomCat() {
    const auto cats = Cats();
    // An empty list has no index to draw. With three cats the call below is Range(0, 3), which
    // relies on the upper bound being left out to give 0, 1 or 2.
    if (cats.empty()) return nullptr;
    return cats[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(cats.size())))];
}

// ---- the save record ------------------------------------------------------------------------

bool Admin::SetFacilityLevel(const std::string& facilityKey, int level, int specialLevel) {
    SaveData* save = PlayData::Data();
    if (!save) return false;
    // A new record takes its first earning interval from the row: no row, no record.
    const FacilityBaseData* row = FacilityBaseData::Find(facilityKey);
    if (!row) {
        Log::Error("SetFacilityLevel: no facility row for '" + facilityKey + "'");
        return false;
    }
    std::shared_ptr<FacilityData> record;
    // Takes the first record with this key and skips empty entries. The pointer is shared with the
    // save, so the two writes further down reach the saved record directly.
    for (const auto& f : save->facilityDatas)
        if (f && f->key == facilityKey) {
            record = f;
            break;
        }
    if (!record) {
        record = std::make_shared<FacilityData>(*row);
        save->facilityDatas.push_back(record);
    }
    record->level = level;
    record->specialLevel = specialLevel;
    return true;
}

bool Admin::AddResidentCat(const std::string& catKey) {
    SaveData* save = PlayData::Data();
    if (!save) return false;
    auto cat = std::make_shared<CatData>(catKey);
    cat->level = 1;
    // The grade starts at 0 because GradeUp below is what brings the new record to grade 1.
    cat->grade = 0;
    cat->type = CatType::resident;
    cat->GradeUp();
    save->residentCatDatas.push_back(cat);
    return true;
}

void Admin::SpawnResidentCatAsGuest() {
    if (!CatManager::HasInstance()) return;
    // The record is made for this visit alone; nothing here adds it to the save's residents.
    CatManager::Instance()->SpawnBoatVisitCat(std::make_shared<CatData>("ashort"), CatType::guest, nullptr);
}

void Admin::CompleteQuest() {
    SaveData* save = PlayData::Data();
    if (!save) return;
    if (save->mainQuest) {
        save->mainQuest->questProgress = 99999;
        // Progress is written straight into the record, so UpdateQuest has to come after it to
        // work with the new number.
        save->mainQuest->UpdateQuest();
    }
    for (const auto& daily : save->dailyQuests) {
        if (!daily) continue;
        daily->questProgress = 99999;
        daily->UpdateQuest();
    }
}

std::optional<int> Admin::IslandNumberOf(const std::string& islandKey) {
    const std::string prefix = "velmora";
    const size_t at = islandKey.find(prefix);
    if (at == std::string::npos) return std::nullopt;
    // Cuts out the first "velmora" and joins what is left on both sides. "velmora02" gives "02",
    // then "2" without its zeros, and so 2; "1velmora2" would give 12.
    std::string rest = islandKey.substr(0, at) + islandKey.substr(at + prefix.size());
    const size_t first = rest.find_first_not_of('0');
    // A rest of zeros alone becomes empty, so "velmora00" has no island number, just like a plain
    // "velmora".
    rest = first == std::string::npos ? std::string() : rest.substr(first);
    if (rest.empty() || rest.size() > 4 || rest.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    // At most four digits get this far, so the largest result is 9999 and the conversion can't
    // overflow.
    return std::atoi(rest.c_str());
}

int Admin::AddCurrentIslandFacilityLevel(int amount) {
    SaveData* save = PlayData::Data();
    if (!save) return 0;
    // The saved index counts from 0 and the island keys from 1. Index 1 gives 2 here, so
    // facilities of islands 1 and 2 are raised and those of velmora03 are left alone.
    const int current = save->currentIslandIndex + 1;
    int raised = 0;
    for (const auto& f : save->facilityDatas) {
        if (!f) continue;
        const FacilityBaseData* row = FacilityBaseData::Find(f->key);
        // Facilities without a row, or on islands outside the velmora series, are passed over
        // silently; the log below is for keys of the series whose number can't be read.
        if (!row || row->islandKey.find("velmora") == std::string::npos) continue;
        const std::optional<int> island = IslandNumberOf(row->islandKey);
        if (!island) {
            Log::Error("AddCurrentIslandFacilityLevel: the island key '" + row->islandKey + "' of '" + f->key +
                       "' has no island number; skipped");
            continue;
        }
        if (current < *island) continue;
        f->Upgrade(amount);
        ++raised;
    }
    return raised;
}

// ---- reward boxes ---------------------------------------------------------------------------

void Admin::SingleGachaTest() {
    auto box = RewardBoxData::Find("free_lucky_box");
    if (!box) return;
    Wallet::AddReward(box, "free_lucky_box");
    RewardPopup::Open(*box);
}

void Admin::MultipleGachaTest() {
    std::vector<std::optional<RewardBoxData>> boxes;
    for (int i = 0; i < 11; ++i) {
        auto box = RewardBoxData::Find("costume_box_01");
        if (!box) return;
        Wallet::AddReward(box, "costume_box_01");
        boxes.push_back(std::move(box));
    }
    RewardPopup::Open(boxes);
}

bool Admin::RewardTest(const std::string& rewardKey) {
    auto box = RewardBoxData::Find(rewardKey);
    if (!box) return false;
    const KeyAndCount all = box->AllItems();
    int positive = 0;
    for (const auto& [key, count] : all)
        if (count > 0) ++positive;
    // This total counts kinds with a positive count, while the list below prints everything that
    // isn't zero. Counts of 3, 0 and -1 log a total of 1 and two lines.
    Log::Warning("reward.Count: " + std::to_string(positive));
    for (const auto& [key, count] : all)
        if (count != 0) Log::Warning(key + ": " + std::to_string(count));
    RewardPopup::Open(*box);
    return true;
}

void Admin::VisitRewardTest() {
    const Grade grade = CatManager::ConfirmVisitCatGrade();
    if (CatManager::HasInstance()) CatManager::Instance()->GetRandomCatKey(grade);
    RewardTest("visitCatReward" + Enums::Name(grade));
}

// Tallies how often a kind turns up, not how much of it: a box with 600 goldSecond and two other
// items adds 1 to "goldSecond" and 2 to "CatItem". A missing box ends the loop, and what was
// counted so far is still logged and returned.
std::map<std::string, int> Admin::VisitRewardTest(int count, Grade grade) {
    std::map<std::string, int> tally;
    for (int i = 0; i < count; ++i) {
        if (CatManager::HasInstance()) CatManager::Instance()->GetRandomCatKey(grade);
        auto box = RewardBoxData::Find("visitCatReward" + Enums::Name(grade));
        if (!box) break;
        for (const auto& [key, amount] : box->AllItems())
            if (amount != 0) ++tally[key == "goldSecond" ? "goldSecond" : "CatItem"];
    }
    Log::Warning("result: " + Enums::Name(grade));
    for (const auto& [text, n] : tally) Log::Warning(text + ": " + std::to_string(n));
    return tally;
}

void Admin::CatnipRewardTest() {
    RewardTest("MainQuestReward_catnip_100");
}

// ---- the world drop, the inspectors and the invitation test ---------------------------------

bool Admin::CreateDummyRewardBox() {
    const auto cats = Cats();
    const GameData* game = GameData::Instance();
    if (cats.empty() || !game) {
        Log::Warning("CreateDummyRewardBox: there is no cat on the island to drop a box");
        return false;
    }
    const engine::Prefab drop = engine::Resources::Load(game->worldDropPrefab);
    if (!drop) {
        Log::Error("CreateDummyRewardBox: no world drop template '" + game->worldDropPrefab + "'");
        return false;
    }
    engine::GameObject* go = engine::Instantiate(drop, nullptr);
    go->transform()->set_position({0, 2, 0});
    go->transform()->set_eulerAngles({0, static_cast<float>(engine::Random::Range(0, 360)), 0});
    WorldDrop* box = go->GetComponentInChildren<WorldDrop>(true);
    if (!box) {
        Log::Error("CreateDummyRewardBox: the world drop template has no box");
        engine::Destroy(go);
        return false;
    }
    Cat* first = cats.front();
    box->Spawn(first->data ? first->data->key : std::string(), std::nullopt);
    // The box of the first drop of the tutorial (our table's name for it).
    box->rewardBox = RewardBoxData::Find("tutorial_reward");
    return true;
}

namespace {

// A developer panel over the scene: the scene's objects, or the save as the game holds it now.
class RuntimeInspector : public engine::Component {
public:
    engine::Ref<engine::Text> text;
    bool hierarchy = true;
    float time = 1;

    void Update() override {
        time += engine::Time::unscaledDeltaTime();
        if (time < 0.5f || !text) return;
        time = 0;
        text->set_text(hierarchy ? HierarchyText() : InspectorText());
    }

    static std::string HierarchyText() {
        std::string out = "Hierarchy: " + engine::SceneManager::ActiveSceneName() + "\n";
        engine::Scene* scene = engine::SceneManager::GetActiveScene();
        if (!scene) return out;
        int shown = 0;
        for (engine::GameObject* root : scene->GetRootGameObjects()) {
            if (++shown > 28) {
                out += "...\n";
                break;
            }
            out += std::string(root->activeSelf() ? "[x] " : "[ ] ") + root->name() + " (" +
                   std::to_string(root->transform()->childCount()) + ")\n";
        }
        return out;
    }

    static std::string InspectorText() {
        const SaveData* save = PlayData::Data();
        if (!save) return "Inspector: no save loaded";
        std::string out = "Inspector: the save\n";
        out += "island " + std::to_string(save->currentIslandIndex + 1) + "\n";
        out += "gold " + engine::Format("{0:0}", Wallet::Golds().Value()) + "\n";
        out += "gems " + std::to_string(Wallet::Gems().Value()) + "\n";
        out += "tutorial " + std::to_string(save->tutorialProgress) + "\n";
        out += "main quest " + (save->mainQuest ? save->mainQuest->questId : std::string("none")) + "\n";
        out += "residents " + std::to_string(save->residentCatDatas.size()) + "\n";
        out += "facilities " + std::to_string(save->facilityDatas.size()) + "\n";
        out += "playing " + engine::Format("{0:0}", PlayData::TotalPlayingTime().TotalSeconds()) + " s\n";
        return out;
    }
};

engine::GameObject* InspectorPanel(engine::GameObject* parent, const std::string& name, glm::vec2 anchor, bool hierarchy) {
    using namespace engine;
    GameObject* panel = GameObject::CreateWith<RectTransform>(name, parent->transform());
    auto* rect = static_cast<RectTransform*>(panel->transform());
    rect->SetAnchors(anchor, anchor);
    rect->set_pivot(anchor);
    rect->set_sizeDelta({500, 900});
    rect->set_anchoredPosition({anchor.x < 0.5f ? 20.0f : -20.0f, -260});
    auto* back = panel->AddComponent<Image>();
    back->set_color(Color{0, 0, 0, 0.6f});
    back->raycastTarget = false;
    GameObject* label = GameObject::CreateWith<RectTransform>("Text", panel->transform());
    auto* labelRect = static_cast<RectTransform*>(label->transform());
    labelRect->SetAnchors({0, 0}, {1, 1});
    labelRect->set_sizeDelta({-24, -24});
    auto* text = label->AddComponent<Text>();
    text->fontSize = 24;
    text->alignment = TextAnchor::UpperLeft;
    text->set_color(Color{1, 1, 1, 1});
    text->raycastTarget = false;
    auto* inspector = panel->AddComponent<RuntimeInspector>();
    inspector->text = Ref<Text>(text);
    inspector->hierarchy = hierarchy;
    return panel;
}

}  // namespace

void Admin::MakeRuntimeInspectors() {
    for (const auto& go : runtimeHierarchyGO)
        if (go) return;  // this scene has them
    runtimeHierarchyGO.clear();
    using namespace engine;
    GameObject* root = GameObject::CreateWith<RectTransform>("RuntimeInspectors");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = 30000;
    runtimeHierarchyGO.emplace_back(InspectorPanel(root, "RuntimeHierarchy", {0, 1}, true));
    runtimeHierarchyGO.emplace_back(InspectorPanel(root, "RuntimeInspector", {1, 1}, false));
}

void Admin::ToogleInspectors() {
    for (auto& go : runtimeHierarchyGO)
        if (go) go->SetActive(!go->activeSelf());
}

Cat* Admin::FirstResidentCat() {
    for (Cat* cat : Cats())
        if (cat && cat->data && cat->data->type == CatType::resident) return cat;
    return nullptr;
}

void Admin::TestInviteDuringFacility() {
    StartRoutine(TestInviteDuringFacilityRoutine());
}

engine::Routine Admin::TestInviteDuringFacilityRoutine() {
    Cat* cat = FirstResidentCat();
    if (!cat || !cat->ai) {
        Log::Warning("TestInviteDuringFacility: there is no resident cat on the island");
        co_return;
    }
    cat->ai->StartFacility_test("tubelent");
    co_await engine::WaitForSeconds{15.0f};
    cat = FirstResidentCat();
    if (!cat) {
        Log::Warning("TestInviteDuringFacility: the resident cat left the island");
        co_return;
    }
    cat->StartInviteEvent();
    for (CatInfoPopup* popup : engine::FindObjectsOfType<CatInfoPopup>())
        if (popup && !popup->IsClosing()) popup->Close();
}

// ---- the screenshot and the ad --------------------------------------------------------------

std::string Admin::ScreenShotPath() {
    // The name has no time or counter, so a second picture in the same language goes to the same
    // path.
    return engine::Application::persistentDataPath() + "/" + engine::Application::identifier() + "_" +
           Enums::Name(Locale::currentLanguage()) + ".png";
}

void Admin::TakeScreenShot() {
    // Returns before the file exists, since the routine waits for the end of the frame. Success or
    // failure is told in the log alone.
    StartRoutine(TakeScreenShotRoutine());
}

engine::Routine Admin::TakeScreenShotRoutine() {
    // A frame is requested before the wait so that there is a fresh picture to read afterwards.
    // Reading without waiting would come before that frame is drawn.
    if (engine::Engine* e = engine::Engine::Current()) e->RequestRender();
    co_await engine::WaitForEndOfFrame{};
    engine::ScreenRenderer* screen = engine::ScreenRenderer::Attached();
    std::optional<engine::PixelImage> frame = screen ? screen->ReadLastFrame() : std::nullopt;
    if (!frame) {
        Log::Error("TakeScreenShot: there is no drawn picture to capture");
        co_return;
    }
    // The picture is written without alpha: every pixel opaque.
    for (size_t i = 3; i < frame->rgba.size(); i += 4) frame->rgba[i] = 255;
    const std::string path = ScreenShotPath();
    if (engine::WritePngFile(*frame, path))
        Log::Info("Screenshot saved at " + path);
    else
        Log::Error("TakeScreenShot: could not write " + path);
}

void Admin::TestRewardedAd() {
    OfflineRewardServicesPort::Get().ShowRewardedAd(
        [] {
            const double gold = FacilityManager::HasInstance()
                                    ? FacilityManager::Instance()->GetElapseTimeGoldEarning(1200)
                                    : 0.0;
            Wallet::AddGold(gold);
            Log::Warning("Rewarded ad show success");
            AnalyticsManager::LogEvent("i_rewarded");
        },
        [](const std::string& error) {
            if (PopupManager::HasInstance()) PopupManager::Instance()->AlertError(error, nullptr, "error.title");
        });
}

#endif

bool AdminDevItemsSwitch::ShowDevItems() const {
    return Admin::HasInstance() && Admin::Instance()->Enabled && Admin::Instance()->ShowDevItems();
}
