// Recording fits with the costume fitting tool: what a save writes (and when it writes nothing), the
// change test, the reset, the repair of missing meshes, and the game wearing a fit the tool saved.
#include "platform/app/development_build.h"

#include <gtest/gtest.h>

#if VELMORA_DEVELOPMENT_BUILD
#include <algorithm>
#include <filesystem>

#include <glm/gtc/quaternion.hpp>

#include "costumes/cat_costume.h"
#include "devtools/costume_tool/costume_tool_test_support.h"
#include "models/models.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "records/cat_data.h"

namespace {

using engine::KeyCode;
using engine::LogCapture;
using engine::LogLevel;

const std::string kBone = "Bip001 HeadNub";

class CostumeToolSaveTest : public CostumeToolSceneTest {
protected:
    // The shown cat's mesh loses its fit of `key` (as a new part has none yet), and the tool brings
    // its data in again.
    void ForgetFit(const std::string& key, const std::string& bone) {
        auto* part = const_cast<CostumePartData*>(CostumeData::Instance()->Find(key));
        ASSERT_TRUE(part);
        ASSERT_TRUE(part->RemoveCatCostumeTransformPair(Mesh(), bone));
        tool->Load();
    }
    std::string Mesh() const { return *CostumeToolManager::GetMeshNameFromCat(tool->currentCat.get()); }
    engine::Transform* Worn(const std::string& key) { return tool->InstancesNamed(key).at(0)->transform(); }
};

TEST_F(CostumeToolSaveTest, SavingWithoutASelectionLogsItAndLeavesTheFileAsItWas) {
    // A table the artist saved before.
    std::string path;
    ASSERT_TRUE(costume_tool_files::Write(costume_tool_files::kCostumeTableFile, "earlier fits\n", &path));
    for (bool all : {false, true}) {
        LogCapture log;
        if (all)
            ASSERT_TRUE(ui->Tap("SaveAllButton"));
        else
            ASSERT_TRUE(ui->Tap("SaveButton"));
        EXPECT_EQ(log.Count(LogLevel::Error, "No Selected object!"), 1) << all;
        EXPECT_EQ(FileText(path), "earlier fits\n");
        EXPECT_EQ(LogText(), "saved:\n");
    }
    // Nothing worn shows after it.
    for (const auto& instance : tool->costumeInstances) EXPECT_FALSE(instance->activeSelf());
}

TEST_F(CostumeToolSaveTest, ANudgeAndASaveCreateTheMeshesFitAndASecondSaveChangesNoByte) {
    ForgetFit("topHat", kBone);
    const std::string mesh = Mesh();
    Pick("topHat");
    ui->PressKey(KeyCode::W);
    ASSERT_TRUE(ui->Tap("SaveButton"));
    EXPECT_EQ(LogText(), "saved:\ncreate: " + mesh + " - topHat@" + kBone);
    const auto first = FileText(TablePath());
    ASSERT_TRUE(first);
    // The file is the table the game reads, with the new fit.
    auto read = CostumeData::FromJson(*first, "saved table");
    ASSERT_EQ(read->costumePartList.size(), CostumeData::Instance()->costumePartList.size());
    const MinTransform* fit = read->Find("topHat")->GetCostumeTransform(mesh, kBone);
    ASSERT_TRUE(fit);
    EXPECT_FALSE(CostumeToolManager::CheckChanged(*fit, Worn("topHat")));
    // Nothing moved: no line, the same bytes.
    ASSERT_TRUE(ui->Tap("SaveButton"));
    EXPECT_EQ(LogText(), "saved:\n");
    EXPECT_EQ(FileText(TablePath()), first);
    EXPECT_FALSE(std::filesystem::exists(TablePath() + ".tmp"));
}

TEST_F(CostumeToolSaveTest, APartLeftWhereItsModelPutsItCreatesNoFit) {
    ForgetFit("topHat", kBone);
    Pick("topHat");
    // The model's own placement under its bone.
    CostumeToolManager::SetTRS(Worn("topHat"), MinTransform{});
    tool->Save(false);
    EXPECT_EQ(LogText(), "saved:\n");
    EXPECT_FALSE(CostumeData::Instance()->Find("topHat")->GetCostumeTransform(Mesh(), kBone));
}

TEST_F(CostumeToolSaveTest, MovingAFittedPartOverwritesItsFitInPlace) {
    Pick("beret");
    const std::string mesh = Mesh();
    const auto* part = CostumeData::Instance()->Find("beret");
    const size_t fits = part->GetTargetNameCatListPair(kBone)->catCostumeTransformPairs.size();
    engine::Transform* beret = Worn("beret");
    // At most 0.001 in every coordinate is no change.
    beret->set_localPosition(beret->localPosition() + glm::vec3(0.0009f, -0.0009f, 0.0005f));
    tool->Save(false);
    EXPECT_EQ(LogText(), "saved:\n");
    beret->set_localPosition(beret->localPosition() + glm::vec3(0, 0.01f, 0));
    tool->Save(false);
    EXPECT_EQ(LogText(), "saved:\noverwrite: " + mesh + " - beret");
    part = CostumeData::Instance()->Find("beret");
    EXPECT_EQ(part->GetTargetNameCatListPair(kBone)->catCostumeTransformPairs.size(), fits);
    EXPECT_FALSE(CostumeToolManager::CheckChanged(*part->GetCostumeTransform(mesh, kBone), beret));
}

TEST_F(CostumeToolSaveTest, TheChangeTestTakesMinusQAsChanged) {
    engine::GameObject* node = engine::GameObject::Create("node");
    MinTransform stored;
    stored.position = {0.1f, 0.2f, 0.3f};
    stored.rotation = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
    stored.scale = {1.2f, 1.2f, 1.2f};
    struct Case {
        const char* what;
        glm::vec3 move;
        bool flip;
        glm::vec3 grow;
        bool changed;
    };
    for (const Case c : {Case{"as stored", {}, false, {}, false}, Case{"within 0.001", {0.0009f, 0, -0.0009f}, false, {}, false},
                         Case{"0.002 off", {0.002f, 0, 0}, false, {}, true}, Case{"-q", {}, true, {}, true},
                         Case{"scaled", {}, false, {0, 0.01f, 0}, true}}) {
        CostumeToolManager::SetTRS(node->transform(), stored);
        node->transform()->set_localPosition(stored.position + c.move);
        if (c.flip) node->transform()->set_localRotation(-stored.rotation);
        node->transform()->set_localScale(stored.scale + c.grow);
        EXPECT_EQ(CostumeToolManager::CheckChanged(stored, node->transform()), c.changed) << c.what;
    }
}

TEST_F(CostumeToolSaveTest, EverySaveLeavesTheTableInTheOrderOfItsKeys) {
    Pick("[royalSet]crown");
    Worn("[royalSet]crown")->set_localPosition(glm::vec3(0, 0.02f, 0.01f));
    tool->Save(false);
    const auto& table = CostumeData::Instance()->costumePartList;
    EXPECT_TRUE(std::is_sorted(table.begin(), table.end(),
                               [](const CostumePartData& a, const CostumePartData& b) { return a.name < b.name; }));
    // The tool's own list still holds the same parts, in its own order.
    ASSERT_EQ(tool->costumePartList.size(), table.size());
    for (const CostumePartData* p : tool->costumePartList)
        EXPECT_TRUE(std::any_of(table.begin(), table.end(), [p](const CostumePartData& t) { return &t == p; }));
    EXPECT_EQ(tool->costumePartList.front()->name, "[deliverySet]cap");
    // The moved part is found again and keeps its new fit.
    tool->Save(false);
    EXPECT_EQ(LogText(), "saved:\n");
}

TEST_F(CostumeToolSaveTest, ResetPutsEachModelWhereItsTemplatePutsItAndSavesAfterEach) {
    Pick("watch");
    for (const auto& ref : tool->selectedCostumeObjects) ref->transform()->set_localPosition(glm::vec3(0.05f, 0, 0));
    LogCapture log;
    ASSERT_TRUE(ui->Tap("ResetButton"));
    EXPECT_EQ(log.Count(LogLevel::Info, "saved:"), 2);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Reset and removed costume part data of watch."), 1);
    const CostumePartData* watch = CostumeData::Instance()->Find("watch");
    for (const auto& ref : tool->selectedCostumeObjects) {
        EXPECT_EQ(ref->transform()->localPosition(), glm::vec3(0.0f));
        const std::string bone = ref->transform()->parent()->gameObject()->name();
        const MinTransform* fit = watch->GetCostumeTransform(Mesh(), bone);
        ASSERT_TRUE(fit) << bone;
        EXPECT_FALSE(CostumeToolManager::CheckChanged(*fit, ref->transform())) << bone;
    }
}

TEST_F(CostumeToolSaveTest, TheRepairCopiesTheReferenceFitToMeshesWithoutOne) {
    auto* part = const_cast<CostumePartData*>(CostumeData::Instance()->Find("beanie"));
    TargetNameCatListPair* bone = part->GetTargetNameCatListPair(kBone);
    const MinTransform reference = *bone->GetCatCostumeTransform(CostumeToolManager::ReferenceMesh);
    part->RemoveCatCostumeTransformPair("cat_miso", kBone);
    part->RemoveCatCostumeTransformPair("cat_coco", kBone);
    const size_t fits = bone->catCostumeTransformPairs.size();
    LogCapture log;
    tool->FixCatMeshes();
    EXPECT_EQ(bone->catCostumeTransformPairs.size(), fits + 2);
    for (const char* mesh : {"cat_miso", "cat_coco"}) {
        const MinTransform* fit = bone->GetCatCostumeTransform(mesh);
        ASSERT_TRUE(fit) << mesh;
        EXPECT_EQ(fit->position, reference.position);
        EXPECT_NE(fit, bone->GetCatCostumeTransform(CostumeToolManager::ReferenceMesh));  // its own copy
    }
    EXPECT_TRUE(std::is_sorted(bone->catCostumeTransformPairs.begin(), bone->catCostumeTransformPairs.end(),
                               [](const auto& a, const auto& b) { return a.catMeshName < b.catMeshName; }));
    EXPECT_EQ(log.Count(LogLevel::Warning, "missingMeshes:\ncat_coco\ncat_miso\n") +
                  log.Count(LogLevel::Warning, "missingMeshes:\ncat_miso\ncat_coco\n"),
              1);
    // A second run finds nothing to add.
    tool->FixCatMeshes();
    EXPECT_EQ(bone->catCostumeTransformPairs.size(), fits + 2);
}

TEST_F(CostumeToolSaveTest, TheRepairWithoutTheReferenceFitAddsNothingAndSaysSo) {
    auto* part = const_cast<CostumePartData*>(CostumeData::Instance()->Find("beanie"));
    TargetNameCatListPair* bone = part->GetTargetNameCatListPair(kBone);
    part->RemoveCatCostumeTransformPair(CostumeToolManager::ReferenceMesh, kBone);
    part->RemoveCatCostumeTransformPair("cat_miso", kBone);
    const size_t fits = bone->catCostumeTransformPairs.size();
    LogCapture log;
    tool->FixCatMeshes();
    EXPECT_EQ(bone->catCostumeTransformPairs.size(), fits);
    for (const auto& pair : bone->catCostumeTransformPairs) EXPECT_NE(pair.catMeshName, "cat_miso");
    EXPECT_EQ(log.Count(LogLevel::Error, "no fit of " + CostumeToolManager::ReferenceMesh + " for beanie@" + kBone), 1);
    // The other parts are still repaired: nothing else was missing.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(CostumeToolSaveTest, TheGameWearsAFitTheToolSaved) {
    ForgetFit("topHat", kBone);
    const std::string mesh = Mesh();
    Pick("topHat");
    for (int i = 0; i < 4; ++i) ui->PressKey(KeyCode::W);
    ui->PressKey(KeyCode::Alpha2);
    ui->PressKey(KeyCode::Q);
    const MinTransform put = CostumeToolManager::ToMinTransform(Worn("topHat"));
    tool->Save(false);
    const auto text = FileText(TablePath());
    ASSERT_TRUE(text);

    // The game, reading the saved table as its costume table, dresses a cat of that body.
    auto table = CostumeData::FromJson(*text, "costume_data.json");
    *CostumeData::Instance() = *table;
    auto record = std::make_shared<CatData>(tool->currentCat->gameObject()->name());
    record->equippedCostumes = {"topHat"};
    engine::GameObject* cat = engine::GameObject::Create("Cat");
    engine::GameObject* skin = models::BuildCat(tool->currentCat->gameObject()->name());
    skin->transform()->SetParent(cat->transform());
    auto* costume = cat->AddComponent<CatCostume>();
    costume->Init(record, skin->transform()->Find("Model"));
    ASSERT_EQ(costume->GetMeshNameFromCat(), mesh);
    const auto worn = costume->InstancesOf("topHat");
    ASSERT_EQ(worn.size(), 1u);
    EXPECT_EQ(worn[0]->parent()->gameObject()->name(), kBone);
    EXPECT_FALSE(CostumeToolManager::CheckChanged(put, worn[0]));
    EXPECT_EQ(worn[0]->localPosition(), put.position);
}

TEST_F(CostumeToolSaveTest, APartWithoutItsRowIsLoggedAndTheOthersAreStillRecorded) {
    Pick("beret");
    Worn("beret")->set_localPosition(glm::vec3(0, 0.03f, 0));
    tool->costumeInstances.front()->set_name("noSuchPart");
    tool->SaveAll(false);
    EXPECT_NE(LogText().find("no data found, check selected object: noSuchPart"), std::string::npos);
    EXPECT_NE(LogText().find("overwrite: " + Mesh() + " - beret"), std::string::npos);
}

}  // namespace
#endif
