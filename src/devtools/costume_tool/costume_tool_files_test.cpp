// Where the costume fitting tool may write: the authoring folder only, plain file names only, never
// the content folder, each file through a temporary file and a rename.
#include "platform/app/development_build.h"

#include <gtest/gtest.h>

#if VELMORA_DEVELOPMENT_BUILD
#include <filesystem>
#include <fstream>
#include <sstream>

#include "costumes/costume_data.h"
#include "devtools/costume_tool/costume_tool_files.h"
#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "testing/test_support.h"

namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;

class CostumeToolFilesTest : public engine::testing::ShippedContentTest {
protected:
    void TearDown() override { costume_tool_files::SetFolderFromCommandLine(""); }
    static fs::path Data() { return engine::Application::persistentDataPath(); }
    static std::string Text(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(CostumeToolFilesTest, OnlyPlainFileNamesAreTaken) {
    struct Case {
        std::string name;
        bool plain;
    };
    for (const Case& c : {Case{"costume_data.json", true}, Case{"[deliverySet]cap.png", true}, Case{"ashort.png", true},
                          Case{"", false}, Case{".", false}, Case{"..", false}, Case{"../costume_data.json", false},
                          Case{"data/costume_data.json", false}, Case{"/etc/passwd", false}, Case{"a\\b.png", false},
                          Case{std::string("a\0b", 3), false}, Case{"line\nbreak.png", false},
                          Case{std::string(256, 'a'), false}, Case{std::string(255, 'a'), true}})
        EXPECT_EQ(costume_tool_files::IsPlainFileName(c.name), c.plain) << c.name;
}

TEST_F(CostumeToolFilesTest, FilesGoToTheDataFoldersAuthoringFolderThroughARename) {
    std::string path;
    ASSERT_TRUE(costume_tool_files::Write("costume_data.json", "one", &path));
    EXPECT_EQ(fs::path(path), fs::weakly_canonical(Data() / "authoring" / "costume_data.json"));
    ASSERT_TRUE(costume_tool_files::Write("costume_data.json", "two"));
    EXPECT_EQ(Text(path), "two");
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    EXPECT_EQ(costume_tool_files::Read("costume_data.json"), "two");
}

TEST_F(CostumeToolFilesTest, ANameThatIsNoPlainFileNameWritesNothing) {
    const fs::path outside = Data() / "outside.json";
    LogCapture log;
    EXPECT_FALSE(costume_tool_files::Write("../outside.json", "x"));
    EXPECT_FALSE(costume_tool_files::Write("sub/outside.json", "x"));
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_EQ(log.Count(LogLevel::Error, "is no plain file name"), 2);
    EXPECT_FALSE(costume_tool_files::Read("../outside.json"));
}

TEST_F(CostumeToolFilesTest, TheCommandLinesFolderIsUsedWhenItExistsAndIsNotTheContent) {
    const fs::path mine = Data() / "mine";
    costume_tool_files::SetFolderFromCommandLine(mine.string());
    LogCapture log;
    EXPECT_FALSE(costume_tool_files::Write("costume_data.json", "x"));  // it does not exist
    EXPECT_FALSE(fs::exists(mine));
    fs::create_directories(mine);
    std::string path;
    ASSERT_TRUE(costume_tool_files::Write("costume_data.json", "x", &path));
    EXPECT_EQ(fs::path(path), fs::weakly_canonical(mine / "costume_data.json"));
    // The content the game reads is never written over, however the folder is named.
    const std::string content = engine::Resources::ContentRoot();
    const std::string before = Text(fs::path(content) / "data" / "costume_data.json");
    for (const std::string& folder : {content, content + "/data", content + "/data/../data"}) {
        costume_tool_files::SetFolderFromCommandLine(folder);
        EXPECT_FALSE(costume_tool_files::Write("costume_data.json", "x")) << folder;
        std::string why;
        EXPECT_FALSE(costume_tool_files::Folder(&why)) << folder;
        EXPECT_NE(why.find("content folder"), std::string::npos) << why;
    }
    EXPECT_EQ(Text(fs::path(content) / "data" / "costume_data.json"), before);
}

TEST_F(CostumeToolFilesTest, TheTableIsWrittenAsTheContentWritesItAndReadsBackTheSame) {
    auto shipped = CostumeData::LoadStored();
    ASSERT_FALSE(shipped->costumePartList.empty());
    const std::string text = costume_tool_files::CostumeTableJson(*shipped);
    // Byte for byte the shipped table: the same form, the same numbers.
    EXPECT_EQ(text, *engine::Resources::LoadText(CostumeData::StoredPath));
    auto again = CostumeData::FromJson(text, "written");
    EXPECT_EQ(costume_tool_files::CostumeTableJson(*again), text);
    // Numbers in their shortest form; no negative zero.
    CostumeData one;
    CostumePartData part;
    part.name = "x \"quoted\"";
    part.category = CostumeCategory::Hat;
    TargetNameCatListPair bone("Bip001 HeadNub");
    MinTransform t;
    t.position = {-0.0f, 0.1f, 1.0f / 3.0f};
    bone.SetCatCostumeTransform("cat_ashort", t);
    part.targetNameCatListPairs.push_back(bone);
    one.costumePartList.push_back(part);
    const std::string row = costume_tool_files::CostumeTableJson(one);
    EXPECT_NE(row.find("\"localPosition\":[0.0,0.1,0.33333334]"), std::string::npos) << row;
    EXPECT_NE(row.find(R"("name":"x \"quoted\"")"), std::string::npos) << row;
    auto back = CostumeData::FromJson(row, "row");
    ASSERT_EQ(back->costumePartList.size(), 1u);
    EXPECT_EQ(back->costumePartList[0].GetCostumeTransform("cat_ashort", "Bip001 HeadNub")->position, t.position);
}

}  // namespace
#endif
