#include "foundation/atlas_cache.h"

#include <algorithm>
#include <atomic>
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
    AtlasCacheTest() { atlas_cache::ForgetKept(); }
    ~AtlasCacheTest() override {
        cache_file::WaitForWrites();
        atlas_cache::SetKeepPixels(true);
        atlas_cache::SetPaintLater(false);
        atlas_cache::SetLetPixelsGoOnceDrawn(false);
        cache_file::SetWriteInBackground(false);
        cache_file::FreeSpaceProbe() = nullptr;
    }
    // A new start of the game on the same data folder: this process forgets its atlases.
    void Restart() {
        cache_file::WaitForWrites();
        atlas_cache::ForgetKept();
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>();
    }
    static std::vector<fs::path> AtlasFiles() {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(cache_file::Folder("atlas")))
            if (e.path().extension() == ".atlas") out.push_back(e.path());
        return out;
    }
    // Forgets the atlases of this process and their files: the next ask paints them anew.
    void PaintAnew() {
        Restart();
        for (const fs::path& f : AtlasFiles()) fs::remove(f);
    }
    static std::shared_ptr<engine::PixelTexture> PageOf(const engine::Sprite& sprite) {
        return std::dynamic_pointer_cast<engine::PixelTexture>(sprite.texture);
    }
    static std::vector<uint8_t> PixelsOf(const engine::Sprite& sprite) {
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

// A run that draws nothing (the headless host) keeps every picture's page, place and size, which the
// layout and the hit tests read, but no page's pixels: not when it paints the atlases (they are
// still written whole for the next start) nor when it reads them back.
TEST_F(AtlasCacheTest, ARunThatDrawsNothingKeepsThePlacesOfThePicturesButNotTheirPixels) {
    const Sprite cat = ImageData::Get("Etc.gift");
    const engine::Sprite button = UISkin::Get("button");
    const std::vector<uint8_t> iconPixels = PixelsOf(cat), skinPixels = PixelsOf(button);
    ASSERT_FALSE(iconPixels.empty());

    atlas_cache::SetKeepPixels(false);
    for (const bool fromCache : {false, true}) {
        if (fromCache) Restart(); else PaintAnew();
        const Sprite catNow = ImageData::Get("Etc.gift");
        const engine::Sprite buttonNow = UISkin::Get("button");
        for (const engine::Sprite* s : {&catNow, &buttonNow}) {
            const auto page = PageOf(*s);
            ASSERT_TRUE(page) << fromCache;
            EXPECT_GT(page->width, 0) << fromCache;
            EXPECT_EQ(page->height, page->width) << fromCache;
            EXPECT_TRUE(page->pixels.rgba.empty()) << fromCache;
        }
        EXPECT_EQ(PageOf(catNow)->name.rfind(fromCache ? "atlas" : "icons", 0), 0u) << PageOf(catNow)->name;
        EXPECT_EQ(PageOf(catNow)->width, PageOf(cat)->width);
        EXPECT_EQ(catNow.uv, cat.uv);
        EXPECT_EQ(catNow.size, cat.size);
        EXPECT_EQ(buttonNow.uv, button.uv);
        EXPECT_EQ(buttonNow.border, button.border);
        EXPECT_EQ(AtlasFiles().size(), 2u);
    }

    // What the run without pixels wrote is the whole atlas: a run that draws reads every pixel back,
    // in the same process too, where the atlases were kept without pixels.
    atlas_cache::SetKeepPixels(true);
    PaintAnew();
    atlas_cache::SetKeepPixels(false);
    ImageData::Get("Etc.gift");
    UISkin::Get("button");
    cache_file::WaitForWrites();
    atlas_cache::SetKeepPixels(true);
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>();
    EXPECT_EQ(PageOf(ImageData::Get("Etc.gift"))->name.rfind("atlas", 0), 0u);
    EXPECT_EQ(PixelsOf(ImageData::Get("Etc.gift")), iconPixels);
    EXPECT_EQ(PixelsOf(UISkin::Get("button")), skinPixels);
}

// Without pixels the pages are still gone through for the checksum: damage anywhere in them is found.
TEST_F(AtlasCacheTest, ARunThatDrawsNothingStillFindsADamagedPage) {
    ImageData::Get("Etc.dummy");
    cache_file::WaitForWrites();
    for (const fs::path& file : AtlasFiles()) {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(fs::file_size(file) - 10));  // the last page's last pixels
        f.put('\x7f');
    }
    atlas_cache::SetKeepPixels(false);
    Restart();
    LogCapture logs;
    const Sprite cat = ImageData::Get("Etc.dummy");
    EXPECT_EQ(logs.Count(LogLevel::Warning, "is damaged"), 1);
    EXPECT_EQ(PageOf(cat)->name.rfind("icons", 0), 0u) << PageOf(cat)->name;  // painted again
    EXPECT_EQ(AtlasFiles().size(), 1u);
}

// Drawn-only pages (a run that draws through one renderer): their pixels may go only once the cache
// writer has written them, and come back from the file, in the same process and at the next start.
TEST_F(AtlasCacheTest, DrawnOnlyPagesMayLetTheirPixelsGoOnceWrittenAndReadThemAgainFromTheFile) {
    atlas_cache::SetLetPixelsGoOnceDrawn(true);
    cache_file::SetWriteInBackground(true);
    // The writer is held on its worker until the test lets it go on.
    std::atomic<bool> goOn{false};
    cache_file::FreeSpaceProbe() = [&goOn](const std::string&) -> std::optional<uint64_t> {
        while (!goOn) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return std::nullopt;
    };
    const Sprite cat = ImageData::Get("Etc.gift");
    const engine::Sprite button = UISkin::Get("button");
    const std::vector<std::shared_ptr<engine::PixelTexture>> pages{PageOf(cat), PageOf(button)};
    for (const auto& page : pages) {
        ASSERT_TRUE(page);
        EXPECT_TRUE(page->drawnOnly) << page->name;
        EXPECT_FALSE(page->MayLetPixelsGo()) << page->name << " is still being written";
    }
    goOn = true;
    cache_file::WaitForWrites();
    cache_file::SetWriteInBackground(false);
    for (const auto& page : pages) {
        ASSERT_TRUE(page->MayLetPixelsGo()) << page->name;
        const std::vector<uint8_t> made = page->pixels.rgba;
        page->LetPixelsGo();
        EXPECT_FALSE(page->pixels.valid());
        EXPECT_TRUE(page->pixelsLetGo());
        const std::optional<engine::Bitmap> again = page->ReadAgain();
        ASSERT_TRUE(again) << page->name;
        EXPECT_EQ(again->width, page->width);
        EXPECT_EQ(again->rgba, made) << page->name;
    }
    const std::vector<uint8_t> iconPixels = PageOf(cat)->ReadAgain()->rgba;

    // A new engine of this process takes the kept pages as they are, to be read again when drawn.
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>();
    EXPECT_EQ(PageOf(ImageData::Get("Etc.gift")), PageOf(cat));
    // Read from the file at the next start, the pages hold no pixels at all: each is read alone
    // when first drawn, checked against its own checksum.
    Restart();
    const Sprite catNow = ImageData::Get("Etc.gift");
    const auto pageNow = PageOf(catNow);
    EXPECT_EQ(pageNow->name.rfind("atlas", 0), 0u) << pageNow->name;
    EXPECT_EQ(catNow.uv, cat.uv);
    EXPECT_EQ(pageNow->width, PageOf(cat)->width);
    EXPECT_TRUE(pageNow->drawnOnly);
    EXPECT_TRUE(pageNow->pixelsLetGo());
    const std::optional<engine::Bitmap> read = pageNow->ReadAgain();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->rgba, iconPixels);
    const std::optional<engine::Bitmap> skin = PageOf(UISkin::Get("button"))->ReadAgain();
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->width, PageOf(button)->width);

    // Once its file is gone, a kept page is no longer taken as it is: the next engine paints anew.
    cache_file::DropAll();
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>();
    const auto painted = PageOf(ImageData::Get("Etc.gift"));
    EXPECT_EQ(painted->name.rfind("icons", 0), 0u) << painted->name;
    EXPECT_EQ(painted->pixels.rgba, iconPixels);
}

// The pages keep their pixels unless the run says they may go, and a run that keeps none has none to
// let go; a catalogue still being painted keeps them until its last picture is in.
TEST_F(AtlasCacheTest, PagesAreDrawnOnlyWhenTheRunSaysSoAndOnlyOncePainted) {
    struct Case {
        bool letGo, keepPixels, paintLater;
    };
    for (const Case c : {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}}) {
        PaintAnew();
        atlas_cache::SetLetPixelsGoOnceDrawn(c.letGo);
        atlas_cache::SetKeepPixels(c.keepPixels);
        atlas_cache::SetPaintLater(c.paintLater);
        const auto page = PageOf(ImageData::Get("Etc.gift"));
        ASSERT_TRUE(page);
        EXPECT_FALSE(page->drawnOnly) << c.letGo << c.keepPixels << c.paintLater;
        EXPECT_FALSE(page->MayLetPixelsGo());
        if (!c.paintLater) continue;
        for (int i = 0; i < 2000 && !page->drawnOnly; ++i) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(page->drawnOnly) << "painted and written";
        EXPECT_TRUE(page->MayLetPixelsGo());
    }
}

// A page whose file went or was damaged after it was written is not read again: told of, nothing.
TEST_F(AtlasCacheTest, APageWhoseFileIsDamagedOrGoneIsNotReadAgainAndSaysSo) {
    atlas_cache::SetLetPixelsGoOnceDrawn(true);
    const auto page = PageOf(ImageData::Get("Etc.gift"));
    const std::vector<std::shared_ptr<engine::PixelTexture>> pages = ImageData::Instance()->atlasPages;
    const auto at = std::find(pages.begin(), pages.end(), page);
    ASSERT_TRUE(page && at != pages.end() && pages.size() > 1);
    for (const auto& each : pages) {
        ASSERT_TRUE(each->MayLetPixelsGo());
        each->LetPixelsGo();
    }
    ASSERT_EQ(AtlasFiles().size(), 1u);
    const fs::path file = AtlasFiles().front();
    {
        // A byte in the middle of this page: the pages after it are as written.
        const size_t pageBytes = static_cast<size_t>(page->width) * page->height * 4;
        const size_t after = static_cast<size_t>(pages.end() - at);
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(fs::file_size(file) - after * pageBytes + pageBytes / 2));
        f.put('\x7f');
    }
    LogCapture logs;
    for (const auto& each : pages)
        if (each != page) EXPECT_TRUE(each->ReadAgain()) << each->name << ": each page has its own checksum";
    EXPECT_FALSE(page->ReadAgain());
    EXPECT_EQ(logs.Count(LogLevel::Error, "cannot be read again"), 1);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "is damaged"), 1);
    EXPECT_FALSE(fs::exists(file));  // a damaged cache file is removed
    EXPECT_FALSE(pages.front()->ReadAgain());
    EXPECT_EQ(logs.Count(LogLevel::Error, "the file is gone"), 1);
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
