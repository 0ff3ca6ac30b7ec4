// The notices' rules: when a notice is new, the two-hour rule and the day it is hidden, the banner's
// link, ratio and picture limits.
#include "quests/notice_manager.h"

#include <gtest/gtest.h>

#include <zlib.h>
#include <cstring>
#include <fstream>

#include "foundation/locale.h"
#include "foundation/prefs_keys.h"
#include "platform/core/clock.h"
#include "platform/core/date_text.h"
#include "platform/core/log.h"
#include "platform/render/png_io.h"
#include "platform/storage/player_prefs.h"
#include "testing/test_support.h"

using engine::DateTime;
using engine::PlayerPrefs;

namespace {

class NoticeRulesTest : public engine::testing::EngineTest {
protected:
    NoticeRulesTest() {
        engine::DeviceClock::SetUtcOffsetMinutes(0);
        At(2026, 3, 10, 12, 0);
    }
    static void At(int y, int mo, int d, int h, int mi) {
        engine::DeviceClock::SetUtcNow(
            DateTime::FromParts(y, mo, d, h, mi, 0).WithKind(engine::DateTimeKind::Utc));
    }
    // The text window closing now, as the notice window writes it.
    static void Seen() {
        PlayerPrefs::SetString(PrefsKeys::LAST_NOTICE_CHECK_DATE_TEXT,
                               engine::FormatDateTime(engine::DeviceClock::Now()));
    }
};

TEST_F(NoticeRulesTest, TheFirstCheckOnADeviceShowsAndStoresTheLongAgoDate) {
    EXPECT_TRUE(NoticeManager::CheckNoticeTextShowTime());
    const auto stored = engine::ParseDateTime(PlayerPrefs::GetString(PrefsKeys::LAST_NOTICE_CHECK_DATE_TEXT));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Year(), 1999);
    EXPECT_EQ(stored->Month(), 9);
    EXPECT_EQ(stored->Day(), 9);
    // Before any check a text never counts as new.
    PlayerPrefs::DeleteKey(PrefsKeys::LAST_NOTICE_CHECK_DATE_TEXT);
    EXPECT_FALSE(NoticeManager::CheckNoticeTextChanged(NoticeTextData{"", "", "hello", "", ""}));
}

TEST_F(NoticeRulesTest, ASeenNoticeComesBackOnlyAfterTwoHours) {
    Seen();
    At(2026, 3, 10, 13, 0);
    EXPECT_FALSE(NoticeManager::CheckNoticeTextShowTime());
    At(2026, 3, 10, 14, 0);
    EXPECT_FALSE(NoticeManager::CheckNoticeTextShowTime()) << "exactly two hours is not more than two";
    At(2026, 3, 10, 14, 1);
    EXPECT_TRUE(NoticeManager::CheckNoticeTextShowTime());
}

TEST_F(NoticeRulesTest, HiddenForTheDayAt23HoursMeansNothingAtHalfPastMidnightAndTheNoticeAtOneOOne) {
    At(2026, 3, 10, 23, 0);
    PlayerPrefs::SetString(PrefsKeys::DO_NOT_SHOW_DATE_TEXT,
                           engine::FormatDateTime(engine::DeviceClock::Now()));
    Seen();
    EXPECT_FALSE(NoticeManager::CheckNoticeTextShowTime());
    At(2026, 3, 11, 0, 30);
    EXPECT_FALSE(NoticeManager::CheckNoticeTextShowTime()) << "a new day, but only 1.5 hours";
    At(2026, 3, 11, 1, 1);
    EXPECT_TRUE(NoticeManager::CheckNoticeTextShowTime());
}

TEST_F(NoticeRulesTest, AChangedTextIsNewAndTheBannerIsNewWhenItsVersionRises) {
    Seen();
    PlayerPrefs::SetString(PrefsKeys::NOTICE_TEXT, "old words");
    Locale::SetLocale(SystemLanguage::English);
    EXPECT_TRUE(NoticeManager::CheckNoticeTextChanged(NoticeTextData{"", "", "new words", "", ""}));
    EXPECT_FALSE(NoticeManager::CheckNoticeTextChanged(NoticeTextData{"", "", "old words", "", ""}));
    EXPECT_FALSE(NoticeManager::CheckNoticeTextChanged(NoticeTextData{"", "", "", "", ""}));

    NoticeImageData banner;
    struct Case {
        const char* stored;
        const char* version;
        bool isNew;
    };
    const Case cases[] = {{nullptr, "1", true}, {"2", "3", true}, {"3", "3", false}, {"4", "3", false},
                          {"junk", "1", true},  {"1", "", false}, {"1", " ", false}, {"1", "2.5", false}};
    for (const Case& c : cases) {
        if (c.stored)
            PlayerPrefs::SetString(PrefsKeys::NOTICE_IMAGE_VERSION, c.stored);
        else
            PlayerPrefs::DeleteKey(PrefsKeys::NOTICE_IMAGE_VERSION);
        banner.Version = c.version;
        EXPECT_EQ(NoticeManager::CheckNoticeImageVersion(banner), c.isNew) << c.stored << " -> " << c.version;
    }
}

TEST(NoticeRecords, TheLanguageFieldElseEnglishShowInAnyCaseAndTheRatioDefaultAndClamp) {
    engine::Engine engine;
    Locale::SetLocale(SystemLanguage::Korean);
    EXPECT_EQ(NoticeText(NoticeTextData{"", "", "hello", "", "annyeong"}), "annyeong");
    Locale::SetLocale(SystemLanguage::German);
    EXPECT_EQ(NoticeText(NoticeTextData{"", "", "hello", "", "annyeong"}), "hello");
    EXPECT_EQ(NoticeText(std::nullopt), "");
    NoticeImageData banner;
    banner.English = "https://example.org/en.png";
    banner.EnglishLinkAndroid = "https://example.org/en";
    EXPECT_EQ(ImageURL(banner), "https://example.org/en.png");
    EXPECT_EQ(HyperLinkURL(banner), "https://example.org/en");
    for (const char* on : {"on", "ON", "True", "true"}) {
        banner.Show = on;
        EXPECT_TRUE(IsShow(banner)) << on;
    }
    for (const char* off : {"off", "", "yes", "1"}) {
        banner.Show = off;
        EXPECT_FALSE(IsShow(banner)) << off;
    }
    const std::pair<float, float> ratios[] = {
        {0.8f, 0.8f}, {0, 0.8f}, {-1, 0.8f}, {1.5f, 1.0f}, {0.5f, 0.5f}};
    for (auto [given, used] : ratios) {
        banner.ScreenWidthRatio = given;
        EXPECT_FLOAT_EQ(BannerRatio(banner), used) << given;
    }
}

TEST(NoticeRecords, OnlyAbsoluteWebLinksAreOpened) {
    for (const char* good :
         {"https://velmora.example/spring", "http://example.org", "HTTPS://EXAMPLE.ORG/a?b=c"})
        EXPECT_TRUE(IsWebLink(good)) << good;
    for (const char* bad : {"", "javascript:alert(1)", "file:///etc/passwd", "intent://shop#Intent;end",
                            "market://details?id=x", "https://", "https:///path", "//example.org",
                            "https://exa mple.org", "ftp://example.org", "example.org"})
        EXPECT_FALSE(IsWebLink(bad)) << bad;
}

std::string Chunk(const char* kind, const std::string& data) {
    std::string out(4, '\0');
    const uint32_t n = static_cast<uint32_t>(data.size());
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((n >> (24 - 8 * i)) & 0xff);
    const std::string body = std::string(kind) + data;
    out += body;
    const uint32_t crc =
        static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size()));
    for (int i = 0; i < 4; ++i) out += static_cast<char>((crc >> (24 - 8 * i)) & 0xff);
    return out;
}

// A PNG whose header claims `w` x `h` pixels, with one tiny row of data.
std::string PngClaiming(uint32_t w, uint32_t h) {
    std::string ihdr;
    for (uint32_t v : {w, h})
        for (int i = 0; i < 4; ++i) ihdr += static_cast<char>((v >> (24 - 8 * i)) & 0xff);
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    const std::string row(5, '\0');
    uLongf size = compressBound(row.size());
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(row.data()),
             row.size());
    packed.resize(size);
    return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) + Chunk("IDAT", packed) +
           Chunk("IEND", "");
}

TEST(NoticeBanner, APictureOfHugeOrEmptyDimensionsIsRefusedFromItsHeaderWithoutACrash) {
    engine::Engine engine;
    engine::LogCapture log;
    EXPECT_FALSE(NoticeManager::CreateSpriteFromBytes(PngClaiming(60000, 60000)));
    EXPECT_GE(log.Count(engine::LogLevel::Error, "is refused"), 1);
    EXPECT_FALSE(NoticeManager::CreateSpriteFromBytes(PngClaiming(4097, 16)));
    EXPECT_FALSE(NoticeManager::CreateSpriteFromBytes(PngClaiming(0, 16)));
    // Not a PNG at all, a JPEG's start, and a body over the limit.
    EXPECT_FALSE(NoticeManager::CreateSpriteFromBytes("hello"));
    EXPECT_FALSE(
        NoticeManager::CreateSpriteFromBytes(std::string("\xff\xd8\xff\xe0", 4) + std::string(100, 'j')));
    EXPECT_FALSE(NoticeManager::CreateSpriteFromBytes(std::string(NoticeManager::MaxBannerBytes + 1, 'x')));
}

TEST(NoticeBanner, TheProjectsExampleBannerDecodesToItsSize) {
    std::ifstream in(engine::testing::ShippedContentDir() + "/server/notice_banner.png", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    engine::Engine engine;
    std::optional<engine::Sprite> sprite = NoticeManager::CreateSpriteFromBytes(bytes);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->size, glm::vec2(1024, 512));
    ASSERT_TRUE(sprite->texture);
    EXPECT_EQ(sprite->texture->width, 1024);
}

}  // namespace
