#include "player/network_manager.h"

#include <exception>
#include <memory>

#include "platform/app/application.h"
#include "platform/core/clock.h"
#include "platform/core/date_text.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/static_state.h"
#include "platform/net/time_request.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "player/network_time_synchronizer.h"
#include "player/play_data.h"
#include "player/player_ports.h"
#include "player/progress.h"

namespace {

bool Reachable() {
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

// The value of a digit character: its low four bits.
int Digit(char c) {
    // '7' is 0x37 and gives 7; a space is 0x20 and gives 0, so a day padded with a space still
    // reads right.
    return c & 0x0F;
}

// Tells the month by the sum of its second and third letters, which differs for all twelve English
// abbreviations: "Nov" gives 111 + 118 = 229, so 11. "Jan" gives 207, which has no case of its own
// and takes the default, as any unlisted sum does.
int MonthFromSum(int sum) {
    switch (sum) {
        case 199:
            return 2;
        case 200:
            return 12;
        case 211:
            return 3;
        case 213:
            return 9;
        case 215:
            return 10;
        case 218:
            return 5;
        case 220:
            return 8;
        case 225:
            return 7;
        case 226:
            return 4;
        case 227:
            return 6;
        case 229:
            return 11;
        default:
            return 1;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The clock

void NetworkManager::OnCreated() {
    PersistentSingleton<NetworkManager>::OnCreated();
    // Every timed rule of the player state reads this clock (the game answers ServerClockPort with
    // it).
    ResetToDeviceClock();
}

// Lets the device's time stand in until a server answer arrives, so GetCurrentTime has a usable
// base from creation on.
void NetworkManager::ResetToDeviceClock() {
    onlineTimeUtc = engine::DeviceClock::UtcNow();
    syncMarkSeconds_ = engine::MonotonicClock::Seconds();
}

double NetworkManager::deltaTimeAfterSync() const {
    return engine::MonotonicClock::Seconds() - syncMarkSeconds_;
}

engine::DateTime NetworkManager::GetCurrentTime() const {
    // The product is formed before the cast, so fractions of a second survive: 2.5 s after a base
    // of 12:00:00 the clock reads 12:00:02.5.
    const auto elapsed = static_cast<int64_t>(deltaTimeAfterSync() * engine::TimeSpan::TicksPerSecond);
    return engine::DateTime{onlineTimeUtc.ticks, engine::DateTimeKind::Utc}.AddTicks(elapsed);
}

void NetworkManager::SetOnlineTime(engine::DateTime utc) {
    onlineTimeUtc = utc.WithKind(engine::DateTimeKind::Utc);
    // The mark has to move together with the base; otherwise the seconds counted since the old
    // base would be added to the new time as well.
    syncMarkSeconds_ = engine::MonotonicClock::Seconds();
}

void NetworkManager::Start() {
    // Already prepared when an action was gated before this first frame: its request is under way
    // (or answered), and the clock it set stays.
    if (!prepared_) {
        ResetToDeviceClock();
        Prepare();
    }
    SyncActionSilently();
}

void NetworkManager::Prepare() {
    if (prepared_) return;
    prepared_ = true;
    const std::string url = NetworkTimeSynchronizer::Instance()
                                ? NetworkTimeSynchronizer::Instance()->RequestUrl
                                : NetworkTimeSynchronizer::DefaultRequestUrl();
    timeUriValid = engine::IsAbsoluteUri(url);
    if (timeUriValid) {
        timeUri = url;
    } else {
        timeUri.clear();
        engine::Log::Error("Could not create URI from URL: " + url);
    }
    if (!netWaitingPopup) netWaitingPopup = engine::Ref<NetWaitingPopup>(NetWaitingPopup::Create());
    if (netWaitingPopup) netWaitingPopup->Hide();
}

// ---------------------------------------------------------------------------------------------
// Gated actions

void NetworkManager::SyncAction(std::function<void()> onSuccess, std::function<void()> onFailed) {
    // Asked before the manager's first frame, the address is read now: else the action would be
    // dropped as if the address were invalid.
    Prepare();
    const bool highlight = PlayerFeaturesPort::Get().TutorialHighlightOn();
    if (!Progress::IsTutorialCompleteAll() || highlight) {
        if (onSuccess) onSuccess();
        return;
    }
    if (!Reachable()) {
        OnFailed(ResultType::NetworkNotAvailable, "", std::move(onFailed));
        return;
    }
    if (!timeUriValid) {
        // No time server can be asked: report it as the other failures are, with no window left open.
        OnFailed(ResultType::Exception, "", std::move(onFailed));
        return;
    }
    if (netWaitingPopup) netWaitingPopup->Show();
    StartRoutine(RequestRoutine(std::move(onSuccess), std::move(onFailed), ActionType::Normal));
}

void NetworkManager::SyncActionSilently() {
    Prepare();
    if (!Reachable() || !timeUriValid) return;
    StartRoutine(RequestRoutine({}, {}, ActionType::Silent));
}

void NetworkManager::OnFailed(ResultType result, const std::string& /*failString*/,
                              std::function<void()> onClose) {
    // Only a missing connection brings up an alert; the other results just run onClose.
    if (result == ResultType::NetworkNotAvailable)
        PlayerWindowsPort::Get().AlertError("required_connection", "error.title");
    if (onClose) onClose();
}

// The callbacks are taken by value because the coroutine goes on after its caller has returned;
// references to the caller's objects could dangle by the time the answer arrives.
engine::Routine NetworkManager::RequestRoutine(std::function<void()> onSuccess,
                                               std::function<void()> onFailed, ActionType actionType) {
    struct Answer {
        bool done = false;
        engine::WebResponse response;
    };
    // Shared between the coroutine and the request's callback, so the callback has a valid place
    // to write even if the coroutine is gone by then.
    auto answer = std::make_shared<Answer>();
    engine::WebRequestOptions options;
    options.timeoutSeconds = timeoutSeconds;
    ++pendingRequests_;
    engine::RequestServerTime(timeUri, engine::TimeRequestMethod::Head, options,
                              [answer](const engine::WebResponse& r) {
                                  answer->response = r;
                                  answer->done = true;
                              });
    auto finished = [answer] { return answer->done; };
    co_await engine::WaitUntil(finished);
    --pendingRequests_;

    const bool normal = actionType == ActionType::Normal;
    // The try block also covers onSuccess, so an exception thrown by the caller's action is caught
    // here and leads to onFailed.
    try {
        const engine::WebResponse& r = answer->response;
        if (r.isError) {
            if (normal) OnFailed(ResultType::ErrorByCode, r.error, onFailed);
        } else {
            const std::string header = r.GetHeader("Date");
            if (header.empty()) {
                if (normal) OnFailed(ResultType::FailToFindDateTime, "", onFailed);
            } else {
                engine::DateTime date;
                if (TryGetDate(header, date)) {
                    // The clock is set before the action runs, so onSuccess already reads the
                    // server's time. A silent request sets it too.
                    SetOnlineTime(date);
                    if (normal && onSuccess) onSuccess();
                } else if (normal) {
                    OnFailed(ResultType::FailToParseDateTime, header, onFailed);
                }
            }
        }
    } catch (const std::exception& e) {
        if (normal) OnFailed(ResultType::Exception, e.what(), onFailed);
    }
    // The window outlasts the callbacks by a frame and is then hidden after success and failure
    // alike.
    co_await engine::NextFrame{};
    if (normal && netWaitingPopup) netWaitingPopup->Hide();
}

bool NetworkManager::TryGetDate(const std::string& source, engine::DateTime& date) {
    auto fail = [&](const std::string& why) {
        engine::Log::Error("Error while parsing date: " + why);
        date = engine::DateTime{};
        return false;
    };
    // The last character read is the final digit of the seconds at index 24, hence at least 25
    // characters; the zone that follows is not looked at.
    if (source.size() < 25) return fail("the text is shorter than an HTTP date: " + source);
    // The positions are fixed: two digits of the day at 5, the month's name at 8, the year at 12
    // and the time at 17. A time of "14:07:09" gives 1 * 10 + 4 = 14 for the hour.
    const int day = Digit(source[5]) * 10 + Digit(source[6]);
    const int month =
        MonthFromSum(static_cast<unsigned char>(source[9]) + static_cast<unsigned char>(source[10]));
    const int year =
        Digit(source[12]) * 1000 + Digit(source[13]) * 100 + Digit(source[14]) * 10 + Digit(source[15]);
    const int hour = Digit(source[17]) * 10 + Digit(source[18]);
    const int minute = Digit(source[20]) * 10 + Digit(source[21]);
    const int second = Digit(source[23]) * 10 + Digit(source[24]);
    // Digit and MonthFromSum accept whatever they are given, so impossible values, such as an hour
    // of 25, are turned away only here.
    auto parsed =
        engine::DateTime::TryFromParts(year, month, day, hour, minute, second, 0, engine::DateTimeKind::Utc);
    if (!parsed) return fail("the fields make no valid date or time: " + source);
    date = *parsed;
    return true;
}

// ---------------------------------------------------------------------------------------------
// The waiting window

NetWaitingPopup* NetWaitingPopup::Create() {
    using namespace engine;
    GameObject* root = GameObject::CreateWith<RectTransform>("NetWaitingPopup");
    DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = 32000;  // above every window
    auto* popup = root->AddComponent<NetWaitingPopup>();

    GameObject* back = GameObject::CreateWith<RectTransform>("BackImage", root->transform());
    auto* backRect = static_cast<RectTransform*>(back->transform());
    backRect->SetAnchors({0, 0}, {1, 1});
    backRect->set_sizeDelta({0, 0});
    auto* image = back->AddComponent<Image>();
    // Fully transparent at first; Update raises the alpha to 0.5 when the wait gets long.
    image->set_color(Color{0.05f, 0.05f, 0.12f, 0.0f});
    popup->backImage = Ref<Image>(image);

    GameObject* spin = GameObject::CreateWith<RectTransform>("Spinner", root->transform());
    auto* spinRect = static_cast<RectTransform*>(spin->transform());
    spinRect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    spinRect->set_sizeDelta({160, 160});
    auto* dots = spin->AddComponent<Text>();
    dots->set_text("...");
    dots->fontSize = 96;
    dots->alignment = TextAnchor::MiddleCenter;
    popup->spinner = Ref<GameObject>(spin);
    root->SetActive(false);
    return popup;
}

void NetWaitingPopup::Reset() {
    onSpinnerTimeOut = SpinnerTimeOut;
    SetBackImagAlpha(0);
    if (spinner) spinner->SetActive(false);
}

// Rewinds before activating, so each wait starts clear and an answer within three seconds shows
// neither backdrop nor spinner.
void NetWaitingPopup::Show() {
    Reset();
    gameObject()->SetActive(true);
}

void NetWaitingPopup::Hide() {
    gameObject()->SetActive(false);
}

bool NetWaitingPopup::isShown() const {
    return gameObject()->activeInHierarchy();
}

void NetWaitingPopup::SetBackImagAlpha(float alpha) {
    if (!backImage) return;
    engine::Color c = backImage->color();
    c.a = alpha;
    backImage->set_color(c);
}

void NetWaitingPopup::Update() {
    // At or below zero the spinner is already showing, so the change below happens once per Show.
    if (onSpinnerTimeOut <= 0) return;
    // Unscaled time keeps the countdown running while the game's time is slowed or stopped.
    onSpinnerTimeOut -= engine::Time::unscaledDeltaTime();
    if (onSpinnerTimeOut <= 0) {
        SetBackImagAlpha(0.5f);
        if (spinner) spinner->SetActive(true);
    }
}

// ---------------------------------------------------------------------------------------------
// Reachability poll and the development overlay

void NetworkChecker::Update() {
    // Counts scaled game time, so a time scale of zero stops the poll. isConnected holds its
    // initial false until the first interval has passed.
    timer += engine::Time::deltaTime();
    if (timer > checkInterval) {
        timer = 0;
        isConnected = Reachable();
    }
}

std::string TimeChecker::CurrentText() {
    // Whether there is a time to show is asked of the synchroniser, not of NetworkManager's clock,
    // which also runs on device time.
    if (!NetworkTimeSynchronizer::Synced()) return "utc(network) - not synced\nutc(local) - not synced";
    return "utc(network) - " + engine::FormatDateTime(NetworkTimeSynchronizer::GetCurrentTime()) + "\n" +
           "utc(local) - " + engine::FormatDateTime(engine::DeviceClock::UtcNow());
}

std::string TimeChecker::OverlayLine() {
    std::string line = CurrentText();
    for (size_t at = line.find('\n'); at != std::string::npos; at = line.find('\n', at)) line.replace(at, 1, "    ");
    return line;
}

TimeChecker* TimeChecker::CreateOverlay() {
    using namespace engine;
    GameObject* root = GameObject::CreateWith<RectTransform>("TimeChecker");
    DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = 31000;
    auto* checker = root->AddComponent<TimeChecker>();
    // A thin band along the bottom edge: the top of the screen holds the HUD's currencies and every
    // window's title, which a band there would cover.
    GameObject* panel = GameObject::CreateWith<RectTransform>("TimePanel", root->transform());
    auto* panelRect = static_cast<RectTransform*>(panel->transform());
    panelRect->SetAnchors({0, 0}, {1, 0});
    panelRect->set_pivot({0.5f, 0});
    panelRect->set_sizeDelta({0, BandHeight});
    panelRect->set_anchoredPosition({0, 0});
    auto* back = panel->AddComponent<Image>();
    back->set_color(Color{0, 0, 0, 0.45f});
    back->raycastTarget = false;
    GameObject* label = GameObject::CreateWith<RectTransform>("TimeText", panel->transform());
    auto* labelRect = static_cast<RectTransform*>(label->transform());
    labelRect->SetAnchors({0, 0}, {1, 1});
    labelRect->set_sizeDelta({-24, -4});
    auto* text = label->AddComponent<Text>();
    text->fontSize = 22;
    text->alignment = TextAnchor::MiddleCenter;
    text->set_color(Color{1, 1, 1, 0.9f});
    text->raycastTarget = false;
    checker->timeText = Ref<Text>(text);
    checker->panel = Ref<GameObject>(panel);
    return checker;
}

void TimeChecker::Start() {
    // The overlay shows in development builds only.
    const bool show = engine::Application::isDevelopmentBuild();
    // The text is a child of the panel, so switching the panel covers both; the text is switched
    // by itself only when there is no panel.
    if (panel)
        panel->SetActive(show);
    else if (timeText)
        timeText->gameObject()->SetActive(show);
}

void TimeChecker::Update() {
    if (timeText) timeText->set_text(OverlayLine());
}
