// The small widgets: tabs, gauges, cool-down texts, the spinner, buttons, panels on the back key,
// the scroll helper, guide markers and dots.
#include "foundation/widgets.h"

#include <optional>

#include "foundation/popup_test_support.h"
#include "foundation/touch_block_test_support.h"
#include "platform/core/datetime.h"
#include "platform/ui/ui_test_support.h"

using namespace engine;

namespace {

// Cool-down times are in ticks of 100 ns, so the tests write seconds times this factor.
constexpr int64_t kSecond = TimeSpan::TicksPerSecond;

class WidgetTest : public engine::testing::UITest {
protected:
    void SetUp() override {
        MakeEventSystem();
        canvas = MakeCanvas("Canvas");
    }
    GameObject* canvas = nullptr;
};

// Each format prints components of the time left, not totals. The first value is 93,784 s, yet the
// minutes form reads 03:04 and the seconds form 04, because the larger units are dropped rather
// than carried down.
TEST(CooldownText, TheFormatsShowTheComponentsAndTheHoursFormKeepsTheDays) {
    const int64_t left = ((24 + 2) * 3600 + 3 * 60 + 4) * kSecond;  // 1 day, 2 h, 3 min, 4 s
    EXPECT_EQ(CooldownTimer::FormatLeftTime(left, CooldownTimeFormat::Minutes), "03:04");
    EXPECT_EQ(CooldownTimer::FormatLeftTime(left, CooldownTimeFormat::Seconds), "04");
    EXPECT_EQ(CooldownTimer::FormatLeftTime((2 * 3600 + 3 * 60 + 4) * kSecond, CooldownTimeFormat::Hours),
              "02:03:04");
    // Below an hour the hours form keeps its zero fields, so its width stays the same down to the
    // last second.
    EXPECT_EQ(CooldownTimer::FormatLeftTime(59 * kSecond, CooldownTimeFormat::Hours), "00:00:59");
    EXPECT_EQ(CooldownTimer::FormatLeftTime(left, CooldownTimeFormat::None), "invalid time format: None");
}

using CooldownTimerTest = PopupSceneTest;

TEST_F(CooldownTimerTest, TheHoursFormOfMoreThanADayShowsTheDays) {
    const int64_t twentySixHours = 26 * 3600 * kSecond;
    EXPECT_EQ(CooldownTimer::FormatLeftTime(twentySixHours, CooldownTimeFormat::Hours), "1d 02:00:00");
    EXPECT_EQ(CooldownTimer::FormatLeftTime(twentySixHours, CooldownTimeFormat::Days), "1d 02:00:00");
}

TEST_F(CooldownTimerTest, TheTimerCountsDownFromTheSaveAndTimesOut) {
    int64_t left = 5 * kSecond;
    struct Cooldowns final : SavedCooldowns {
        const int64_t* left;
        explicit Cooldowns(const int64_t* left) : left(left) {}
        int64_t LeftTicks(const std::string& id) const override { return id == "marina_ad" ? *left : 0; }
    };
    SavedCooldownsPort::Install(std::make_shared<Cooldowns>(&left));
    GameObject* go = GameObject::CreateWith<RectTransform>("Timer");
    auto* text = go->AddComponent<Text>();
    auto* timer = go->AddComponent<CooldownTimer>();
    timer->leftTimeText = text;
    timer->Awake();
    EXPECT_EQ(text->text(), "12:00:00");
    int timeouts = 0;
    timer->onTimeout = [&] { ++timeouts; };
    timer->SetTimer("marina_ad");
    EXPECT_EQ(text->text(), "") << "SetTimer stops the previous timer first";
    ui->Step(3);
    EXPECT_EQ(text->text(), "00:00:05");
    left = 0;
    ui->Step(3);
    EXPECT_EQ(text->text(), "");
    EXPECT_EQ(timeouts, 1);
    ui->Step(3);
    EXPECT_EQ(timeouts, 1) << "a finished timer is stopped";

    // A name the save does not hold times out at the first tick.
    timer->SetTimer("unknown");
    ui->Step(3);
    EXPECT_EQ(timeouts, 2);
}

TEST_F(WidgetTest, TheGaugeFillsByTheRatioAndAnEmptyMaximumShowsEmpty) {
    GameObject* go = MakeRect("Gauge", canvas);
    auto* gauge = go->AddComponent<ProgressGauge>();
    gauge->prgressImage = MakeImage("Fill", go);
    gauge->prgressImage->type = Image::Type::Filled;
    gauge->progressText = MakeRect("Text", go)->AddComponent<Text>();
    // One call writes both the label and the fill: 3 of 10 gives the text 3/10 and a fill of 0.3.
    gauge->UpdateProgressText(3, 10);
    EXPECT_EQ(gauge->progressText->text(), "3/10");
    EXPECT_FLOAT_EQ(gauge->prgressImage->fillAmount(), 0.3f);
    gauge->SetShowText(false);
    // SetShowText only stores the flag, so the label changes at the next update. That update
    // blanks the text and still sets the fill.
    gauge->UpdateProgressText(3, 10);
    EXPECT_EQ(gauge->progressText->text(), "");
    EXPECT_FLOAT_EQ(gauge->prgressImage->fillAmount(), 0.3f);
    // Dividing by a maximum of 0 would give infinity here, or NaN for 0 of 0. Progress answers 0
    // instead, and the fill follows it.
    gauge->UpdateProgress(5, 0);
    EXPECT_FLOAT_EQ(gauge->prgressImage->fillAmount(), 0.0f);
    EXPECT_FLOAT_EQ(gauge->Progress(), 0.0f);
    gauge->UpdateProgress(7.5, 10.0);
    EXPECT_FLOAT_EQ(gauge->Progress(), 0.75f);
    // showText is still false here, yet the text appears: the string overload writes its argument
    // as given and does not look at the flag.
    gauge->UpdateProgressText("full");
    EXPECT_EQ(gauge->progressText->text(), "full");
}

// One step lasts 0.8 s / 12 = 0.0667 s and turns 360 / 12 = 30 degrees. 0.25 s holds three whole
// steps, which is -90 degrees, and the remaining 0.05 s is kept in _dt.
TEST_F(WidgetTest, TheSpinnerStepsByWholeFramesOfItsCycle) {
    auto* spinner = MakeRect("Spinner", canvas)->AddComponent<LoadingSpinner>();
    EXPECT_EQ(spinner->Step(0.25f), 3);
    EXPECT_NEAR(spinner->_dt, 0.25f - 3 * (0.8f / 12), 1e-4f);
    EXPECT_NEAR(glm::degrees(glm::eulerAngles(spinner->transform()->localRotation()).z), -90.0f, 0.01f);
    // The carried 0.05 s plus 0.01 s is 0.06 s, still short of one step of 0.0667 s, so nothing
    // turns.
    EXPECT_EQ(spinner->Step(0.01f), 0);
}

TEST_F(WidgetTest, TabsSelectTintAndLock) {
    BuildScope scope;
    Button* b = MakeButton("Tab", canvas);
    auto* tab = b->gameObject()->AddComponent<TabButton>();
    tab->selectOn = MakeRect("On", b->gameObject());
    tab->selectOff = MakeRect("Off", b->gameObject());
    tab->nameText = MakeRect("Name", b->gameObject())->AddComponent<Text>();
    tab->lockIcon = MakeRect("Lock", b->gameObject());
    tab->OnColor = {1, 0, 0, 1};
    tab->OffColor = {0, 0, 1, 1};
    // The tint goes to the objects in this list. The name text changes colour because its object
    // is added here, not because it is nameText.
    tab->OnOffColorObjects.emplace_back(tab->nameText->gameObject());
    // Init writes the name and leaves the tab unselected in OffColor, so a new tab needs no
    // Select(false) of its own.
    tab->Init(TabButtonData(0, "Hats"));
    EXPECT_EQ(tab->nameText->text(), "Hats");
    EXPECT_FALSE(tab->IsSelected());
    EXPECT_EQ(tab->nameText->color(), tab->OffColor);
    tab->Select(true);
    EXPECT_TRUE(tab->IsSelected());
    EXPECT_FALSE(tab->selectOff->activeSelf());
    EXPECT_EQ(tab->nameText->color(), tab->OnColor);
    tab->SetLock(true);
    EXPECT_FALSE(tab->lockIcon->activeSelf());
    tab->SetLock(false);
    EXPECT_TRUE(tab->lockIcon->activeSelf());
}

// The list makes three tabs from one template, and each must use the parts under its own object.
// Were nameText still the template's, all three would write to one text.
TEST_F(WidgetTest, TabsInAPooledListFindTheirOwnParts) {
    BuildScope scope;
    GameObject* listObject = MakeRect("Tabs", canvas, {0, 0}, {800, 200});
    Button* b = MakeButton("Tab", listObject);
    auto* tab = b->gameObject()->AddComponent<TabButton>();
    tab->nameText = MakeRect("Name", b->gameObject())->AddComponent<Text>();
    tab->selectOn = MakeRect("On", b->gameObject());
    auto* list = listObject->AddComponent<ListUI<TabButton, TabButtonData>>();
    list->ShowList({TabButtonData(0, "All"), TabButtonData(1, "Hats"), TabButtonData(2, "Bags")});
    const auto tabs = list->GetList();
    ASSERT_EQ(tabs.size(), 3u);
    // The last tab alone proves little, since a shared text would also end up as Bags. The first
    // tab still reading All shows that the texts are separate.
    EXPECT_EQ(tabs[2]->nameText->text(), "Bags");
    EXPECT_EQ(tabs[0]->nameText->text(), "All");
    // Select works on one tab and does not touch its neighbours. It also runs with selectOff,
    // lockIcon and the colour list left unset, as in this template.
    tabs[2]->Select(true);
    EXPECT_TRUE(tabs[2]->IsSelected());
    EXPECT_FALSE(tabs[1]->IsSelected());
}

TEST_F(WidgetTest, ExButtonGreysOutAndReplacesItsListeners) {
    std::vector<int> blocks;
    TouchBlockPort::Install(std::make_shared<TouchBlocksInto>(blocks));
    Button* b = MakeButton("Go", canvas);
    b->targetGraphic = b->GetComponent<Image>();
    b->GetComponent<Image>()->set_color({0.2f, 0.8f, 0.2f, 1});
    auto* ex = b->gameObject()->AddComponent<ExButton>();
    int first = 0, second = 0;
    ex->AddListener([&] { ++first; });
    ex->AddListener([&] { ++second; });
    EXPECT_EQ(blocks, (std::vector<int>{10, 10})) << "the block comes with the listener";
    engine::testing::UIDriver ui(engine());
    ui.Step();
    ASSERT_TRUE(ui.Tap("Go"));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    ex->SetInteractable(false);
    EXPECT_EQ(b->GetComponent<Image>()->color(), ex->disabledColor);
    EXPECT_TRUE(ui.IsVisible("Go"));
    ui.Tap("Go");
    EXPECT_EQ(second, 1);
    ex->SetInteractable(true);
    EXPECT_EQ(b->GetComponent<Image>()->color(), Color(0.2f, 0.8f, 0.2f, 1));
    ex->Disable();
    EXPECT_EQ(b->GetComponent<Image>()->color(), Color(0.2f, 0.8f, 0.2f, 1));
    ui.Tap("Go");
    EXPECT_EQ(second, 1);
}

TEST_F(WidgetTest, TheSliderReportsItsReleaseAfterApplyingIt) {
    GameObject* go = MakeRect("Skip", canvas, {0, 0}, {600, 60});
    // The slider object has no graphic of its own here, so an image of the same size takes the
    // touch.
    MakeImage("Back", go, {0, 0}, {600, 60});
    auto* slider = go->AddComponent<ExSlider>();
    // -1 lies outside the slider's range, so a release that is never reported cannot pass for a
    // value.
    float released = -1;
    slider->onRelease = [&] { released = slider->value(); };
    engine::testing::UIDriver ui(engine());
    ui.Step();
    // The slider is 600 wide and centred, running from -300 to 300. A tap at 150 is 450 / 600 =
    // 0.75 along it. The callback reads value() itself, so the new value must be applied before
    // onRelease runs.
    ui.TapAt(Screen({150, 0}));
    EXPECT_NEAR(released, 0.75f, 0.02f);
}

TEST_F(WidgetTest, AStandaloneButtonTakesTouchesAndDrawsNothing) {
    GameObject* go = MakeRect("Area", canvas, {0, 0}, {300, 300});
    auto* area = go->AddComponent<StandaloneButton>();
    // The override ignores the colour, so alpha stays at the 0 set by the constructor and the area
    // cannot become visible by a tint.
    area->set_color({1, 0, 0, 1});
    EXPECT_FLOAT_EQ(area->color().a, 0.0f);
    int clicks = 0;
    // The button has no other graphic, so the click shows that a fully transparent one still
    // receives touches.
    go->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    engine::testing::UIDriver ui(engine());
    ui.Step();
    ui.TapAt(Screen({0, 0}));
    EXPECT_EQ(clicks, 1);
}

// A dot is made hidden (the HUD's Dot); a dot shown before its first frame, as on a button first
// shown by the refresh that also showed the dot, stays shown when it starts.
TEST_F(WidgetTest, ADotShownBeforeItStartsStaysShownAndThePerformancePanelHidesItself) {
    GameObject* go = MakeRect("Dot", canvas);
    auto* icon = go->AddComponent<NotificationIcon>();
    icon->notiObject = MakeRect("Red", go);
    icon->notiObject->SetActive(false);
    GameObject* perf = MakeRect("Perf", canvas);
    perf->AddComponent<PerformanceCheck>();
    Step();
    EXPECT_FALSE(icon->notiObject->activeSelf());
    icon->ShowNotiIcon(true);
    EXPECT_TRUE(icon->notiObject->activeSelf());
    GameObject* later = MakeRect("LaterDot", canvas);
    later->SetActive(false);
    auto* shownFirst = later->AddComponent<NotificationIcon>();
    shownFirst->notiObject = MakeRect("Red", later);
    shownFirst->ShowNotiIcon(true);
    later->SetActive(true);
    Step();
    EXPECT_TRUE(shownFirst->notiObject->activeSelf()) << "its start hides nothing";
    EXPECT_FALSE(perf->activeSelf());
    EXPECT_EQ(PerformanceCheck::Instance, nullptr);
}

TEST_F(WidgetTest, TheScrollHelperMovesTheContentByThreeQuartersOfTheOffset) {
    GameObject* view = MakeRect("View", canvas, {0, 0}, {600, 600});
    GameObject* content = MakeRect("Content", view, {50, 100}, {600, 2000});
    GameObject* target = MakeRect("Target", content, {0, -500}, {100, 100});
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = RT(content);
    // The target sits 500 below the content's origin, so the content ends at 0.75 * 500 = 375,
    // whatever its starting y of 100. Vertical mode also brings x from 50 to 0.
    UIScroll::SnapTo(scroll, RT(content), RT(target), UIScrollMode::Vertical, 0.5f);
    // 40 frames at 60 per second are 0.67 s, longer than the 0.5 s tween, so the final position is
    // read.
    Step(40);
    EXPECT_NEAR(RT(content)->anchoredPosition().x, 0.0f, 0.01f);
    EXPECT_NEAR(RT(content)->anchoredPosition().y, 0.75f * 500.0f, 0.5f);
}

// ---------------------------------------------------------------------------------------------
// Guide markers and panels

// The markers' sources as a test sets them.
struct FakeGuideSources final : GuideMarkerSources {
    GuideType current = GuideType::none;
    bool freeBox = false;
    std::function<std::optional<GuideSlotPhase>(int)> marina = [](int) { return std::nullopt; };
    std::function<std::optional<GuideSlotPhase>(int)> search = [](int) { return std::nullopt; };
    GuideType CurrentGuideType() const override { return current; }
    bool CanGetFreeReward() const override { return freeBox; }
    std::optional<GuideSlotPhase> MarinaSlotPhase(int slot) const override { return marina(slot); }
    std::optional<GuideSlotPhase> ResourceSearchPhase(int slot) const override { return search(slot); }
};

class GuideIconTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        GuideMarkerSourcesPort::Install(sources);
    }
    std::shared_ptr<FakeGuideSources> sources = std::make_shared<FakeGuideSources>();
    GuideIcon* Marker(GuideType a, GuideType b, std::string id) {
        GameObject* go = MakeRect("Marker", canvas);
        auto* g = go->AddComponent<GuideIcon>();
        g->icon = MakeRect("Icon", go);
        g->guideType = a;
        g->guideType2 = b;
        g->id = std::move(id);
        return g;
    }
};

TEST_F(GuideIconTest, TheRulesOfTheIdDecideDuringAMatchingGuide) {
    sources->marina = [](int slot) -> std::optional<GuideSlotPhase> {
        if (slot == 0) return GuideSlotPhase::Idle;
        if (slot == 1) return GuideSlotPhase::OnGoing;
        return std::nullopt;
    };
    sources->search = [](int slot) -> std::optional<GuideSlotPhase> {
        if (slot == 0) return GuideSlotPhase::OnGoing;
        return std::nullopt;
    };
    using G = GuideType;
    EXPECT_TRUE(Marker(G::none, G::catVisit, " ")->ShouldShow(G::catVisit));
    EXPECT_FALSE(Marker(G::none, G::none, "")->ShouldShow(G::none));
    EXPECT_FALSE(Marker(G::catVisit, G::none, "")->ShouldShow(G::watchAd));
    EXPECT_FALSE(Marker(G::catVisit, G::none, "freechuru")->ShouldShow(G::catVisit));
    sources->freeBox = true;
    EXPECT_TRUE(Marker(G::catVisit, G::none, "freechuru")->ShouldShow(G::catVisit));
    EXPECT_TRUE(Marker(G::catVisit, G::watchAd, "marina0")->ShouldShow(G::catVisit));
    EXPECT_FALSE(Marker(G::catVisit, G::watchAd, "marina0")->ShouldShow(G::watchAd));
    EXPECT_TRUE(Marker(G::catVisit, G::watchAd, "marina1")->ShouldShow(G::watchAd));
    EXPECT_FALSE(Marker(G::shareScreenshot, G::none, "marina0")->ShouldShow(G::shareScreenshot));
    EXPECT_TRUE(Marker(G::watchAd, G::none, "resource0")->ShouldShow(G::watchAd));
    EXPECT_FALSE(Marker(G::watchAd, G::none, "something")->ShouldShow(G::watchAd));
    // A slot the save does not have hides the marker instead of reading past the list.
    EXPECT_FALSE(Marker(G::catVisit, G::none, "marina7")->ShouldShow(G::catVisit));
    EXPECT_FALSE(Marker(G::watchAd, G::none, "resource9")->ShouldShow(G::watchAd));
    EXPECT_FALSE(Marker(G::watchAd, G::none, "resourceX")->ShouldShow(G::watchAd));
}

TEST_F(GuideIconTest, MarkersReEvaluateAtMostEveryThirdOfASecond) {
    GuideType& current = sources->current;
    current = GuideType::catVisit;
    GuideIcon* g = Marker(GuideType::catVisit, GuideType::none, "");
    g->icon->SetActive(false);
    Step(10);  // 0.17 s
    EXPECT_FALSE(g->icon->activeSelf());
    Step(12);  // 0.37 s
    EXPECT_TRUE(g->icon->activeSelf());
    current = GuideType::none;
    Step(19);
    EXPECT_FALSE(g->icon->activeSelf());
}

TEST_F(WidgetTest, APanelIsOnTheBackKeyExactlyWhileEnabled) {
    auto* back = GameObject::Create("BackButtonHandler")->AddComponent<BackButtonHandler>();
    GameObject* go = MakeRect("Shot", canvas);
    auto* panel = go->AddComponent<UIPanel>();
    // Adding the component to an active object already registers the panel, without a call to
    // Show.
    EXPECT_EQ(back->openedUIList.size(), 1u);
    engine::testing::UIDriver ui(engine());
    ui.Back();
    EXPECT_FALSE(go->activeSelf());
    EXPECT_TRUE(back->openedUIList.empty());
    // Showing the panel enables it again, which puts it back on the list exactly once.
    panel->Show(true);
    EXPECT_EQ(back->openedUIList.size(), 1u);
    panel->closeOnBackButtonDown = false;
    panel->Hide();
    EXPECT_EQ(back->openedUIList.size(), 1u) << "with the flag off it does not unregister";
}

}  // namespace
