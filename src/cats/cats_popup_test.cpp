#include "cats/cats_popup.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cats/cat_links.h"
#include "cats/cat_list_item.h"
#include "cats/cat_manager.h"
#include "cats/cat_test_support.h"
#include "cats/cats_popup_ports.h"
#include "facilities/invite_condition.h"
#include "foundation/image_data.h"
#include "foundation/popup_manager.h"
#include "foundation/widgets.h"
#include "game/install_game.h"
#include "hud/main_ui.h"
#include "platform/app/application.h"
#include "platform/app/development_build.h"
#include "platform/core/core.h"
#include "platform/render/screen.h"
#include "platform/ui/ui.h"
#include "player/save_data.h"
#include "world/world_ports_test_support.h"
#include "player/wallet.h"

namespace {

using Records = std::vector<std::shared_ptr<CatData>>;

// Stands in for the detail window of a live cat. It keeps plain pointers and owns nothing, so an
// entry may be compared with a cat but is good for use just as long as that cat exists.
struct DetailWindows final : NullCatLinks {
    std::vector<Cat*> opened;
    void OpenCatInfoPopup(Cat& cat) override { opened.push_back(&cat); }
};

// Stands in for the detail window of a bare record, for kinds with no cat on the island. It shares
// ownership of what it was given, so the records can still be compared after the list has dropped
// its rows. The other answers are fixed: no record is current and no detail window is open.
struct RecordWindows final : CatDetailWindow {
    Records opened;
    void OpenCatInfoPopup(std::shared_ptr<CatData> record) override { opened.push_back(std::move(record)); }
    std::shared_ptr<CatData> CurrentCatData() override { return nullptr; }
    void RefreshCatInfoPopup() override {}
    void UpdateCatName() override {}
    bool IsCatWindowOpen() override { return false; }
};

// The type is written straight to the field, not through SetType, so building a record runs no
// change event.
std::shared_ptr<CatData> Record(const std::string& key, CatType type, int level, int grade) {
    auto r = std::make_shared<CatData>(key);
    r->type = type;
    r->level = level;
    r->grade = grade;
    return r;
}

// Joins key and level, so a failed comparison shows which record went where: coco at level 30
// reads "coco:30".
std::vector<std::string> Keys(const Records& records) {
    std::vector<std::string> out;
    for (const auto& r : records) out.push_back(r->key + ":" + std::to_string(r->level));
    return out;
}

class CatsPopupTest : public CatTestBase {
protected:
    // The popup manager and the cat manager have to exist, and the three ports have to hold their
    // recorders, before a test opens the window; that is why all of it is done here and not in
    // Open.
    CatsPopupTest() {
        engine::Screen::SetResolution(1080, 1920);
        PopupManager::Build();
        engine::GameObject::Create("CatManager")->AddComponent<CatManager>();
        details = std::make_shared<DetailWindows>();
        CatLinksPort::Install(details);
        records = std::make_shared<RecordWindows>();
        CatDetailWindowPort::Install(records);
        hud = std::make_shared<FakeHud>();
        // The callback writes into this fixture through `this`, so the HUD port must let go of the
        // fake before the fixture's members are destroyed. The destructor sees to that.
        hud->onShowUI = [this](bool visible, float time, bool top, bool force) {
            shows.push_back({visible, time, top, force});
        };
        HudPort::Install(hud);
    }
    // The ports are static and outlast the fixture. The body of a destructor runs before the
    // members are destroyed, so each port is emptied while the recorders still exist, and the next
    // test starts without them.
    ~CatsPopupTest() override {
        CatLinksPort::Reset();
        CatDetailWindowPort::Reset();
        HudPort::Reset();
    }
    // Dereferences the play data without a check, so it must already be loaded when a test calls
    // this.
    static SaveData& Save() { return *PlayData::Data(); }
    // Returns the manager's own list by reference: assigning to it or erasing from it changes what
    // the window reads at its next rebuild.
    static Records& Guests() { return CatManager::Instance()->GuestCatDatas; }
    // Steps three times after opening, so the window has started and filled its rows before the
    // test looks at it. The result may be null, which the tests check before using it.
    CatsPopup* Open() {
        CatsPopup* window = CatsPopup::Open();
        Step(3);
        return window;
    }
    static std::vector<CatListItem*> Rows(CatList* list) { return list->GetList(); }
    // Gives the keys in row order, so comparing the whole result checks order, missing rows and
    // duplicates at once. Each row must hold a record.
    static std::vector<std::string> Shown(CatList* list) {
        std::vector<std::string> out;
        for (CatListItem* row : list->GetList()) out.push_back(row->Data->key);
        return out;
    }
    // Matches by key alone, so it cannot tell a guest from a resident of the same kind. A test
    // that lists both in one tab needs a predicate that looks at the type too. The result is null
    // when no row matches.
    static CatListItem* RowOf(CatList* list, const std::string& key) {
        return list->FindItem([&](CatListItem* row) { return row->Data && row->Data->key == key; });
    }

    // One call of the HUD's ShowUI, with its arguments in call order.
    struct Show {
        bool visible;
        float time;
        bool top;
        bool force;
    };
    std::shared_ptr<DetailWindows> details;
    std::shared_ptr<RecordWindows> records;
    std::shared_ptr<FakeHud> hud;
    std::vector<Show> shows;
};

// Sorting is a static function on records, so this fixture has neither window nor ports.
class CatSortTest : public CatTestBase {};

TEST_F(CatSortTest, TheThreeOrdersAreStableSorts) {
    // ashort and butter are equal in rarity, level and grade and stand in that order, so a sort
    // that is not stable could swap them. coco has the highest level but grade 0, which tells the
    // orders apart: by rarity it comes right after nabi, by intimacy it falls behind all four
    // graded cats.
    const Records input = {
        Record("coco", CatType::guest, 30, 0),     Record("nabi", CatType::resident, 1, 1),
        Record("miso", CatType::resident, 12, 3),  Record("ashort", CatType::resident, 5, 3),
        Record("butter", CatType::resident, 5, 3), Record("dotori", CatType::ready, 1, 0)};
    struct Case {
        CatSortMode mode;
        std::vector<std::string> expected;
    };
    // The braced list lives until the loop ends, because the range it initialises keeps its
    // backing array alive, so taking each case by reference is valid.
    for (const Case& c : {
             Case{CatSortMode::Basic, {"coco:30", "nabi:1", "miso:12", "ashort:5", "butter:5", "dotori:1"}},
             // Special first even at level 1; the Rare kinds by level; equal rarity and level keep
             // their input order.
             Case{CatSortMode::Rarity, {"nabi:1", "coco:30", "miso:12", "ashort:5", "butter:5", "dotori:1"}},
             // By intimacy grade, then level; kinds never met (grade 0) come last in input order.
             Case{CatSortMode::IntimacyGrade,
                  {"miso:12", "ashort:5", "butter:5", "nabi:1", "coco:30", "dotori:1"}},
         })
        EXPECT_EQ(Keys(CatsPopup::SortCatDatas(input, c.mode)), c.expected) << Enums::Name(c.mode);
}

// Pins down what a listener may do to the event that is calling it. The rows of the cat list
// depend on this: a type change makes the tab rebuild, and rows subscribe and unsubscribe while
// the event is still running.
TEST(CatTypeChangeEventTest, ListenersMayComeAndGoWhileItRuns) {
    CatData data("coco");
    std::vector<std::string> calls;
    int second = 0;
    int late = 0;
    // The lambda captures its own id by reference while that id is still being initialised. This
    // works because the value is read when the event runs, long after Add has returned.
    const int first = data.onChangeType.Add([&](CatData&) {
        calls.push_back("first");
        // Removes itself and the next listener, adds one that waits for the next run.
        data.onChangeType.Remove(first);
        // The running listener has just removed itself, yet it goes on using its captures here and
        // on the next line. The event therefore has to keep a callable alive until it returns.
        data.onChangeType.Remove(second);
        late = data.onChangeType.Add([&](CatData&) { calls.push_back("late"); });
    });
    // `second` is filled in after the first listener was added; that listener sees the value
    // because it holds the variable by reference.
    second = data.onChangeType.Add([&](CatData&) { calls.push_back("second"); });
    data.onChangeType.Add(
        [&](CatData& d) { calls.push_back("third:" + std::to_string(static_cast<int>(d.type))); });
    // First run: "first" runs and takes out "second" before its turn, "third" still runs and sees
    // the new type (resident is 1), and "late" is held back. Second run: "third" sees guest (2),
    // then "late" gets its first call. Two listeners remain.
    data.SetType(CatType::resident);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third:1"}));
    calls.clear();
    data.SetType(CatType::guest);
    EXPECT_EQ(calls, (std::vector<std::string>{"third:2", "late"}));
    EXPECT_EQ(data.onChangeType.Count(), 2);
    // An empty callable is refused and gets the id 0, which is why 0 can serve as the start value
    // of the ids above.
    EXPECT_EQ(data.onChangeType.Add(nullptr), 0);
    // A record made from another (a display copy of a cat) has none of the first record's
    // listeners: the rows showing it subscribe to it themselves.
    CatData copy = data;
    // Copying the listeners along would make a type change of the copy call rows that show the
    // original.
    EXPECT_EQ(copy.onChangeType.Count(), 0);
    calls.clear();
    copy.SetType(CatType::resident);
    EXPECT_TRUE(calls.empty());
}

TEST_F(CatsPopupTest, TheManagerOpensRecordsAndForgetsTheWindow) {
    EXPECT_FALSE(CatsPopup::IsOpen());
    CatsPopup* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(PopupManager::Instance()->CurrentCatsPopup.get(), window);
    EXPECT_TRUE(CatsPopup::IsOpen());
    EXPECT_EQ(CatsPopup::Current(), window);
    window->Close();
    // Closing takes some frames, so IsOpen is asked after enough steps for the window to be gone.
    // The single entry in `shows` comes from closing; opening the list makes no ShowUI call.
    Step(30);
    EXPECT_FALSE(CatsPopup::IsOpen());
    // Closed on its own: the HUD comes back, top bar not included.
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_TRUE(shows[0].visible);
    EXPECT_FLOAT_EQ(shows[0].time, 1.0f);
    EXPECT_FALSE(shows[0].top);
    EXPECT_FALSE(shows[0].force);
}

TEST_F(CatsPopupTest, TheHudsCatsButtonOpensTheListThroughTheManager) {
    // Fills the port through which the HUD asks for windows. The test then goes through MainUI
    // alone and does not name CatsPopup::Open, so it covers the link between the two.
    InstallGame();
    ASSERT_TRUE(HudWindowsPort::IsInstalled());
    MainUI::OpenWindow(HudWindow::Cats);
    Step(3);
    EXPECT_TRUE(CatsPopup::IsOpen());
}

TEST_F(CatsPopupTest, TheIslandTabListsGuestsThenResidents) {
    Guests() = {Record("coco", CatType::guest, 1, 0), Record("miso", CatType::guest, 1, 0)};
    Save().residentCatDatas = {Record("nabi", CatType::resident, 3, 2),
                               Record("ashort", CatType::resident, 9, 1)};
    CatsPopup* window = Open();
    ASSERT_NE(window, nullptr);
    // Tab 0 is the island tab and tab 1 the tab of all kinds; `isAll`, the selected button and the
    // active container have to agree.
    EXPECT_FALSE(window->isAll);
    EXPECT_TRUE(window->tabButtons[0]->IsSelected());
    EXPECT_FALSE(window->tabButtons[1]->IsSelected());
    EXPECT_TRUE(window->residentContainer->gameObject()->activeSelf());
    EXPECT_FALSE(window->allContainer->gameObject()->activeSelf());
    EXPECT_EQ(Shown(window->residentList.get()),
              (std::vector<std::string>{"coco", "miso", "nabi", "ashort"}));
    // A resident row shows its level and grade; a guest row its visitor marker.
    CatListItem* nabi = RowOf(window->residentList.get(), "nabi");
    EXPECT_TRUE(nabi->residentIcon->activeSelf());
    EXPECT_FALSE(nabi->notResident->activeSelf());
    EXPECT_EQ(nabi->level->text(), "Lv.3");
    // The image key is built from the grade, so grade 2 must show "IntimacyGrade.2". Sprites are
    // compared by name.
    EXPECT_EQ(nabi->intimacyGrade->sprite().name, ImageData::Get("IntimacyGrade.2").name);
    EXPECT_EQ(nabi->rarityGrade->sprite().name, ImageData::Get("Grade.Special").name);
    EXPECT_EQ(nabi->catName->text(), Locale::Get("catName.nabi"));
    CatListItem* coco = RowOf(window->residentList.get(), "coco");
    EXPECT_TRUE(coco->notResident->activeSelf());
    EXPECT_TRUE(coco->guestIcon->activeSelf());
    EXPECT_FALSE(coco->residentIcon->activeSelf());
    EXPECT_FALSE(coco->intimacyGrade->gameObject()->activeSelf());
    // Rarity: the Special resident first, then the Rare guests, guests before residents on ties.
    window->OnSortButtonClick();
    EXPECT_EQ(Shown(window->residentList.get()),
              (std::vector<std::string>{"nabi", "coco", "miso", "ashort"}));
}

TEST_F(CatsPopupTest, TheAllKindsTabShowsEveryKindOnceWithTheResidentsRecord) {
    // Two records share the kind nabi and one is a coco guest, which gives the cases for a row's
    // record: the resident's wins over the guest's, and the guest's is used when nobody of that
    // kind lives here.
    auto guestNabi = Record("nabi", CatType::guest, 1, 0);
    auto residentNabi = Record("nabi", CatType::resident, 7, 2);
    auto guestCoco = Record("coco", CatType::guest, 1, 0);
    Guests() = {guestNabi, guestCoco};
    Save().residentCatDatas = {residentNabi};
    CatsPopup* window = Open();
    ASSERT_NE(window, nullptr);
    // Invokes the button's own click event, so the wiring from the tab to the window is tested as
    // well.
    window->tabButtons[1]->GetComponent<engine::Button>()->onClick.Invoke();
    Step();
    EXPECT_TRUE(window->isAll);
    EXPECT_TRUE(window->allContainer->gameObject()->activeSelf());
    EXPECT_FALSE(window->residentContainer->gameObject()->activeSelf());
    std::vector<std::string> table;
    for (const auto& kind : GameData::Instance()->catBaseDatas) table.push_back(kind.key);
    // Equality with the whole table shows that each kind has exactly one row, in table order,
    // although nabi has two records.
    EXPECT_EQ(Shown(window->allList.get()), table);
    // Comparing shared pointers compares identity: the row must hold the very record from the
    // save, since a copy with equal values would miss its later changes.
    EXPECT_EQ(RowOf(window->allList.get(), "nabi")->Data, residentNabi);
    EXPECT_EQ(RowOf(window->allList.get(), "coco")->Data, guestCoco);
    // A kind never met is a fresh record: level 1, grade 0, ready.
    const auto& fresh = RowOf(window->allList.get(), "ashort")->Data;
    EXPECT_EQ(fresh->type, CatType::ready);
    EXPECT_EQ(fresh->level, 1);
    EXPECT_EQ(fresh->grade, 0);
}

TEST_F(CatsPopupTest, TheSortButtonCyclesThreeOrdersBackToTheFirst) {
    CatsPopup* window = Open();
    ASSERT_NE(window, nullptr);
    // The argument picks the tab: true shows all kinds, false the island. Starting from the second
    // tab lets the loop check that sorting does not switch back.
    window->UpdateList(true);
    const std::string basicIcon = window->sortModeButtonIcon->sprite().name;
    EXPECT_EQ(basicIcon, ImageData::Get("Sorting.Basic").name);
    EXPECT_EQ(window->sortModeText->text(), Locale::Get("ui.CatsPopup.sort.Basic"));
    // What one click must lead to. Three clicks run from Basic through Rarity and IntimacyGrade
    // back to Basic, so the last turn checks the wrap.
    struct Turn {
        CatSortMode mode;
        std::string icon;
    };
    for (const Turn& s : {Turn{CatSortMode::Rarity, "Sorting.Rarity"},
                          Turn{CatSortMode::IntimacyGrade, "Sorting.IntimacyGrade"},
                          Turn{CatSortMode::Basic, "Sorting.Basic"}}) {
        window->sortButton->onClick.Invoke();
        EXPECT_EQ(window->sortMode, s.mode);
        EXPECT_EQ(window->sortModeButtonIcon->sprite().name, ImageData::Get(s.icon).name) << s.icon;
        // The text key is built from the enumerator's name, for instance
        // "ui.CatsPopup.sort.Rarity", so renaming a mode also needs its text key renamed.
        EXPECT_EQ(window->sortModeText->text(), Locale::Get("ui.CatsPopup.sort." + Enums::Name(s.mode)));
        // The tab shown stays the all-kinds tab; Rarity puts the Special kind first.
        EXPECT_TRUE(window->isAll);
        if (s.mode == CatSortMode::Rarity) {
            EXPECT_EQ(Shown(window->allList.get()).front(), "nabi");
        }
    }
}

TEST_F(CatsPopupTest, ReleaseBuildsListOnlyOpenKindsButStillRecordTheirCollectedItems) {
    GameData::Instance()->catBaseDatas[0].isOpen = false;
    CatBaseData::InitTable(GameData::Instance()->catBaseDatas);
    const std::string closed = GameData::Instance()->catBaseDatas[0].key;
    const std::string item = GameData::Instance()->catBaseDatas[0].favoriteCatItem;
    Wallet::AddInvenItem(item, 100, "test");
    ASSERT_TRUE(CatManager::IsInviteItemCollected(closed));
    engine::Application::Facts().isDevelopmentBuild = false;
    CatsPopup* window = Open();
    ASSERT_NE(window, nullptr);
    // The icon was decided at the first frame: a kind's items are collected.
    EXPECT_TRUE(window->inviteNotiIcon->activeSelf());
    window->UpdateList(true);
    const auto shown = Shown(window->allList.get());
    EXPECT_EQ(std::count(shown.begin(), shown.end(), closed), 0);
    EXPECT_EQ(shown.size(), GameData::Instance()->catBaseDatas.size() - 1);
    EXPECT_FALSE(window->inviteNotiIcon->activeSelf());
    const auto& told = Save().inviteItemCollectedCats;
    EXPECT_EQ(std::count(told.begin(), told.end(), closed), 1);
    EXPECT_FALSE(CatManager::IsInviteItemCollected(closed));
    // Shown again: recorded once only.
    window->UpdateList(true);
    EXPECT_EQ(std::count(told.begin(), told.end(), closed), 1);
    // A development build lists every kind, with the marker of the closed one.
    if (!engine::kDevelopmentBuild) return;  // a build for players has no development run to turn on
    engine::Application::Facts().isDevelopmentBuild = true;
    window->UpdateList(true);
    CatListItem* row = RowOf(window->allList.get(), closed);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->isDev->activeSelf());
}

TEST_F(CatsPopupTest, RowsShowHowFarEachKindIsFromItsInvite) {
    const CatBaseData* coco = CatBaseData::Get("coco");
    ASSERT_NE(coco, nullptr);
    const int cost = InviteConditions::GetInviteConditionCatItem("coco").requiredPoint;
    ASSERT_GT(cost, 1);
    Guests() = {Record("coco", CatType::guest, 1, 0), Record("nabi", CatType::guest, 1, 0)};
    Save().residentCatDatas = {Record("nabi", CatType::resident, 2, 1)};
    CatsPopup* window = Open();
    ASSERT_NE(window, nullptr);
    CatList* list = window->residentList.get();
    // No favourite item at all: no bar.
    EXPECT_FALSE(RowOf(list, "coco")->inviteConditionBar->gameObject()->activeSelf());
    // A guest whose kind already lives here: no bar either.
    CatListItem* guestNabi = list->FindItem(
        [](CatListItem* r) { return r->Data->type == CatType::guest && r->Data->key == "nabi"; });
    ASSERT_NE(guestNabi, nullptr);
    EXPECT_FALSE(guestNabi->inviteConditionBar->gameObject()->activeSelf());
    // Some items: the count.
    Wallet::AddInvenItem(coco->favoriteCatItem, 1, "test");
    window->UpdateList(false);
    CatListItem* row = RowOf(list, "coco");
    EXPECT_TRUE(row->inviteConditionBar->gameObject()->activeSelf());
    EXPECT_EQ(row->inviteConditionBar->progressText->text(), "1/" + std::to_string(cost));
    EXPECT_FALSE(row->inviteReady->activeSelf());
    // Enough items but no free room in the cat house: the house marker and the check text.
    Wallet::AddInvenItem(coco->favoriteCatItem, cost, "test");
    window->UpdateList(false);
    row = RowOf(list, "coco");
    EXPECT_TRUE(row->inviteReady->activeSelf());
    EXPECT_TRUE(row->homeIcon->activeSelf());
    EXPECT_EQ(row->inviteConditionBar->progressText->text(), Locale::Get("checkCondition"));
}

TEST_F(CatsPopupTest, ARowWhoseCatIsInvitedRebuildsTheTabSafely) {
    auto guest = Record("coco", CatType::guest, 1, 0);
    Guests() = {guest, Record("miso", CatType::guest, 1, 0)};
    CatsPopup* window = Open();
    ASSERT_NE(window, nullptr);
    CatList* list = window->residentList.get();
    ASSERT_EQ(Shown(list).size(), 2u);
    // One listener, from the row in the open tab; the tab of all kinds has not been shown and adds
    // none.
    EXPECT_EQ(guest->onChangeType.Count(), 1);
    // The invite: the guest leaves the guests and joins the save, then its type changes.
    Guests().erase(Guests().begin());
    Save().residentCatDatas.push_back(guest);
    guest->grade = 1;
    guest->SetType(CatType::resident);
    // miso is the remaining guest and comes first; coco now follows as a resident.
    EXPECT_EQ(Shown(list), (std::vector<std::string>{"miso", "coco"}));
    EXPECT_TRUE(RowOf(list, "coco")->residentIcon->activeSelf());
    // Exactly one row listens to the record after the rebuild, and none once the window is gone.
    EXPECT_EQ(guest->onChangeType.Count(), 1);
    window->Close();
    Step(30);
    // The test still holds the record after the window is gone. A listener left on it would call
    // into a destroyed row at the next type change.
    EXPECT_EQ(guest->onChangeType.Count(), 0);
}

TEST_F(CatsPopupTest, TappingACatOnTheIslandHandsOverToItsDetailWindow) {
    Cat* cat = MakeCat("nabi");
    // The save gets the live cat's own record, not an equal one. The list finds the cat on the
    // island by that identity, and so hands over the Cat itself.
    Save().residentCatDatas = {cat->data};
    CatsPopup* window = Open();
    ASSERT_NE(window, nullptr);
    CatListItem* row = RowOf(window->residentList.get(), "nabi");
    ASSERT_NE(row, nullptr);
    row->OnClickButton();
    Step(30);
    ASSERT_EQ(details->opened.size(), 1u);
    EXPECT_EQ(details->opened[0], cat);
    EXPECT_FALSE(CatsPopup::IsOpen());
    // The HUD stays hidden, its top bar as it is.
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_FALSE(shows[0].visible);
    EXPECT_FALSE(shows[0].top);
}

TEST_F(CatsPopupTest, TappingAKindNotOnTheIslandOpensItsRecordOverTheList) {
    // A live cat of the same key whose record is another object does not count.
    MakeCat("coco");
    CatsPopup* window = Open();
    ASSERT_NE(window, nullptr);
    window->UpdateList(true);
    CatListItem* row = RowOf(window->allList.get(), "coco");
    ASSERT_NE(row, nullptr);
    row->OnClickButton();
    Step(5);
    ASSERT_EQ(records->opened.size(), 1u);
    EXPECT_EQ(records->opened[0], row->Data);
    EXPECT_TRUE(details->opened.empty());
    EXPECT_TRUE(CatsPopup::IsOpen());
}

}  // namespace
