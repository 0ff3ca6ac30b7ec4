// Thumbnails as the artist takes them in the tool (a cat, a part without its cat) and the model
// previews of the thumbnail generator, drawn headless. With VELMORA_SCREENSHOT_DIR set the pictures
// are also written there for a look.
#include "platform/app/development_build.h"

#include <gtest/gtest.h>

#if VELMORA_DEVELOPMENT_BUILD
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "devtools/costume_tool/costume_tool_test_support.h"
#include "devtools/costume_tool/thumbnail_camera.h"
#include "models/models.h"
#include "platform/render/png_io.h"
#include "platform/ui/ui_renderer.h"

namespace {

using namespace engine;

class ThumbnailTest : public CostumeToolSceneTest {
protected:
    void SetUp() override {
        screen_ = ScreenRenderer::CreateHeadless();
        if (!screen_) GTEST_SKIP() << "no EGL surfaceless display on this machine";
        screen_->Attach(engine());
        CostumeToolSceneTest::SetUp();
    }
    void TearDown() override {
        CostumeToolSceneTest::TearDown();
        if (!screen_) return;
        screen_->Detach();
        screen_.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    static int Opaque(const PixelImage& image) {
        int n = 0;
        for (size_t i = 3; i < image.rgba.size(); i += 4) n += image.rgba[i] == 255;
        return n;
    }
    static void Keep(const std::string& from, const std::string& name) {
        if (const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR"))
            std::filesystem::copy_file(from, std::filesystem::path(dir) / name,
                                       std::filesystem::copy_options::overwrite_existing);
    }
    std::unique_ptr<ScreenRenderer> screen_;
};

TEST_F(ThumbnailTest, ACatThumbnailIsA512WidePngWithATransparentBackground) {
    Pick("topHat");
    ASSERT_TRUE(ui->Tap("ToggleThumbnailButton"));
    ui->Step(2);
    Camera* thumb = tool->thumbnailCamera->cam.get();
    const glm::vec4 background = thumb->backgroundColor;
    ASSERT_TRUE(ui->Tap("SaveCatThumbnailButton"));
    EXPECT_EQ(thumb->backgroundColor, background);
    const std::string path = tool->thumbnailCamera->lastSavedPath;
    ASSERT_EQ(std::filesystem::path(path).filename(), "ashort.png");
    const auto picture = ReadPngFile(path);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 512);
    EXPECT_EQ(picture->height, 512);
    // The corners are clear; the cat in the middle is solid.
    for (const auto& [x, y] : {std::pair{0, 0}, {511, 0}, {0, 511}, {511, 511}}) EXPECT_EQ(picture->At(x, y)[3], 0);
    const int solid = Opaque(*picture);
    EXPECT_GT(solid, 512 * 512 / 20);
    EXPECT_LT(solid, 512 * 512 * 9 / 10);
    Keep(path, "costume_tool_cat_thumbnail.png");
}

TEST_F(ThumbnailTest, APartThumbnailLeavesTheCatOutAndPutsEverythingBack) {
    Pick("topHat");
    ASSERT_TRUE(ui->Tap("ToggleThumbnailButton"));
    ui->Step(2);
    ASSERT_TRUE(ui->Tap("SaveCatThumbnailButton"));
    const auto cat = ReadPngFile(tool->thumbnailCamera->lastSavedPath);
    engine::Transform* hat = tool->selectedCostumeObjects[0]->transform();
    engine::Transform* bone = hat->parent();
    const MinTransform fit = CostumeToolManager::ToMinTransform(hat);
    ASSERT_TRUE(ui->Tap("SaveCostumeThumbnailButton"));
    const std::string path = tool->thumbnailCamera->lastSavedPath;
    EXPECT_EQ(std::filesystem::path(path).filename(), "topHat.png");
    const auto part = ReadPngFile(path);
    ASSERT_TRUE(part && cat);
    EXPECT_GT(Opaque(*part), 200);
    EXPECT_LT(Opaque(*part), Opaque(*cat) / 2);  // the hat alone
    EXPECT_TRUE(tool->currentCat->gameObject()->activeSelf());
    EXPECT_EQ(hat->parent(), bone);
    EXPECT_FALSE(CostumeToolManager::CheckChanged(fit, hat));
    Keep(path, "costume_tool_part_thumbnail.png");
}

TEST_F(ThumbnailTest, APartThumbnailNeedsAPickedPart) {
    LogCapture log;
    tool->OnSaveCostumeThumbnailButtonClick();
    EXPECT_EQ(log.Count(LogLevel::Error, "selectedCostumePartListItem is null"), 1);
    EXPECT_TRUE(tool->thumbnailCamera->lastSavedPath.empty());
}

TEST_F(ThumbnailTest, APreviewOfASceneModelLeavesItAsItWasAndComesBackWithoutAlpha) {
    GameObject* model = Instantiate(Resources::Load("Models/Costume/topHat"));
    ASSERT_TRUE(model);
    model->transform()->set_position({3, 1, 2});
    model->transform()->set_eulerAngles({0, 40, 0});
    model->SetActive(false);
    std::vector<int> layers;
    std::vector<Transform*> nodes;
    std::function<void(Transform*)> walk = [&](Transform* t) {
        nodes.push_back(t);
        t->gameObject()->set_layer(static_cast<int>(nodes.size() % 5));
        layers.push_back(t->gameObject()->layer());
        for (Transform* c : t->children()) walk(c);
    };
    walk(model->transform());
    const glm::quat rotation = model->transform()->rotation();
    const auto preview = ThumbnailGenerator::GenerateBackgroundPreview(model->transform(), 128, 96, false);
    ASSERT_TRUE(preview);
    EXPECT_FALSE(preview->hasAlpha);
    EXPECT_EQ(preview->image.width, 128);
    EXPECT_EQ(preview->image.height, 96);
    EXPECT_EQ(Opaque(preview->image), 128 * 96);
    EXPECT_FALSE(model->activeSelf());
    EXPECT_EQ(model->transform()->position(), glm::vec3(3, 1, 2));
    EXPECT_NEAR(std::fabs(glm::dot(model->transform()->rotation(), rotation)), 1.0f, 1e-6f);
    for (size_t i = 0; i < nodes.size(); ++i) EXPECT_EQ(nodes[i]->gameObject()->layer(), layers[i]) << i;
    // A template's preview leaves no copy behind.
    const size_t before = FindObjectsOfType<Transform>(true).size();
    ASSERT_TRUE(ThumbnailGenerator::GenerateBackgroundPreview(Resources::Load("Models/Costume/topHat"), 64, 64));
    EXPECT_EQ(FindObjectsOfType<Transform>(true).size(), before);
}

TEST_F(ThumbnailTest, ACaptureWithATransparentBackgroundKeepsItsAlpha) {
    GameObject* model = Instantiate(Resources::Load("Models/Costume/topHat"));
    ThumbnailGenerator::SetLayerRecursively(model->transform());
    ThumbnailGenerator::SetupCamera();
    Camera* camera = ThumbnailGenerator::renderCamera();
    ASSERT_TRUE(camera);
    camera->transform()->set_position({0, 0, -50});
    camera->transform()->set_rotation(glm::quat(1, 0, 0, 0));
    camera->orthographicSize = 0.3f;
    const auto clear = ThumbnailGenerator::CaptureThumbnail(64, 64);
    ASSERT_TRUE(clear);
    EXPECT_TRUE(clear->hasAlpha);
    EXPECT_EQ(clear->image.At(0, 0)[3], 0);
    EXPECT_GT(Opaque(clear->image), 0);
    ThumbnailGenerator::transparentBackground() = false;
    const auto solid = ThumbnailGenerator::CaptureThumbnail(64, 64);
    ThumbnailGenerator::transparentBackground() = true;
    ASSERT_TRUE(solid);
    EXPECT_FALSE(solid->hasAlpha);
    EXPECT_EQ(Opaque(solid->image), 64 * 64);
}

}  // namespace
#endif
