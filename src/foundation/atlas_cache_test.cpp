/*
 * Checks the atlas cache through its two users, the icon catalogue and the UI skin: painted once,
 * read back after a restart, painted again when a file is damaged, and written or painted on a
 * worker. A page's name tells where it came from: pages read from a file are named "atlas" and a
 * number, freshly painted icon pages start with "icons". Restart stands for a new start of the
 * game by dropping the memory layer and the engine while the files stay.
 */
#include "foundation/atlas_cache.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "foundation/cache_file.h"
#include "foundation/image_data.h"
#include "foundation/ui_skin.h"
#include "platform/core/core.h"
#include "platform/core/log.h"
#include "testing/test_support.h"

using engine::LogCapture;
using engine::LogLevel;
namespace fs = std::filesystem;

namespace {

class AtlasCacheTest : public engine::testing::ShippedContentTest {
protected:
    // The kept atlases belong to the process, not to the engine, so without this a test would find
    // those painted by the one before.
    AtlasCacheTest() { atlas_cache::ForgetKept(); }
    ~AtlasCacheTest() override {
        // Both switches are process-wide too. Resetting them here also covers a test that a failed
        // ASSERT ended early.
        atlas_cache::SetPaintLater(false);
        cache_file::SetWriteInBackground(false);
    }
    // A new start of the game on the same data folder: this process forgets its atlases.
    void Restart() {
        // Pending writes must finish first, or the next Find could miss a file that is still being
        // made.
        cache_file::WaitForWrites();
        atlas_cache::ForgetKept();
        // The old engine is destroyed before the new one is built; a plain assignment would have
        // both alive for a moment.
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>();
    }
    static std::vector<fs::path> AtlasFiles() {
        std::vector<fs::path> out;
        // Files still being written end in ".part" and a number, so this filter leaves them out.
        for (const auto& e : fs::directory_iterator(cache_file::Folder("atlas")))
            if (e.path().extension() == ".atlas") out.push_back(e.path());
        return out;
    }
    static std::vector<uint8_t> PixelsOf(const engine::Sprite& sprite) {
        // A sprite without a texture, or with one of another kind, gives an empty list.
        auto page = std::dynamic_pointer_cast<engine::PixelTexture>(sprite.texture);
        return page ? page->pixels.rgba : std::vector<uint8_t>{};
    }
};

TEST_F(AtlasCacheTest, TheIconsAndTheSkinArePaintedOnceAndReadBackAtTheNextStart) {
    const Sprite cat = ImageData::Get("Etc.dummy");
    const engine::Sprite button = UISkin::Get("button");
    ASSERT_TRUE(cat.texture);
    ASSERT_TRUE(button.texture);
    EXPECT_EQ(AtlasFiles().size(), 2u);  // the icons' and the skin's
    const std::vector<uint8_t> iconPixels = PixelsOf(cat), skinPixels = PixelsOf(button);

    Restart();
    const Sprite catAgain = ImageData::Get("Etc.dummy");
    const engine::Sprite buttonAgain = UISkin::Get("button");
    // Pages read from the cache, not painted: the same pictures in the same places.
    EXPECT_EQ(catAgain.texture->name.rfind("atlas", 0), 0u) << catAgain.texture->name;
    EXPECT_EQ(buttonAgain.texture->name.rfind("atlas", 0), 0u) << buttonAgain.texture->name;
    EXPECT_EQ(catAgain.uv, cat.uv);
    EXPECT_EQ(buttonAgain.border, button.border);
    EXPECT_EQ(PixelsOf(catAgain), iconPixels);
    EXPECT_EQ(PixelsOf(buttonAgain), skinPixels);
    // Each source has its entry in the map after reading back, so none was lost on the way through
    // the file.
    EXPECT_EQ(ImageData::Instance()->keySpriteMap.size(), ImageData::Instance()->spriteSources.size());
}

TEST_F(AtlasCacheTest, ADamagedAtlasIsToldOfAndPaintedAgain) {
    const std::vector<uint8_t> iconPixels = PixelsOf(ImageData::Get("Etc.dummy"));
    const std::vector<uint8_t> skinPixels = PixelsOf(UISkin::Get("button"));
    for (const fs::path& file : AtlasFiles()) {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        // One byte in the middle is overwritten and the length stays the same, so the tag and
        // length checks still pass and the checksum has to find it.
        f.seekp(static_cast<std::streamoff>(fs::file_size(file) / 2));
        f.put('\x7f');
    }
    Restart();
    LogCapture logs;
    const Sprite cat = ImageData::Get("Etc.dummy");
    const engine::Sprite button = UISkin::Get("button");
    // One warning for each of the two files. It comes from cache_file, and the atlas cache adds
    // none of its own for a file refused there.
    EXPECT_EQ(logs.Count(LogLevel::Warning, "is damaged"), 2);
    EXPECT_EQ(cat.texture->name.rfind("icons", 0), 0u) << cat.texture->name;  // painted again
    EXPECT_EQ(PixelsOf(cat), iconPixels);
    EXPECT_EQ(PixelsOf(button), skinPixels);
    EXPECT_EQ(AtlasFiles().size(), 2u);  // and kept again
}

TEST_F(AtlasCacheTest, InTheBackgroundTheAtlasIsWrittenOnAWorkerAndWaitedFor) {
    cache_file::SetWriteInBackground(true);
    ImageData::Get("Etc.dummy");
    cache_file::WaitForWrites();
    cache_file::SetWriteInBackground(false);
    // One file, not two: this test never asks for the skin.
    ASSERT_EQ(AtlasFiles().size(), 1u);
    Restart();
    EXPECT_EQ(ImageData::Get("Etc.dummy").texture->name.rfind("atlas", 0), 0u);
}

TEST_F(AtlasCacheTest, PaintedLaterWhatIsAskedForComesAtOnceAndTheRestFromAWorker) {
    // The same pictures painted all at once, for comparison.
    const Sprite eager = ImageData::Get("Etc.gift");
    Restart();
    cache_file::WaitForWrites();
    // With the files gone and the process's atlases forgotten, the catalogue has to paint again,
    // this time with painting later switched on.
    for (const fs::path& f : AtlasFiles()) fs::remove(f);
    atlas_cache::SetPaintLater(true);
    const Sprite asked = ImageData::Get("Etc.gift");
    ASSERT_TRUE(asked.texture);
    // Only the size is compared with the eager picture; its place on a page may differ when the
    // pictures are painted in another order.
    EXPECT_EQ(asked.size, eager.size);
    ImageData* data = ImageData::Instance();
    // The rest comes over the next frames; then the atlas is kept.
    const auto painted = [data] {
        for (const auto& [key, sprite] : data->keySpriteMap)
            if (!sprite.texture) return false;
        return true;
    };
    // Bounded, so a worker that never finishes fails the test instead of hanging it: 2000 rounds
    // with 2 ms of sleep give at least 4 seconds.
    for (int i = 0; i < 2000 && !painted(); ++i) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    atlas_cache::SetPaintLater(false);
    EXPECT_TRUE(painted());
    EXPECT_EQ(AtlasFiles().size(), 1u);
    EXPECT_EQ(ImageData::Get("Etc.gift").uv, asked.uv);  // a picture once placed stays where it is
}

TEST_F(AtlasCacheTest, AnotherRecipeIsAnotherAtlas) {
    ImageData::Get("Etc.dummy");
    ASSERT_EQ(AtlasFiles().size(), 1u);
    // A catalogue of its own with a single source, beside the shared instance. Its recipe differs,
    // so its atlas gets a second file and leaves the first alone.
    ImageData data;
    data.spriteSources.Add("Etc.one", SpriteSource{U'\U0001F431', std::nullopt, "1"});
    data.PackSprites();
    EXPECT_EQ(AtlasFiles().size(), 2u);
    EXPECT_EQ(data.keySpriteMap.size(), 1u);
}

}  // namespace
