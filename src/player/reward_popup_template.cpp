// The reward window's template, put together in code.
#include "foundation/layout_build.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/popup_samples.h"
#include "foundation/ui_builder.h"
#include "foundation/ui_style.h"
#include "foundation/widgets.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"
#include "player/reward_popup.h"

using namespace engine;
namespace ub = ui_build;

namespace {

using Sizes = UIStyle::Sizes;

Image* Picture(const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size,
               const std::string& key) {
    Image* image = ub::Image(name, parent, pos, size);
    if (!key.empty()) image->set_sprite(UIStyle::Icon(key));
    image->raycastTarget = false;
    return image;
}

// A soft disc of light (the skin's round dot, tinted), centred on the stage.
Image* Glow(const std::string& name, GameObject* parent, float size, Color color) {
    Image* image = ub::Image(name, parent, {0, 0}, {size, size});
    image->set_sprite(UIStyle::Skin("dot"));
    image->set_color(color);
    image->raycastTarget = false;
    return image;
}

// One of the stage's scenes: it fills the stage, and the stage shows one scene at a time.
GameObject* StageScene(const std::string& name, GameObject* stage) {
    return ub::Stretch(name, stage);
}

// The page of one reward: the grade and the recipe mark above the item, the item with the cat's
// balloon on its side, and the amount under them.
GameObject* BuildSingleReward(RewardPopup* popup, GameObject* stage) {
    GameObject* single = StageScene("SingleRewardGroup", stage);
    ub::Stack<VerticalLayoutGroup>(single, Sizes::Spacing, 40, TextAnchor::MiddleCenter, true);
    GameObject* marks = ub::Row(single, "Marks", 110, Sizes::Spacing, TextAnchor::MiddleCenter);
    popup->gradeIcon = ub::Icon(marks, "GradeIcon", 110);
    ub::Spacer(marks);
    // The recipe mark shows only over a decoration recipe.
    popup->recipe = ub::Icon(marks, "Recipe", 100, "Etc.recipe")->gameObject();
    popup->recipe->SetActive(false);
    GameObject* item = ub::Row(single, "ItemRow", 360, 0, TextAnchor::MiddleCenter);
    popup->itemIcon = ub::Icon(item, "ItemIcon", 360);
    // The delivery cat's balloon hangs on the item's right side.
    Image* balloon = ub::Image("CatBalloon", popup->itemIcon->gameObject(), {0, 0}, {200, 200});
    UIStyle::Panel(balloon);
    balloon->raycastTarget = false;
    RectTransform* side = ub::RectOf(balloon->gameObject());
    side->SetAnchors({1, 0.5f}, {1, 0.5f});
    side->set_anchoredPosition({70, -40});
    Image* cat = ub::Fill(balloon->gameObject(), "CatThumnail");
    cat->preserveAspect = true;
    ub::RectOf(cat->gameObject())->set_sizeDelta({-50, -50});
    popup->catThumnail = cat;
    popup->catBalloon = balloon->gameObject();
    Text* amount = ub::SizedLabel(single, "AmountText", "", 84, 120, -1, 1, TextAnchor::MiddleCenter);
    UIStyle::ButtonLabel(amount);
    amount->fontSize = amount->resizeTextMaxSize = 84;
    popup->amountText = amount;
    popup->singleRewardGroup = single;
    return single;
}

RewardBoxListItem* BuildRewardBoxRow(GameObject* list);

// The closing page: every reward of the box in a grid of cells.
void BuildResults(RewardPopup* popup, GameObject* stage) {
    GameObject* results = StageScene("ResultGroup", stage);
    Image* panel = results->AddComponent<Image>();
    UIStyle::Panel(panel);
    panel->raycastTarget = false;
    // The grid of four columns inside the panel's margin.
    GameObject* list = ub::Stretch("RewardBoxList", results, 30);
    auto* grid = list->AddComponent<GridLayoutGroup>();
    grid->cellSize = {200, 250};
    grid->spacing = {20, 20};
    grid->childAlignment = TextAnchor::UpperCenter;
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 4;
    BuildRewardBoxRow(list);
    popup->rewardBoxList = list->AddComponent<RewardBoxList>();
    popup->rewardBoxList->rowBuilder = BuildRewardBoxRow;
    popup->resultGroup = results;
}

// A row of the closing grid: its cell with the picture and the grade in the corner, the amount under
// it.
RewardBoxListItem* BuildRewardBoxRow(GameObject* list) {
    GameObject* row = ub::Rect("RewardBoxListItem", list, {0, 0}, {200, 250});
    ub::Stack<VerticalLayoutGroup>(row, 6, 0, TextAnchor::UpperCenter, false);
    auto* item = row->AddComponent<RewardBoxListItem>();
    Image* cell = ub::Image("Cell", row, {0, 0}, {190, 190});
    UIStyle::Panel(cell, true);
    cell->raycastTarget = false;
    ub::Sized(cell->gameObject(), 190, 190);
    ub::Stack<VerticalLayoutGroup>(cell->gameObject(), 0, 8, TextAnchor::UpperLeft, false);
    Image* picture = ub::Fill(cell->gameObject(), "RewardImage");
    picture->preserveAspect = true;
    ub::RectOf(picture->gameObject())->set_sizeDelta({-40, -40});
    item->rewardImage = picture;
    item->gradeIcon = ub::Icon(cell->gameObject(), "GradeIcon", 60);
    item->rewardAmount = ub::SizedLabel(row, "RewardAmount", "", 36, 50, 200, 0, TextAnchor::MiddleCenter);
    return item;
}

GameObject* BuildRewardPopup() {
    BuildScope scope;
    GameObject* root = ub::Stretch("RewardPopup", nullptr);
    auto* backdrop = root->AddComponent<Image>();
    UIStyle::Dim(backdrop);
    backdrop->set_color({0.08f, 0.06f, 0.05f, 0.82f});
    auto* popup = root->AddComponent<RewardPopup>();
    // The window: the stage, the description under it and the hint at the bottom, down the screen.
    GameObject* window = ub::Stretch("Window", root);
    ub::Stack<VerticalLayoutGroup>(window, Sizes::Spacing * 2, 40, TextAnchor::MiddleCenter, false);
    ub::Spacer(window, "Top", true);

    // The stage shows one scene at a time over the light: the box opening, one reward, the special
    // grade's flash or the closing grid.
    GameObject* stage = ub::Rect("Stage", window, {0, 0}, {940, 900});
    ub::Sized(stage, 940, 900);
    GameObject* fx = StageScene("LightAndFXGroup", stage);
    Glow("Light", fx, 860, {1.0f, 0.88f, 0.45f, 0.35f});
    Glow("Core", fx, 520, {1.0f, 0.95f, 0.7f, 0.45f});
    popup->LightAndFXGroup = fx;
    GameObject* box = StageScene("BoxOpenGroup", stage);
    Picture("DeliveryBox", box, {0, -160}, {300, 300}, "Etc.gift");
    popup->catPosition = ub::Rect("CatPosition", box, {0, 120}, {400, 400});
    popup->boxOpenGroup = box;
    BuildSingleReward(popup, stage);
    GameObject* special = StageScene("SpecialGradeEffectGroup", stage);
    Glow("SpecialLight", special, 900, {0.85f, 0.55f, 1.0f, 0.5f});
    Picture("SpecialIcon", special, {0, 0}, {300, 300}, "Grade.Special");
    popup->specialGradeEffectGroup = special;
    BuildResults(popup, stage);

    // The description keeps its place under the stage whether it shows or not.
    GameObject* area = ub::Rect("DescriptionArea", window, {0, 0}, {940, 200});
    ub::Sized(area, 940, 200);
    Image* description = ub::Fill(area, "DescriptionGroup", "panel");
    UIStyle::Panel(description);
    ub::Stack<VerticalLayoutGroup>(description->gameObject(), 0, Sizes::RowPadding * 2,
                                   TextAnchor::MiddleCenter, true, true);
    popup->descriptionText = ub::Label(description->gameObject(), "DescriptionText", "", 38);
    popup->descriptionGroup = description->gameObject();
    ub::Spacer(window, "Bottom", true);

    // The whole screen advances the sequence, over the window's parts; the hint sits at the bottom.
    GameObject* next = ub::Stretch("NextButton", window);
    ub::Size(next, -1, -1)->set_ignoreLayout(true);
    next->AddComponent<StandaloneButton>();
    popup->nextButton = next->AddComponent<Button>();
    Text* hint =
        ub::Caption(window, "NextHint", "ui.popup.reward.next", 40, 80, 900, 0, TextAnchor::MiddleCenter);
    hint->set_color({1, 1, 1, 0.8f});
    return root;
}

}  // namespace

void RewardPopup::RegisterTemplate() {
    static const bool registered = [] {
        Resources::RegisterTemplate(TemplatePath, BuildRewardPopup);
        // The sample: the largest amount of gold.
        PopupSamples::Register(TemplatePath, [](PopupManager& m) -> Popup* {
            RewardPopup::Open(PopupSamples::LargestAmount());
            return m.CurrentRewardPopup.get();
        });
        return true;
    }();
    (void)registered;
}
