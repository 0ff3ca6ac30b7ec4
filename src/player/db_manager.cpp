#include "player/db_manager.h"

#include <cctype>
#include <charconv>

#include "foundation/game_data.h"
#include "foundation/game_data_manager.h"
#include "foundation/utilities.h"
#include "platform/app/application.h"
#include "platform/core/clock.h"
#include "platform/core/date_text.h"
#include "platform/core/log.h"
#include "platform/core/static_state.h"
#include "player/player_ports.h"

namespace {

// The two values belong together: currentLogLevel counts only while logLevelSet is true. A
// separate flag is needed because None is itself a level that can be set, so no level value could
// stand for "not set".
engine::EngineStatic<DBLogLevel> currentLogLevel;
engine::EngineStatic<bool> logLevelSet;

// Narrows the range from b up to, but not including, e from both ends; text of whitespace alone
// ends with b equal to e and gives an empty string. The casts matter because std::isspace is
// undefined for negative values, which a plain char can hold for non-ASCII bytes.
std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

bool IsBlank(const std::string& s) {
    return Trim(s).empty();
}

std::string ChildText(const engine::DataSnapshot& s, const char* child) {
    return s.Child(child).ValueText();
}

engine::RealtimeDatabase& MainDatabase() {
    return engine::RealtimeDatabase::DefaultInstance();
}

}  // namespace

void DBManager::Init(std::function<void()> onComplete) {
    if (!initialized_) {
        initialized_ = true;
        // The development build keeps no offline copy, so published changes show at once.
        if (engine::Application::isDevelopmentBuild()) MainDatabase().SetPersistenceEnabled(false);
    }
    if (onComplete) onComplete();
}

namespace {

// The build is checked first, so a release build returns before it asks the port.
bool UseDevNotices() {
    if (!engine::Application::isDevelopmentBuild()) return false;
    return PlayerFeaturesPort::Get().NoticeDevMode();
}

}  // namespace

std::string DBManager::NoticeTextPath() {
    return UseDevNotices() ? GameData::NoticeTextDevKey : GameData::NoticeTextKey;
}

std::string DBManager::NoticeImagePath() {
    return UseDevNotices() ? GameData::NoticeImageDevKey : GameData::NoticeImageKey;
}

// The level comes from remote configuration through the game data start-up; a level set here
// (tests, developer tools) takes its place.
DBLogLevel DBManager::logLevel() {
    // The cast checks no range. A configured number that matches no handled level ends in the
    // default branch of FilterLogLevel, and the event is not logged.
    return *logLevelSet ? *currentLogLevel : static_cast<DBLogLevel>(GameDataManager::dbLogLevel());
}

void DBManager::SetLogLevel(DBLogLevel level) {
    *currentLogLevel = level;
    *logLevelSet = true;
}

bool DBManager::FilterLogLevel(DBLogEventType e) {
    // The levels are separate lists, not a rising scale: a higher number does not include the
    // lower ones by itself. CouponGift, for example, passes ItemMileageRemove but drops
    // ItemMileageAdd.
    switch (logLevel()) {
        case DBLogLevel::None:
            return false;
        case DBLogLevel::PurchaseOnly:
            return e == DBLogEventType::GemRemove;
        case DBLogLevel::CouponGift:
            return e == DBLogEventType::GiftReceive || e == DBLogEventType::CouponUse ||
                   e == DBLogEventType::ItemMileageRemove || e == DBLogEventType::CostumeMileageRemove ||
                   e == DBLogEventType::GemAdd || e == DBLogEventType::GemRemove;
        case DBLogLevel::All:
            return true;
        default:
            return false;  // the levels remote configuration never sets
    }
}

// Replaces one byte with one underscore, so the length stays the same: "deco.sofa/01" becomes
// "deco_sofa_01". A slash left in would split the segment into two path levels. Bytes from 0x80 up
// pass, which keeps UTF-8 text whole. Different texts can give the same result, such as "a.b" and
// "a/b", so the result alone does not identify its source.
std::string DBManager::SanitizeKey(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '.' || c == '$' || c == '#' || c == '[' || c == ']' || c == '/' || u < 0x20 || u == 0x7f)
            c = '_';
    }
    return out;
}

std::string DBManager::ParamText(const DBLogParam& p) {
    if (const auto* text = std::get_if<std::string>(&p)) return *text;
    if (const auto* whole = std::get_if<int64_t>(&p)) return std::to_string(*whole);
    // Only double is left at this point, so std::get matches the held type. The JSON writer is
    // used because std::to_string would pad 0.5 to "0.500000".
    return engine::json::DumpJson(engine::json::Value(std::get<double>(p)));
}

// The reference is made on first use and kept, so the log URL is asked for once per manager and a
// later change of it does not move the entries.
engine::DatabaseReference DBManager::logDB() {
    if (!logDB_)
        logDB_ =
            engine::RealtimeDatabase::GetInstance(GameData::LogDatabaseURL()).GetReference(GameData::LogKey);
    return *logDB_;
}

void DBManager::LogEvent(DBLogEventType e, std::vector<DBLogParam> paramters) {
    const std::string userId = CloudSaveAccountPort::Get().SignedInUser();
    // A release build drops the event when nobody is signed in; a development build goes on and
    // files it under NoUserSegment.
    if (!engine::Application::isDevelopmentBuild() && IsBlank(userId)) return;
    if (!FilterLogLevel(e)) return;
    // The key below uses paramters.front(), which is undefined on an empty vector, so there has to
    // be at least one parameter from here on.
    if (paramters.empty()) paramters.emplace_back(std::string("dummy"));

    // One clock reading serves both the month and the key. With two readings, an entry written as
    // the month turns could land under one month with a time from the next.
    const engine::DateTime utc = engine::DeviceClock::UtcNow();
    const std::string month = engine::FormatDateTime(utc, "yyyy-MM");
    const std::string user = IsBlank(userId) ? NoUserSegment : SanitizeKey(userId);
    // The time comes first and runs from year to second, so keys sort by time as plain text. The
    // generated part separates entries of the same second. Only the first parameter appears in the
    // key, and it is sanitised because it can be free text.
    const std::string key = engine::FormatDateTime(utc, "yyyy-MM-dd HH:mm:ss") + "-" +
                            FixedCharGenerator::Get() + "-" + Enums::Name(e) + "-" +
                            SanitizeKey(ParamText(paramters.front()));

    // Parameters are named by position and keep their JSON type: the text "gem" and the whole
    // number 10 give {"p0":"gem","p1":10}. The texts are stored as passed in; only the key is
    // sanitised.
    engine::DatabaseJson value = engine::DatabaseJson::object();
    for (size_t i = 0; i < paramters.size(); ++i)
        std::visit([&](const auto& v) { value["p" + std::to_string(i)] = v; }, paramters[i]);

    // The result callback captures nothing, so it does not depend on the manager or the caller
    // still being there when the write ends.
    logDB().Child(month).Child(user).Child(key).SetValueAsync(
        std::move(value), [](const engine::DatabaseWriteResult& r) {
            if (r.IsFaulted) engine::Log::Warning("DBManager: event log write failed: " + r.error);
        });
    if (engine::Application::isDevelopmentBuild())
        engine::Log::Warning("<color=red>LogEvent: " + Enums::Name(e) + "</color>");
}

namespace {

// The child's key is the offer's id, and it also fills in for p when p is missing text or holds
// only whitespace.
EventShopProductInfo OfferFrom(const engine::DataSnapshot& child, EventShopProductInfo::Type type) {
    EventShopProductInfo info;
    info.id = child.Key();
    info.start = ChildText(child, "start");
    info.end = ChildText(child, "end");
    info.p = ChildText(child, "p");
    if (IsBlank(info.p)) info.p = info.id;
    info.type = type;
    return info;
}

// The offers of one event document, listed in their order, logged and handed over.
void ListOffers(const engine::DataSnapshot& snapshot, EventShopProductInfo::Type type,
                const std::string& logLine, std::vector<EventShopProductInfo>& list,
                const std::function<void(const std::vector<EventShopProductInfo>&)>& handOver) {
    // Clearing first makes a repeated read replace the list instead of adding to it. ReadInfo gets
    // here only after a successful read, so a failed one leaves the earlier offers in place.
    list.clear();
    for (const auto& child : snapshot.Children()) {
        list.push_back(OfferFrom(child, type));
        engine::Log::Warning(logLine + list.back().ToString() + "</color>");
    }
    // Called after the loop, so the handler sees the complete list; a document without children
    // hands over an empty one.
    if (handOver) handOver(list);
}

}  // namespace

void DBManager::ReadInfo(const std::string& path, std::atomic<bool> DBManager::*updated,
                         const std::string& what, std::function<void(const engine::DataSnapshot&)> onValue) {
    // The member pointer lets one function serve all three flags. The flag goes up before onValue
    // runs, so a handler that asks IsReadyToOpenShop already finds this document counted. The
    // callback keeps `this`, so the manager has to outlive the read.
    MainDatabase().GetReference(path).GetValueAsync(
        [this, updated, what, onValue = std::move(onValue)](const engine::DatabaseReadResult& r) {
            // Answered, even when it failed: the shop opens on what it has.
            this->*updated = true;
            if (r.IsFaulted) {
                engine::Log::Error("DBManager: can't get " + what);
                return;
            }
            onValue(r.snapshot);
        });
}

void DBManager::GetEventCostumeInfo() {
    ReadInfo(GameData::EventCostumeKey, &DBManager::eventCostumeInfoUpdated, "CostumeInfo",
             [this](const engine::DataSnapshot& snapshot) {
                 // The list and the handler are looked up when the answer arrives, so a handler
                 // installed after the request but before the answer is still called.
                 ListOffers(snapshot, EventShopProductInfo::Type::costume,
                            "<color=blue>---event info: ", eventCostumeProducts, onEventCostumeProducts);
             });
}
void DBManager::GetEventPackageInfo() {
    ReadInfo(GameData::EventPackageKey, &DBManager::eventPackageInfoUpdated, "PackageInfo",
             [this](const engine::DataSnapshot& snapshot) {
                 ListOffers(snapshot, EventShopProductInfo::Type::package,
                            "<color=green>!!!event info: ", eventPackageProducts, onEventPackageProducts);
             });
}
void DBManager::GetSeasonInfo() {
    ReadInfo(GameData::SeasonInfoKey, &DBManager::seasonInfoUpdated, "SeasonInfo",
             [this](const engine::DataSnapshot& snapshot) {
                 // The braces fill SeasonData by position, so the order here has to follow its
                 // name, start, end.
                 SeasonData season{ChildText(snapshot, "seasonName"), ChildText(snapshot, "startTime"),
                                   ChildText(snapshot, "endTime")};
                 // Stored before the handler runs, so the handler can already read seasonData from
                 // the manager.
                 seasonData = season;
                 if (onSeasonData) onSeasonData(season);
                 engine::Log::Info("!!!season info: " + season.ToString());
             });
}
// onSuccess runs only after a successful read. A failed one is just logged, so a caller must not
// wait on this callback, unlike the one of GetNoticeImageInfo, which is told either way.
void DBManager::GetNoticeTextInfo(std::function<void()> onSuccess) {
    MainDatabase()
        .GetReference(NoticeTextPath())
        .GetValueAsync([this, onSuccess](const engine::DatabaseReadResult& r) {
            if (r.IsFaulted) {
                engine::Log::Error("DBManager: can't get TextNotice");
                return;
            }
            const auto& s = r.snapshot;
            NoticeTextData notice{ChildText(s, "ChineseTraditional"), ChildText(s, "ChineseSimplified"),
                                  ChildText(s, "English"), ChildText(s, "Japanese"), ChildText(s, "Korean")};
            noticeTextData = notice;
            if (onNoticeText) onNoticeText(notice);
            engine::Log::Info("!!!notice info: " + notice.ToString());
            if (onSuccess) onSuccess();
        });
}

// True means the document was read, not that a notice should be shown; even an unreadable
// ScreenWidthRatio still ends in true. The record is stored and the handler called before
// onSuccess, so the caller finds noticeImageData filled.
void DBManager::GetNoticeImageInfo(std::function<void(bool)> onSuccess) {
    MainDatabase()
        .GetReference(NoticeImagePath())
        .GetValueAsync([this, onSuccess](const engine::DatabaseReadResult& r) {
            if (r.IsFaulted) {
                engine::Log::Error("DBManager: can't get ImageNotice: " + r.error);
                // The caller waits for an answer; a failed read is one.
                if (onSuccess) onSuccess(false);
                return;
            }
            const auto& s = r.snapshot;
            NoticeImageData n;
            n.Show = ChildText(s, "Show");
            n.Version = ChildText(s, "Version");
            n.OnClickAction = ChildText(s, "OnClickAction");
            n.ChineseTraditional = ChildText(s, "ChineseTraditional");
            n.ChineseSimplified = ChildText(s, "ChineseSimplified");
            n.English = ChildText(s, "English");
            n.Japanese = ChildText(s, "Japanese");
            n.Korean = ChildText(s, "Korean");
            n.ChineseTraditionalLinkAndroid = ChildText(s, "ChineseTraditionalLinkAndroid");
            n.ChineseSimplifiedLinkAndroid = ChildText(s, "ChineseSimplifiedLinkAndroid");
            n.EnglishLinkAndroid = ChildText(s, "EnglishLinkAndroid");
            n.JapaneseLinkAndroid = ChildText(s, "JapaneseLinkAndroid");
            n.KoreanLinkAndroid = ChildText(s, "KoreanLinkAndroid");
            n.ChineseTraditionalLinkIOS = ChildText(s, "ChineseTraditionalLinkIOS");
            n.ChineseSimplifiedLinkIOS = ChildText(s, "ChineseSimplifiedLinkIOS");
            n.EnglishLinkIOS = ChildText(s, "EnglishLinkIOS");
            n.JapaneseLinkIOS = ChildText(s, "JapaneseLinkIOS");
            n.KoreanLinkIOS = ChildText(s, "KoreanLinkIOS");
            const std::string ratio = Trim(ChildText(s, "ScreenWidthRatio"));
            // A blank ratio is not an error: the record keeps the value it was constructed with.
            if (!ratio.empty()) {
                float value = 0;
                auto [ptr, ec] = std::from_chars(ratio.data(), ratio.data() + ratio.size(), value);
                // std::from_chars stops at the first character it can't use, so the end must be
                // checked too: "0.8" is taken, while "0.8x" yields 0.8 with the x left over and is
                // refused. Parsing into a local keeps such a partial result out of the record.
                if (ec == std::errc() && ptr == ratio.data() + ratio.size())
                    n.ScreenWidthRatio = value;
                else
                    engine::Log::Error("DBManager: notice ScreenWidthRatio is no number: " + ratio);
            }
            noticeImageData = n;
            if (onNoticeImage) onNoticeImage(n);
            engine::Log::Info("!!!NoticeImage info: " + n.ToString());
            if (onSuccess) onSuccess(true);
        });
}

std::optional<std::string> DBManager::CouponKey(const std::string& couponCode) {
    const std::string code = Trim(couponCode);
    // The length is measured after trimming, so spaces around a pasted code do not count towards
    // the 64.
    if (code.empty() || code.size() > 64) return std::nullopt;
    for (unsigned char c : code)
        if (!(std::isalnum(c) || c == '_' || c == '-')) return std::nullopt;
    return code;
}

void DBManager::GetCoupon(const std::string& couponCode,
                          std::function<void(std::optional<CouponData>)> onReceived, std::function<void()> onFailed) {
    std::optional<std::string> key = CouponKey(couponCode);
    if (!key) {
        // A typed code becomes a database path only when it is a plain key; anything else is no coupon.
        engine::Log::Warning("DBManager: not a coupon code: " + couponCode);
        if (onReceived) onReceived(std::nullopt);
        return;
    }
    MainDatabase()
        .GetReference(GameData::CouponKey)
        .Child(*key)
        .GetValueAsync([onReceived, onFailed](const engine::DatabaseReadResult& r) {
            if (r.IsFaulted) {
                engine::Log::Error("DBManager: can't get coupon info");
                if (onFailed) return onFailed();
                if (onReceived) onReceived(std::nullopt);
                return;
            }
            if (onReceived) onReceived(GetCouponData(r.snapshot));
        });
}

std::optional<CouponData> DBManager::GetCouponData(const engine::DataSnapshot& snapshot) {
    // The children must exist but may be empty: a coupon with an empty uid is accepted, one
    // without uid is not.
    for (const char* child : {"gem", "reward", "t", "uid"}) {
        if (!snapshot.HasChild(child)) {
            engine::Log::Error(std::string("GetCouponData: coupon ") + snapshot.Key() + " has no " + child);
            return std::nullopt;
        }
    }
    CouponData coupon;
    const std::string gem = Trim(ChildText(snapshot, "gem"));
    auto [ptr, ec] = std::from_chars(gem.data(), gem.data() + gem.size(), coupon.gem);
    // The whole text must be one integer that fits the field: "50" gives 50, while "x", "50x" and
    // a number too large are refused. Refusing the coupon keeps a half-read amount from being
    // handed out.
    if (gem.empty() || ec != std::errc() || ptr != gem.data() + gem.size()) {
        engine::Log::Error("GetCouponData: coupon " + snapshot.Key() + " gem is no integer: " + gem);
        return std::nullopt;
    }
    coupon.reward = ChildText(snapshot, "reward");
    coupon.t = ChildText(snapshot, "t");
    coupon.uid = ChildText(snapshot, "uid");
    return coupon;
}
