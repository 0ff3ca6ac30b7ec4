// The costume catalogue: the shipped tables are complete (parts, sets, models, fits, sprites and
// texts), and the listings and lookups follow the catalogue's rules on small tables.
#include "costumes/costume_data.h"

#include <memory>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "cats/cat.h"
#include "foundation/game_data.h"
#include "foundation/image_data.h"
#include "foundation/locale.h"
#include "foundation/reward_box_data.h"
#include "models/models.h"
#include "platform/app/application.h"
#include "platform/app/development_build.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "testing/test_support.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

// The base class and this constructor run before each test body, so every test starts with the
// game data, the string table and the English locale set up. Table() then writes its rows over the
// catalogue singleton itself.
class CostumeCatalogueTest : public engine::testing::ShippedContentTest {
protected:
    CostumeCatalogueTest() {
        GameData::Instance()->Initialize();
        StringData::InitTable(LocaleData::Instance()->stringList);
        Locale::SetLocale(SystemLanguage::English);
    }
    // Replaces the catalogue's rows by a small table.
    static CostumeData& Table(const std::string& rows) {
        // The reference is to the singleton, not to a copy, so code that asks
        // CostumeData::Instance() during the test sees the small table as well.
        CostumeData& table = *CostumeData::Instance();
        // The rows are joined into one JSON list, so callers put the commas between rows
        // themselves. The second argument is a label for the table, such as the "broken" that a
        // later test looks for in the log.
        table = *CostumeData::FromJson("{\"costumePartList\": [" + rows + "]}", "test");
        return table;
    }
    // Keeps the order and the repeats of the listing, so comparing the result with a list of names
    // checks sequence and duplicates as well as membership.
    static std::vector<std::string> Names(const std::vector<const CostumePartData*>& parts) {
        std::vector<std::string> out;
        for (const auto* p : parts) out.push_back(p->name);
        return out;
    }
};

TEST_F(CostumeCatalogueTest, TheShippedCatalogueIsComplete) {
    // Opened before the two Instance() calls, so that an error logged by either of them is
    // counted.
    LogCapture log;
    const CostumeData& table = *CostumeData::Instance();
    const CostumeSetData& sets = *CostumeSetData::Instance();
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "the tables read without an error";
    // Must come before the loop over the parts, which asks Resources whether each bone's prefab
    // exists.
    models::RegisterModelTemplates();

    // All() leaves placeholder rows out, so the minimum of 40 counts real parts. The loop further
    // down walks costumePartList instead, which still has the placeholders in it.
    const std::vector<const CostumePartData*> all = table.All();
    EXPECT_GE(all.size(), 40u);
    std::set<CostumeCategory> categories;
    std::set<Grade> grades;
    std::set<CostumeBookCategory> obtained;
    std::set<std::string> keys, bones;
    // The cat bodies: one mesh per kind of the cat table.
    std::vector<std::string> meshes;
    // The "cat_" prefix plus the key has to give the catMeshName under which the fits are stored.
    // A new kind of cat therefore needs a fit in every part before this test passes.
    for (const auto& cat : GameData::Instance()->catBaseDatas) meshes.push_back("cat_" + cat.key);
    // With no meshes the innermost loop would check nothing and still pass, so the test stops
    // here.
    ASSERT_FALSE(meshes.empty());
    for (const CostumePartData& part : table.costumePartList) {
        // Names are the lookup keys. The check stands above the placeholder skip, so a
        // placeholder's name has to be unique too.
        EXPECT_TRUE(keys.insert(part.name).second) << "duplicate part " << part.name;
        // Placeholders need no text, picture or fit, and they do not help to fill the slot, rarity
        // and source counts below.
        if (part.name.find(CostumeData::Dummy) != std::string::npos) continue;
        categories.insert(part.category);
        grades.insert(part.costumeGrade);
        obtained.insert(part.getCategory);
        EXPECT_TRUE(Locale::IsExist("costume." + part.name)) << part.name;
        EXPECT_TRUE(ImageData::Instance()->Contains(part.Thumbnail())) << part.name;
        EXPECT_GE(part.intimacyGrade, 1) << part.name;
        EXPECT_LE(part.intimacyGrade, 5) << part.name;
        // A part without bones would slip through the loop below unchecked.
        ASSERT_FALSE(part.targetNameCatListPairs.empty()) << part.name;
        for (const auto& bone : part.targetNameCatListPairs) {
            bones.insert(bone.targetTransformName);
            EXPECT_TRUE(engine::Resources::Exists(bone.costumePrefab)) << part.name << " " << bone.costumePrefab;
            // The bone name has to be spelled exactly as in the cat skeleton.
            const auto& skeleton = models::CatBoneNames();
            EXPECT_NE(std::find(skeleton.begin(), skeleton.end(), bone.targetTransformName), skeleton.end())
                << part.name << " hangs on " << bone.targetTransformName;
            // Every bone of a part needs a fit on every cat body: a part on two bones with three
            // bodies takes six lookups.
            for (const std::string& mesh : meshes)
                EXPECT_NE(part.GetCostumeTransform(mesh, bone.targetTransformName), nullptr)
                    << part.name << " has no fit on " << mesh;
        }
    }
    // Six are the wearable slots: the eight category names listed near the end of this test
    // without All and Set.
    EXPECT_EQ(categories.size(), 6u) << "every slot has parts";
    EXPECT_EQ(grades.size(), 3u) << "every rarity has parts";
    EXPECT_EQ(obtained.size(), 3u) << "random-box, mileage and shop parts";
    for (const char* bone : {"Bip001 Head", "Bip001 HeadNub", "Bip001 Neck", "Bip001 Spine2"})
        EXPECT_TRUE(bones.count(bone)) << bone;
    // Asked for each rarity by itself, since a well filled Normal group would hide an empty
    // Special one.
    for (Grade g : {Grade::Normal, Grade::Rare, Grade::Special})
        EXPECT_FALSE(table.RandomBoxGroup(g).empty()) << "a costume box can draw every rarity";
    EXPECT_FALSE(table.MileageGroup().empty());

    // The stored set table is the one the part table builds, with "[deliverySet]cap" in it.
    EXPECT_GE(sets.costumeSets.size(), 6u);
    // Builds the sets again from the part table and compares them in order, both the sets and the
    // parts within each. A change to a part's setName or isOpen, or to the row order, can make the
    // stored table stale, and this is where it shows.
    CostumeSetData rebuilt;
    rebuilt.Init(table);
    // The sizes are asserted, not just expected, because the loops index both lists with the same
    // counter.
    ASSERT_EQ(rebuilt.costumeSets.size(), sets.costumeSets.size());
    for (size_t i = 0; i < sets.costumeSets.size(); ++i) {
        EXPECT_EQ(rebuilt.costumeSets[i].setName, sets.costumeSets[i].setName);
        ASSERT_EQ(rebuilt.costumeSets[i].parts.size(), sets.costumeSets[i].parts.size());
        for (size_t j = 0; j < sets.costumeSets[i].parts.size(); ++j)
            EXPECT_EQ(rebuilt.costumeSets[i].parts[j].costumeKey, sets.costumeSets[i].parts[j].costumeKey);
        EXPECT_TRUE(Locale::IsExist("costume.set." + sets.costumeSets[i].setName)) << sets.costumeSets[i].setName;
    }
    const CostumeSetItemData* delivery = sets.Find("deliverySet");
    ASSERT_NE(delivery, nullptr);
    EXPECT_TRUE(std::any_of(delivery->parts.begin(), delivery->parts.end(),
                            [](const CostumeSetPart& p) { return p.costumeKey == "[deliverySet]cap"; }));
    ASSERT_NE(table.Find("[deliverySet]cap"), nullptr);
    EXPECT_EQ(table.Find("[deliverySet]cap")->category, CostumeCategory::Hat);

    // The slots' pictures and names, the windows' texts and the mini tutorials' messages.
    for (const char* c : {"All", "Back", "Bracelet", "Glasses", "Hat", "Mask", "Necklace", "Set"}) {
        EXPECT_TRUE(Locale::IsExist(std::string("costume.category.") + c)) << c;
        EXPECT_TRUE(ImageData::Instance()->Contains(std::string("CostumeCategory.") + c)) << c;
    }
    // The two morethan keys are the ends of the range 1 to 5 checked above. CostumeItem forms the
    // key from the part's intimacyGrade.
    for (const char* key :
         {"costume.takeoff", "ui.popup.catcostumetrade.title", "ui.popup.catcostumetrade.give",
          "ui.popup.catcostumetrade.receive", "ui.popup.givecostume.title", "ui.popup.givecostume.return.title",
          "ui.popup.givecostume.giveto", "ui.popup.givecostume.return.msg", "ui.popup.givecostume.estimateresult",
          "ui.popup.givecostume.undergrade", "ui.btn.givepresent", "ui.costumeGoldBonusGrade.desc",
          "ui.popup.catcostume.total", "ui.popup.catcostume.empty", "cat.grade.morethan1", "cat.grade.morethan5",
          "tutorial.catGoldBonus_costume", "tutorial.costume.give", "tutorial.costume.wear"})
        EXPECT_TRUE(Locale::IsExist(key)) << key;
}

TEST_F(CostumeCatalogueTest, PlaceholderRowsAreListedNowhereYetFound) {
    // One row for each rule: a placeholder, a key used twice, a closed part and a shop part. The
    // closed row has the same getCategory as the hats, so only isOpen can keep it out of the box
    // group.
    const CostumeData& t = Table(
        R"({"name":"[0]dummy","category":4,"isOpen":true,"getCategory":0},)"
        R"({"name":"hat","category":4,"isOpen":true,"getCategory":0},)"
        R"({"name":"hat","category":3,"isOpen":true,"getCategory":0},)"
        R"({"name":"closed","category":1,"isOpen":false,"getCategory":0},)"
        R"({"name":"shopHat","category":4,"isOpen":true,"getCategory":2,"costumeGrade":1})");
    // All() drops the placeholder only. Closed parts and repeated keys stay, in table order.
    EXPECT_EQ(Names(t.All()), (std::vector<std::string>{"hat", "hat", "closed", "shopHat"}));
    EXPECT_EQ(Names(t.OpenItems()), (std::vector<std::string>{"hat", "hat", "shopHat"}));
    EXPECT_EQ(Names(t.RandomBoxGroup()), (std::vector<std::string>{"hat", "hat"}));
    // shopHat is the only row with a costumeGrade of 1, so its source alone decides that this
    // group is empty.
    EXPECT_TRUE(t.RandomBoxGroup(Grade::Rare).empty()) << "a shop part is no box prize";
    // Find() looks through the placeholders as well, unlike the listings.
    ASSERT_NE(t.Find("[0]dummy"), nullptr);
    ASSERT_NE(t.Find("hat"), nullptr);
    EXPECT_EQ(t.Find("hat")->category, CostumeCategory::Hat) << "the first row of a key";
    EXPECT_EQ(t.Find("nothing"), nullptr);
}

TEST_F(CostumeCatalogueTest, TheDeveloperSwitchListsEveryPartInADevelopmentBuild) {
    const CostumeData& t = Table(R"({"name":"open","category":4,"isOpen":true,"getCategory":0},)"
                                 R"({"name":"closed","category":4,"isOpen":false,"getCategory":1})");
    bool devItems = true;
    struct Switch final : DevItemsSwitch {
        const bool* on;
        explicit Switch(const bool* on) : on(on) {}
        bool ShowDevItems() const override { return *on; }
    };
    DevItemsSwitchPort::Install(std::make_shared<Switch>(&devItems));
    engine::Application::Facts().isDevelopmentBuild = true;
    // A build for players never lists the closed part, whatever the switch says.
    const std::vector<std::string> all = engine::kDevelopmentBuild ? std::vector<std::string>{"open", "closed"}
                                                                   : std::vector<std::string>{"open"};
    EXPECT_EQ(Names(t.OpenItems()), all);
    EXPECT_EQ(Names(t.RandomBoxGroup()), all);
    devItems = false;
    EXPECT_EQ(Names(t.OpenItems()), (std::vector<std::string>{"open"}));
    EXPECT_EQ(Names(t.RandomBoxGroup()), (std::vector<std::string>{"open"}));
    devItems = true;
    engine::Application::Facts().isDevelopmentBuild = false;
    EXPECT_EQ(Names(t.OpenItems()), (std::vector<std::string>{"open"})) << "a release build filters whatever the switch";
}

TEST_F(CostumeCatalogueTest, FitsAreFoundByBoneAndMeshAndAppendedNeverReplaced) {
    CostumeData& t = Table(R"({"name":"cap","category":4,"isOpen":true,"getCategory":0,"targetNameCatListPairs":[)"
                           R"({"targetTransformName":"Bip001 HeadNub","costumePrefab":"Models/Costume/blueCap",)"
                           R"("catCostumeTransformPairs":[{"catMeshName":"cat_a","costumeTransform":)"
                           R"({"localPosition":[0,1,2],"localRotation":[0,0,0,1],"localScale":[2,2,2]}}]}]})");
    // A reference into the table's own list, so the edits below change the stored part.
    CostumePartData& cap = t.costumePartList[0];
    ASSERT_NE(cap.GetCostumeTransform("cat_a", "Bip001 HeadNub"), nullptr);
    EXPECT_EQ(cap.GetCostumeTransform("cat_a", "Bip001 HeadNub")->position, glm::vec3(0, 1, 2));
    EXPECT_EQ(cap.GetCostumeTransform("cat_a", "Bip001 HeadNub")->scale, glm::vec3(2));
    // A known bone without a fit for this mesh gives null.
    EXPECT_EQ(cap.GetCostumeTransform("cat_b", "Bip001 HeadNub"), nullptr);
    // Opened only now, so the log checks below cannot be met by the lookups above.
    LogCapture log;
    // An unknown bone gives null too, and is also logged with the part and the bone.
    EXPECT_EQ(cap.GetCostumeTransform("cat_a", "Bip001 Neck"), nullptr);
    EXPECT_TRUE(log.Contains("targetNameCatListPair of 'cap' does not exist!, targetTransformName: Bip001 Neck"));
    MinTransform other;
    other.position = {5, 5, 5};
    // The mesh already has a fit on this bone. The new one goes behind it, so the list grows to
    // two while lookups still return the first, at (0, 1, 2).
    EXPECT_TRUE(cap.SetCostumeTransform("cat_a", "Bip001 HeadNub", other));
    EXPECT_EQ(cap.targetNameCatListPairs[0].catCostumeTransformPairs.size(), 2u);
    EXPECT_EQ(cap.GetCostumeTransform("cat_a", "Bip001 HeadNub")->position, glm::vec3(0, 1, 2)) << "the first fit";
    // Setting a fit does not create a missing bone entry; it returns false.
    EXPECT_FALSE(cap.SetCostumeTransform("cat_a", "Bip001 Neck", other));
    EXPECT_EQ(*cap.GetTargetTransformNames(), (std::vector<std::string>{"Bip001 HeadNub"}));
    // Removes only the first matching fit. The appended one then moves up, and the position found
    // changes from (0, 1, 2) to (5, 5, 5).
    EXPECT_TRUE(cap.RemoveCatCostumeTransformPair("cat_a", "Bip001 HeadNub"));
    EXPECT_EQ(cap.GetCostumeTransform("cat_a", "Bip001 HeadNub")->position, glm::vec3(5)) << "the second is first now";
    EXPECT_FALSE(cap.RemoveCatCostumeTransformPair("cat_z", "Bip001 HeadNub"));
    EXPECT_TRUE(log.Contains("CostumePartData cap has no CostumeTransform of cat_z:Bip001 HeadNub!"));
}

TEST_F(CostumeCatalogueTest, ABrokenTableLosesOnlyItsBrokenRows) {
    LogCapture log;
    // Four rows break in one way each: a category of 0, a grade of 7, no name, and a position with
    // one number instead of three. Each costs one "skipped" error, and the good row stays.
    const CostumeData& t = Table(R"({"name":"fine","category":4,"isOpen":true,"getCategory":0},)"
                                 R"({"name":"noSlot","category":0},)"
                                 R"({"name":"badGrade","category":4,"costumeGrade":7},)"
                                 R"({"category":4},)"
                                 R"({"name":"badFit","category":4,"targetNameCatListPairs":[{"targetTransformName":"x",)"
                                 R"("catCostumeTransformPairs":[{"catMeshName":"m","costumeTransform":{"localPosition":[1]}}]}]})");
    EXPECT_EQ(Names(t.All()), (std::vector<std::string>{"fine"}));
    EXPECT_EQ(log.Count(LogLevel::Error, "skipped"), 4);
    // The text ends inside its list and cannot be parsed. The caller still gets a table, an empty
    // one, and the label appears in the log.
    const auto notATable = CostumeData::FromJson("[1, 2", "broken");
    EXPECT_TRUE(notATable->costumePartList.empty());
    EXPECT_TRUE(log.Contains("broken"));
}

TEST_F(CostumeCatalogueTest, TheSetRebuildTakesReleasedPartsWithASetInFirstSeenOrder) {
    // The names "0" and blank both mean no set, and the closed part is left out. What remains is
    // a1, b1, a2 and [0]b2, which gives set a with a1 and a2, then set b with b1 and [0]b2.
    const CostumeData& t = Table(R"({"name":"a1","category":4,"setName":"a","isOpen":true},)"
                                 R"({"name":"none","category":4,"setName":"0","isOpen":true},)"
                                 R"({"name":"blank","category":4,"setName":"  ","isOpen":true},)"
                                 R"({"name":"b1","category":3,"setName":"b","isOpen":true},)"
                                 R"({"name":"a2","category":6,"setName":"a","isOpen":true},)"
                                 R"({"name":"closed","category":6,"setName":"a","isOpen":false},)"
                                 R"({"name":"[0]b2","category":6,"setName":"b","isOpen":true})");
    LogCapture log;
    CostumeSetData sets;
    sets.Init(t);
    ASSERT_EQ(sets.costumeSets.size(), 2u);
    EXPECT_EQ(sets.costumeSets[0].setName, "a");
    ASSERT_EQ(sets.costumeSets[0].parts.size(), 2u);
    EXPECT_EQ(sets.costumeSets[0].parts[1].costumeKey, "a2");
    ASSERT_EQ(sets.costumeSets[1].parts.size(), 2u);
    EXPECT_EQ(sets.costumeSets[1].parts[1].costumeKey, "[0]b2") << "a released placeholder with a set is in it";
    EXPECT_TRUE(log.Contains("costume set count: 2"));
    // Find() returns the address of the stored element, not of a copy.
    EXPECT_EQ(sets.Find("b"), &sets.costumeSets[1]);
    EXPECT_EQ(sets.Find("c"), nullptr);
}

TEST_F(CostumeCatalogueTest, AnOfferSellsItsBoxsCostumesAndAnUnreadableEndHasEnded) {
    EventShopProductInfo withBox{"costume_box_01", "2026-01-01 00:00:00", "2027-01-01 00:00:00", ""};
    EventShopProductInfo noBox{"no_such_box", "", "", ""};
    // The shipped box draws its costume when it is looked up; one with costumes of its own is kept.
    LogCapture log;
    // Installed before FromProducts(), whose box lookup draws the costume.
    CostumeCataloguePort::Install(std::make_shared<CostumeCatalogueAnswers>());
    const auto offers = EventCostumeInfo::FromProducts({withBox, noBox});
    // Two products go in and one offer comes out: a product without a reward box is logged and
    // dropped.
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].productName, "costume_box_01");
    ASSERT_EQ(offers[0].costumes.size(), 1u);
    EXPECT_NE(CostumeData::Instance()->Find(offers[0].costumes[0]), nullptr);
    EXPECT_TRUE(log.Contains("no RewardBoxData: no_such_box"));
    // The result points into the list passed in, so it is good only as long as that list.
    EXPECT_EQ(EventCostumeInfo::Selling(offers, offers[0].costumes[0]), &offers[0]);
    EXPECT_EQ(EventCostumeInfo::Selling(offers, "nothing"), nullptr);
    EXPECT_GT(offers[0].EndDate().ticks, engine::DateTime::MinValue().ticks);
    // An end that cannot be read becomes the earliest possible time, which puts the offer in the
    // past instead of leaving it open for good.
    EventCostumeInfo unreadable{"x", "not a date", {}};
    EXPECT_EQ(unreadable.EndDate().ticks, engine::DateTime::MinValue().ticks);
}

TEST_F(CostumeCatalogueTest, ThePortAnswersFromTheCatalogue) {
    CostumeCatalogueAnswers answers;
    const auto cap = answers.PartOf("[deliverySet]cap");
    ASSERT_TRUE(cap);
    // The port hands out the category as a plain int, hence the cast.
    EXPECT_EQ(cap->category, static_cast<int>(CostumeCategory::Hat));
    EXPECT_EQ(cap->setName, "deliverySet");
    EXPECT_FALSE(answers.PartOf("nothing"));
    for (const std::string& key : answers.RandomBoxGroup(Grade::Special))
        EXPECT_EQ(CostumeData::Instance()->Find(key)->costumeGrade, Grade::Special);
    for (const std::string& key : answers.MileageParts())
        EXPECT_EQ(CostumeData::Instance()->Find(key)->getCategory, CostumeBookCategory::Mileage);
    // The loop above would also pass on an empty list; this makes sure that it had parts to check.
    EXPECT_FALSE(answers.MileageParts().empty());
}

}  // namespace
