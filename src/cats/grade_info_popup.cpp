/*
 * Builds the grade window in code, fills it for one cat and handles the claims of its gem rewards.
 * Open registers the template, creates the popup, hands it the cat and shows it; Start then writes
 * the names and binds the buttons. A claim travels from a button into Claim, which asks the reward
 * rule and, on success, binds all buttons again from the cat's record. The cat's record thus
 * decides what the buttons show, and the popup keeps no state of its own about claims.
 */
#include "cats/grade_info_popup.h"

#include "cats/cats_popup_layout.h"
#include "cats/cats_popup_ports.h"
#include "cats/grade_reward_button.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "platform/core/core.h"
#include "platform/core/text_format.h"
#include "platform/ui/ui.h"
#include "rules/grade_reward.h"

using namespace engine;
using namespace cat_layout;
namespace ub = ui_build;

void GradeInfoPopup::Start() {
    // Entry i holds grade i + 1, so entry 0 reads the text "cat.grade.1".
    for (int i = 0; i < static_cast<int>(grades.size()); ++i)
        if (grades[i]) grades[i]->set_text(Locale::Get(Format("cat.grade.{0}", i + 1)));
    // A record given by the opener wins. If the detail window has no cat either, catData stays
    // null and the buttons show no state mark.
    if (!catData) catData = CatDetailWindowPort::Get().CurrentCatData();
    InitGradeRewardButtons();
}

// Can be called repeatedly: a button's Init drops its old listeners and marks before it sets the
// new ones.
void GradeInfoPopup::InitGradeRewardButtons() {
    for (int i = 0; i < static_cast<int>(rewardButtons.size()); ++i) {
        GradeRewardButton* button = rewardButtons[i].get();
        if (!button) continue;
        const int grade = i + FirstRewardGrade;
        // The status list is indexed by the grade itself, not by the button: button 0 reads entry
        // 2. In a record with only four entries, grades 4 and 5 have none, so their buttons show
        // no mark.
        if (!catData || grade >= static_cast<int>(catData->gradeRewardStatus.size())) {
            button->HideAll();
            continue;
        }
        // The button keeps this callback, so it holds a checked reference: once the popup is gone,
        // a claim answers false.
        Ref<GradeInfoPopup> self(this);
        button->Init(catData->gradeRewardStatus[grade], catData->GradeUpGemReward(grade),
                     [self, grade] { return self && self->Claim(grade); });
    }
}

bool GradeInfoPopup::Claim(int grade) {
    if (!rules::ClaimGradeReward(catData, grade)) return false;
    // This runs inside the button's own ClaimReward and replaces the callback being executed.
    // ClaimReward calls through a local copy, which keeps the running callback alive.
    InitGradeRewardButtons();
    CatDetailWindowPort::Get().RefreshCatInfoPopup();
    return true;
}

GradeInfoPopup* GradeInfoPopup::Open(std::shared_ptr<CatData> record) {
    if (!PopupManager::HasInstance()) return nullptr;
    // Has to come before CreatePopupAs, which looks for the template under this path.
    RegisterTemplates();
    auto* popup = PopupManager::Instance()->CreatePopupAs<GradeInfoPopup>(TemplatePath);
    if (!popup) return nullptr;
    // Set before Show, so that Start finds the opener's record and does not fall back to the
    // detail window.
    popup->catData = std::move(record);
    popup->Show();
    return popup;
}

// ---- the template ----------------------------------------------------------------------------------

namespace {

GameObject* StateMark(GameObject* parent, const std::string& name, const std::string& sprite,
                      const std::string& textKey) {
    GameObject* mark = HBox(name, parent, 4, 0, TextAnchor::MiddleCenter);
    Size(mark, 220, 70);
    Icon(mark, name + "Icon", 44, sprite);
    // An empty key gives a mark with an icon alone, as the lock uses.
    if (!textKey.empty()) {
        Text* t = Label(mark, name + "Text", Locale::Get(textKey), 26, TextAnchor::MiddleCenter, false);
        UIStyle::ButtonLabel(t);
        // Set after the style call, so that 26 is the size that stands.
        t->fontSize = 26;
        Size(t->gameObject(), 160, 60);
    }
    // Marks start hidden; the button's Init turns on the one that fits the status.
    mark->SetActive(false);
    return mark;
}

GradeRewardButton* RewardButton(GameObject* row, int grade) {
    // Wide enough for the gem, the amount and the widest state mark side by side in every language.
    Button* b = ub::Button("rewardButton" + std::to_string(grade), row, {0, 0}, {360, 90},
                           UIStyle::ButtonKind::Green);
    // The gem at 40, the amount at 70 and one mark at 220 come to 330, which leaves 30 for gaps
    // and edges.
    Size(b->gameObject(), 360, 90);
    if (Text* label = ub::LabelOf(b)) label->gameObject()->SetActive(false);
    Stack<HorizontalLayoutGroup>(b->gameObject(), 4, 8, TextAnchor::MiddleCenter, false, false);
    Icon(b->gameObject(), "gemIcon", 40, "Price.Gem");
    Text* amount = Label(b->gameObject(), "rewardText", "x0", 28, TextAnchor::MiddleLeft, false);
    UIStyle::ButtonLabel(amount);
    amount->fontSize = 28;
    Size(amount->gameObject(), 70, 60);
    auto* reward = b->gameObject()->AddComponent<GradeRewardButton>();
    reward->rewardButton = Ref<Button>(b);
    reward->rewardText = Ref<Text>(amount);
    reward->rewardLocked = Ref<GameObject>(StateMark(b->gameObject(), "rewardLocked", "Etc.lock", ""));
    reward->rewardReady =
        Ref<GameObject>(StateMark(b->gameObject(), "rewardReady", "Etc.gift", "ui.GradeInfoPopup.claim"));
    reward->rewardReceived = Ref<GameObject>(
        StateMark(b->gameObject(), "rewardReceived", "Etc.check", "ui.GradeInfoPopup.received"));
    return reward;
}

GameObject* BuildGradeInfoPopup() {
    BuildScope scope;
    GameObject* panel = nullptr;
    GameObject* root = DialogWindow("GradeInfoPopup", panel, 900);
    auto* popup = root->AddComponent<GradeInfoPopup>();
    GameObject* header = HBox("Header", panel, 12, 0, TextAnchor::MiddleLeft);
    Size(header, -1, 100);
    Text* title =
        Label(header, "TitleText", Locale::Get("ui.GradeInfoPopup.title"), 46, TextAnchor::MiddleLeft, false);
    UIStyle::Title(title);
    title->alignment = TextAnchor::MiddleLeft;
    Size(title->gameObject(), 300, 90, 1);
    popup->closeButton = CloseButton(header);
    // The ascending order fixes the indexes that Start and InitGradeRewardButtons count on: grade
    // 1 becomes entry 0 of the texts, and grade 2 entry 0 of the buttons. The texts stay empty
    // until Start fills them.
    for (int grade = 1; grade <= CatData::MaxGrade; ++grade) {
        Image* back = ub::Image("grade" + std::to_string(grade), panel, {0, 0}, {820, 110});
        UIStyle::Panel(back, true);
        GameObject* row = back->gameObject();
        Stack<HorizontalLayoutGroup>(row, 14, 10, TextAnchor::MiddleLeft, false, false);
        Size(row, -1, 110);
        Icon(row, "gradeIcon", 70, "IntimacyGrade." + std::to_string(grade));
        Text* name = Label(row, "gradeText", "", 34, TextAnchor::MiddleLeft);
        Size(name->gameObject(), 260, 90, 1);
        popup->grades.emplace_back(name);
        if (grade >= GradeInfoPopup::FirstRewardGrade)
            popup->rewardButtons.emplace_back(RewardButton(row, grade));
    }
    return root;
}

}  // namespace

void GradeInfoPopup::RegisterTemplates() {
    // The check lets every Open call this, and a template already present under the path is kept.
    if (!Resources::Exists(TemplatePath)) Resources::RegisterTemplate(TemplatePath, BuildGradeInfoPopup);
}
