/*
 * Runs the include-rule checkers on small hand-made source lists and then on the real source tree.
 * The parser tests pass raw text, while the rule tests skip parsing and build SourceFile values
 * directly, so a wrong verdict there points at the checker and not at the parser. The GameTree
 * tests share one list, which the suite setup reads from VELMORA_SOURCE_DIR before the first of
 * them runs.
 */
#include "testing/include_rules.h"

#include <gtest/gtest.h>

namespace include_rules {
namespace {

// Numbers the includes 1, 2, 3 in the order of `targets`, so a test can expect a line. The member
// definitions stay empty; the test of CheckDefinedIn fills that third field by hand.
SourceFile File(std::string path, std::vector<std::string> targets) {
    SourceFile f{std::move(path), {}, {}};
    int line = 1;
    for (auto& t : targets) f.includes.push_back({line++, std::move(t)});
    return f;
}

TEST(IncludeRules, ParsesQuotedIncludesWithTheirLines) {
    auto incs = ParseIncludes(
        "// #include \"not/this.h\"\n#include <vector>\n#include \"hud/main_ui.h\"\n"
        "  #  include \"world/camera_links.h\"  // why\n#define X \"a.h\"\n#include \"open.h");
    ASSERT_EQ(incs.size(), 2u);
    EXPECT_EQ(incs[0].line, 3);
    EXPECT_EQ(incs[0].target, "hud/main_ui.h");
    EXPECT_EQ(incs[1].line, 4);
    EXPECT_EQ(incs[1].target, "world/camera_links.h");
}

TEST(IncludeRules, UnitsJoinAHeaderWithItsSources) {
    // The stems of world/game.h and world/game_manager.h both begin world/game_manager_focus.cpp,
    // and the longer one must win, or the manager's sources would join another header's unit.
    std::set<std::string> headers{"world/game_manager.h", "world/game.h", "hud/main_ui.h"};
    EXPECT_EQ(UnitOf("world/game_manager_focus.cpp", headers), "world/game_manager");
    EXPECT_EQ(UnitOf("world/game_manager.cpp", headers), "world/game_manager");
    EXPECT_EQ(UnitOf("hud/main_ui_template.cpp", headers), "hud/main_ui");
    EXPECT_EQ(UnitOf("hud/settings_popup_template.cpp", headers), "hud/settings_popup_template");
}

TEST(IncludeRules, RecordsStandAtTheirOwnLevel) {
    const Rules rules = GameRules();
    EXPECT_EQ(FolderOf("records/cat_data.h", rules), "records");
    EXPECT_EQ(FolderOf("records/cat_data.cpp", rules), "records");
    EXPECT_EQ(FolderOf("cats/cat_manager.h", rules), "cats");
    EXPECT_EQ(FolderOf("platform/ui/text.h", rules), "platform");
    EXPECT_EQ(FolderOf("nowhere/x.h", rules), "");
}

struct OrderCase {
    const char* name;
    SourceFile file;
    bool breaks;
};

TEST(IncludeRules, FolderOrderCases) {
    const Rules rules = GameRules();
    // Includes may point down or stay within a level; a loop between folders of one level is left
    // to CheckLoops. A _test.cpp file may reach game but not app. A folder the rules do not place
    // is reported on either side of the include, while a target with no folder part, such as
    // host_options.h, passes.
    const std::vector<OrderCase> cases = {
        {"down one level", File("hud/main_ui.cpp", {"facilities/facility.h"}), false},
        {"down to the platform", File("models/models.h", {"platform/core/core.h"}), false},
        {"beside in the feature level", File("facilities/facility.cpp", {"cats/cat_manager.h"}), false},
        {"a feature into the HUD", File("facilities/facility.cpp", {"hud/main_ui.h"}), true},
        {"world into a feature", File("world/game_manager.cpp", {"facilities/facility.h"}), true},
        {"the platform into the game", File("platform/ui/text.cpp", {"foundation/locale.h"}), true},
        {"foundation into player", File("foundation/popup.cpp", {"player/play_data.h"}), true},
        {"player into a record", File("player/save_data.h", {"records/cat_data.h"}), false},
        {"player into a feature manager", File("player/play_data.cpp", {"quests/quest_manager.h"}), true},
        {"a record into player", File("records/quest_status.cpp", {"player/play_data.h"}), true},
        {"a record into a feature manager", File("records/cat_data.cpp", {"cats/cat_manager.h"}), true},
        {"a record into a record", File("records/quest_status.cpp", {"records/facility_data.h"}), false},
        {"game code into test support", File("world/camera.cpp", {"testing/test_support.h"}), true},
        {"a test assembles the game", File("world/camera_test.cpp", {"game/world_content.h"}), false},
        {"a test into the host", File("world/camera_test.cpp", {"app/host_options.h"}), true},
        {"a folder with no place", File("gadgets/gizmo.cpp", {"platform/core/core.h"}), true},
        {"into a folder with no place", File("world/camera.cpp", {"gadgets/gizmo.h"}), true},
        {"a neighbour by name", File("app/main.cpp", {"host_options.h"}), false},
    };
    // Checks one file at a time, so the verdict comes from the paths alone: the included files are
    // not in the list.
    for (const auto& c : cases) EXPECT_EQ(!CheckFolderOrder({c.file}, rules).empty(), c.breaks) << c.name;
}

TEST(IncludeRules, RecordHeadersAreLeaves) {
    const Rules rules = GameRules();
    EXPECT_TRUE(
        CheckRecords({File("records/cat_data.h", {"foundation/shared_record.h", "platform/json/record.h"})},
                     rules)
            .empty());
    auto found = CheckRecords(
        {File("records/cat_data.h", {"foundation/data_rows.h", "records/facility_data.h"})}, rules);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].line, 2);
    // A record's source may use other records; only its header is a leaf.
    EXPECT_TRUE(
        CheckRecords({File("records/quest_status.cpp", {"records/facility_data.h"})}, rules).empty());
    // The leaf rule binds the records' headers only.
    EXPECT_TRUE(
        CheckRecords({File("player/save_data.h", {"records/quest_status.h", "world/camera.h"})}, rules)
            .empty());
}

TEST(IncludeRules, FindsLoopsAcrossFolders) {
    const Rules rules = GameRules();
    // facility.cpp -> main_ui.h -> mini_upgrade_button.h -> facility.h
    const std::vector<SourceFile> loop = {
        File("facilities/facility.h", {}),
        File("facilities/facility.cpp", {"facilities/facility.h", "hud/main_ui.h"}),
        File("hud/main_ui.h", {"facilities/mini_upgrade_button.h"}),
        File("facilities/mini_upgrade_button.h", {"facilities/facility.h"}),
    };
    auto found = CheckLoops(loop, rules);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].message.find("hud/main_ui"), std::string::npos) << found[0].message;
    EXPECT_NE(found[0].message.find("facilities/facility.cpp:2"), std::string::npos) << found[0].message;

    // The same loop inside one folder is that folder's business.
    const std::vector<SourceFile> inside = {
        File("facilities/a.h", {"facilities/b.h"}),
        File("facilities/b.h", {}),
        File("facilities/b.cpp", {"facilities/b.h", "facilities/a.h"}),
    };
    EXPECT_TRUE(CheckLoops(inside, rules).empty());

    // Tests aside: a test including both sides makes no loop.
    const std::vector<SourceFile> tests = {
        File("hud/main_ui.h", {}),
        File("facilities/facility.h", {}),
        File("hud/main_ui_test.cpp", {"facilities/facility.h"}),
        File("facilities/facility_test.cpp", {"hud/main_ui.h"}),
    };
    // By their names the two tests would join the units hud/main_ui and facilities/facility, and
    // would close a loop between them if CheckLoops counted them.
    EXPECT_TRUE(CheckLoops(tests, rules).empty());
}

TEST(IncludeRules, FindsLoopsAmongTheFoldersOfOneLevel) {
    const Rules rules = GameRules();
    const std::vector<SourceFile> files = {
        File("cats/cat_manager.h", {}),
        File("cats/cat_manager.cpp", {"cats/cat_manager.h", "quests/quest_manager.h"}),
        File("quests/quest_manager.h", {}),
        File("quests/quest_manager.cpp", {"quests/quest_manager.h", "cats/cat_manager.h"}),
    };
    // The two managers also include each other as units, so a unit loop may be listed too. The
    // test therefore reads the message on levels from the end of the list and leaves the number of
    // findings open.
    auto found = CheckLoops(files, rules);
    ASSERT_FALSE(found.empty());
    EXPECT_NE(found.back().message.find("one level"), std::string::npos) << Describe(found);
    // One way only is fine.
    EXPECT_TRUE(CheckLoops({files[0], files[1], files[2]}, rules).empty());
}

TEST(IncludeRules, ReadsMemberDefinitionsAtTheStartOfALine) {
    const auto found = ParseDefinitions(
        "void PopupManager::RemovePopup(Popup* popup) {\n"
        "    PopupManager::Instance()->Alert(a, b);\n"
        "PopupManager* PopupManager::Build(engine::Transform* parent) {\n"
        "// PopupManager::Alert(title) in a comment\n"
        "return PopupManager::Instance();\n"
        "static Ref<X> current = Holder::Make();\n"
        "const std::string& engine::Text::text() const {\n"
        "bool Free(int x) {\n");
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].line, 1);
    EXPECT_EQ(found[0].className, "PopupManager");
    EXPECT_EQ(found[0].member, "RemovePopup");
    EXPECT_EQ(found[1].line, 3);
    EXPECT_EQ(found[1].member, "Build");
    // The class is the last qualifier before the member: engine::Text::text gives Text, and
    // std::string in the return type is passed over.
    EXPECT_EQ(found[2].className, "Text");
    EXPECT_EQ(found[2].member, "text");
}

TEST(IncludeRules, MembersDefinedOutsideTheirFolderAreFound) {
    const Rules rules = GameRules();
    SourceFile own{"foundation/popup_manager.cpp", {}, {{10, "PopupManager", "Alert"}}};
    SourceFile feature{
        "cats/cats_popup.cpp", {}, {{58, "PopupManager", "OpenCatsPopup"}, {70, "CatsPopup", "Open"}}};
    SourceFile test{"cats/cats_popup_test.cpp", {}, {{5, "PopupManager", "Fake"}}};
    const auto found = CheckDefinedIn({own, feature, test}, rules, "PopupManager", "foundation");
    // Of the four definitions only OpenCatsPopup is left: Alert lies in the owning folder, Open
    // belongs to another class, and Fake sits in a test file.
    ASSERT_EQ(found.size(), 1u) << Describe(found);
    EXPECT_EQ(found[0].file, "cats/cats_popup.cpp");
    EXPECT_EQ(found[0].line, 58);
}

// The tree as it stands.
class GameTree : public ::testing::Test {
protected:
    // Runs once for the suite, not once per test, so the tree is read from disk a single time.
    static void SetUpTestSuite() { files_ = ReadTree(VELMORA_SOURCE_DIR); }
    static std::vector<SourceFile> files_;
};
std::vector<SourceFile> GameTree::files_;

TEST_F(GameTree, ReadsTheSources) {
    // An empty list would satisfy the tests that expect no findings, so this one proves that the
    // tree was found and its includes were parsed.
    bool sawMainUi = false;
    for (const auto& f : files_)
        if (f.path == "hud/main_ui.cpp") sawMainUi = !f.includes.empty();
    EXPECT_TRUE(sawMainUi);
    EXPECT_GT(files_.size(), 300u);
}

TEST_F(GameTree, FoldersIncludeOnlyDownward) {
    auto found = CheckFolderOrder(files_, GameRules());
    EXPECT_TRUE(found.empty()) << Describe(found);
}

TEST_F(GameTree, RecordHeadersIncludeOnlyFoundation) {
    auto found = CheckRecords(files_, GameRules());
    EXPECT_TRUE(found.empty()) << Describe(found);
}

TEST_F(GameTree, NoIncludeLoopAcrossFolders) {
    auto found = CheckLoops(files_, GameRules());
    EXPECT_TRUE(found.empty()) << Describe(found);
}

TEST_F(GameTree, ThePopupManagerIsDefinedInFoundationOnly) {
    auto found = CheckDefinedIn(files_, GameRules(), "PopupManager", "foundation");
    EXPECT_TRUE(found.empty()) << Describe(found);
}

TEST_F(GameTree, TheSaveTakesItsRowsFromTheRecordsFolder) {
    const Rules rules = GameRules();
    // Counts the includes that FolderOf places in records, a true comparison adding 1. The count
    // stays 0 when save_data.h is gone or renamed, so the test fails then too.
    size_t fromRecords = 0;
    for (const auto& f : files_) {
        if (f.path != "player/save_data.h") continue;
        for (const auto& inc : f.includes) fromRecords += FolderOf(inc.target, rules) == "records";
    }
    EXPECT_GT(fromRecords, 0u);
}

}  // namespace
}  // namespace include_rules
