// The detail window's feed and grade-up button and its pose clicks. While the cat may still gain
// levels at its intimacy grade the button feeds treats (held: again and again); at the level cap of
// the grade it raises the grade, paid with the kind's favourite item.
#include "cats/cat.h"
#include "cats/cat_info_popup.h"
#include "cats/cat_interaction.h"
#include "facilities/upgrade_button.h"
#include "foundation/data_rows.h"
#include "foundation/locale.h"
#include "foundation/numbers.h"
#include "foundation/popup_manager.h"
#include "foundation/quest_events.h"
#include "foundation/ui_calls.h"
#include "foundation/ui_style.h"
#include "foundation/widgets.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/text_format.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "player/wallet.h"
#include "records/cat_data.h"

using namespace engine;

namespace {

using ui_calls::SetShown;
using ui_calls::SetText;
void SetSprite(const Ref<Image>& image, const std::string& key) {
    if (image) image->set_sprite(UIStyle::Icon(key));
}
int OwnedCount(const std::string& key) {
    const auto item = Wallet::FindInvenItem(key);
    return item ? item->value : 0;
}
int ChuruCount() {
    const auto churu = Wallet::ChuruData();
    return churu ? churu->value : 0;
}

}  // namespace

// Grades count from 1 and the cost list from 0: at grade 1 the cost is gradeUpCosts[0], at grade 3
// it is gradeUpCosts[2]. A missing row, a grade of 0 or a grade past the list gives 0.
int CatInfoPopup::GradeUpCost(const CatData& record) {
    const CatGradeStatData* row = record.catGradeStatData();
    const int index = record.grade - 1;
    if (!row || index < 0 || index >= static_cast<int>(row->gradeUpCosts.size())) return 0;
    return row->gradeUpCosts[index];
}

// Chooses the button's mode from CanLevelUp. Without a live cat it stops after the counts, because
// both modes act on the cat.
void CatInfoPopup::RefreshUpgradeButtons() {
    if (!data) return;
    SetText(churuCountText, std::to_string(ChuruCount()));
    SetText(favoriteItemCountText, std::to_string(OwnedCount(data->FavoriteCatItem())));
    // Everything a mode may have switched on goes off first. Each mode turns on only the lock of
    // the other resource, so the lock of the previous mode would otherwise stay after a switch.
    ShowNextGradeInfo(false);
    SetShown(lockChuru, false);
    SetShown(lockFavoriteItem, false);
    if (!cat) return;
    if (data->CanLevelUp())
        FeedMode();
    else
        GradeUpMode(*data);
}

void CatInfoPopup::FeedMode() {
    SetShown(lockFavoriteItem, true);
    SetShown(nextGradeInfo, false);
    if (levelGauge) levelGauge->SetIcon(UIStyle::Icon("Resource.churu"));
    SetShown(upGradeCostumeBonusDesc, false);
    if (levelUpButton) {
        levelUpButton->RemoveAllListeners();
        const Ref<CatInfoPopup> self(this);
        if (Wallet::HaveChuru(1))
            levelUpButton->AddOnHoldListener([self] {
                if (self) self->AddXp();
            });
        else
            levelUpButton->AddOnClickListener([self] {
                if (self) self->ShowNotEnoughItemMessage(Locale::Get("ui.popup.catinfo.notenoughchuru.msg"));
            });
    }
    const ::CatCommonData* common = data->CatCommonData();
    SetText(levelGoldBonusDelta, FormatNumber(common ? common->goldEarningCoefficient : 0.0f, "P1"));
    SetText(levelUpButtonText, Locale::Get("catInfoPopup.upGradeBtn.churu"));
}

void CatInfoPopup::GradeUpMode(CatData& record) {
    const std::string itemKey = record.FavoriteCatItem();
    const int count = GradeUpCost(record);
    SetShown(lockChuru, true);
    if (levelGauge) {
        levelGauge->SetIcon(UIStyle::Icon("CatItem." + itemKey));
        levelGauge->UpdateProgressText(Format("{0}", count));
    }
    ShowNextGradeInfo(true);
    SetShown(upGradeCostumeBonusDesc, true);
    RefreshGradeUpRequiredItemInfo(itemKey, count);
    if (levelUpButton) {
        levelUpButton->RemoveAllListeners();
        const Ref<CatInfoPopup> self(this);
        if (Wallet::HaveInvenItem(itemKey, count)) {
            levelUpButton->AddOnClickListener([self] {
                if (self) self->GradeUp();
            });
        } else {
            const std::string message =
                Locale::Get("ui.popup.catinfo.notenoughitem.msg", Locale::Get("CatItem." + itemKey),
                            OwnedCount(itemKey), count);
            levelUpButton->AddOnClickListener([self, message] {
                if (self) self->ShowNotEnoughItemMessage(message);
            });
        }
    }
    const CatGradeStatData* row = record.catGradeStatData();
    const float next = row && record.grade >= 0 && record.grade < static_cast<int>(row->gradeUpBonuses.size())
                           ? row->gradeUpBonuses[record.grade]
                           : 0.0f;
    SetText(levelGoldBonusDelta, FormatNumber(next, "P1"));
    SetText(levelUpButtonText, Locale::Get("catInfoPopup.upGradeBtn.item"));
}

// Hiding leaves the pictures and texts as they were; showing fills them in from the record, so at
// grade 2 the keys end in 2 and 3.
void CatInfoPopup::ShowNextGradeInfo(bool visible) {
    SetShown(nextGradeInfo, visible);
    if (!visible || !data) return;
    const std::string grade = std::to_string(data->grade);
    const std::string next = std::to_string(data->grade + 1);
    SetSprite(currentGradeImage, "IntimacyGrade." + grade);
    SetText(currentGradeText, Locale::Get("cat.grade." + grade));
    SetSprite(nextGradeImage, "IntimacyGrade." + next);
    SetText(nextGradeText, Locale::Get("cat.grade." + next));
}

void CatInfoPopup::RefreshGradeUpRequiredItemInfo(const std::string& requiredItemKey, int requiredNum) {
    SetSprite(favoriteItemImage, "CatItem." + requiredItemKey);
    SetText(favoriteItemRequiredNumText, Numbers::Progress(OwnedCount(requiredItemKey), requiredNum));
}

void CatInfoPopup::AddXp() {
    if (!Wallet::HaveChuru(1)) {
        Log::Warning("no churu!");
        return;
    }
    Wallet::AddChuru(-1, "default");
    QuestEvents::Get().onGiveChuru.Invoke();
    if (cat) {
        cat->AddXp(1);
        if (auto* interaction = cat->gameObject()->GetComponent<CatInteraction>())
            interaction->TryGiveChuruAction();
    }
    if (data) UpdateDisplay(*data);
}

// Only asks; nothing is spent until the player says yes. Item and count are copied into the
// answer's callback, so the price paid is the one the question named.
void CatInfoPopup::GradeUp() {
    if (!data || !PopupManager::HasInstance()) return;
    const std::string itemKey = data->FavoriteCatItem();
    const int count = GradeUpCost(*data);
    const Ref<CatInfoPopup> self(this);
    PopupManager::Instance()->Confirm(
        Locale::Get("ui.btn.ok"),
        Locale::Get("ui.popup.catinfo.gradeup", Locale::Get("CatItem." + itemKey), count),
        Locale::Get("ui.btn.yes"), Locale::Get("ui.btn.no"), [self, itemKey, count] {
            if (self) self->ConfirmGradeUp(itemKey, count);
        });
}

void CatInfoPopup::ConfirmGradeUp(const std::string& itemKey, int count) {
    if (!Wallet::HaveInvenItem(itemKey, count)) {
        Log::Warning("CatInfoPopup: the items of the grade-up are gone; the grade stays");
        return;
    }
    Wallet::AddInvenItem(itemKey, -count, "default");
    if (cat) cat->GradeUp();
    if (levelUpButton) levelUpButton->RemoveOnClickListener();
    if (data) UpdateDisplay(*data);
}

// While a message is up, further ones are dropped and its time is not extended, so quick clicks
// cannot keep it on screen.
void CatInfoPopup::ShowNotEnoughItemMessage(const std::string& message) {
    if (notEnoughItemRoutine.IsRunning()) return;
    SetShown(notEnoughItemMessagePopup, true);
    SetText(notEnoughItemText, message);
    notEnoughItemRoutine = StartRoutine(HideMessageLater(notEnoughItemMessagePopup, false));
}

// Has its own routine handle, so a pose message and an item message do not block each other.
void CatInfoPopup::ShowNotEnoughPoseResourceMessage(const std::string& message) {
    if (notEnoughPoseResourceRoutine.IsRunning()) return;
    SetShown(notEnoughPoseResourceMessagePopup, true);
    SetText(notEnoughPoseResourceText, message);
    notEnoughPoseResourceRoutine = StartRoutine(HideMessageLater(notEnoughPoseResourceMessagePopup, true));
}

// The flag says which of the two handles to clear at the end, which lets the next message of that
// sort through.
Routine CatInfoPopup::HideMessageLater(Ref<GameObject> message, bool poseMessage) {
    co_await WaitForSeconds{2};
    // Tested after the wait, as the object may have been destroyed during those two seconds.
    if (message) message->SetActive(false);
    (poseMessage ? notEnoughPoseResourceRoutine : notEnoughItemRoutine) = {};
}

// Both parameters are taken by value: the coroutine resumes after its caller has returned, when a
// reference could dangle.
Routine CatInfoPopup::DelayedAction(std::function<void()> action, float delay) {
    co_await WaitForSeconds{delay};
    if (action) action();
}

void CatInfoPopup::OnClickPoseInteractionItem(CatAnimState pose) {
    CatInteraction* interaction = cat ? cat->gameObject()->GetComponent<CatInteraction>() : nullptr;
    // A window without a live cat, or a cat without the interaction component, plays no pose and
    // counts nothing for the quest.
    if (!interaction) return;
    interaction->StartPoseInteraction(pose);
    QuestEvents::Get().onStartPose.Invoke();
}

