#pragma once
// The server notices: a text notice and a picture banner, each one record in the realtime database.
// They are fetched when the offline income's window closes (once the tutorials are done) and shown
// when new, or at most once every two hours; each kind can be hidden for the rest of the day. The
// settings window opens both at any time.
//
// The banner picture is downloaded once per banner version and kept in <data>/notice_image.dat. It
// must be a PNG (banners are published as PNG; a JPEG or anything else is refused with a logged
// error), at most MaxBannerBytes long and at most MaxBannerSide pixels on a side, both checked before
// anything is decoded. The cache file is written whole through a temporary file and a rename, and the
// version key is stored only after it, so a cache never claims a version it does not hold.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "foundation/port.h"
#include "foundation/singleton.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"
#include "records/server_records.h"

// The shop window, which a banner's "OnGotoShop" opens. The shop's window installs it; until then the
// banner's shop button stays hidden.
struct NoticeShop {
    virtual ~NoticeShop() = default;
    virtual bool CanOpenShop() = 0;
    virtual bool IsShopPopupOpen() = 0;
    virtual void OpenShopPopup() = 0;
};

struct NullNoticeShop final : NoticeShop {
    bool CanOpenShop() override { return false; }
    bool IsShopPopupOpen() override { return false; }
    void OpenShopPopup() override {}
};

using NoticeShopPort = Port<NoticeShop, NullNoticeShop>;

// The text in the game's current language, else English; "" without a record.
std::string NoticeText(const std::optional<NoticeTextData>& data);
// "Show" says on or true, in any letter case.
bool IsShow(const NoticeImageData& data);
// The field named after the current language followed by `postfix`, else English's.
std::string GetMemberByName(const NoticeImageData& data, const std::string& postfix);
inline std::string ImageURL(const NoticeImageData& data) {
    return GetMemberByName(data, "");
}
inline std::string HyperLinkURL(const NoticeImageData& data) {
    return GetMemberByName(data, "LinkAndroid");
}
// The banner's width as a share of the screen's: 0.8 when unset or unreadable, at most 1.
float BannerRatio(const NoticeImageData& data);
// An absolute http or https address (the only links a banner may open).
bool IsWebLink(const std::string& url);

class NoticeManager : public Singleton<NoticeManager> {
public:
    static constexpr int ONE_HOUR_SEC = 3600;
    static constexpr double ShowIntervalSeconds = 7200;
    static constexpr size_t MaxBannerBytes = 4u << 20;
    static constexpr int MaxBannerSide = 4096;

    std::optional<NoticeTextData> textData;
    std::optional<NoticeImageData> imageData;
    // The decoded banner of `imageData` (none until a download or the cache gave one).
    engine::Sprite spriteData;
    bool isDevMode = false;
    bool isNewText = false;
    bool isNewImage = false;

    void RefreshNoticeData();
    void RefreshNoticeText(bool forceShow);
    void RefreshNoticeImage(bool forceShow);
    void TryShowNoticeText(bool forceShow);
    void TryShowNoticeImage(bool forceShow);
    void ShowNoticeImagePopup();
    static bool CheckNoticeTextShowTime();
    static bool CheckNoticeImageShowTime();
    static bool CheckNoticeTextChanged(const NoticeTextData& data);
    static bool CheckNoticeImageVersion(const NoticeImageData& data);

    static std::string NoticeImagePath();
    static bool IsNoticeImageDataExists();
    // The banner of encoded bytes; none (logged) for anything that is not a PNG within the limits.
    static std::optional<engine::Sprite> CreateSpriteFromBytes(const std::string& data);
    // Downloads the banner of `imageData`, keeps it in the cache and runs `onEnd`; a failed download
    // or an unreadable picture ends without calling back.
    void DownloadImage(std::function<void()> onEnd);
    // The settings window's notice button: the text window, then the banner window over it.
    void ShowFromSettings();

private:
    static bool CheckShowTime(const std::string& doNotShowKey, const std::string& lastCheckKey,
                              const char* what);
};
