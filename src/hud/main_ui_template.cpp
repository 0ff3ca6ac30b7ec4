// The main screen's HUD, put together in code: the top bar with the counters and the income line,
// the row of feature buttons with their dots, the column of status buttons, the skip button, the
// overlay canvas and the touch blocker.
#include "devtools/admin_popup.h"
#include "facilities/facility_unlock_popup.h"
#include "facilities/mini_upgrade_button.h"
#include "foundation/label_size_group.h"
#include "foundation/layout_build.h"
#include "foundation/locale.h"
#include "foundation/locale_text.h"
#include "foundation/ui_builder.h"
#include "foundation/ui_style.h"
#include "foundation/widgets.h"
#include "hud/hud_window_names.h"
#include "hud/main_ui.h"
#include "hud/screenshot_ui.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"
#include "world/touch_blocker.h"

using namespace engine;
namespace ub = ui_build;

namespace {

// Pins a rectangle to a point of its parent (0..1 on each axis), with the same pivot.
GameObject* Pin(GameObject* go, glm::vec2 anchor, glm::vec2 pos) {
    RectTransform* rt = ub::RectOf(go);
    rt->SetAnchors(anchor, anchor);
    rt->set_pivot(anchor);
    rt->set_anchoredPosition(pos);
    return go;
}

Text* Label(const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size, int fontSize,
            TextAnchor alignment, const std::string& text = {}) {
    Text* t = ub::Text(name, parent, pos, size, text);
    t->fontSize = fontSize;
    t->alignment = alignment;
    t->raycastTarget = false;
    return t;
}

// A counter pill of the top row: the icon and the amount beside it, on the inner panel.
Text* Counter(const std::string& name, GameObject* row, const std::string& icon) {
    Image* back = ub::Plate(row, name, 96);
    // Its own width on any screen (the row's free width goes to the gap before the settings).
    ub::Size(back->gameObject(), 330, 96, 0);
    ub::Icon(back->gameObject(), "Icon", 78)->set_sprite(UIStyle::Icon(icon));
    Text* amount =
        ub::SizedLabel(back->gameObject(), name + "Text", "", 44, 80, -1, 1, TextAnchor::MiddleCenter);
    UIStyle::Title(amount);
    amount->fontSize = amount->resizeTextMaxSize = 44;
    amount->alignment = TextAnchor::MiddleCenter;
    return amount;
}

// A labelled HUD button; the label follows the language.
Button* HudButton(const std::string& name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                  glm::vec2 size, UIStyle::ButtonKind kind, const std::string& labelKey,
                  bool fixedLabel = true) {
    Button* b = ub::Button(name, parent, {0, 0}, size, kind, fixedLabel ? Locale::Get(labelKey) : "");
    Pin(b->gameObject(), anchor, pos);
    if (Text* label = ub::LabelOf(b)) {
        label->fontSize = 34;
        if (fixedLabel) label->gameObject()->AddComponent<LocaleText>()->key = labelKey;
    }
    return b;
}

// The red dot in a button's upper right corner.
NotificationIcon* Dot(const std::string& id, GameObject* button) {
    GameObject* holder = ub::Rect("NotificationIcon", button, {0, 0}, {44, 44});
    Pin(holder, {1, 1}, {6, 6});
    auto* icon = holder->AddComponent<NotificationIcon>();
    icon->id = id;
    Image* dot = ub::Image("Dot", holder, {0, 0}, {44, 44});
    dot->set_sprite(UIStyle::Skin("dot"));
    dot->set_color(UIStyle::Palette("dot"));
    dot->raycastTarget = false;
    icon->notiObject = dot->gameObject();
    // Off until a refresh knows its feature has something new (a dot on a hidden button too).
    dot->gameObject()->SetActive(false);
    return icon;
}

CanvasGroup* Group(const std::string& name, GameObject* parent) {
    GameObject* go = ub::Stretch(name, parent);
    return go->AddComponent<CanvasGroup>();
}

// Group 0: the top bar.
CanvasGroup* BuildTopBar(MainUI* ui, GameObject* safe) {
    CanvasGroup* top = Group("TopUI", safe);
    GameObject* topGo = top->gameObject();
    auto* counters = topGo->AddComponent<ResourceUI>();
    // The top row across the screen: the gold and the gems on the left, the settings button on the
    // right with the offline notice before it.
    GameObject* row = ub::Row(topGo, "TopRow", 96, 24);
    RectTransform* rowRect = ub::RectOf(row);
    rowRect->SetAnchors({0, 1}, {1, 1});
    rowRect->set_pivot({0, 1});
    rowRect->set_sizeDelta({-48, 96});
    rowRect->set_anchoredPosition({24, -24});
    counters->goldText = Counter("Gold", row, "Price.Gold");
    counters->gemText = Counter("Gem", row, "Price.Gem");
    ub::Spacer(row);
    // The income line: the amount, "per 10 s", the cat icon and the bonus side by side at the widths
    // their texts need.
    GameObject* income = ub::Rect("IncomeLine", topGo, {0, 0}, {700, 70});
    Pin(income, {0, 1}, {24, -132});
    auto* line = income->AddComponent<HorizontalLayoutGroup>();
    line->spacing = 12;
    line->childAlignment = TextAnchor::MiddleLeft;
    line->childControlWidth = line->childControlHeight = true;
    line->childForceExpandWidth = line->childForceExpandHeight = false;
    ui->incomeGoldsText = Label("IncomeGoldsText", income, {0, 0}, {260, 64}, 38, TextAnchor::MiddleLeft);
    ui->incomeGoldsPerSecondText =
        Label("IncomeGoldsPerSecondText", income, {0, 0}, {260, 64}, 30, TextAnchor::MiddleLeft);
    Image* catIcon = ub::Image("CatBonusIcon", income, {0, 0}, {56, 56});
    catIcon->set_sprite(UIStyle::Icon("Cat.ashort"));
    catIcon->raycastTarget = false;
    catIcon->preserveAspect = true;
    ub::LayoutSize(catIcon->gameObject(), 56, 56);
    ui->catGoldBonusText = Label("CatGoldBonusText", income, {0, 0}, {120, 64}, 34, TextAnchor::MiddleLeft);
    GameObject* noInternet = ub::Caption(row, hud_window_names::kNoInternet, "ui.hud.noInternet", 30, 60, -1,
                                         0, TextAnchor::MiddleRight)
                                 ->gameObject();
    // Shown by the first refresh when the device is offline, never before the state is known.
    noInternet->SetActive(false);
    Button* settings =
        ub::ActionButton(row, hud_window_names::kSettingsButton, Locale::Get("ui.hud.settings"),
                         UIStyle::ButtonKind::Normal, 200, 96, 34);
    ub::LabelOf(settings)->gameObject()->AddComponent<LocaleText>()->key = "ui.hud.settings";
    Ref<MainUI> self(ui);
    settings->onClick.AddPersistentListener([self] {
        if (self) self->OpenSettingsPopup();
    });
    ui->noInternetGO = noInternet;
    return top;
}

// Group 1: the feature buttons along the bottom, with the dots of the first four.
CanvasGroup* BuildBottomBar(MainUI* ui, GameObject* safe, std::vector<Ref<NotificationIcon>>& dots) {
    Ref<MainUI> self(ui);
    CanvasGroup* bottom = Group("BottomUI", safe);
    GameObject* bottomGo = bottom->gameObject();
    struct Entry {
        const char* name;
        HudWindow window;
        const char* dotId;  // the notification dot it carries, none when null
        const char* label;
        int dot;  // index of the dot it carries, -1 for none
    };
    const Entry row[] = {
        {hud_window_names::kQuestButton, HudWindow::Quests, "OpenQuestPopup", "ui.hud.quest", 0},
        {hud_window_names::kCatsButton, HudWindow::Cats, "OpenCatsPopup", "ui.hud.cats", 1},
        {hud_window_names::kIslandButton, HudWindow::IslandInfo, "OpenIslandInfoPopup", "ui.hud.island", 2},
        {"TradeButton", HudWindow::Trade, nullptr, "ui.hud.trade", -1},
        {"GiftButton", HudWindow::Gift, nullptr, "ui.hud.gift", -1},
        {"ShopButton", HudWindow::Shop, nullptr, "ui.hud.shop", -1}};
    // The row shares the screen's width between its buttons, whatever the shape.
    GameObject* bar = ub::Rect("FeatureRow", bottomGo, {0, 30}, {-48, 130});
    ub::RectOf(bar)->SetAnchors({0, 0}, {1, 0});
    ub::RectOf(bar)->set_pivot({0.5f, 0});
    ub::RectOf(bar)->set_anchoredPosition({0, 30});
    auto* barLayout = bar->AddComponent<HorizontalLayoutGroup>();
    barLayout->spacing = 14;
    barLayout->childControlWidth = barLayout->childForceExpandWidth = true;
    barLayout->childControlHeight = barLayout->childForceExpandHeight = true;
    for (const Entry& e : row) {
        Button* b =
            ub::Button(e.name, bar, {0, 0}, {158, 130}, UIStyle::ButtonKind::Yellow, Locale::Get(e.label));
        if (Text* label = ub::LabelOf(b)) {
            label->fontSize = 34;
            label->gameObject()->AddComponent<LocaleText>()->key = e.label;
        }
        const HudWindow window = e.window;
        b->onClick.AddPersistentListener([self, window] {
            if (self) MainUI::OpenWindow(window);
        });
        if (e.dot >= 0) dots[e.dot] = Dot(e.dotId, b->gameObject());
        if (std::string(e.name) == "ShopButton") ui->shopButton = b->gameObject();
        // The gift box's dot: the gift manager shows it while gifts wait in the cloud document.
        if (std::string(e.name) == "GiftButton") Dot("OpenGiftPopup", b->gameObject());
    }
    // One label size along the row, whatever the longest word of the language.
    bar->AddComponent<LabelSizeGroup>();
    return bottom;
}

// Group 2: the status buttons down the left side, shown when they have something to offer.
// Hidden until the first refresh knows their state; a column, so a hidden one leaves no gap.
// The gold boost's slot in the status column: while the boost runs its coin stands in the
// button's place.
void BuildGoldBuffSlot(MainUI* ui, GameObject* column) {
    GameObject* buffSlot = ub::Rect("GoldBuffIcon", column, {0, 0}, {250, 96});
    Image* buffIcon = ub::Image("Icon", buffSlot, {0, 0}, {96, 96});
    Pin(buffIcon->gameObject(), {0, 0.5f}, {0, 0});
    buffIcon->set_sprite(UIStyle::Icon("Price.Gold"));
    buffIcon->raycastTarget = false;
    // Beside the coin: "x2" over the gauge of the time already used up.
    Text* buffText = ub::Text("GoldBuffText", buffSlot, {0, 0}, {140, 46}, Locale::Get("ui.hud.goldBuff.active"));
    Pin(buffText->gameObject(), {0, 0.5f}, {104, 24});
    buffText->fontSize = 34;
    buffText->resizeTextForBestFit = true;
    buffText->resizeTextMinSize = 18;
    buffText->resizeTextMaxSize = 34;
    buffText->alignment = TextAnchor::MiddleLeft;
    buffText->set_color(UIStyle::Palette("text.light"));
    buffText->fontStyle = Text::FontStyle::Bold;
    buffText->raycastTarget = false;
    buffText->gameObject()->AddComponent<LocaleText>()->key = "ui.hud.goldBuff.active";
    // Clear of the marina button's badge, which reaches up into the slot's lowest quarter.
    Image* gaugeBack = ub::Image("GoldBuffGauge", buffSlot, {0, 0}, {136, 20});
    Pin(gaugeBack->gameObject(), {0, 0.5f}, {104, -10});
    gaugeBack->set_sprite(UIStyle::Skin("bar.back"));
    gaugeBack->type = Image::Type::Sliced;
    gaugeBack->raycastTarget = false;
    Image* gaugeFill = ub::Image("GoldBuffFill", gaugeBack->gameObject(), {0, 0}, {136, 20});
    gaugeFill->set_sprite(UIStyle::Skin("bar.fill"));
    gaugeFill->type = Image::Type::Filled;
    gaugeFill->fillMethod = Image::FillMethod::Horizontal;
    gaugeFill->set_fillAmount(0);
    gaugeFill->raycastTarget = false;
    ui->goldBuffFillImage = gaugeFill;
    ui->goldBuffCoin = buffIcon;
    buffSlot->SetActive(false);
    ui->goldBuffIcon = buffSlot;
}

CanvasGroup* BuildSideButtons(MainUI* ui, GameObject* safe, std::vector<Ref<NotificationIcon>>& dots) {
    Ref<MainUI> self(ui);
    CanvasGroup* side = Group("SideUI", safe);
    GameObject* sideGo = side->gameObject();
    GameObject* column = ub::Rect("StatusColumn", sideGo, {0, 0}, {250, 800});
    Pin(column, {0, 1}, {24, -230});
    auto* columnLayout = column->AddComponent<VerticalLayoutGroup>();
    columnLayout->spacing = 14;
    columnLayout->childControlWidth = columnLayout->childForceExpandWidth = true;
    columnLayout->childControlHeight = columnLayout->childForceExpandHeight = false;
    auto sideButton = [&](const char* name, const char* labelKey, UIStyle::ButtonKind kind,
                          bool fixedLabel = true) {
        Button* b =
            ub::Button(name, column, {0, 0}, {250, 96}, kind, fixedLabel ? Locale::Get(labelKey) : "");
        if (Text* label = ub::LabelOf(b)) {
            label->fontSize = 34;
            if (fixedLabel) label->gameObject()->AddComponent<LocaleText>()->key = labelKey;
        }
        b->gameObject()->SetActive(false);
        return b;
    };
    ui->GoldBuffBtn = sideButton("GoldBuffButton", "ui.hud.goldBuff", UIStyle::ButtonKind::Yellow);
    BuildGoldBuffSlot(ui, column);
    // The offline reward button shows the amount on offer, not a fixed label.
    Button* offline = sideButton("OfflineRewardButton", "", UIStyle::ButtonKind::Green, false);
    offline->onClick.AddPersistentListener([] {
        HudSourcesPort::Get().TryGetAdditionalOfflineGold();
    });
    ui->offlineRewardButton = offline;
    Button* marina =
        sideButton(hud_window_names::kMarinaButton, "ui.hud.marina", UIStyle::ButtonKind::Normal);
    marina->onClick.AddPersistentListener([self] {
        if (self) MainUI::OpenWindow(HudWindow::Marina);
    });
    ui->marinaButton = marina->gameObject();
    Button* season = sideButton("SeasonEventButton", "ui.hud.seasonEvent", UIStyle::ButtonKind::Normal);
    season->onClick.AddPersistentListener([self] {
        if (self) MainUI::OpenWindow(HudWindow::SeasonEvent);
    });
    dots[4] = Dot("OpenSeasonEventPopup", season->gameObject());
    ui->seasonEventGO = season->gameObject();
    Button* search = sideButton("ResourceSearchButton", "ui.hud.resourceSearch", UIStyle::ButtonKind::Normal);
    search->onClick.AddPersistentListener([self] {
        if (self) MainUI::OpenWindow(HudWindow::DecoResourceSearch);
    });
    dots[5] = Dot("OpenDecoResourceSearchPopup", search->gameObject());
    ui->resourceSearchButton = search->gameObject();
    Button* edit = sideButton("EditDecoButton", "ui.hud.editDeco", UIStyle::ButtonKind::Normal);
    edit->onClick.AddPersistentListener([self] {
        if (self) MainUI::OpenWindow(HudWindow::EditMode);
    });
    ui->editDecoButton = edit->gameObject();
    // What the player holds and the costume book, once the first-run tutorial is over; the new-item
    // dot sits on the inventory.
    Button* inventory = sideButton("InventoryButton", "ui.hud.inventory", UIStyle::ButtonKind::Normal);
    inventory->onClick.AddPersistentListener([self] {
        if (self) MainUI::OpenWindow(HudWindow::Inventory);
    });
    dots[3] = Dot("OpenInventoryPopup", inventory->gameObject());
    ui->inventoryButton = inventory->gameObject();
    Button* book = sideButton("CostumeBookButton", "ui.hud.costumeBook", UIStyle::ButtonKind::Normal);
    book->onClick.AddPersistentListener([self] {
        if (self) MainUI::OpenWindow(HudWindow::CostumeBook);
    });
    ui->costumeBookButton = book->gameObject();
    // Above the feature row on the right: the Photo button, and over it (never on it) the quick
    // upgrade panel.
    Button* shot = HudButton("ScreenshotButton", sideGo, {1, 0}, {-24, 200}, {200, 96},
                             UIStyle::ButtonKind::Normal, "ui.hud.screenshot");
    shot->onClick.AddPersistentListener([self] {
        if (self) self->ReadyScreenshot();
    });
    ui->screenshotButton = shot;
    ui->miniUpgradeButton = MiniUpgradeButton::Build(sideGo, {-24, 200 + 96 + 24})->gameObject();
    Button* admin = HudButton("AdminButton", sideGo, {1, 1}, {-24, -140}, {120, 80},
                              UIStyle::ButtonKind::Normal, "ui.hud.admin");
    ui->adminButton = admin->gameObject();
#if VELMORA_DEVELOPMENT_BUILD
    // The developer console: opened and closed by the button (which shows in development builds only).
    admin->onClick.AddPersistentListener([] { AdminPopup::Toggle(); });
#endif
    return side;
}

GameObject* BuildMainUI() {
    BuildScope scope;
    GameObject* root = GameObject::CreateWith<RectTransform>("MainUI", nullptr);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = 10;
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    // The whole reference screen fits on any shape: a wide window keeps the side column clear of the
    // feature row.
    scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    root->AddComponent<GraphicRaycaster>();
    auto* ui = root->AddComponent<MainUI>();
    // The sign over the next facility to build stands in the island, under every HUD group.
    UnlockFacilityUI::Build(root->transform());
    GameObject* safe = ub::Stretch("SafeArea", root);
    // Clear of a notch, rounded corners and the home bar.
    safe->AddComponent<SafeAreaFitter>();

    std::vector<Ref<NotificationIcon>> dots(6);
    CanvasGroup* top = BuildTopBar(ui, safe);
    CanvasGroup* bottom = BuildBottomBar(ui, safe, dots);
    CanvasGroup* side = BuildSideButtons(ui, safe, dots);

    // Outside the faded groups: the skip button of camera events and the overlay canvas.
    Button* skip = HudButton(hud_window_names::kSkipButton, safe, {1, 1}, {-24, -250}, {200, 90},
                             UIStyle::ButtonKind::Normal, "ui.hud.skip");
    ui->cameraEventSkipButton = skip;
    GameObject* overlay = ub::Stretch("CanvasOverlay", root);
    auto* overlayCanvas = overlay->AddComponent<Canvas>();
    overlayCanvas->overrideSorting = true;
    overlayCanvas->sortingOrder = 20;
    overlay->AddComponent<CanvasGroup>();
    ui->canvas_overlay = overlay;
    ui->UICanvasGroups = {top, bottom, side};
    ui->screenshotUI = ScreenshotUI::Build(overlay->transform(), ui->UICanvasGroups);

    ui->notiIcons = std::move(dots);
    return root;
}

}  // namespace

MainUI* MainUI::Build(Transform* parent) {
    static const bool registered = [] {
        Resources::RegisterTemplate("UI/MainUI", BuildMainUI);
        return true;
    }();
    (void)registered;
    GameObject* go = Instantiate(Resources::Load("UI/MainUI"), parent);
    MainUI* ui = go ? go->GetComponent<MainUI>() : nullptr;
    // The blocker is a canvas of its own beside the HUD: only its own ray caster may see its
    // full-screen catcher, and only while the block is on.
    if (ui) ui->touchBlocker = TouchBlocker::Build(parent);
    return ui;
}
