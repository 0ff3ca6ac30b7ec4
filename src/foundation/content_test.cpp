// The shipped content: every table reads without an error or a duplicate key, and every key that the
// code names itself exists.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/edition_settings.h"
#include "foundation/game_data.h"
#include "foundation/image_data.h"
#include "foundation/item_info_popup.h"
#include "foundation/locale.h"
#include "foundation/numbers.h"
#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/net/time_request.h"
#include "testing/test_support.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

using ShippedContentTest = engine::testing::ShippedContentTest;

// The fixture comes from the shared test support. The body loads the tables, requires a silent
// load, then compares each lookup table with the list it was made from, and ends with the names of
// items and decorations.
TEST_F(ShippedContentTest, EveryTableReadsAndBuildsWithoutErrors) {
    // The capture has to be in place before the tables load, because the checks below judge the
    // loading by what it collected.
    LogCapture logs;
    GameData* data = GameData::Instance();
    data->Initialize();
    StringData::InitTable(LocaleData::Instance()->stringList);
    ImageData::Instance();
    // The loop does not filter by level, so an entry of lower severity than a warning fails the
    // test too. Each entry becomes its own failure with its text, which tells more than the two
    // counts that follow.
    for (const auto& e : logs.Entries()) ADD_FAILURE() << "logged: " << e.message;
    EXPECT_EQ(logs.Count(LogLevel::Error), 0);
    EXPECT_EQ(logs.Count(LogLevel::Warning), 0);

    // Comparing sizes reveals rows lost on the way into a lookup table. If 40 rows came in and two
    // of them shared a key that was stored once, the table would count 39 against 40.
    EXPECT_EQ(CatBaseData::Count(), data->catBaseDatas.size());
    EXPECT_EQ(FacilityBaseData::Count(), data->facilityBaseDatas.size());
    EXPECT_EQ(RewardBoxData::Count(), data->rewardBoxList.size());
    EXPECT_EQ(RandomBoxData::Count(), data->randomBoxList.size());
    EXPECT_EQ(StringData::Count(), LocaleData::Instance()->stringList.size());
    // The second member of the result of insert is false when the name was already in the set.
    // Items and decorations have separate sets, so an item and a decoration may share a name.
    std::set<std::string> items, decos;
    for (const auto& i : data->invenItems) EXPECT_TRUE(items.insert(i.name).second) << "duplicate item " << i.name;
    for (const auto& d : data->decoItems) EXPECT_TRUE(decos.insert(d.name).second) << "duplicate deco " << d.name;
}

// These keys are written in code, so renaming a row in a table breaks nothing at compile time. The
// test turns such a rename into a failure that prints the missing key in most of its loops.
TEST_F(ShippedContentTest, TheKeysTheCodeNamesExist) {
    GameData* data = GameData::Instance();
    data->Initialize();
    StringData::InitTable(LocaleData::Instance()->stringList);

    // This is a fatal check because the loop below indexes the list directly. With a shorter list
    // the test stops here instead of reading past the end.
    ASSERT_EQ(data->islands.size(), 3u);
    // The expected keys count from one while the index counts from zero: i = 0 expects the prefix
    // followed by "01", and i = 1 expects "02".
    for (int i = 0; i < GameData::LastIslandIndex; ++i)
        EXPECT_EQ(data->islands[i].key, GameData::IslandKeyPrefix + "0" + std::to_string(i + 1));

    EXPECT_NE(CatBaseData::Find(GameData::TutorialCatKey), nullptr);
    EXPECT_NE(GameData::FindItem(GameData::TutorialInviteItemKey), nullptr);
    EXPECT_NE(GameData::FindDecoItem(GameData::TutorialDeco), nullptr);
    // A set name has no table of its own to look in here, so the set counts as existing when at
    // least one decoration comes back for it.
    for (const std::string& set : {GameData::DefaultDecoSet, GameData::CherryBlossomSet})
        EXPECT_FALSE(data->GetDecosToShow(set).empty()) << set;
    // The ship keys are wrapped in std::string because the elements of a braced list in a
    // range-for must have one type. A bare literal next to the string constants would not compile.
    for (const std::string& key : {GameData::CatHouse, GameData::Marina, GameData::Atelier, std::string("ship01"),
                                   std::string("ship02"), std::string("ship03")})
        EXPECT_NE(FacilityBaseData::Find(key), nullptr) << key;
    for (const char* box : {"DailyQuestReward_completeAll", "interaction_rub", "hairball", "free_lucky_box",
                            "costume_box_01", "mileage"})
        EXPECT_TRUE(RewardBoxData::IsExist(box)) << box;
    // A reward box may leave its random box empty, and such a row is skipped. A name that is given
    // must lead to an existing random box, so renaming one means updating the reward boxes that
    // point to it.
    for (const auto& box : data->rewardBoxList)
        if (!box.randomBox.empty()) {
            EXPECT_TRUE(RandomBoxData::IsExist(box.randomBox)) << box.randomBox;
        }
    // The product rows are a plain list, so their ids are gathered in a set first and each id that
    // the code names is then a simple membership test.
    std::set<std::string> products;
    for (const auto& p : data->shopProducts) products.insert(p.ID);
    for (const std::string& id : {GameData::FreeLuckyBox, GameData::TastePackage, GameData::DecoPackage})
        EXPECT_TRUE(products.count(id)) << id;
    // The ids come from the list of all quests here, while the unlock order test further down
    // looks in the main quests alone. A quest moved out of the main list could pass here and fail
    // there.
    std::set<std::string> quests;
    for (const auto& q : data->allQuests) quests.insert(q.id);
    for (const std::string& id : {std::string("moveNextIsland"), std::string("moveNextIsland02"),
                                  std::string("shareScreenshot"), GameData::DailyAllQuestId})
        EXPECT_TRUE(quests.count(id)) << id;
    // The price must be strictly above zero, so a grade whose buying price reads as 0 fails.
    // Selling prices are not looked at.
    for (Grade g : {Grade::Normal, Grade::Rare, Grade::Special}) EXPECT_GT(GameData::GetTradePrice(g, TradeMode::Buy), 0);
    EXPECT_EQ(data->catGradeStatDatas.size(), 3u);

    // Sprites: the placeholder, the fixed keys and a picture for every row that shows one.
    ImageData* images = ImageData::Instance();
    // Contains proves that the catalogue knows the key, not that a picture is attached to it. The
    // texture itself is checked in the sprite key test below.
    for (const char* key : {"Etc.dummy", "Etc.gift", "Facility.dummyFacility", "Shop.gold_1h", "Price.Gold",
                            "Price.Gem", "Resource.churu", "Resource.churu50", "Resource.sandGlass",
                            "Resource.seasonEventPoint", "Resource.seasonEventPass", "Resource.adTicket",
                            "Resource.catnip", "Grade.Normal", "Grade.Rare", "Grade.Special"})
        EXPECT_TRUE(images->Contains(key)) << key;
    // Picture keys are built from a kind and the key of the row, so a cat with the key "abc" needs
    // "Cat.abc". A new row in one of these tables therefore needs a catalogue entry in the same
    // change.
    for (const auto& c : data->catBaseDatas) EXPECT_TRUE(images->Contains("Cat." + c.key)) << c.key;
    for (const auto& f : data->facilityBaseDatas) EXPECT_TRUE(images->Contains("Facility." + f.key)) << f.key;
    for (const auto& i : data->islands) EXPECT_TRUE(images->Contains("Island." + i.key)) << i.key;
    // Items build their own thumbnail key instead of using one fixed prefix, so the test asks the
    // item for it and checks the same key that other callers of the method get.
    for (const auto& i : data->invenItems) EXPECT_TRUE(images->Contains(i.ThumbnailKey())) << i.ThumbnailKey();
    for (const auto& d : data->decoItems) EXPECT_TRUE(images->Contains("Deco." + d.name)) << d.name;

    // Texts: the units of every language that has its own, and the texts the foundation shows.
    for (SystemLanguage l : Numbers::knownLanguage())
        EXPECT_GE(Numbers::SplitUnits(Locale::Get(l, "countUnit_local")).size(), 2u) << Enums::Name(l);
    for (const char* key : {"countUnit_local", "ui.popup.warning", "ui.btn.yes", "ui.btn.no", "ui.btn.ok",
                            "ui.useAdTicket", "ui.popup.exit.title", "ui.popup.exit.msg", "ui.popup.waiting",
                            "ui.left_time_overday", "ui.popup.buy_failed.title"})
        EXPECT_TRUE(Locale::IsExist(key)) << key;
    // The error alerts look their texts up under "ui.popup." + title and "ui.popup.error." + code.
    EXPECT_TRUE(Locale::IsExist("ui.popup.error.title"));
    for (const char* code : {"required_connection", "no_gem", "no_resource", "parsegift", "refreshgift", "getgift",
                             "failgetgift", "authnotlinked", "ad_not_ready"})
        EXPECT_TRUE(Locale::IsExist(std::string("ui.popup.error.") + code)) << code;
    // Purchase failures: "ui.popup.buy_failed." + the store's reason + ".msg".
    for (const char* reason : {"PurchasingUnavailable", "ExistingPurchasePending", "ProductUnavailable",
                               "SignatureInvalid", "UserCancelled", "PaymentDeclined", "DuplicateTransaction",
                               "Unknown"})
        EXPECT_TRUE(Locale::IsExist(std::string("ui.popup.buy_failed.") + reason + ".msg")) << reason;
    // The item information window explains every item that has an explanation.
    for (const auto& item : data->invenItems) {
        // An empty key means that the item has no explanation, which is allowed. When there is a
        // key, the text must exist, and the failure names the item instead of the key.
        const std::string key = ItemInfoPopup::ExplanationKey(item.category, item.name);
        if (!key.empty()) {
            EXPECT_TRUE(Locale::IsExist(key)) << item.name;
        }
    }
    for (const char* key : {"ui.ItemInfoPopup.CatItem", "ui.ItemInfoPopup.specialAddon", "ui.ItemInfoPopup.decoresource",
                            "ui.ItemInfoPopup.Churu", "ui.ItemInfoPopup.adTicket", "ui.ItemInfoPopup.catnip",
                            "ui.ItemInfoPopup.seasonEventPoint", "ui.ItemInfoPopup.sandglass"})
        EXPECT_TRUE(Locale::IsExist(key)) << key;
    // The screenshot's texts.
    for (const char* key : {"etc.hashtag", "ui.screenshot.downloadfinished", "ui.screenshot.savefailed",
                            "ui.popup.share.permissionrequired", "ui.popup.error.title", "ui.screenshot.back",
                            "ui.screenshot.facebook", "ui.screenshot.instagram", "ui.screenshot.twitter",
                            "ui.screenshot.share", "ui.screenshot.download", "ui.screenshot.shareHelp"})
        EXPECT_TRUE(Locale::IsExist(key)) << key;
    // The local notifications' texts.
    for (const char* key : {"notification.remind.title", "notification.offlinerewardfull.title",
                            "notification.offlinerewardfull.message", "notification.marina.title",
                            "notification.marina.message", "notification.meal.title", "notification.meal.message"})
        EXPECT_TRUE(Locale::IsExist(key)) << key;
    // The messages are numbered from one and the upper bound is included. Raising the maximum by
    // one therefore requires one more text in the string table.
    for (int i = 1; i <= data->MaxRemindMessageNum; ++i) {
        // Numbers below ten are padded to two digits: 3 gives "notification.remind.msg03" and 12
        // gives "notification.remind.msg12".
        const std::string key = std::string("notification.remind.msg") + (i < 10 ? "0" : "") + std::to_string(i);
        EXPECT_TRUE(Locale::IsExist(key)) << key;
    }
    // The argument must show up in the finished text. A translation that lost its placeholder
    // would still exist as a key, but the amount would be missing from it, and find would return
    // npos.
    EXPECT_NE(Locale::Get("notification.offlinerewardfull.message", "1.2K").find("1.2K"), std::string::npos);
    for (const auto& c : data->catBaseDatas) EXPECT_TRUE(Locale::IsExist("catName." + c.key)) << c.key;
    for (const auto& f : data->facilityBaseDatas) EXPECT_TRUE(Locale::IsExist("facilityName." + f.key)) << f.key;
    for (SystemLanguage l : Locale::availableLanguage())
        EXPECT_TRUE(Locale::IsExist("language." + Enums::Name(l))) << Enums::Name(l);
}

// Every sprite key the catalogue can be asked for has a drawn picture: the keys the tables make
// (cats, facilities, items, decorations and sets, shop products, currencies, grades, characters,
// marina and intimacy levels) and every whole key written out in the game's code or content.
TEST_F(ShippedContentTest, EverySpriteKeyTheCodeAndContentNameIsMappedToAPicture) {
    GameData* data = GameData::Instance();
    data->Initialize();
    ImageData* images = ImageData::Instance();
    // A set is used because the same key can arrive from a table, from this list and from several
    // source files. It is then checked and reported once.
    std::set<std::string> keys = {"Etc.dummy", "Etc.gift", "Facility.dummyFacility", "Shop.gold_1h"};
    for (const auto& p : data->shopProducts) keys.insert("Shop." + p.ID);
    // Many decorations can belong to one set, and their repeated set names collapse to a single
    // key here.
    for (const auto& d : data->decoItems) keys.insert("DecoSet." + d.setName);
    for (CurrencyType c :
         {CurrencyType::Cash, CurrencyType::Ad, CurrencyType::Gold, CurrencyType::Gem, CurrencyType::Churu})
        keys.insert("Price." + Enums::Name(c));
    // None is left out because no picture is demanded for it. The other values are taken from the
    // enum itself, so a new grade asks for a picture without a change to this test.
    for (const auto& g : Enums::Get<Grade>())
        if (g != Grade::None) keys.insert("Grade." + Enums::Name(g));
    for (const auto& c : Enums::Get<CatCharacter>()) keys.insert("CatCharacter." + Enums::Name(c));
    // The level ranges of the marina and of intimacy are written out here and not read from a
    // table. When one of them grows, its bound has to be raised by hand or the new picture goes
    // unchecked.
    for (int level = 1; level <= 6; ++level) keys.insert("FacilityBonus.marinaLv" + std::to_string(level));
    for (int level = 1; level <= 5; ++level) keys.insert("IntimacyGrade." + std::to_string(level));

    // Whole keys in string literals of the code (tests aside) and in the content tables.
    const std::set<std::string> prefixes = {"Etc",
                                            "Tutorial",
                                            "Cat",
                                            "CatItem",
                                            "Costume",
                                            "Deco",
                                            "DecoSet",
                                            "Facility",
                                            "FacilityAddOn",
                                            "FacilityBonus",
                                            "Island",
                                            "Shop",
                                            "Resource",
                                            "Price",
                                            "Grade",
                                            "IntimacyGrade",
                                            "CatCharacter",
                                            "CostumeCategory",
                                            "Pose",
                                            "ScoreType",
                                            "InviteConditionType",
                                            "Marina"};
    // A literal that is a whole key: a known prefix, a dot and an id without spaces or format braces.
    const auto collect = [&](const std::string& body) {
        // Quotes are taken in pairs. In f("Etc.gift") the opening one is at 2 and the closing one
        // at 11, so the text starts at 3 and has 8 characters, with its dot at index 3.
        for (size_t open = body.find('"'); open != std::string::npos;) {
            const size_t close = body.find('"', open + 1);
            // A last quote without a partner ends the scan of this body; the keys found before it
            // are kept.
            if (close == std::string::npos) break;
            const std::string text = body.substr(open + 1, close - open - 1);
            const size_t dot = text.find('.');
            // A log line is no key, even when it reads like one ("Cat.StartInviteEvent").
            const size_t lineStart = body.rfind('\n', open);
            // This is the part of the line in front of the literal. On the first line rfind gives
            // npos, and the unsigned subtraction wraps to open + 1, so the opening quote is
            // included too, which does not affect the search that follows.
            const std::string before = body.substr(lineStart == std::string::npos ? 0 : lineStart, open - lineStart);
            // Just the same line is examined. A literal that a log call carries over to its next
            // line does not count as logged and is collected if it has the shape of a key.
            const bool logged = before.find("Log::") != std::string::npos;
            // The dot must be followed by something, which drops bare prefixes such as "Cat." that
            // code completes at run time. The part before the first dot must match a prefix whole,
            // so "Price.Gem" is taken and "ui.btn.ok" is not.
            if (!logged && dot != std::string::npos && dot + 1 < text.size() && prefixes.count(text.substr(0, dot)) &&
                text.find_first_of("{} \t\n\\") == std::string::npos)
                keys.insert(text);
            // The search resumes behind the closing quote. Starting at the quote itself would take
            // it for an opening one and read the code between two literals as text.
            open = body.find('"', close + 1);
        }
    };
    namespace fs = std::filesystem;
    // The sources are looked for next to the content directory, so the scan depends on the two
    // being siblings in the tree.
    const fs::path content = engine::testing::ShippedContentDir();
    size_t scanned = 0;
    for (const fs::path& root : {content.parent_path() / "src", content / "data"}) {
        // The directory iterator would throw on a path that does not exist. Skipping the root lets
        // the test go on, and the count of scanned files below notices if too little was read.
        if (!fs::is_directory(root)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const std::string name = entry.path().filename().string();
            const std::string ext = entry.path().extension().string();
            // Test files are left out since their literals need not be keys that the game asks
            // for. The check for a regular file also keeps out a directory whose name ends like a
            // source file.
            if (!entry.is_regular_file() || name.find("_test.") != std::string::npos) continue;
            if (ext != ".cpp" && ext != ".h" && ext != ".json") continue;
            // Reading the catalogue would add its own entries to the wanted keys and so compare it
            // with itself.
            if (name == "image_data.json") continue;  // the catalogue itself
            std::ifstream in(entry.path());
            std::stringstream text;
            // The whole file is held in one string because the scan looks backwards from a literal
            // to the start of its line.
            text << in.rdbuf();
            const std::string body = text.str();
            ++scanned;
            collect(body);
        }
    }
    // With a wrong path the scan would find nothing and the test would pass on the table keys
    // alone. Requiring more than ten files rules that out.
    EXPECT_GT(scanned, 10u);
    for (const std::string& key : keys) {
        EXPECT_TRUE(images->Contains(key)) << key;
        // A missing key has already been reported by the line above, so the picture is fetched for
        // known keys only and one gap does not produce two failures.
        if (images->Contains(key)) {
            EXPECT_TRUE(images->_Get(key).texture) << key << " has no picture";
        }
    }
}

// The captions are listed by hand, so a window that gains a text needs its key added here.
// Existence is what counts for them; their wording is compared only for the language names at the
// end.
TEST_F(ShippedContentTest, TheTextsOfTheHUDTheRewardAndOfflineWindowsAndTheSettingsExist) {
    GameData* data = GameData::Instance();
    data->Initialize();
    StringData::InitTable(LocaleData::Instance()->stringList);
    for (const char* key :
         {"ui.hud.settings", "ui.hud.noInternet", "ui.hud.quest", "ui.hud.cats", "ui.hud.island", "ui.hud.trade",
          "ui.hud.gift", "ui.hud.shop", "ui.hud.goldBuff", "ui.hud.marina", "ui.hud.seasonEvent",
          "ui.hud.resourceSearch", "ui.hud.editDeco", "ui.hud.screenshot", "ui.hud.upgrade", "ui.hud.admin",
          "ui.hud.skip", "facilityUpgradePopup.goldEarning.desc2", "ui.popup.reward.next",
          "luckyBox_common.boxDescription", "getSpecialDescription", "facilityAddonGetDescription",
          "catItemGetDescription", "decoResourceGetDescription", "ui.popup.reward.costume.desc",
          "ui.popup.reward.getpose", "ui.popup.reward.getrecipe", "ui.popup.reward.getdeco", "ui.goldHour",
          "ui.decoResource", "ui.popup.offlinereward.title", "ui.popup.offlinereward.gift.message",
          "ui.popup.offlinereward.message", "ui.additionalOfflineReward.desc", "ui.settings.title",
          "ui.settings.account", "ui.settings.link", "ui.settings.linked", "ui.settings.music", "ui.settings.sound",
          "ui.settings.graphics", "ui.settings.language", "ui.settings.numberFormat", "ui.settings.notification.use",
          "ui.settings.notification.marina", "ui.settings.notification.meal", "ui.settings.notice",
          "ui.settings.coupon", "ui.settings.bugReport", "ui.settings.review", "ui.settings.terms",
          "ui.settings.privacy", "ui.settings.cloud.save", "ui.settings.cloud.load", "ui.settings.language.btn",
          "ui.settings.btn.numberFormat.Auto", "ui.settings.btn.numberFormat.Alphabet", "ui.graphicSetting.auto",
          "ui.graphicSetting.low", "ui.graphicSetting.medium", "ui.graphicSetting.high", "ui.graphicSetting.veryHigh",
          "ui.popup.auth.iOS.autoAuth", "ui.popup.auth.android.autoAuth", "ui.popup.auth.networkShouldReachable",
          "ui.popup.cloud.noclouddata.title", "ui.popup.cloud.noclouddata.msg", "ui.btn.watchAd"})
        EXPECT_TRUE(Locale::IsExist(key)) << key;
    // The reward window names every item in its descriptions.
    for (const auto& item : data->invenItems) EXPECT_TRUE(Locale::IsExist("CatItem." + item.name)) << item.name;
    // Every language is named in its own language on its settings toggle.
    std::set<std::string> names;
    // The set keeps distinct captions. If two of ten languages carried the same caption, for
    // example because one was copied and not translated, it would hold nine names and the
    // comparison below would fail.
    for (SystemLanguage l : Locale::availableLanguage()) names.insert(Locale::Get(l, "ui.settings.language.btn"));
    EXPECT_EQ(names.size(), Locale::availableLanguage().size());
}

// Besides the texts, this test checks how the invite columns of the cats were read. It does so
// from two sides: no error about them in the log, and at least one condition present in the loaded
// rows.
TEST_F(ShippedContentTest, TheMarinaIslandAndCatHouseWindowsHaveTheirTextsAndTheCatsTheirConditions) {
    GameData* data = GameData::Instance();
    // The capture is created before the load so that complaints about the invite columns can be
    // counted at the end.
    engine::LogCapture log;
    data->Initialize();
    StringData::InitTable(LocaleData::Instance()->stringList);
    for (const char* key :
         {"ui.facility.marina.toomanycats", "ui.facility.marina.berthsfull", "ui.popup.error.title",
          "ui.popup.marina.skiptime", "ui.popup.marina.skiptime.confirm", "ui.popup.marina.idle",
          "ui.popup.marina.visitready", "ui.popup.marina.remainAds", "ui.popup.marina.nextisland",
          "ui.popup.marina.unlock", "ui.popup.marina.search", "ui.popup.marina.invite", "ui.popup.marina.wait",
          "InviteCondiotionType.inviteItem.desc", "InviteCondiotionType.house.desc", "InviteCondiotionType.score.desc",
          "InviteCondiotionType.facilitylevel.desc", "scoreTypeFacilityPoint", "ui.popup.islandInfo.title",
          "ui.popup.islandInfo.gold", "ui.popup.islandInfo.catBonus", "ui.popup.islandInfo.rooms",
          "ui.popup.islandInfo.residents", "ui.popup.islandInfo.transfer", "ui.popup.islandInfo.ready.desc.main",
          "ui.popup.islandInfo.ready.desc.main01", "ui.popup.islandInfo.ready.desc.sub00",
          "ui.popup.islandInfo.ready.desc.sub01", "island.transfer.desc.impossible",
          "island.transfer.desc.sub.impossible", "ui.shipFacilitypopup.desc", "ui.popup.transferisland.title",
          "ui.popup.transferisland.confirm", "ui.popup.catHouse.rooms", "ui.popup.catHouse.cats",
          "ui.popup.catHouse.empty", "ui.popup.catHouse.expand.title", "ui.popup.catHouse.expand.desc",
          "ui.popup.catHouse.expand.lock", "ui.popup.catHouse.full", "ui.popup.ship.goal", "ui.popup.upgrade",
          "facilityUpgradePopup.upgradeList.title.catHouse", "facilityUpgradePopup.upgradeList.desc.catHouse",
          "notification.marina.title", "notification.marina.message", "ui.popup.error.ad_not_ready",
          "ui.popup.marina.adUnavailable.title", "ui.popup.marina.adUnavailable.desc"})
        EXPECT_TRUE(Locale::IsExist(key)) << key;
    for (const auto& island : data->islands) EXPECT_TRUE(Locale::IsExist("islandName." + island.key)) << island.key;
    ImageData* images = ImageData::Instance();
    // One enum name serves two keys that differ in the case of their first letter: food needs the
    // text "scoreType.food" and the picture "ScoreType.food".
    for (ScoreType type : {ScoreType::relax, ScoreType::nature, ScoreType::attraction, ScoreType::food}) {
        EXPECT_TRUE(Locale::IsExist("scoreType." + Enums::Name(type))) << Enums::Name(type);
        EXPECT_TRUE(images->Contains("ScoreType." + Enums::Name(type))) << Enums::Name(type);
    }
    EXPECT_TRUE(images->Contains("InviteConditionType.house"));
    // Each grade of a visiting cat has its own reward box, with the grade appended directly:
    // "Rare" leads to "visitCatRewardRare".
    for (const char* grade : {"Normal", "Rare", "Special"})
        EXPECT_TRUE(RewardBoxData::IsExist(std::string("visitCatReward") + grade)) << grade;
    // Every cat row's invite columns read whole (the facilities' tests check the type names).
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "invite"), 0);
    // A single cat may have no conditions, so the sum over the whole table is tested. Without it,
    // a load that read no invite columns at all would also log no errors and pass.
    size_t named = 0;
    for (const auto& kind : data->catBaseDatas) named += kind.conditions.size();
    EXPECT_GT(named, 0u);
}

// The facility windows, the quick-upgrade button and the unlock window: their captions, the texts
// built from each facility row, and the pictures they ask for by key.
TEST_F(ShippedContentTest, TheFacilityWindowsTextsAndPicturesExist) {
    GameData* data = GameData::Instance();
    data->Initialize();
    StringData::InitTable(LocaleData::Instance()->stringList);
    ImageData* images = ImageData::Instance();
    for (const char* key :
         {"facilityUpgradePopup.upgrade", "facilityUpgradePopup.addSeat", "facilityUpgradePopup.seat",
          "facilityUpgradePopup.catGoldBonus", "facilityUpgradePopup.maxLevel", "facilityUpgradePopup.specialAddOn",
          "facilityUpgradePopup.favoriteCat", "facilityUpgradePopup.favoriteCatLock",
          "facilityUpgradePopup.goldEarning.desc2", "scoreTypeFacilityPoint", "specialAddOnInfoPopup.title",
          "specialAddOnInfoPopup.desc", "ui.popup.unlockfacility.title", "ui.popup.unlockfacility.unlock",
          "ui.popup.unlockfacility.remaining_time", "ui.popup.unlockfacility.days",
          "ui.popup.unlockfacility.requestQuest", "ui.left_time_overday"})
        EXPECT_TRUE(Locale::IsExist(key)) << key;
    // (The score types' texts and pictures are checked with the marina and island windows.)
    for (const auto& f : data->facilityBaseDatas) {
        EXPECT_TRUE(Locale::IsExist("facilityName." + f.key + ".desc")) << f.key;
        // The prefix goes in front of the facility key before the helper adds the add-on number,
        // which gives the picture key. The last test calls the same helper with the bare facility
        // key to get the item name.
        for (int n = 1; n <= 2; ++n)
            EXPECT_TRUE(images->Contains(FacilityBaseData::SpecialAddOnItemKey("FacilityAddOn." + f.key, n))) << f.key;
        // Bonus levels start at one and the highest is included, so a maximum of 3 asks for the
        // pictures ending in Lv1, Lv2 and Lv3. A facility with a maximum of 0 asks for none.
        for (int level = 1; level <= f.GetMaxBonusLevel(); ++level)
            EXPECT_TRUE(images->Contains("FacilityBonus." + f.key + "Lv" + std::to_string(level))) << f.key;
    }
    // The two offers that follow an unlock window are rows of the shop.
    std::set<std::string> products;
    for (const auto& p : data->shopProducts) products.insert(p.ID);
    for (const char* id : {"suggestion_tubelent", "suggestion_ship01"}) EXPECT_TRUE(products.count(id)) << id;
}

// The raw table is read here instead of the loaded strings, because a repeated key or an empty
// cell is easiest to see before the rows are turned into a lookup.
TEST_F(ShippedContentTest, EveryStringHasOneRowWithATextInEveryLanguage) {
    const auto tsv = engine::Resources::LoadText(LocaleData::TablePath);
    // The text is dereferenced right below, so a table that cannot be loaded has to end the test
    // here.
    ASSERT_TRUE(tsv);
    std::istringstream lines(*tsv);
    std::string line;
    std::getline(lines, line);  // the header
    int rows = 0;
    std::set<std::string> keys;
    while (std::getline(lines, line)) {
        // Blank lines, such as one at the end of the file, are neither rows nor errors.
        if (line.empty()) continue;
        std::vector<std::string> cells;
        std::string cell;
        std::istringstream split(line);
        while (std::getline(split, cell, '\t')) cells.push_back(cell);
        // A row is one key and ten texts. Splitting with getline yields no cell after a trailing
        // tab, so a row whose last text is empty arrives with 10 cells and stops the test here,
        // while a gap further left is caught below.
        ASSERT_EQ(cells.size(), 11u) << line;
        // A second row of a key would silently replace the first one's texts.
        EXPECT_TRUE(keys.insert(cells[0]).second) << "duplicate key " << cells[0];
        // The loop starts at 1 because cell 0 is the key. The column number in the message counts
        // the same way.
        for (size_t i = 1; i < cells.size(); ++i) EXPECT_FALSE(cells[i].empty()) << cells[0] << " column " << i;
        ++rows;
    }
    // A file that holds nothing but its header would pass the loop without a single check.
    EXPECT_GT(rows, 0);
}

TEST_F(ShippedContentTest, BothEditionsHaveEverySetting) {
    LogCapture logs;
    for (const std::string& id : {GameData::AppIdOrlevak(), GameData::AppIdPellaro()}) {
        // The identifier has to be set before the settings of this round are read, since it is
        // what tells the two rounds apart.
        engine::Application::Facts().identifier = id;
        for (const auto& value :
             {GameData::iOSAppID(), GameData::DynamicLink(), GameData::iOSLink(), GameData::AndroidLink(),
              GameData::DatabaseURL(), GameData::LogDatabaseURL(), GameData::FacebookPageURL(),
              GameData::InstaPageURL(), GameData::BugMailTo(), GameData::PrivacyURL(), GameData::TermsOfserviceURL(),
              GameData::TwitterPageURL(), GameData::ReviewURL(), GameData::kakaoChatURL(),
              GameData::TwitterPageURLPellaroJP()})
            EXPECT_FALSE(value.empty());
        // The current edition is asked for again in each round, after the identifier has changed.
        // A reference taken before the loop could not be relied on to follow the switch.
        const EditionSettings& edition = EditionSettings::Current();
        EXPECT_EQ(edition.Get("secretKey"), "vuldan");
        EXPECT_EQ(edition.Get("cipherSalt"), "5CA13E97D2460BF8");
        for (const char* key : {"label", "timeServerUrl", "ads.rewardedAdUnitAndroid", "ads.sdkKey",
                                "analytics.appsFlyerDevKey"})
            EXPECT_FALSE(edition.Get(key).empty()) << key;
        // A time source the clock can ask; a local run needs no network.
        EXPECT_TRUE(engine::IsAbsoluteUri(edition.Get("timeServerUrl")));
    }
    // If both identifiers were equal, the loop would have checked one edition twice and said
    // nothing about the other.
    EXPECT_NE(GameData::AppIdOrlevak(), GameData::AppIdPellaro());
    EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

// The facilities of a fresh first island can be built in the order the sign offers them (the
// table's order) within the first hour, from the starting gold and the income of what is built,
// without any upgrade; the quests that gate facilities and the move to the next island exist, and
// every facility row carries the price lists its windows index.
TEST_F(ShippedContentTest, TheFirstHoursUnlockOrderCanBeWalked) {
    GameData* data = GameData::Instance();
    data->Initialize();
    // These are the gold in hand, the income per second and the time spent waiting. Time passes
    // only while gold is short; building itself is counted as instant.
    double gold = data->initialGolds, income = 0, seconds = 0;
    std::vector<std::string> built;
    for (const auto& row : data->facilityBaseDatas) {
        // Rows of other islands are passed over. The remaining ones are bought in table order, so
        // moving a row can change the total even when no price changes.
        if (row.islandKey != "velmora01") continue;
        if (row.unlockCost > gold) {
            // Without income the wait would be a division by zero. The first rows must therefore
            // be payable from the starting gold until one of them earns something.
            ASSERT_GT(income, 0) << "nothing earns before " << row.key;
            // The missing gold divided by the income is the wait. With a price of 500, 200 in hand
            // and an income of 3 per second, it is 100 seconds, after which exactly 500 is in hand
            // and the purchase leaves 0.
            seconds += (row.unlockCost - gold) / income;
            gold = row.unlockCost;
        }
        gold -= row.unlockCost;
        // The income of a facility is added after it is paid for, so it helps with the next one
        // and not with its own price. The argument 1 keeps it at the first level.
        income += row.GetGoldsEarningPerSecondWithoutTemporaryBonus(1);
        built.push_back(row.key);
    }
    // A changed island key would match no rows and give a total of 0 seconds. The minimum of five
    // keeps that from looking like a fast start.
    EXPECT_GE(built.size(), 5u);
    EXPECT_LT(seconds, 3600) << "the first island takes " << seconds << " s to build";
    EXPECT_EQ(built.front(), GameData::Marina);  // the start-up builds it for free
    EXPECT_EQ(FacilityBaseData::Get(GameData::Marina)->unlockCost, 0);

    // The quests the facilities and the transfers wait for, and the facilities the main quests name.
    std::set<std::string> quests, keys;
    for (const auto& q : data->mainQuests) quests.insert(q.id);
    for (const auto& row : data->facilityBaseDatas) keys.insert(row.key);
    for (const char* id : {"levelUpFacility_springRide190", "moveNextIsland", "moveNextIsland02"})
        EXPECT_TRUE(quests.count(id)) << id;
    for (const auto& q : data->mainQuests) {
        // For these two goal types the parameter is a facility key. Other goals are skipped, as
        // their parameter is not looked up as a facility.
        if (q.goalType != GoalType::facilityUnlock && q.goalType != GoalType::facilityLevelMet) continue;
        const FacilityBaseData* row = FacilityBaseData::Find(q.goalParams);
        ASSERT_TRUE(row) << q.id << " names " << q.goalParams;
        const auto island = std::find_if(data->islands.begin(), data->islands.end(),
                                         [&](const IslandBaseData& i) { return i.key == row->islandKey; });
        // The iterator is dereferenced for the level limit below, so a facility on an unknown
        // island must stop the test first.
        ASSERT_NE(island, data->islands.end()) << row->key;
        if (q.goalType == GoalType::facilityLevelMet) {
            // A level goal may equal the limit of the island but not pass it: with a limit of 200,
            // a goal of 200 is accepted and 201 fails.
            EXPECT_LE(q.goalCount, island->maxLv) << q.id;
        }
    }

    for (const auto& row : data->facilityBaseDatas) {
        EXPECT_TRUE(std::any_of(data->islands.begin(), data->islands.end(), [&](const IslandBaseData& i) {
            return i.key == row.islandKey;
        })) << row.key;
        EXPECT_GT(row.goldEarningInterval, 0) << row.key;
        EXPECT_GE(row.favoriteCatUpgradeCosts.size(), 10u) << row.key;  // slots up to the tenth
        // The rides carry one rider on their moving seat: they have no seat to buy.
        const bool oneSeatRide = row.key == "springride" || row.key == "balloonRider" || row.key == "hotAirBalloon";
        // The comparison works both ways: a ride that lists seat costs fails, and so does any
        // other facility without them. A new ride with one seat has to be added to the names
        // above.
        EXPECT_EQ(row.addSeatCosts.empty(), oneSeatRide) << row.key;
        // Each bonus is compared with the one before it, and equal levels fail as well. Lists with
        // no entry or one entry pass without a comparison.
        for (size_t i = 1; i < row.levelBonuses.size(); ++i)
            EXPECT_LT(row.levelBonuses[i - 1].level, row.levelBonuses[i].level) << row.key;
        for (int n = 1; n <= 2; ++n) {
            const InvenItemInfo* item = GameData::FindItem(FacilityBaseData::SpecialAddOnItemKey(row.key, n));
            // The category is read through this pointer on the next line, so a missing item ends
            // the test, with the facility and the add-on number in the message.
            ASSERT_TRUE(item) << row.key << " S" << n;
            EXPECT_EQ(item->category, InvenItemCategory::FacilityAddOn);
        }
    }
    EXPECT_GE(FacilityBaseData::Get(GameData::CatHouse)->specialUpgradeCosts.size(),
              2u);  // two room expansions
}

}  // namespace
