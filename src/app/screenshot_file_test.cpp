/*
 * Checks the refusal rules against real files, folders and links in a work folder made for the
 * tests. An empty answer means the picture may be written; otherwise the tests look for some
 * reason, or for a telling part of its text. No picture is ever saved: the files in place are
 * written by the tests themselves.
 */
#include "screenshot_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testing/test_support.h"

namespace fs = std::filesystem;
using velmora_host::ScreenshotRefusal;

namespace {

// Each test gets a data folder and a sibling "shots" folder, so a path can be tried on either side
// of the border.
class ScreenshotFile : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::path(engine::testing::TestDataDir()) / "work";
        data_ = root_ / "data";
        fs::create_directories(data_);
        fs::create_directories(root_ / "shots");
    }
    void Write(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Leaves out the third argument, so the stricter Writing check applies, which also wants the
    // folder to exist.
    std::string Refusal(const fs::path& path) { return ScreenshotRefusal(path.string(), data_.string()); }
    fs::path root_, data_;
};

// The eight signature bytes are what the check reads; the text after them shows that the rest of
// the file does not matter.
const std::string kPngStart = std::string("\x89PNG\r\n\x1a\n", 8) + "rest of a picture";

}  // namespace

TEST_F(ScreenshotFile, ANewPngInAnExistingFolderMayBeWritten) {
    EXPECT_EQ(Refusal(root_ / "shots" / "a.png"), "");
    EXPECT_EQ(Refusal(root_ / "shots" / "A.PNG"), "");
    // An earlier picture is replaced.
    Write(root_ / "shots" / "old.png", kPngStart);
    EXPECT_EQ(Refusal(root_ / "shots" / "old.png"), "");
}

TEST_F(ScreenshotFile, OnlyPngNamesAreWritten) {
    // With its trailing slash, "shot.png/" has an empty file name and so no extension.
    for (const char* name : {"shot.jpg", "shot", "prefs.db", "shot.png.txt", "shot.png/"})
        EXPECT_NE(Refusal(root_ / "shots" / name), "") << name;
}

TEST_F(ScreenshotFile, AFileThatIsNoPictureIsLeftAlone) {
    Write(root_ / "shots" / "notes.png", "SQLite format 3\0 not a picture");
    EXPECT_NE(Refusal(root_ / "shots" / "notes.png").find("not a PNG"), std::string::npos);
    Write(root_ / "shots" / "empty.png", "");
    // Refused because eight bytes cannot be read, not because they differ.
    EXPECT_NE(Refusal(root_ / "shots" / "empty.png"), "");
    // A folder may carry a .png name too; it is refused as not being a regular file.
    fs::create_directories(root_ / "shots" / "folder.png");
    EXPECT_NE(Refusal(root_ / "shots" / "folder.png"), "");
}

TEST_F(ScreenshotFile, NothingIsWrittenIntoTheDataFolder) {
    Write(data_ / "prefs.db", "SQLite format 3");
    EXPECT_NE(Refusal(data_ / "prefs.png"), "");
    fs::create_directories(data_ / "cache");
    EXPECT_NE(Refusal(data_ / "cache" / "a.png"), "");
    // However the path is spelt: through "..", or a link that leads into it.
    EXPECT_NE(Refusal(root_ / "shots" / ".." / "data" / "a.png"), "");
    fs::create_directory_symlink(data_, root_ / "link");
    EXPECT_NE(Refusal(root_ / "link" / "a.png"), "");
    // The link's own name and place would pass; only its target, the save in the data folder, gets
    // it refused.
    fs::create_symlink(data_ / "prefs.db", root_ / "shots" / "save.png");
    EXPECT_NE(Refusal(root_ / "shots" / "save.png"), "");
    // A folder whose name only starts like the data folder's is another folder.
    fs::create_directories(root_ / "data2");
    EXPECT_EQ(Refusal(root_ / "data2" / "a.png"), "");
}

TEST_F(ScreenshotFile, AMissingFolderIsSaid) {
    const std::string why = Refusal(root_ / "nowhere" / "a.png");
    EXPECT_NE(why.find("does not exist"), std::string::npos) << why;
    // Before the run only the name is checked: the folder is looked for when the picture is written.
    EXPECT_EQ(ScreenshotRefusal((root_ / "nowhere" / "a.png").string(), data_.string(),
                                velmora_host::ScreenshotCheck::Before),
              "");
    // The early check skips only the missing folder; the data folder stays closed at both times.
    EXPECT_NE(
        ScreenshotRefusal((data_ / "a.png").string(), data_.string(), velmora_host::ScreenshotCheck::Before),
        "");
}
