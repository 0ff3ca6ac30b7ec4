// The developer console and its windows, the test commands and the number format check, driven as
// a developer drives them: taps on the console's buttons, text typed in its fields.
#include "platform/app/development_build.h"

#include <gtest/gtest.h>

#include "game/devtools_installation.h"
#include "platform/core/engine.h"
#include "platform/core/resources.h"

#if VELMORA_DEVELOPMENT_BUILD
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devtools/add_item_popup.h"
#include "devtools/admin.h"
#include "devtools/admin_popup.h"
#include "devtools/elapse_time_popup.h"
#include "devtools/number_format_check.h"
#include "foundation/facility_base_data.h"
#include "foundation/numbers.h"
#include "foundation/popup_test_support.h"
#include "foundation/widgets.h"
#include "platform/render/screen.h"
#include "platform/ui/scroll_rect.h"
#include "testing/layout_check.h"
#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/storage/player_prefs.h"
#include "platform/ui/input_field.h"
#include "player/developer_changes.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "player/player_ports.h"
#include "player/progress.h"
#include "player/save_data.h"
#include "player/save_service.h"
#include "records/cat_data.h"
#include "records/facility_data.h"
#endif

namespace {

// In a build for players the console is not part of the game: nothing joins the window catalogue.
TEST(DeveloperToolsBuild, TheConsoleJoinsTheWindowsOnlyInADevelopmentBuild) {
    // A bare engine without the scene fixture, because this test also runs in a build for players,
    // where the fixture below is compiled out.
    engine::Engine engine;
    InstallDeveloperTools();
    // The expected value is the build constant itself, so the same lines demand the windows in a
    // development build and their absence in a build for players.
    EXPECT_EQ(engine::Resources::Exists("Popup/AdminPopup"), engine::kDevelopmentBuild);
    EXPECT_EQ(engine::Resources::Exists("Popup/AddItemPopup"), engine::kDevelopmentBuild);
    EXPECT_EQ(engine::Resources::Exists("Popup/ElapseTimePopup"), engine::kDevelopmentBuild);
}

#if VELMORA_DEVELOPMENT_BUILD

using engine::LogCapture;

// The cloud copy as the save service sends it: every text it was given.
struct SentSaves final : CloudSaveAccount {
    std::vector<std::string> sent;
    // This account has no cloud record to offer and its two hooks do nothing. The tests only look
    // at how many texts SaveData received.
    std::optional<std::string> LoadedData() override { return std::nullopt; }
    void ServerDataUseChecked() override {}
    void OnPlayDataLoaded() override {}
    void SaveData(const std::string& text) override { sent.push_back(text); }
    std::string SignedInUser() override { return "player"; }
};

// The shared ground of the console tests: a popup scene with a loaded save and the developer tools
// switched on. The helpers open the console, type into its fields and read back the stored save or
// the open alert.
class DeveloperConsoleTest : public PopupSceneTest {
protected:
    void SetUp() override {
        PopupSceneTest::SetUp();
        // The fact has to be set before Admin's Init below, which derives its flags from it.
        engine::Application::Facts().isDevelopmentBuild = true;
        ASSERT_TRUE(PlayData::Load());
        Admin::Instance()->Init();
    }
    static SaveData Stored() {
        // Reads the stored text and not the save in memory, so a test can tell whether a change
        // was really written. A text that does not load gives a default record, and the comparison
        // fails instead of dereferencing nothing.
        auto stored = SaveData::LoadFromString(PlayData::GetRawJsonString());
        return stored ? *stored : SaveData{};
    }
    AdminPopup* OpenConsole() {
        AdminPopup* console = AdminPopup::Open();
        // Lets the opening run before a test taps a button of the window.
        Seconds(0.6f);
        return console;
    }
    static void Type(const engine::Ref<engine::InputField>& field, const std::string& text) {
        // Sets the text directly, without selecting the field; a reference that is not set is
        // skipped.
        if (field) field->set_text(text);
    }
    // The message of the alert on top, or "" when none is open.
    static std::string AlertMessage() {
        std::string message;
        // The time-skip window is passed over, since it is no alert, and so are alerts that are
        // already closing, whose message would otherwise still be read after Back. If several
        // match, the last one found gives the message.
        for (DialogPopup* alert : engine::FindObjectsOfType<DialogPopup>())
            if (alert && !dynamic_cast<ElapseTimePopup*>(alert) && !alert->IsClosing() && alert->messageText)
                message = alert->messageText->text();
        return message;
    }
};

// ---- the console ---------------------------------------------------------------------------------

// Every command's label fits its button whole, scrolled through from the top to the end (a long one,
// "Finish Main Quest cat Bonus Upgrade cat", takes two cells), and the save-target row shows both
// editions.
TEST_F(DeveloperConsoleTest, EveryCommandLabelFitsItsButtonAllTheWayDown) {
    engine::Screen::SetResolution(1080, 1920);
    AdminPopup* console = OpenConsole();
    ASSERT_NE(console, nullptr);
    engine::GameObject* menu = engine::GameObject::Find("CommandMenu");
    ASSERT_NE(menu, nullptr);
    auto* scroll = menu->GetComponent<engine::ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    std::vector<std::string> problems;
    for (int step = 0; step <= 20; ++step) {
        scroll->set_verticalNormalizedPosition(1.0f - static_cast<float>(step) / 20.0f);
        Seconds(0.05f);
        for (const std::string& p : engine::testing::CheckLayout(console->transform()))
            if (std::find(problems.begin(), problems.end(), p) == problems.end()) problems.push_back(p);
    }
    for (const std::string& p : problems) ADD_FAILURE() << p;
    for (const char* name : {"ToggleSaveDataOrlevak", "ToggleSaveDataPellaro"}) {
        scroll->set_verticalNormalizedPosition(1.0f);
        Seconds(0.05f);
        EXPECT_TRUE(ui->IsVisible(name)) << name;
    }
}

TEST_F(DeveloperConsoleTest, TheConsoleOpensOnItsCommandsAndItsSecondTabListsEveryCatKind) {
    AdminPopup* console = OpenConsole();
    ASSERT_NE(console, nullptr);
    EXPECT_TRUE(ui->IsVisible("CommandMenu"));
    EXPECT_FALSE(ui->IsVisible("CatMenu"));
    // Tap takes the name of the object, "CatsTab", and not the label "Cats" it shows.
    ASSERT_TRUE(ui->Tap("CatsTab"));
    Seconds(0.2f);
    EXPECT_FALSE(ui->IsVisible("CommandMenu"));
    EXPECT_TRUE(ui->IsVisible("CatMenu"));
    // The sizes are compared first and must match, because the loop below reads both lists by the
    // same index.
    ASSERT_EQ(console->catKeys.size(), GameData::Instance()->catBaseDatas.size());
    for (size_t i = 0; i < console->catKeys.size(); ++i)
        EXPECT_EQ(console->catKeys[i], GameData::Instance()->catBaseDatas[i].key);
    // A row adds its kind as a resident at grade 1.
    const size_t before = PlayData::Data()->residentCatDatas.size();
    console->OnClickCatItem(0);
    // The new record is appended, so the back of the list is the one to look at.
    ASSERT_EQ(PlayData::Data()->residentCatDatas.size(), before + 1);
    const auto& added = PlayData::Data()->residentCatDatas.back();
    EXPECT_EQ(added->key, console->catKeys[0]);
    EXPECT_EQ(added->grade, 1);
    EXPECT_EQ(added->type, CatType::resident);
    console->OnClickCatItem(-1);  // no such row: nothing
    EXPECT_EQ(PlayData::Data()->residentCatDatas.size(), before + 1);
    ASSERT_TRUE(ui->Tap("CommandsTab"));
    Seconds(0.2f);
    EXPECT_TRUE(ui->IsVisible("CommandMenu"));
}

TEST_F(DeveloperConsoleTest, AddGoldAddsAHundredThousandAndTheSaveHoldsIt) {
    const double before = Wallet::Golds().Value();
    ASSERT_NE(OpenConsole(), nullptr);
    ASSERT_TRUE(ui->Tap("AddGold"));
    Seconds(0.2f);
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), before + 100000);
    EXPECT_DOUBLE_EQ(Stored().golds, before + 100000);
    EXPECT_TRUE(DeveloperChanges::IsSaveChanged());
}

TEST_F(DeveloperConsoleTest, AFieldThatDoesNotParseChangesNothing) {
    AdminPopup* console = OpenConsole();
    ASSERT_NE(console, nullptr);
    Wallet::SetGold(700);
    Wallet::SetGem(30);
    for (const char* bad : {"abc", "", "  ", "12x", "1e999", "0x10", "nan", "inf", "-5"}) {
        Type(console->GoldInputField, bad);
        console->SetGoldByInputField();
        EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), 700) << bad;
        Type(console->GemInputField, bad);
        console->SetGemByInputField();
        EXPECT_EQ(Wallet::Gems().Value(), 30) << bad;
    }
    EXPECT_NE(console->statusText->text().find("nothing changed"), std::string::npos);
    Type(console->GoldInputField, " 2500.5 ");
    console->SetGoldByInputField();
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), 2500.5);
    Type(console->GemInputField, "12");
    console->SetGemByInputField();
    EXPECT_EQ(Wallet::Gems().Value(), 12);
}

// Each typed field stands in one row with the button that takes it, and that button reads its own
// field only.
TEST_F(DeveloperConsoleTest, EachFieldRowsButtonTakesItsOwnField) {
    AdminPopup* console = OpenConsole();
    ASSERT_NE(console, nullptr);
    const std::pair<engine::Ref<engine::InputField>, engine::Ref<engine::Button>> rows[] = {
        {console->GoldInputField, console->SetGoldBtn},
        {console->GemInputField, console->SetGemBtn},
        {console->QuestIndexInputField, console->QuestStart},
        {console->CountInputField, console->resetButton}};
    for (const auto& [field, button] : rows) {
        ASSERT_TRUE(field && button);
        // The field sits on its plate, the plate in the row.
        EXPECT_EQ(field->transform()->parent()->parent(), button->transform()->parent())
            << button->gameObject()->name();
    }
    Wallet::SetGold(700);
    Wallet::SetGem(30);
    Type(console->GoldInputField, "321");
    Type(console->GemInputField, "7");
    ASSERT_TRUE(ui->Tap("SetGoldBtn"));
    Seconds(0.2f);
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), 321);
    EXPECT_EQ(Wallet::Gems().Value(), 30) << "the gold button leaves the gems";
    ASSERT_TRUE(ui->Tap("SetGemBtn"));
    Seconds(0.2f);
    EXPECT_EQ(Wallet::Gems().Value(), 7);
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), 321);
}

TEST_F(DeveloperConsoleTest, NumbersAreReadWholeOrNotAtAll) {
    struct Case {
        const char* text;
        std::optional<int> integer;
        std::optional<double> decimal;
    };
    // An integer has to fit an int: 99999999999 is above 2147483647, so it is read as a decimal
    // only. "2.5" is not cut to 2, and "1e400" is beyond the range of a double, so neither parser
    // takes it.
    const Case cases[] = {
        {"0", 0, 0.0},          {"42", 42, 42.0},          {"-3", -3, -3.0},      {" 7 ", 7, 7.0},
        {"2.5", std::nullopt, 2.5}, {"abc", std::nullopt, std::nullopt}, {"", std::nullopt, std::nullopt},
        {"3abc", std::nullopt, std::nullopt}, {"99999999999", std::nullopt, 99999999999.0},
        {"0x1A", std::nullopt, std::nullopt}, {"1e400", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // Comparing the optionals also compares whether there is a value, so a refused text must
        // give none and not 0.
        EXPECT_EQ(AdminPopup::ParseInteger(c.text), c.integer) << c.text;
        EXPECT_EQ(AdminPopup::ParseDecimal(c.text), c.decimal) << c.text;
    }
}

TEST_F(DeveloperConsoleTest, DuringACloudConflictTheConsoleWritesAndReloadsNothing) {
    AdminPopup* console = OpenConsole();
    ASSERT_NE(console, nullptr);
    const std::string stored = PlayData::GetRawJsonString();
    // Setting the flag stands for an open conflict; no cloud account takes part in this test.
    PlayData::set_isSaveRestricted(true);
    const uint64_t commits = SaveService::CommitCount();
    ASSERT_TRUE(ui->Tap("AddGold"));
    Seconds(0.2f);
    // The commit count shows that no write took place, and the comparison below that the stored
    // text is still the same. The gold in memory is not looked at here.
    EXPECT_EQ(SaveService::CommitCount(), commits);
    EXPECT_EQ(PlayData::GetRawJsonString(), stored);
    EXPECT_NE(console->statusText->text().find("conflict"), std::string::npos);
    // A reload would write the save and start the scene again over it: neither happens.
    const std::string scene = engine::SceneManager::ActiveSceneName();
    // Reload has to report the refusal through its result, so that a caller knows the scene was
    // not started again.
    EXPECT_FALSE(console->Reload());
    Seconds(0.2f);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), scene);
    EXPECT_EQ(PlayData::GetRawJsonString(), stored);
    console->TransferIsland(0);
    EXPECT_EQ(PlayData::Data()->currentIslandIndex, 0);
    // The flag belongs to PlayData and not to the console, so closing the console would not lift
    // it.
    PlayData::set_isSaveRestricted(false);
}

TEST_F(DeveloperConsoleTest, ASaveTheConsoleChangedStaysOffTheCloudUnlessATestUserIsSet) {
    auto cloud = std::make_shared<SentSaves>();
    CloudSaveAccountPort::Install(cloud);
    Progress::SetTutorialComplete(TutorialProgress::Complete);
    ASSERT_TRUE(SaveService::Commit(SaveReason::autoSave));
    ASSERT_EQ(cloud->sent.size(), 1u);  // the player's own save goes to the cloud
    ASSERT_NE(OpenConsole(), nullptr);
    ASSERT_TRUE(ui->Tap("AddGold"));
    Seconds(0.2f);
    LogCapture logs;
    EXPECT_TRUE(SaveService::Commit(SaveReason::autoSave));  // written here ...
    EXPECT_TRUE(SaveService::Commit(SaveReason::quit));
    EXPECT_EQ(cloud->sent.size(), 1u);  // ... never sent
    EXPECT_TRUE(logs.Contains("the developer tools changed this save"));
    // The mark is in the stored preferences: a restart keeps it.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("developerChangedSave", 0), 1);
    GameData::Instance()->testUserId = "tester";
    EXPECT_TRUE(SaveService::Commit(SaveReason::autoSave));
    EXPECT_EQ(cloud->sent.size(), 2u);
    GameData::Instance()->testUserId.clear();
    // A full reset gives a fresh record that is the player's again.
    PlayData::CompleteFullReset();
    EXPECT_FALSE(DeveloperChanges::IsSaveChanged());
}

TEST_F(DeveloperConsoleTest, AddDecoItemsStoresEveryDecorationAndWritesOnce) {
    AdminPopup* console = OpenConsole();
    ASSERT_NE(console, nullptr);
    const uint64_t commits = SaveService::CommitCount();
    console->AddDecoItems();
    // The whole batch costs one commit, not one per decoration.
    EXPECT_EQ(SaveService::CommitCount(), commits + 1);
    const auto& rows = GameData::Instance()->decoItems;
    ASSERT_FALSE(rows.empty());
    size_t held = 0;
    // Counts the rows with at least one piece held. As the total must equal the number of rows, a
    // single decoration left out fails the test, whatever the amounts are.
    for (const DecoItem& row : rows)
        if (PlayData::Data()->decoData.GetTotalCount(row) > 0) ++held;
    EXPECT_EQ(held, rows.size());
    // The stored list is as long as the one in memory, so the single write came after the last
    // decoration was added and not before.
    EXPECT_EQ(Stored().decoData.inventoryDecos.size(), PlayData::Data()->decoData.inventoryDecos.size());
}

TEST_F(DeveloperConsoleTest, CameraPresetNumbersStayWithinZeroToNine) {
    AdminPopup* console = OpenConsole();
    ASSERT_NE(console, nullptr);
    GameData* data = GameData::Instance();
    data->camPresetIndex = 0;
    // Nine steps lead from 0 to 9, so the last five of the fourteen run against the limit and must
    // leave the number there. The way down works the same.
    for (int i = 0; i < 14; ++i) console->IncreaseCamPresetIndex();
    EXPECT_EQ(data->camPresetIndex, 9);
    EXPECT_EQ(console->camPresetNumberText->text(), "9");
    for (int i = 0; i < 14; ++i) console->DecreaseCamPresetIndex();
    EXPECT_EQ(data->camPresetIndex, 0);
    // A step past the end is not silent: the status line names the allowed range.
    EXPECT_NE(console->statusText->text().find("0 to 9"), std::string::npos);
    // A number set outside the range (by a tool) stores nothing and loads nothing.
    data->camPresetIndex = 12;
    const size_t presets = data->camPresets.size();
    console->SaveCameraTransform();
    EXPECT_EQ(data->camPresets.size(), presets);
    LogCapture logs;
    // The other side of the range: a negative number must be refused before it is used to look up
    // a preset.
    data->camPresetIndex = -1;
    console->LoadCameraTransform();
    console->RemoveCameraTransform();
    EXPECT_TRUE(logs.Contains("no cam transform saved!!!"));
    EXPECT_EQ(data->camPresets.size(), presets);
}

// ---- the test commands ---------------------------------------------------------------------------

TEST_F(DeveloperConsoleTest, SetFacilityLevelAppendsAMissingRecordAndRefusesAKeyWithoutARow) {
    SaveData* save = PlayData::Data();
    const size_t before = save->facilityDatas.size();
    ASSERT_TRUE(Admin::SetFacilityLevel("marina", 1, 0));
    // A facility the save does not hold yet gets a record at the end of the list, which is why the
    // checks below read the back.
    ASSERT_EQ(save->facilityDatas.size(), before + 1);
    EXPECT_EQ(save->facilityDatas.back()->key, "marina");
    EXPECT_EQ(save->facilityDatas.back()->level, 1);
    EXPECT_EQ(save->facilityDatas.back()->specialLevel, 0);
    // The second call finds the record by its key and changes it in place, so the list does not
    // grow.
    ASSERT_TRUE(Admin::SetFacilityLevel("marina", 4, 2));  // the same record again
    EXPECT_EQ(save->facilityDatas.size(), before + 1);
    EXPECT_EQ(save->facilityDatas.back()->level, 4);
    // A key without a row in the game data must be refused before anything is appended, or the
    // save would hold a facility the tables do not know.
    EXPECT_FALSE(Admin::SetFacilityLevel("noSuchFacility", 3, 0));
    EXPECT_EQ(save->facilityDatas.size(), before + 1);
}

TEST_F(DeveloperConsoleTest, AddResidentCatAddsASecondRecordOfAKindAlreadyResident) {
    const std::string kind = GameData::Instance()->catBaseDatas.front().key;
    ASSERT_TRUE(Admin::AddResidentCat(kind));
    // The same kind again is no duplicate to be dropped: residents are separate records that may
    // share a key.
    ASSERT_TRUE(Admin::AddResidentCat(kind));
    int count = 0;
    // Counts by key instead of comparing sizes, so both records are also checked for grade and
    // type.
    for (const auto& cat : PlayData::Data()->residentCatDatas)
        if (cat->key == kind) {
            ++count;
            EXPECT_EQ(cat->grade, 1);
            EXPECT_EQ(cat->type, CatType::resident);
        }
    EXPECT_EQ(count, 2);
}

TEST_F(DeveloperConsoleTest, IslandNumbersAreReadFromTheKeyAndAKeyWithoutOneIsSkipped) {
    struct Case {
        const char* key;
        std::optional<int> number;
    };
    // The number is what follows "velmora", with leading zeros allowed: "velmora003" is 3. Zero is
    // no island, so "velmora00" gives none, and neither does a missing or non-numeric ending,
    // another prefix or a number as large as 99999.
    const Case cases[] = {{"velmora01", 1}, {"velmora02", 2}, {"velmora003", 3}, {"velmora10", 10},
                          {"velmora", std::nullopt}, {"velmora00", std::nullopt}, {"velmoraX", std::nullopt},
                          {"island01", std::nullopt}, {"velmora99999", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(Admin::IslandNumberOf(c.key), c.number) << c.key;
}

TEST_F(DeveloperConsoleTest, AddCurrentIslandFacilityLevelRaisesTheIslandsReachedOnly) {
    SaveData* save = PlayData::Data();
    // The index counts from 0, so 1 means that velmora01 and velmora02 are reached and velmora03
    // is not.
    save->currentIslandIndex = 1;  // the second island
    std::map<std::string, std::string> islandOf;
    for (const FacilityBaseData& row : GameData::Instance()->facilityBaseDatas) {
        // Takes only the first facility row of an island, so one record per island is added, at
        // level 1.
        if (islandOf.count(row.islandKey)) continue;
        islandOf[row.islandKey] = row.key;
        auto record = std::make_shared<FacilityData>(row);
        record->level = 1;
        save->facilityDatas.push_back(record);
    }
    // Without a facility on the third island the test could not show that an island not yet
    // reached is left alone.
    ASSERT_TRUE(islandOf.count("velmora01") && islandOf.count("velmora02") && islandOf.count("velmora03"));
    Admin::AddCurrentIslandFacilityLevel(5);
    for (const auto& f : save->facilityDatas) {
        const FacilityBaseData* row = FacilityBaseData::Find(f->key);
        ASSERT_NE(row, nullptr);
        // Adding 5 to level 1 gives 6 on the islands reached; the record of velmora03 has to keep
        // its 1.
        EXPECT_EQ(f->level, row->islandKey == "velmora03" ? 1 : 6) << f->key;
    }
}

TEST_F(DeveloperConsoleTest, AVisitRewardTallyOfNoDrawsLogsOnlyItsResultLine) {
    LogCapture logs;
    // Zero draws must give an empty tally and still log the result line.
    EXPECT_TRUE(Admin::VisitRewardTest(0, Grade::Normal).empty());
    EXPECT_TRUE(logs.Contains("result: Normal"));
    // The test does not fix what the twenty draws give, so it checks only that the kinds are among
    // the two known ones and that the total is above zero.
    const auto tally = Admin::VisitRewardTest(20, Grade::Normal);
    int entries = 0;
    for (const auto& [kind, n] : tally) {
        EXPECT_TRUE(kind == "goldSecond" || kind == "CatItem") << kind;
        entries += n;
    }
    EXPECT_GT(entries, 0);
}

TEST_F(DeveloperConsoleTest, CompleteQuestWithoutQuestsChangesNothing) {
    // Clears the main quest and the daily ones, so the command meets both a null pointer and an
    // empty list and has to get through without creating a quest.
    PlayData::Data()->mainQuest.reset();
    PlayData::Data()->dailyQuests.clear();
    Admin::CompleteQuest();
    EXPECT_FALSE(PlayData::Data()->mainQuest);
}

TEST_F(DeveloperConsoleTest, TheScreenShotIsNamedByTheGameAndTheLanguageInTheDataFolder) {
    EXPECT_EQ(Admin::ScreenShotPath(), engine::Application::persistentDataPath() + "/" +
                                           engine::Application::identifier() + "_English.png");
    // Only the language changes between the two checks, so the path must be built from the current
    // locale at the call and not kept from the first one.
    Locale::SetLocale(SystemLanguage::Korean);
    EXPECT_EQ(Admin::ScreenShotPath(), engine::Application::persistentDataPath() + "/" +
                                           engine::Application::identifier() + "_Korean.png");
}

// ---- the add-item window -------------------------------------------------------------------------

class AddItemWindowTest : public DeveloperConsoleTest {
protected:
    AddItemPopup* OpenWindow(bool costume = false) {
        AddItemPopup* window = AddItemPopup::Open(costume);
        Seconds(0.6f);
        return window;
    }
    static int Held(const std::string& key) {
        auto item = Wallet::FindInvenItem(key);
        return item ? item->value : 0;
    }
};

TEST_F(AddItemWindowTest, ACountThatIsNoWholeNumberShowsItsAlertAndChangesNothing) {
    AddItemPopup* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    const std::string stored = PlayData::GetRawJsonString();
    LogCapture logs;
    // A text without digits, an empty field and a fraction: a count has to be whole, so "2.5" is
    // not cut to 2.
    for (const char* bad : {"abc", "", "2.5"}) {
        Type(window->idInputField, "woolBall_00");
        Type(window->countInputField, bad);
        ASSERT_TRUE(ui->Tap("okButton"));
        Seconds(0.3f);
        // The key typed above is valid, so the alert must be about the count and not about the
        // name.
        EXPECT_EQ(AlertMessage(), AddItemPopup::BadCount) << bad;
        EXPECT_EQ(Held("woolBall_00"), 0) << bad;
        EXPECT_TRUE(static_cast<bool>(engine::Ref<AddItemPopup>(window))) << "the window stays open";
        EXPECT_EQ(window->idInputField->text(), "woolBall_00");  // and keeps what was typed
        ui->Back();  // the alert closes; the window stays
        Seconds(0.5f);
    }
    EXPECT_TRUE(logs.Contains("invalid value count: abc"));
    EXPECT_EQ(PlayData::GetRawJsonString(), stored);
}

TEST_F(AddItemWindowTest, AWrongKeyShowsTheNameAlert) {
    AddItemPopup* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    LogCapture logs;
    Type(window->idInputField, "noSuchItem");
    // A valid count, so that only the key can be the reason for the refusal.
    Type(window->countInputField, "3");
    EXPECT_FALSE(window->OnClickOKButton());
    EXPECT_EQ(AlertMessage(), AddItemPopup::BadItem);
    EXPECT_TRUE(logs.Contains("invalid item id: noSuchItem"));
    // The same window now looks the key up among the costumes, where it is missing too, and the
    // alert changes with the mode.
    window->SetMode(true);
    EXPECT_FALSE(window->OnClickOKButton());
    EXPECT_EQ(AlertMessage(), AddItemPopup::BadCostume);
}

TEST_F(AddItemWindowTest, AGrantChangesTheSaveInMemoryOnlyAndANegativeCountNeverTakesMoreThanHeld) {
    AddItemPopup* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    Wallet::AddInvenItem("woolBall_00", 5, "test");
    const std::string stored = PlayData::GetRawJsonString();
    const uint64_t commits = SaveService::CommitCount();
    Type(window->idInputField, "woolBall_00");
    Type(window->countInputField, "-9");
    EXPECT_FALSE(window->OnClickOKButton());  // only five are held
    EXPECT_EQ(AlertMessage(), AddItemPopup::BadCount);
    EXPECT_EQ(Held("woolBall_00"), 5);
    Type(window->countInputField, "-2");
    EXPECT_TRUE(window->OnClickOKButton());
    EXPECT_EQ(Held("woolBall_00"), 3);
    EXPECT_EQ(AlertMessage(), "아이템 woolBall_00 를 -2개 넣었습니다");
    EXPECT_EQ(SaveService::CommitCount(), commits);
    EXPECT_EQ(PlayData::GetRawJsonString(), stored);
}

// ---- the time-skip estimate ----------------------------------------------------------------------

TEST_F(DeveloperConsoleTest, TheTimeSkipSecondsAreTheHoursTimes3600Truncated) {
    struct Case {
        float hours;
        int seconds;
    };
    // The fraction of a second is dropped, not rounded: 0.0003 x 3600 = 1.08 gives 1, and 0.0002 x
    // 3600 = 0.72 gives 0. A negative time gives 0 and not -3600.
    const Case cases[] = {{4.0f, 14400}, {2.5f, 9000}, {0.0003f, 1}, {0.0002f, 0}, {0.0f, 0}, {-1.0f, 0}};
    for (const Case& c : cases) EXPECT_EQ(ElapseTimePopup::SecondsOf(c.hours), c.seconds) << c.hours;
    EXPECT_EQ(ElapseTimePopup::HoursText(4.0f), "4");
    EXPECT_EQ(ElapseTimePopup::HoursText(2.5f), "2.5");
    // One decimal at most, and none when it would be zero: 2.04 becomes 2.0 and is shown as "2".
    EXPECT_EQ(ElapseTimePopup::HoursText(2.04f), "2");
}

TEST_F(DeveloperConsoleTest, TheEstimateFollowsTheSliderOnReleaseAndConfirmAppliesNothing) {
    ElapseTimePopup* window = ElapseTimePopup::Open();
    Seconds(0.6f);
    ASSERT_NE(window, nullptr);
    engine::Ref<ElapseTimePopup> alive(window);
    EXPECT_FLOAT_EQ(window->timeSlider->value(), 4.0f);
    EXPECT_EQ(window->currentText->text(), "4시간");
    EXPECT_EQ(window->messageText->text(), "예상 수입: " + Numbers::NumberFormat(0, false));
    window->messageText->set_text("before");
    window->timeSlider->set_value(2.5f);
    EXPECT_EQ(window->currentText->text(), "2.5시간");
    EXPECT_EQ(window->messageText->text(), "before");  // not while dragging
    window->OnSliderReleased();
    EXPECT_FLOAT_EQ(window->hours, 2.5f);
    EXPECT_NE(window->messageText->text(), "before");
    window->OnClickCancelButton();
    EXPECT_FLOAT_EQ(window->timeSlider->value(), 4.0f);
    EXPECT_EQ(window->currentText->text(), "4시간");
    const double gold = Wallet::Golds().Value();
    window->OnClickConfirmButton();
    Seconds(0.6f);
    EXPECT_FALSE(alive);
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), gold);
}

// ---- the number format check ---------------------------------------------------------------------

TEST_F(DeveloperConsoleTest, TheNumberFormatCheckWritesItsTwentyTwoAmountsInSevenLanguages) {
    const auto& values = NumberFormatCheck::Values();
    ASSERT_EQ(values.size(), 22u);
    EXPECT_EQ(values[0], 0.0);
    EXPECT_EQ(values[1], 123.0);
    EXPECT_EQ(values[2], 1234.0);
    // Above 2^53, about 9.007e15, a double no longer holds each whole number. At this size it
    // holds only even ones, so an amount ending in 7 could not be stored exactly.
    EXPECT_EQ(values[9], 12345678901234568.0);  // 17 digits: the nearest double
    EXPECT_EQ(values[11], 1.234567890123457e19);
    EXPECT_EQ(values[12], 123456789012345678901.0);
    // Compared with a small tolerance, unlike the exact comparisons above.
    EXPECT_DOUBLE_EQ(values[21], 1.2345678901234568e29);
    ASSERT_EQ(NumberFormatCheck::Languages().size(), 7u);
    const std::string english = NumberFormatCheck::Block(SystemLanguage::English);
    // A block has one line per amount and ends the last one with a line break too, so the breaks
    // equal the 22 amounts.
    EXPECT_EQ(std::count(english.begin(), english.end(), '\n'), 22);
    // A line shows the plain amount, an arrow and the text of that language's formatter. The
    // expected text comes from the formatter itself, so a change of format does not break this
    // check.
    EXPECT_EQ(english.substr(0, english.find('\n')), "0 => " + Numbers::FormatterOf(SystemLanguage::English).Format(0));
    LogCapture logs;
    NumberFormatCheck::TestNumberFormat();
    EXPECT_TRUE(logs.Contains("!!!TestNumberFormat"));
    // The seven names stand for the seven entries of Languages(); Unknown is one of them and gets
    // a block of its own in the log.
    for (const char* language : {"Unknown", "English", "Korean", "ChineseSimplified", "ChineseTraditional",
                                 "Japanese", "Hungarian"})
        EXPECT_TRUE(logs.Contains(std::string("NumberFormatTest: ") + language)) << language;
}

#endif

}  // namespace
