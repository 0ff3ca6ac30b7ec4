#include "platform/services/sharing.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "testing/test_support.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using SharingTest = engine::testing::EngineTest;

// Reads in binary so that bytes compare exactly; a file that cannot be opened gives an empty
// string.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(SharingTest, ASharedFileLandsInTheOutboxWithItsTargetAndTexts) {
    const fs::path file = fs::path(engine::testing::TestDataDir()) / "shot.png";
    std::ofstream(file) << "png bytes";
    EXPECT_TRUE(NativeShare()
                    .AddFile(file.string())
                    .SetSubject("Title")
                    .SetText("#cats")
                    .SetTarget("com.example.app")
                    .Share());
    const fs::path outbox = NativeShare::OutboxFolder();
    EXPECT_EQ(ReadAll(outbox / "shot.png"), "png bytes");
    const std::string log = ReadAll(outbox / "shares.jsonl");
    // The log is compact JSON, so the pattern has no space after the colon.
    EXPECT_NE(log.find("\"target\":\"com.example.app\""), std::string::npos);
    EXPECT_NE(log.find("\"text\":\"#cats\""), std::string::npos);

    EXPECT_FALSE(
        NativeShare().AddFile((fs::path(engine::testing::TestDataDir()) / "none.png").string()).Share());
}

TEST_F(SharingTest, TheGallerySavesOnlyWithPermissionAndPlainNames) {
    const std::vector<uint8_t> bytes{1, 2, 3};
    EXPECT_EQ(NativeGallery::CheckPermission(), NativeGallery::Permission::ShouldAsk);
    EXPECT_FALSE(NativeGallery::SaveImageToGallery(bytes, "Album", "a.png")) << "not asked yet";
    EXPECT_EQ(NativeGallery::RequestPermission(), NativeGallery::Permission::Granted);
    EXPECT_TRUE(NativeGallery::SaveImageToGallery(bytes, "Album", "a.png"));
    // The octal escapes spell the same bytes 1, 2 and 3.
    EXPECT_EQ(ReadAll(fs::path(NativeGallery::PicturesFolder()) / "Album" / "a.png"), std::string("\1\2\3"));
    // A parent step, an empty name, a bare ".." and a subfolder: each would leave the album or
    // name no file.
    for (const char* bad : {"../escape.png", "", "..", "sub/dir.png"})
        EXPECT_FALSE(NativeGallery::SaveImageToGallery(bytes, "Album", bad)) << bad;
    EXPECT_FALSE(NativeGallery::SaveImageToGallery(bytes, "..", "b.png"));

    // Setting the answer also withdraws the grant from above, and the new request then yields
    // Denied.
    NativeGallery::SetPermissionAnswer(NativeGallery::Permission::Denied);
    EXPECT_EQ(NativeGallery::RequestPermission(), NativeGallery::Permission::Denied);
    EXPECT_FALSE(NativeGallery::SaveImageToGallery(bytes, "Album", "c.png"));
    EXPECT_FALSE(fs::exists(fs::path(NativeGallery::PicturesFolder()) / "Album" / "c.png"));
}

}  // namespace
