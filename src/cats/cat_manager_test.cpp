/*
 * Tests the cat roster against the shared game tables and a save that each test fills by hand. The
 * base fixture builds the manager alone, which is enough for spawning, draws, invites and queries;
 * the visitor fixture adds a harbour and the marina's links, so boats can sail in step by step.
 * Tests compare record pointers as well as counts, because the save, the guest list and the live
 * cat are expected to share one record. Draws that depend on chance are checked either by bounds
 * or over a seeded run.
 */
#include "cats/cat_manager.h"

#include <algorithm>
#include <map>

#include <gtest/gtest.h>

#include "foundation/quest_events.h"

#include "cats/cat_ai.h"
#include "cats/cat_links.h"
#include "cats/cat_test_support.h"
#include "facilities/boat.h"
#include "facilities/marina_manager.h"
#include "facilities/marina_ports.h"
#include "foundation/world_layers.h"
#include "game/marina_installation.h"
#include "platform/app/application.h"
#include "platform/app/development_build.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/physics/collider.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

// Adds nothing to the null links: these tests need a port to be installed, not answers from it.
struct CeremonyLinks : NullCatLinks {};

class CatManagerTest : public CatTestBase {
protected:
    // The links go in before the manager exists, so cats spawned by a test find the port already
    // filled.
    CatManagerTest() {
        links = std::make_shared<CeremonyLinks>();
        CatLinksPort::Install(links);
        manager = engine::GameObject::Create("CatManager")->AddComponent<CatManager>();
    }
    // Writes the fields directly, so a test can set up combinations such as a guest of grade 2
    // that the repair in Init has to deal with.
    std::shared_ptr<CatData> Record(const std::string& key, CatType type, int grade) {
        auto r = std::make_shared<CatData>(key);
        r->type = type;
        r->grade = grade;
        return r;
    }
    // A reference into the live save: assigning to it replaces the list that the manager reads.
    SharedList<CatData>& Saved() { return PlayData::Data()->residentCatDatas; }
    std::shared_ptr<CeremonyLinks> links;
    CatManager* manager = nullptr;
};

// Three records cover the three ways through Init: a resident as it is, a guest with a grade that
// is repaired, and a guest without one that is only reset.
TEST_F(CatManagerTest, TheSavedResidentsComeBackAndOtherTypesAreRepaired) {
    Saved() = {Record("coco", CatType::resident, 1), Record("miso", CatType::guest, 2),
               Record("butter", CatType::guest, 0)};
    LogCapture logs;
    manager->Init();
    // Two of three: "butter" has grade 0 and gets no cat.
    ASSERT_EQ(manager->cats.size(), 2u);
    // Pointer equality, so a manager that copied records would fail here even with equal contents.
    EXPECT_EQ(manager->cats[0]->data, Saved()[0]);  // one record, shared with the save
    EXPECT_EQ(logs.Count(LogLevel::Warning, "*Fix cattype: miso"), 1);
    EXPECT_EQ(Saved()[1]->type, CatType::resident);
    EXPECT_EQ(Saved()[2]->type, CatType::ready);  // kept, not spawned
    EXPECT_EQ(Saved().size(), 3u);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "SpawnResidantCat: "), 2);
    EXPECT_EQ(manager->ResidentCats().size(), 2u);
}

// The centre lies far from the origin, so cats spawned around the origin by mistake would fall
// well outside the allowed circle.
TEST_F(CatManagerTest, ResidentsSpawnAroundTheCurrentIslandsCentre) {
    PlayData::Data()->currentIslandIndex = 2;
    const glm::vec3 centre(120, 0, 40);
    engine::GameObject::Create(GameData::Instance()->islands[2].key)->transform()->set_position(centre);
    EXPECT_EQ(CatManager::IslandCentre(), centre);
    // Position and heading are random, so one cat would prove little; twenty make a stray value
    // likely to show.
    for (int i = 0; i < 20; ++i) {
        Cat* cat = manager->SpawnResidantCat(Record("coco", CatType::resident, 1), true);
        ASSERT_NE(cat, nullptr);
        const glm::vec3 at = cat->transform()->position();
        // Measured on the ground plane only, as the range limits x and z but not height. The small
        // extra allows for float rounding.
        EXPECT_LE(glm::distance(glm::vec2(at.x, at.z), glm::vec2(centre.x, centre.z)),
                  CatManager::SpawnRange + 1e-3f);
        // The heading is drawn as an integer, so it may differ from a whole degree only by the
        // rounding of the conversion to a rotation and back.
        const float yaw = cat->transform()->eulerAngles().y;
        EXPECT_NEAR(yaw, std::round(yaw), 1e-2f);
    }
}

// Builds a real mesh much smaller than the spawn circle, so that most raw draws fall outside it
// and the retries have work to do.
TEST_F(CatManagerTest, OnAnIslandSmallerThanTheCircleResidentsDoNotPileUpOnTheShore) {
    WorldLayers::Install();
    GameData::Instance()->Initialize();
    engine::GameObject* nav = engine::GameObject::Create("nav");
    engine::GameObject* ground = engine::GameObject::Create("ground", nav->transform());
    // The box is one unit high and centred at -0.5, which puts its top, the walkable ground, at
    // height 0.
    ground->AddComponent<engine::BoxCollider>()->set_size({16, 1, 16});
    ground->transform()->set_position({0, -0.5f, 0});
    nav->AddComponent<engine::NavMeshSurface>();
    // Without a mesh every draw would return its raw point and the count below would say nothing
    // about snapping.
    ASSERT_TRUE(engine::NavMesh::HasData());
    int inside = 0;
    for (int i = 0; i < 40; ++i) {
        const glm::vec3 p = CatManager::GetRandomPosition({0, 2, 0}, CatManager::SpawnRange);
        // The limit 7.4 is just inside the rim at 7.5, so a point that was merely pulled to the
        // edge does not count. A single draw would land inside about 12 times in 100, the square
        // of 14.8 by 14.8 being 219 of the circle's 1810 square units. That is about 5 of 40, far
        // from the 30 asked for.
        inside += std::abs(p.x) < 7.4f && std::abs(p.z) < 7.4f;
    }
    // A point out at sea would sit on the mesh's rim (7.5 out) every time.
    EXPECT_GE(inside, 30);
}

// Only the object with the "(Clone)" suffix exists here, so the lookup by plain key must fail
// first and the second name must be tried.
TEST_F(CatManagerTest, TheCentreIsFoundOnAnIslandMadeFromItsTemplate) {
    PlayData::Data()->currentIslandIndex = 2;
    const glm::vec3 centre(-30, 0, 40);
    engine::GameObject::Create(GameData::Instance()->islands[2].key + "(Clone)")
        ->transform()
        ->set_position(centre);
    EXPECT_EQ(CatManager::IslandCentre(), centre);
}

TEST_F(CatManagerTest, TheInviteRunsOnTheCatOfThatRecord) {
    // The tutorial cat and a visitor of the same kind.
    Cat* tutorial = manager->SpawnResidantCat(Record("ashort", CatType::tutorial, 0), true);
    auto visitorRecord = Record("ashort", CatType::guest, 0);
    // Entered by hand, since SpawnResidantCat does not touch the guest list.
    manager->GuestCatDatas.push_back(visitorRecord);
    Cat* visitor = manager->SpawnResidantCat(visitorRecord, true);
    ASSERT_TRUE(tutorial && visitor);
    int invited = 0;
    // Compares addresses, so the quest event has to carry the invited record itself and not
    // another one of the same kind.
    QuestEvents::Get().onInviteCat.Subscribe([&](CatData& r) {
        ++invited;
        EXPECT_EQ(&r, visitorRecord.get());
    });
    EXPECT_EQ(manager->InviteCat(visitorRecord), visitor);
    // The ceremony runs on the visitor, not on the tutorial cat of the same kind.
    EXPECT_EQ(visitor->ai->currentAction, CatAI::CatAction::invite);
    EXPECT_NE(tutorial->ai->currentAction, CatAI::CatAction::invite);
    EXPECT_EQ(invited, 1);
    EXPECT_EQ(visitorRecord->type, CatType::resident);
    // The record started at grade 0; the invite lifts it to 1.
    EXPECT_EQ(visitorRecord->grade, 1);
    EXPECT_TRUE(manager->GuestCatDatas.empty());
    ASSERT_EQ(Saved().size(), 1u);
    EXPECT_EQ(Saved()[0], visitorRecord);
}

// The first invite has no live cat to use and spawns one. The second must change nothing: no new
// save entry, no higher grade, no ceremony.
TEST_F(CatManagerTest, AResidentIsNotInvitedTwice) {
    auto record = Record("coco", CatType::guest, 0);
    ASSERT_NE(manager->InviteCat(record), nullptr);  // no live cat: one is spawned
    EXPECT_EQ(manager->cats.size(), 1u);
    // Opened after the first invite, so its messages are not counted.
    LogCapture logs;
    EXPECT_EQ(manager->InviteCat(record), nullptr);
    EXPECT_EQ(logs.Count(LogLevel::Error, "already lives on the island"), 1);
    EXPECT_EQ(Saved().size(), 1u);
    EXPECT_EQ(record->grade, 1);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "Cat.StartInviteEvent"), 0) << "no second ceremony";
}

// The shipped kinds of a rarity (every kind for None), in table order.
std::vector<std::string> KindsOf(Grade grade, bool openOnly = false) {
    std::vector<std::string> out;
    for (const CatBaseData& kind : GameData::Instance()->catBaseDatas)
        if ((grade == Grade::None || kind.grade == grade) && (!openOnly || kind.isOpen))
            out.push_back(kind.key);
    return out;
}

// The expected lists come from the game table rather than from fixed names, so adding kinds does
// not break the test as long as two Rare ones exist.
TEST_F(CatManagerTest, VisitingKindsLeaveOutResidentsAndVisitorsUnlessRepeatsAreAllowed) {
    // Every Rare kind is taken: the first lives on the island, the others are visiting.
    const std::vector<std::string> rare = KindsOf(Grade::Rare);
    ASSERT_GE(rare.size(), 2u);
    Saved() = {Record(rare.front(), CatType::resident, 1)};
    manager->GuestCatDatas.clear();
    // Starts at 1 because the first Rare kind is already the resident; together the two lists
    // cover the whole rarity.
    for (size_t i = 1; i < rare.size(); ++i)
        manager->GuestCatDatas.push_back(Record(rare[i], CatType::guest, 0));
    const auto keys = [](const std::vector<const CatBaseData*>& kinds) {
        std::vector<std::string> out;
        for (const auto* k : kinds) out.push_back(k->key);
        return out;
    };
    std::vector<std::string> free;
    for (const std::string& key : KindsOf(Grade::None))
        if (std::find(rare.begin(), rare.end(), key) == rare.end()) free.push_back(key);
    // The comparison includes the order, so the filter must leave the remaining kinds in table
    // order.
    EXPECT_EQ(keys(manager->GetSpawnableCats(Grade::None, false)), free);
    EXPECT_EQ(keys(manager->GetSpawnableCats(Grade::Rare, false)), std::vector<std::string>{});
    EXPECT_EQ(keys(manager->GetSpawnableCats(Grade::Rare, true)), rare);
    // Yet the marina may still draw one for a repeat visit.
    const std::string key = manager->GetRandomCatKey(Grade::Rare);
    EXPECT_NE(std::find(rare.begin(), rare.end(), key), rare.end()) << key;
    // The same rarity that just gave a key for a repeat visit gives no record here, because this
    // draw leaves out taken kinds.
    EXPECT_EQ(manager->GetSpawnableCat(Grade::Rare), nullptr);
    // No Normal kind was taken, so this draw has candidates and shows the visit time being filled
    // in.
    const auto fresh = manager->GetSpawnableCat(Grade::Normal);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->remainTime, GameData::Instance()->catCommonData.visitTime);
}

// Closes one Normal kind and compares the draw with the open kinds, first as a release build and
// then as a development build.
TEST_F(CatManagerTest, ReleaseBuildsDrawOnlyReleasedKindsOfARarity) {
    for (CatBaseData& kind : GameData::Instance()->catBaseDatas)
        if (kind.key == "butter") kind.isOpen = false;
    // GetSpawnableCats asks for this flag on each call, so the switch takes effect at once.
    engine::Application::Facts().isDevelopmentBuild = false;
    auto normal = manager->GetSpawnableCats(Grade::Normal, false);
    std::vector<std::string> keys;
    for (const CatBaseData* kind : normal) keys.push_back(kind->key);
    const std::vector<std::string> open = KindsOf(Grade::Normal, true);
    // Checks the test's own expectation first: if "butter" were still in the list, the comparison
    // after it would prove nothing.
    EXPECT_EQ(std::find(open.begin(), open.end(), "butter"), open.end());
    EXPECT_EQ(keys, open);  // butter is closed
    // Any rarity: closed kinds too.
    EXPECT_EQ(manager->GetSpawnableCats(Grade::None, false).size(),
              GameData::Instance()->catBaseDatas.size());
    if (!engine::kDevelopmentBuild) return;  // a build for players has no development run to turn on
    engine::Application::Facts().isDevelopmentBuild = true;
    EXPECT_EQ(manager->GetSpawnableCats(Grade::Normal, false).size(), KindsOf(Grade::Normal).size());
    // Exactly one more than the open kinds: "butter" is the only closed kind of this rarity, so a
    // development build gives it back and nothing else.
    EXPECT_EQ(KindsOf(Grade::Normal).size(), open.size() + 1);
}

// Ties go to the earlier candidate, which favours it slightly; the tolerance is wide enough for
// that and for chance.
TEST_F(CatManagerTest, TheKindDrawGivesEveryCandidateItsChance) {
    const GameData* data = GameData::Instance();
    std::vector<const CatBaseData*> kinds;
    for (const auto& k : data->catBaseDatas) kinds.push_back(&k);
    std::map<std::string, int> drawn;
    // A fixed seed repeats the same sequence in each run, so the test cannot fail now and then by
    // bad luck.
    engine::Random::Seed(5);
    for (int i = 0; i < 1200; ++i) ++drawn[CatManager::DrawKind(kinds)->key];
    // Each candidate must have been drawn at least once; one that never wins would be missing from
    // the map.
    EXPECT_EQ(drawn.size(), kinds.size());
    const double share = 1200.0 / static_cast<double>(kinds.size());
    // The bounds follow the table's size. With twelve kinds, for example, the fair share would be
    // 100 and counts from 70 to 130 would pass.
    for (const auto& [key, count] : drawn) EXPECT_NEAR(count, share, share * 0.3) << key;
    EXPECT_EQ(CatManager::DrawKind({}), nullptr);
}

// Special is entered with 0 in the draw and yet takes what the others leave: 1 - 0.6 - 0.3 = 0.1.
TEST_F(CatManagerTest, VisitorsAreNormalRareAndSpecialSixThreeOne) {
    engine::Random::Seed(3);
    std::map<Grade, int> drawn;
    for (int i = 0; i < 5000; ++i) ++drawn[CatManager::ConfirmVisitCatGrade()];
    // In counts, 2850 to 3150 Normal, 1350 to 1650 Rare and 400 to 600 Special of the 5000 pass.
    EXPECT_NEAR(drawn[Grade::Normal] / 5000.0, 0.6, 0.03);
    EXPECT_NEAR(drawn[Grade::Rare] / 5000.0, 0.3, 0.03);
    EXPECT_NEAR(drawn[Grade::Special] / 5000.0, 0.1, 0.02);
}

// The three cats nearest to the origin, at 0.2, 0.5 and 1, are all unavailable, each for its own
// reason, so sorting by distance alone would give a visibly wrong list.
TEST_F(CatManagerTest, TheNearestIdleCatsLeaveOutBusyCatsAndCatsOnTheirBoat) {
    const auto at = [&](Cat* c, glm::vec3 p) {
        c->transform()->set_position(p);
        return c;
    };
    Cat* far = at(manager->SpawnResidantCat(Record("coco", CatType::resident, 1), true), {6, 0, 0});
    // Both tied cats stand exactly 2 from the origin in different directions, so only the roster's
    // order can decide between them.
    Cat* tieA = at(manager->SpawnResidantCat(Record("miso", CatType::resident, 1), true), {0, 0, 2});
    Cat* tieB = at(manager->SpawnResidantCat(Record("nabi", CatType::resident, 1), true), {2, 0, 0});
    Cat* busy = at(manager->SpawnResidantCat(Record("dotori", CatType::resident, 1), true), {1, 0, 0});
    busy->ai->currentAction = CatAI::CatAction::usingFacility;
    // A visitor still sailing in: under its boat, its record not landed yet.
    engine::GameObject* boat = engine::GameObject::Create("boat");
    boat->AddComponent<Boat>();
    // Spawned as a resident would be and then hung under the boat, which sets up the state of
    // sailing without a harbour.
    Cat* sailing = manager->SpawnResidantCat(Record("butter", CatType::ready, 0), true);
    sailing->transform()->SetParent(boat->transform(), false);
    sailing->transform()->set_localPosition({0.5f, 0, 0});
    // Under no boat, so only its `ready` type can keep it out of the result.
    Cat* landing = at(manager->SpawnResidantCat(Record("ashort", CatType::ready, 0), true), {0.2f, 0, 0});
    const auto idle = manager->GetNearestIdleCats(glm::vec3(0.0f));
    EXPECT_EQ(idle, (std::vector<Cat*>{tieA, tieB, far}));
    // The excepted cat drops out and the others keep their order.
    EXPECT_EQ(manager->GetNearestIdleCats(glm::vec3(0.0f), tieA), (std::vector<Cat*>{tieB, far}));
    (void)landing;
}

// Uses a resident's record on purpose: even then the copy must not enter the roster.
TEST_F(CatManagerTest, ADisplayCopyIsNoLiveCat) {
    auto record = Record("coco", CatType::resident, 1);
    engine::GameObject* holder = engine::GameObject::Create("window cat");
    Cat* copy = manager->SpawnRenderOnlyCat(record, holder->transform(), true);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(manager->cats.empty());
    EXPECT_TRUE(copy->isDisplayCopy);
    EXPECT_EQ(copy->transform()->parent(), holder->transform());
    EXPECT_EQ(copy->gameObject()->layer(), engine::LayerMask::NameToLayer("UI"));
    // Turned half round about the vertical axis, which happens only when the UI layer is asked
    // for.
    EXPECT_NEAR(copy->transform()->localEulerAngles().y, 180, 0.01f);
}

// With the visit step complete the tutorial cat takes the direct road, so no harbour is needed
// here.
TEST_F(CatManagerTest, TheRosterSpawnsTheResidentsAndTheTutorialCat) {
    Saved() = {Record("coco", CatType::resident, 1)};
    manager->Init();
    EXPECT_EQ(manager->cats.size(), 1u);
    PlayData::Data()->tutorialProgress = 2;  // the cat-visit step is done
    manager->SpawnTutorialCat();
    ASSERT_EQ(manager->cats.size(), 2u);
    EXPECT_EQ(manager->cats[1]->data->type, CatType::tutorial);
    EXPECT_EQ(manager->cats[1]->data->key, GameData::TutorialCatKey);
}

// Goes through the port instead of the manager, so it covers the wiring as well as the draw.
TEST_F(CatManagerTest, TheMarinaFindsTheRoster) {
    InstallMarinaLinks();
    ASSERT_TRUE(MarinaRosterPort::IsInstalled());
    // No guests or residents are set up, and repeats are allowed in any case, so the draw needs
    // only one Special kind in the table.
    const std::string key = MarinaRosterPort::Get().GetRandomCatKey(Grade::Special);
    EXPECT_EQ(CatBaseData::Find(key)->grade, Grade::Special);
}

// The count and both ends pin down the name search and the sort. A new state with "pose" in its
// name changes the count and must be added here.
TEST_F(CatManagerTest, AllPosesAreThePoseStatesInOrder) {
    ASSERT_EQ(manager->AllPoses.size(), 26u);
    EXPECT_EQ(manager->AllPoses.front(), CatAnimState::sit_pose_angry);
    EXPECT_EQ(manager->AllPoses.back(), CatAnimState::sit_pose_zoneOut_loop);
}

// ---- visitors by boat ----

class CatVisitTest : public CatManagerTest {
protected:
    // The harbour is built and one step run before its manager is fetched. The roster already
    // exists from the base fixture, so the marina's links have something to reach.
    CatVisitTest() {
        engine::GameObject* island = engine::GameObject::Create("velmora01");
        BoatManager::BuildHarbour(island->transform(), "velmora01", 4.7f);
        Step();
        boats = BoatManager::Instance();
        InstallMarinaLinks();
    }
    BoatManager* boats = nullptr;
};

// Follows one visitor through its whole stay: sent by the marina, aboard and passive, landed as a
// guest, then gone with both lists empty.
TEST_F(CatVisitTest, AVisitorSailsInOnItsBoatAndLands) {
    auto record = Record("coco", CatType::ready, 0);
    ASSERT_TRUE(MarinaRosterPort::Get().SpawnBoatCat(record, "visitCatRewardNormal"));
    ASSERT_EQ(manager->GuestCatDatas.size(), 1u);
    EXPECT_EQ(manager->GuestCatDatas[0], record);
    EXPECT_EQ(MarinaRosterPort::Get().GuestCatCount(), 1);
    ASSERT_EQ(manager->cats.size(), 1u);
    // A plain pointer is enough while the cat stays in the roster; it is not used again once the
    // cat has left.
    Cat* cat = manager->cats[0].get();
    EXPECT_TRUE(cat->ai->IsRidingBoat());
    EXPECT_FALSE(cat->ai->IsThinking()) << "a visitor on its boat does not think";
    EXPECT_EQ(cat->animator->currentState.name, "sit_idle_wait");
    // The cat is alive and listed, yet not offered as idle, because a boat stands above it in the
    // hierarchy.
    EXPECT_TRUE(manager->GetNearestIdleCats(glm::vec3(0.0f)).empty());
    // Ends as soon as the landing begins. The limit of 600 steps keeps a boat that never arrives
    // from hanging the test; the assertion after it then reports the failure.
    for (int i = 0; i < 60 * 10 && cat->ai->currentAction != CatAI::CatAction::enterIsland; ++i) Step();
    ASSERT_EQ(cat->ai->currentAction, CatAI::CatAction::enterIsland) << "the cat lands once its boat moors";
    // The record started as `ready`; it becomes a guest at the landing, not when the boat is sent.
    EXPECT_EQ(record->type, CatType::guest);
    // Sailed away: the record is forgotten.
    cat->Left();
    // One step is given for the leaving to take effect before the lists are checked.
    Step();
    EXPECT_TRUE(manager->GuestCatDatas.empty());
    EXPECT_TRUE(manager->cats.empty());
}

// The two records are separate objects and share only the key, which is what the duplicate mark
// goes by.
TEST_F(CatVisitTest, AVisitorOfAResidentsKindIsADuplicate) {
    Saved() = {Record("coco", CatType::resident, 1)};
    auto record = Record("coco", CatType::ready, 0);
    ASSERT_TRUE(manager->SpawnBoatCat(record, "visitCatRewardNormal"));
    EXPECT_TRUE(record->isDuplicate);
}

// The berths are filled with empty boats, so the refusal can come only from the harbour and not
// from the guest list.
TEST_F(CatVisitTest, WithEveryBerthTakenNoVisitorIsRecorded) {
    while (!boats->IsFull()) ASSERT_NE(boats->SpawnBoat(), nullptr);
    LogCapture logs;
    EXPECT_FALSE(
        MarinaRosterPort::Get().SpawnBoatCat(Record("coco", CatType::ready, 0), "visitCatRewardNormal"));
    EXPECT_EQ(logs.Count(LogLevel::Warning, "Can't park boat anymore!!!"), 1);
    EXPECT_TRUE(manager->GuestCatDatas.empty()) << "no phantom guest toward the limit of six";
    EXPECT_TRUE(manager->cats.empty());
    // The count is read through the port too, as that is the figure the marina sees.
    EXPECT_EQ(MarinaRosterPort::Get().GuestCatCount(), 0);
}

// Every kind is entered as a guest, so the draw for a null record finds no candidate although
// nobody lives on the island.
TEST_F(CatVisitTest, NoKindToVisitSendsNothing) {
    for (const CatBaseData& kind : GameData::Instance()->catBaseDatas)
        manager->GuestCatDatas.push_back(Record(kind.key, CatType::guest, 0));
    const size_t guests = manager->GuestCatDatas.size();
    LogCapture logs;
    EXPECT_EQ(manager->SpawnBoatVisitCat(nullptr, CatType::guest, nullptr), nullptr);
    EXPECT_EQ(logs.Count(LogLevel::Error, "no spawnable cat!!!"), 1);
    // The refused visit must not add a record of its own.
    EXPECT_EQ(manager->GuestCatDatas.size(), guests);
}

TEST_F(CatVisitTest, TheTutorialCatsFirstVisitComesByBoat) {
    // One step short of the value 2 that completes the cat visit, so the cat has to come by boat.
    PlayData::Data()->tutorialProgress = 1;
    Cat* cat = manager->SpawnTutorialCat();
    ASSERT_NE(cat, nullptr);
    EXPECT_TRUE(cat->ai->IsRidingBoat());
    // The type is set before sailing, unlike that of an ordinary visitor, which changes at the
    // landing.
    EXPECT_EQ(cat->data->type, CatType::tutorial);
    // The tutorial cat is held in the guest list like other boat visitors until it is invited.
    ASSERT_EQ(manager->GuestCatDatas.size(), 1u);
    // Invited from the boat's road: no guest any more, a resident of grade 1.
    manager->InviteCat(cat->data);
    EXPECT_TRUE(manager->GuestCatDatas.empty());
    EXPECT_EQ(cat->data->type, CatType::resident);
    EXPECT_EQ(cat->data->grade, 1);
}

// The third record is saved but not a resident; if it were counted, the total would differ from
// the sum of the first two wherever its bonus is above 0.
TEST_F(CatManagerTest, TheCatBonusIsTheResidentsSum) {
    Saved() = {Record("coco", CatType::resident, 1), Record("miso", CatType::resident, 2),
               Record("butter", CatType::ready, 0)};
    const float sum = Saved()[0]->CatGoldBonus() + Saved()[1]->CatGoldBonus();
    // Guards against an empty success: two zeros would match as well.
    EXPECT_GT(sum, 0.0f);
    EXPECT_NEAR(CatManager::GetTotalCatGoldBonus(), sum, 1e-5f);
}

// Whether the conditions are met depends on the game state, so the first half compares the two
// answers instead of expecting a fixed one.
TEST_F(CatManagerTest, AKindIsInvitableOnceItsConditionsAreMetAndNoneLivesHere) {
    const std::string key = "coco";
    const auto conditions = CatManager::GetInviteConditions(key);
    ASSERT_GE(conditions.size(), 2u);
    EXPECT_EQ(conditions[0].mainType, InviteConditionType::inviteItem);
    EXPECT_EQ(CatManager::IsInvitable(key), CatManager::IsInviteConditionMet(conditions));
    // An empty list of conditions counts as met, so a kind without conditions is not blocked by
    // them.
    EXPECT_TRUE(CatManager::IsInviteConditionMet({}));
    // From here a resident of the kind exists, and both queries must refuse whatever the
    // conditions say.
    Saved() = {Record(key, CatType::resident, 1)};
    EXPECT_FALSE(CatManager::IsInvitable(key));
    EXPECT_FALSE(CatManager::IsInviteItemCollected(key));
}

}  // namespace
