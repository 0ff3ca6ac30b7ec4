// The reward window's template, put together in code.
#include "foundation/locale.h"
#include "foundation/locale_text.h"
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

Text* Label(const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size, int fontSize) {
    Text* t = ub::Text(name, parent, pos, size);
    t->fontSize = fontSize;
    t->alignment = TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    return t;
}

Image* Picture(const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size,
               const std::string& key) {
    Image* image = ub::Image(name, parent, pos, size);
    if (!key.empty()) image->set_sprite(UIStyle::Icon(key));
    image->raycastTarget = false;
    return image;
}

// A soft disc of light (the skin's round dot, tinted).
Image* Glow(const std::string& name, GameObject* parent, glm::vec2 pos, float size, Color color) {
    Image* image = ub::Image(name, parent, pos, {size, size});
    image->set_sprite(UIStyle::Skin("dot"));
    image->set_color(color);
    image->raycastTarget = false;
    return image;
}

GameObject* BuildRewardPopup() {
    BuildScope scope;
    GameObject* root = ub::Stretch("RewardPopup", nullptr);
    auto* backdrop = root->AddComponent<Image>();
    UIStyle::Dim(backdrop);
    backdrop->set_color({0.08f, 0.06f, 0.05f, 0.82f});
    auto* popup = root->AddComponent<RewardPopup>();
    GameObject* window = ub::Stretch("Window", root);

    GameObject* fx = ub::Rect("LightAndFXGroup", window, {0, 120}, {900, 900});
    Glow("Light", fx, {0, 0}, 860, {1.0f, 0.88f, 0.45f, 0.35f});
    Glow("Core", fx, {0, 0}, 520, {1.0f, 0.95f, 0.7f, 0.45f});
    popup->LightAndFXGroup = fx;

    GameObject* box = ub::Rect("BoxOpenGroup", window, {0, 120}, {800, 800});
    Picture("DeliveryBox", box, {0, -160}, {300, 300}, "Etc.gift");
    popup->catPosition = ub::Rect("CatPosition", box, {0, 120}, {400, 400});
    popup->boxOpenGroup = box;

    GameObject* single = ub::Rect("SingleRewardGroup", window, {0, 120}, {800, 800});
    popup->itemIcon = Picture("ItemIcon", single, {0, 60}, {360, 360}, "");
    popup->gradeIcon = Picture("GradeIcon", single, {-190, 230}, {110, 110}, "");
    // The recipe mark shows only over a decoration recipe.
    popup->recipe = Picture("Recipe", single, {190, 230}, {100, 100}, "Etc.recipe")->gameObject();
    popup->recipe->SetActive(false);
    Text* amount = Label("AmountText", single, {0, -200}, {700, 120}, 84);
    UIStyle::ButtonLabel(amount);
    amount->fontSize = 84;
    popup->amountText = amount;
    Image* balloon = ub::Image("CatBalloon", single, {250, -40}, {200, 200});
    UIStyle::Panel(balloon);
    balloon->raycastTarget = false;
    popup->catThumnail = Picture("CatThumnail", balloon->gameObject(), {0, 0}, {150, 150}, "");
    popup->catBalloon = balloon->gameObject();
    popup->singleRewardGroup = single;

    GameObject* special = ub::Rect("SpecialGradeEffectGroup", window, {0, 120}, {900, 900});
    Glow("SpecialLight", special, {0, 0}, 900, {0.85f, 0.55f, 1.0f, 0.5f});
    Picture("SpecialIcon", special, {0, 0}, {300, 300}, "Grade.Special");
    popup->specialGradeEffectGroup = special;

    Image* results = ub::Image("ResultGroup", window, {0, 120}, {940, 900});
    UIStyle::Panel(results);
    GameObject* list = ub::Rect("RewardBoxList", results->gameObject(), {0, 0}, {880, 840});
    auto* grid = list->AddComponent<GridLayoutGroup>();
    grid->cellSize = {200, 250};
    grid->spacing = {20, 20};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 4;
    GameObject* row = ub::Rect("RewardBoxListItem", list, {0, 0}, {200, 250});
    auto* item = row->AddComponent<RewardBoxListItem>();
    Image* cell = ub::Image("Cell", row, {0, 20}, {190, 190});
    UIStyle::Panel(cell, true);
    cell->raycastTarget = false;
    item->rewardImage = Picture("RewardImage", row, {0, 20}, {150, 150}, "");
    item->gradeIcon = Picture("GradeIcon", row, {-70, 90}, {60, 60}, "");
    item->rewardAmount = Label("RewardAmount", row, {0, -100}, {200, 50}, 36);
    popup->rewardBoxList = list->AddComponent<RewardBoxList>();
    popup->resultGroup = results->gameObject();

    Image* description = ub::Image("DescriptionGroup", window, {0, -520}, {940, 200});
    UIStyle::Panel(description);
    description->raycastTarget = false;
    Text* text = Label("DescriptionText", description->gameObject(), {0, 0}, {880, 180}, 38);
    popup->descriptionText = text;
    popup->descriptionGroup = description->gameObject();

    // The whole screen advances the sequence; the hint sits at the bottom.
    GameObject* next = ub::Stretch("NextButton", window);
    next->AddComponent<StandaloneButton>();
    popup->nextButton = next->AddComponent<Button>();
    Text* hint = Label("NextHint", window, {0, -760}, {900, 80}, 40);
    hint->set_text(Locale::Get("ui.popup.reward.next"));
    hint->set_color({1, 1, 1, 0.8f});
    hint->gameObject()->AddComponent<LocaleText>()->key = "ui.popup.reward.next";
    return root;
}

}  // namespace

void RewardPopup::RegisterTemplate() {
    static const bool registered = [] {
        Resources::RegisterTemplate(TemplatePath, BuildRewardPopup);
        // The sample: the largest amount of gold.
        PopupSamples::Register(TemplatePath, [](PopupManager& m) -> Popup* {
            m.ShowRewards(PopupSamples::LargestAmount());
            return m.CurrentRewardPopup.get();
        });
        return true;
    }();
    (void)registered;
}
