#include "quests/notice_manager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "foundation/enums.h"
#include "foundation/game_enums.h"
#include "foundation/locale.h"
#include "foundation/prefs_keys.h"
#include "platform/app/application.h"
#include "platform/core/clock.h"
#include "platform/core/date_text.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "platform/net/web_request.h"
#include "platform/render/png_io.h"
#include "platform/storage/player_prefs.h"
#include "player/db_manager.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "quests/notice_popup.h"

using engine::Log;
using engine::PlayerPrefs;
using engine::Ref;

namespace {

bool IsBlank(const std::string& s) {
    return s.find_first_not_of(" \t\r\n") == std::string::npos;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::optional<long long> WholeNumber(const std::string& text) {
    const size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos) return std::nullopt;
    const size_t e = text.find_last_not_of(" \t");
    const std::string t = text.substr(b, e - b + 1);
    size_t used = 0;
    try {
        const long long v = std::stoll(t, &used);
        if (used != t.size()) return std::nullopt;
        return v;
    } catch (...) {
        return std::nullopt;
    }
}

const std::string* TextField(const NoticeTextData& d, const std::string& name) {
    if (name == "ChineseTraditional") return &d.ChineseTraditional;
    if (name == "ChineseSimplified") return &d.ChineseSimplified;
    if (name == "English") return &d.English;
    if (name == "Japanese") return &d.Japanese;
    if (name == "Korean") return &d.Korean;
    return nullptr;
}

const std::string* ImageField(const NoticeImageData& d, const std::string& name) {
    const std::pair<const char*, const std::string*> fields[] = {
        {"ChineseTraditional", &d.ChineseTraditional},
        {"ChineseSimplified", &d.ChineseSimplified},
        {"English", &d.English},
        {"Japanese", &d.Japanese},
        {"Korean", &d.Korean},
        {"ChineseTraditionalLinkAndroid", &d.ChineseTraditionalLinkAndroid},
        {"ChineseSimplifiedLinkAndroid", &d.ChineseSimplifiedLinkAndroid},
        {"EnglishLinkAndroid", &d.EnglishLinkAndroid},
        {"JapaneseLinkAndroid", &d.JapaneseLinkAndroid},
        {"KoreanLinkAndroid", &d.KoreanLinkAndroid},
        {"ChineseTraditionalLinkIOS", &d.ChineseTraditionalLinkIOS},
        {"ChineseSimplifiedLinkIOS", &d.ChineseSimplifiedLinkIOS},
        {"EnglishLinkIOS", &d.EnglishLinkIOS},
        {"JapaneseLinkIOS", &d.JapaneseLinkIOS},
        {"KoreanLinkIOS", &d.KoreanLinkIOS},
    };
    for (const auto& [n, f] : fields)
        if (name == n) return f;
    return nullptr;
}

std::string LanguageName() {
    return Enums::Name(Locale::currentLanguage());
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return std::nullopt;
    // The cache holds at most what a download may bring.
    std::string bytes;
    bytes.resize(NoticeManager::MaxBannerBytes + 1);
    f.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(f.gcount()));
    if (bytes.size() > NoticeManager::MaxBannerBytes) return std::nullopt;
    return bytes;
}

bool WriteFileWhole(const std::string& path, const std::string& bytes) {
    const std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) return false;
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!f.flush()) {
            f.close();
            std::remove(tmp.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::string NoticeText(const std::optional<NoticeTextData>& data) {
    if (!data) return "";
    if (const std::string* field = TextField(*data, LanguageName())) return *field;
    return data->English;
}

bool IsShow(const NoticeImageData& data) {
    const std::string show = Lower(data.Show);
    return show == "on" || show == "true";
}

std::string GetMemberByName(const NoticeImageData& data, const std::string& postfix) {
    const std::string* field = ImageField(data, LanguageName() + postfix);
    if (!field) field = ImageField(data, "English" + postfix);
    return field ? *field : std::string();
}

float BannerRatio(const NoticeImageData& data) {
    const float r = data.ScreenWidthRatio;
    if (!std::isfinite(r) || r <= 0) return 0.8f;
    return std::min(r, 1.0f);
}

bool IsWebLink(const std::string& url) {
    const std::string lower = Lower(url);
    for (const char* scheme : {"https://", "http://"}) {
        const size_t n = std::char_traits<char>::length(scheme);
        if (lower.compare(0, n, scheme) == 0) {
            // A host must follow, and nothing that breaks the address.
            if (url.size() <= n || url[n] == '/') return false;
            return std::none_of(url.begin(), url.end(),
                                [](unsigned char c) { return c <= ' ' || c == 0x7f || c == '\\'; });
        }
    }
    return false;
}

// ---- when to show ------------------------------------------------------------------------------

bool NoticeManager::CheckShowTime(const std::string& doNotShowKey, const std::string& lastCheckKey,
                                  const char* what) {
    const engine::DateTime now = engine::DeviceClock::Now();
    if (PlayerPrefs::HasKey(doNotShowKey)) {
        const auto day = engine::ParseDateTime(PlayerPrefs::GetString(doNotShowKey));
        if (day && day->Year() == now.Year() && day->Month() == now.Month() && day->Day() == now.Day()) {
            Log::Warning(std::string("!!!") + what + ": do not show today anymore");
            return false;
        }
    }
    const auto last = PlayerPrefs::HasKey(lastCheckKey)
                          ? engine::ParseDateTime(PlayerPrefs::GetString(lastCheckKey))
                          : std::optional<engine::DateTime>();
    if (last) {
        if ((now - *last).TotalSeconds() > ShowIntervalSeconds) {
            Log::Warning(std::string(what) + " 2 hour passed");
            return true;
        }
        Log::Warning(std::string(what) + " do not show too often, or data is empty");
        return false;
    }
    PlayerPrefs::SetString(lastCheckKey,
                           engine::FormatDateTime(engine::DateTime::FromParts(1999, 9, 9, 0, 0, 0)));
    if (lastCheckKey == PrefsKeys::LAST_NOTICE_CHECK_DATE_IMAGE)
        Log::Warning(std::string(what) + " first time play");
    return true;
}

bool NoticeManager::CheckNoticeTextShowTime() {
    return CheckShowTime(PrefsKeys::DO_NOT_SHOW_DATE_TEXT, PrefsKeys::LAST_NOTICE_CHECK_DATE_TEXT,
                         "CheckNoticeTextShowTime");
}

bool NoticeManager::CheckNoticeImageShowTime() {
    return CheckShowTime(PrefsKeys::DO_NOT_SHOW_DATE_IMAGE, PrefsKeys::LAST_NOTICE_CHECK_DATE_IMAGE,
                         "CheckNoticeImageShowTime");
}

bool NoticeManager::CheckNoticeTextChanged(const NoticeTextData& data) {
    const std::string text = NoticeText(data);
    return PlayerPrefs::GetString(PrefsKeys::NOTICE_TEXT) != text && !text.empty() &&
           PlayerPrefs::HasKey(PrefsKeys::LAST_NOTICE_CHECK_DATE_TEXT);
}

bool NoticeManager::CheckNoticeImageVersion(const NoticeImageData& data) {
    const std::optional<long long> version = WholeNumber(data.Version);
    if (!version) return false;
    const long long cached = WholeNumber(PlayerPrefs::GetString(PrefsKeys::NOTICE_IMAGE_VERSION)).value_or(0);
    return cached < *version;
}

// ---- fetching and showing -------------------------------------------------------------------------

void NoticeManager::RefreshNoticeData() {
    if (!Progress::IsTutorialCompleteAll()) return;
    RefreshNoticeText(false);
    RefreshNoticeImage(false);
}

void NoticeManager::RefreshNoticeText(bool forceShow) {
    DBManager* db = DBManager::Instance();
    if (!db) return;
    Ref<NoticeManager> self(this);
    db->GetNoticeTextInfo([self, forceShow] {
        DBManager* db = DBManager::Instance();
        if (!self || !db || !db->noticeTextData) return;
        self->textData = db->noticeTextData;
        self->isNewText = CheckNoticeTextChanged(*self->textData);
        engine::MainThreadQueue::Post([self, forceShow] {
            if (self) self->TryShowNoticeText(forceShow);
        });
    });
}

void NoticeManager::RefreshNoticeImage(bool forceShow) {
    DBManager* db = DBManager::Instance();
    if (!db) return;
    Ref<NoticeManager> self(this);
    db->GetNoticeImageInfo([self, forceShow](bool ok) {
        DBManager* db = DBManager::Instance();
        // A failed read shows nothing: the banner shown would be an old one.
        if (!self || !db || !ok || !db->noticeImageData) return;
        if (!self->imageData || self->imageData->Version != db->noticeImageData->Version ||
            ImageURL(*self->imageData) != ImageURL(*db->noticeImageData))
            self->spriteData = {};
        self->imageData = db->noticeImageData;
        self->isNewImage = CheckNoticeImageVersion(*self->imageData);
        engine::MainThreadQueue::Post([self, forceShow] {
            if (self) self->TryShowNoticeImage(forceShow);
        });
    });
}

void NoticeManager::TryShowNoticeText(bool forceShow) {
    if (!forceShow) {
        if (!textData) {
            Log::Warning("no text data!");
            return;
        }
        if (IsBlank(NoticeText(textData))) return;
        if (!isNewText && !CheckNoticeTextShowTime()) return;
    }
    NoticePopup::ShowNoticeTextPopup();
}

void NoticeManager::TryShowNoticeImage(bool forceShow) {
    if (!imageData) return;
    if (!forceShow) {
        if (!IsShow(*imageData)) return;
        if (!isNewImage && !CheckNoticeImageShowTime()) return;
    }
    ShowNoticeImagePopup();
}

void NoticeManager::ShowNoticeImagePopup() {
    if (!imageData) return;
    if (!isNewImage && IsNoticeImageDataExists()) {
        if (std::optional<std::string> bytes = ReadFile(NoticeImagePath())) {
            if (std::optional<engine::Sprite> sprite = CreateSpriteFromBytes(*bytes)) spriteData = *sprite;
        } else {
            Log::Error("NoticeManager: the banner cache cannot be read: " + NoticeImagePath());
        }
        NoticePopup::ShowNoticeImagePopup(false);
        return;
    }
    if (ImageURL(*imageData).empty()) {
        Log::Warning("no imageData.ImageURL, can't download");
        return;
    }
    DownloadImage([] { NoticePopup::ShowNoticeImagePopup(false); });
}

void NoticeManager::ShowFromSettings() {
    NoticePopup::ShowNoticeTextPopup();
    NoticePopup::ShowNoticeImagePopup(true);
}

// ---- the banner picture ---------------------------------------------------------------------------

std::string NoticeManager::NoticeImagePath() {
    return engine::Application::persistentDataPath() + "/notice_image.dat";
}

bool NoticeManager::IsNoticeImageDataExists() {
    std::error_code ec;
    return PlayerPrefs::HasKey(PrefsKeys::NOTICE_IMAGE_VERSION) &&
           std::filesystem::exists(NoticeImagePath(), ec);
}

std::optional<engine::Sprite> NoticeManager::CreateSpriteFromBytes(const std::string& data) {
    if (data.size() > MaxBannerBytes) {
        Log::Error("NoticeManager: the banner is larger than " + std::to_string(MaxBannerBytes) + " bytes");
        return std::nullopt;
    }
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (data.size() < 8 || !std::equal(kPng, kPng + 8, reinterpret_cast<const unsigned char*>(data.data()))) {
        Log::Error("NoticeManager: the banner is not a PNG picture");
        return std::nullopt;
    }
    std::optional<engine::PixelImage> image =
        engine::DecodePng(std::vector<uint8_t>(data.begin(), data.end()), MaxBannerSide);
    if (!image) return std::nullopt;
    auto texture = engine::PixelTexture::Create(image->width, image->height, "NoticeBanner");
    // The decoded rows run from the top; the texture's from the bottom.
    const size_t row = static_cast<size_t>(image->width) * 4;
    for (int y = 0; y < image->height; ++y)
        std::copy_n(
            image->rgba.begin() + static_cast<std::ptrdiff_t>(y * row), row,
            texture->pixels.rgba.begin() + static_cast<std::ptrdiff_t>((image->height - 1 - y) * row));
    engine::Sprite sprite;
    sprite.name = "NoticeBanner";
    sprite.size = {static_cast<float>(image->width), static_cast<float>(image->height)};
    sprite.texture = texture;
    return sprite;
}

void NoticeManager::DownloadImage(std::function<void()> onEnd) {
    if (!imageData) return;
    const std::string url = ImageURL(*imageData);
    if (url.empty()) return;
    if (!IsWebLink(url)) {
        Log::Error("NoticeManager: the banner address is not a web address: " + url);
        return;
    }
    engine::WebRequestOptions options;
    options.maxBodyBytes = MaxBannerBytes;
    const std::string version = imageData->Version;
    Ref<NoticeManager> self(this);
    engine::WebRequest::Get(url, options, [self, onEnd, version, url](const engine::WebResponse& response) {
        if (!self) return;
        if (response.isError) {
            Log::Error("NoticeManager: the banner could not be downloaded from " + url + ": " +
                       response.error);
            return;
        }
        std::optional<engine::Sprite> sprite = CreateSpriteFromBytes(response.body);
        if (!sprite) return;
        self->spriteData = *sprite;
        // The file first, then the version that names it.
        if (WriteFileWhole(NoticeImagePath(), response.body))
            PlayerPrefs::SetString(PrefsKeys::NOTICE_IMAGE_VERSION, version);
        else
            Log::Error("NoticeManager: the banner cache cannot be written: " + NoticeImagePath());
        if (onEnd) onEnd();
    });
}
