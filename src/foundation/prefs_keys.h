#pragma once
// The names of the small values features keep in the stored preferences (outside the save record,
// which the same store holds under "savedata"), and typed accessors of the store.
#include <string>

class PrefsKeys {
public:
    inline static const std::string LANGUAGE = "language";
    inline static const std::string BGM_ON = "bgmOn";
    inline static const std::string SFX_ON = "sfxOn";
    inline static const std::string CHANGED_NICKNAME = "changedNickname";
    inline static const std::string LAST_NOTICE_CHECK_DATE_TEXT = "lastNoticeCheckDate";
    inline static const std::string LAST_NOTICE_CHECK_DATE_IMAGE = "lastNoticeCheckDateImage";
    inline static const std::string DO_NOT_SHOW_DATE_TEXT = "doNotShowDate";
    inline static const std::string DO_NOT_SHOW_DATE_IMAGE = "doNotShowDateImage";
    inline static const std::string NOTICE_TEXT = "notice_text";
    inline static const std::string NOTICE_TEXT_VERSION = "notice_text_version";
    inline static const std::string NOTICE_IMAGE_VERSION = "notice_image_version";
    inline static const std::string REVIEW_REQUESTED = "reviewRequested";
    inline static const std::string LAST_ATTEND_DATE = "lastAttendDate";
    inline static const std::string LAST_INTERSTITIAL_WATCHED_TIME = "lastInterstitialWatchedTime";
    inline static const std::string LAST_ONLINE_DATE_DB = "lastOnlineDateDB";
    inline static const std::string AD_WACHED_TODAY = "adWatchedToday";
};

class PrefsHelper {
public:
    // The stored integer (0 when the key is absent) equals `value`.
    static bool Is(const std::string& key, int value);
    // False when the key is absent; otherwise whether (stored integer == 1) equals `value`.
    static bool Is(const std::string& key, bool value);
    static void Set(const std::string& key, int value);
    static void Set(const std::string& key, const std::string& value);
    static void Set(const std::string& key, const char* value) { Set(key, std::string(value ? value : "")); }
    // Stores 1 for true and 0 for false.
    static void Set(const std::string& key, bool value);
    static void Delete(const std::string& key);
};
