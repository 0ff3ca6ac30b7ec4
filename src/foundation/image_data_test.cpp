#include "foundation/image_data.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "foundation/image_utility.h"
#include "platform/app/application.h"
#include "platform/core/log.h"
#include "testing/test_support.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

class ImageDataTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        ImageData* data = ImageData::Instance();
        data->keySpriteMap.Clear();
        data->keySpriteMap.Add("Etc.dummy", Sprite{"Etc.dummy", "sprites/dummy.png"});
        data->keySpriteMap.Add("Cat.coco", Sprite{"Cat.coco", "sprites/coco.png"});
        data->colorRare = Color{0, 0, 1, 1};
    }
};

TEST_F(ImageDataTest, MissingKeysGiveThePlaceholderEachTime) {
    EXPECT_EQ(ImageData::Get("Cat.coco").path, "sprites/coco.png");
    LogCapture logs;
    EXPECT_EQ(ImageData::Get("Cat.nobody").name, "Etc.dummy");
    EXPECT_EQ(ImageData::Get("Cat.nobody").name, "Etc.dummy");
    EXPECT_EQ(logs.Count(LogLevel::Error, "no image key exists: Cat.nobody"), 2);
}

TEST_F(ImageDataTest, GradeColoursAreExact) {
    EXPECT_EQ(ImageData::GetGradeColor("Rare"), Color(0, 0, 1, 1));
    LogCapture logs;
    EXPECT_EQ(ImageData::GetGradeColor("rare"), Color(0, 0, 0, 1));
    EXPECT_EQ(logs.Count(LogLevel::Warning, "no such grade color: rare"), 1);
    EXPECT_EQ(ImageData::ParseColor("#FF000080"), Color(1, 0, 0, 128.0f / 255.0f));
    EXPECT_FALSE(ImageData::ParseColor("red").has_value());
}

TEST_F(ImageDataTest, ImageFilesStayInsideTheImagesFolder) {
    engine::Application::Facts().persistentDataPath = engine::testing::TestDataDir();
    LogCapture logs;
    for (const char* bad : {"../escape.png", "a/b.png", "a\\b.png", "..", ""}) EXPECT_FALSE(ImageUtility::GetPath(bad)) << bad;
    EXPECT_EQ(logs.Count(LogLevel::Error), 5);

    const std::vector<uint8_t> png{0x89, 'P', 'N', 'G'};
    ASSERT_TRUE(ImageUtility::SaveThumbnail(png, "shot.png"));
    auto path = ImageUtility::GetPath("shot.png");
    ASSERT_TRUE(path);
    EXPECT_EQ(ImageUtility::LoadImage(*path), png);
    EXPECT_EQ(ImageUtility::CopyImage("shot.png", "copy.png"), png);
    logs.Clear();
    EXPECT_FALSE(ImageUtility::LoadImage(*path + ".missing"));
    EXPECT_TRUE(logs.Contains("File does not exist: " + *path + ".missing"));
    ImageUtility::RemoveCacheImages();
    EXPECT_FALSE(std::filesystem::exists(*path));
}

TEST_F(ImageDataTest, SpriteListFindsByName) {
    AssetSpriteList list;
    list.SpriteList = {Sprite{"a", "a.png"}};
    EXPECT_EQ(list.Get("a")->path, "a.png");
    LogCapture logs;
    EXPECT_FALSE(list.Get("b").has_value());
    EXPECT_EQ(logs.Count(LogLevel::Error), 1);
}

}  // namespace
