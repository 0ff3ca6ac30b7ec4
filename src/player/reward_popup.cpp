#include "player/reward_popup.h"

#include "foundation/costume_catalogue_port.h"
#include "foundation/game_data.h"
#include "foundation/hud_port.h"
#include "foundation/locale.h"
#include "foundation/numbers.h"
#include "foundation/popup_manager.h"
#include "foundation/random_selection.h"
#include "foundation/ui_style.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "player/player_ports.h"

using namespace engine;

namespace {

// Accepts null, so a page group that has not been assigned is skipped instead of crashing the
// sequence.
void SetShown(GameObject* go, bool visible) {
    if (go) go->SetActive(visible);
}

// When several cats like the same item, the first in table order wins. The pointer refers into the
// game data's own vector, so it must not be kept across a change to that table.
const CatBaseData* FirstCatLiking(const std::string& itemKey) {
    for (const auto& cat : GameData::Instance()->catBaseDatas)
        if (cat.favoriteCatItem == itemKey) return &cat;
    return nullptr;
}

// An empty result means the catalogue has no such costume. RenderItemThumbnail relies on this and
// uses the call as its test for whether a key is a costume at all.
std::optional<Grade> CostumeGrade(const std::string& key) {
    const std::optional<CostumePart> part = CostumeCataloguePort::Get().PartOf(key);
    if (!part) return std::nullopt;
    return part->costumeGrade;
}

std::string GradeKey(Grade grade) {
    return "Grade." + Enums::Name(grade);
}

// The rate comes from the player's facilities at the moment of the call, so the same number of
// seconds can give a different amount on a later page or row.
double GoldOfSeconds(int seconds) {
    return PlayerFeaturesPort::Get().GoldEarningWithoutBonus(seconds);
}
}  // namespace

// ---- creation and showing ------------------------------------------------------------------------

void RewardPopup::OnCreated() {
    Popup::OnCreated();
    // This is the other half of OnShow, which hides the overlay. It is added at creation rather
    // than at each showing, so that handlers do not pile up.
    onClose.Add([] { HudPort::Get().ShowCanvasOverlay(true); });
    if (nextButton) {
        // The listener holds a Ref and tests it at each click instead of capturing the raw this
        // pointer, so a click after the popup is gone does nothing.
        Ref<RewardPopup> self(this);
        nextButton->onClick.AddListener([self] {
            if (self) self->RenderNextRewardWrapper();
        });
    }
}

void RewardPopup::OnShow() {
    HudPort::Get().ShowCanvasOverlay(false);
}

// The routine is a coroutine that goes on after the Show overload has returned. That is why the
// page routines take their arguments by value: a reference parameter would point at something the
// caller had already let go.
void RewardPopup::StartSequence(Routine routine) {
    Popup::Show();
    renderRewardCoroutine = StartRoutine(std::move(routine));
    waitTimeCoroutine = StartRoutine(ReduceWaitTime());
}

void RewardPopup::Show(const RewardBoxData& rewardBox) {
    // Wrapping the record in a list of one gives it the same pages as a longer list, but without
    // the closing results page, which needs more than one entry.
    Show(std::vector<std::optional<RewardBoxData>>{rewardBox});
}

void RewardPopup::Show(std::vector<std::optional<RewardBoxData>> rewardBoxes) {
    StartSequence(RenderListReward(std::move(rewardBoxes)));
}

void RewardPopup::Show(double gold) {
    // The false for wholeAmount keeps the sum a double. Gold can be fractional or larger than an
    // int holds, and the whole-number path would cast it.
    StartSequence(RenderSinglePage(UIStyle::Icon("Price.Gold"), gold, false, "", false));
}

void RewardPopup::Show(const DecoItem& decoItem, int amount, bool isRecipe) {
    // The amount passes through a double and is cast back to int in RenderSinglePage. A 32-bit int
    // survives that exactly.
    StartSequence(RenderSinglePage(UIStyle::Icon("Deco." + decoItem.name), amount, true,
                                   isRecipe ? "ui.popup.reward.getrecipe" : "ui.popup.reward.getdeco",
                                   isRecipe));
}

void RewardPopup::ShowPose(const std::string& poseImageKey) {
    StartSequence(RenderSinglePage(UIStyle::Icon(poseImageKey), 1, true, "ui.popup.reward.getpose", false));
}

// Has no end of its own and runs beside the page routine. It goes on subtracting during untimed
// waits too, so waitTime may be far below zero by the next timed wait, which therefore has to set
// it afresh.
Routine RewardPopup::ReduceWaitTime() {
    for (;;) {
        waitTime -= Time::deltaTime();
        co_await NextFrame{};
    }
}

// A positive limit ends the wait on moveNext or on time, whichever comes first; zero or less waits
// for moveNext alone. The time test is strict: with a limit of 2.0 and frames of 0.5 seconds, the
// fourth frame leaves 0 and the wait ends on the fifth, at -0.5.
Routine RewardPopup::WaitNext(float limit) {
    if (limit > 0) {
        waitTime = limit;
        co_await WaitUntil([this] { return moveNext || waitTime < 0; });
    } else {
        co_await WaitUntil([this] { return moveNext; });
    }
    // Uses up the request, so that one press moves on by one page. Without this the following
    // WaitNext would return at once.
    moveNext = false;
}

// ---- sound ---------------------------------------------------------------------------------------

void RewardPopup::EnterSound(RewardMusicLevel level) {
    // The volume has to be read before SetBGMVolume changes it, or LeaveSound would restore the
    // lowered level.
    RewardWindowServices& sound = RewardWindowServicesPort::Get();
    // The music goes back to what it was, not to a fixed level: the game's music plays at 0.3.
    if (const std::optional<float> volume = sound.MusicVolume()) musicVolumeBefore_ = *volume;
    sound.SetBGMVolume(level);
}

// Undoes EnterSound. Both page routines call it before Close, and the preset level serves when no
// earlier volume could be read.
void RewardPopup::LeaveSound() {
    RewardWindowServices& sound = RewardWindowServicesPort::Get();
    if (musicVolumeBefore_)
        sound.SetMusicVolume(*musicVolumeBefore_);
    else
        sound.SetBGMVolume(RewardMusicLevel::Nomal);
    // The island's waves come back after every kind of reward window.
    sound.PlayLoopingSfx(RewardSfx::waveEmbient, 1.0f);
}

// ---- page steps ----------------------------------------------------------------------------------

void RewardPopup::CloseAllRewardObject() {
    SetShown(boxOpenGroup.get(), false);
    SetShown(singleRewardGroup.get(), false);
    SetShown(catBalloon.get(), false);
    SetShown(descriptionGroup.get(), false);
    SetShown(resultGroup.get(), false);
    SetShown(specialGradeEffectGroup.get(), false);
    if (amountText) amountText->set_text("");
}

void RewardPopup::SetFx() {
    if (LightAndFXGroup) {
        // Switching the group off first makes the activation a real change even when the last page
        // left it on, so effects that start on activation play again.
        LightAndFXGroup->SetActive(false);
        LightAndFXGroup->SetActive(true);
    }
    RewardWindowServicesPort::Get().PlaySfx(RewardSfx::itemDrop);
}

void RewardPopup::SetGradeIcon(const std::string& key) {
    if (!gradeIcon) return;
    // The badge is cleared before the lookups, so a key without a grade does not keep the badge of
    // the previous page.
    gradeIcon->set_enabled(false);
    if (const InvenItemInfo* item = GameData::FindItem(key)) {
        // Counted items (churu, tickets) have no grade and show no badge.
        if (item->grade == Grade::None) return;
        gradeIcon->set_enabled(true);
        gradeIcon->set_sprite(UIStyle::Icon(GradeKey(item->grade)));
    } else if (const auto grade = CostumeGrade(key)) {
        gradeIcon->set_enabled(true);
        gradeIcon->set_sprite(UIStyle::Icon(GradeKey(*grade)));
    }
}

// The item table is asked first, then the costume catalogue, and then the fixed keys of currencies
// and season resources. For example, "goldSecond" shares the picture "Price.Gold" with "gold"
// unless the item table has an entry for it. A key that matches nothing is looked up as a cat
// item.
engine::Sprite RewardPopup::RenderItemThumbnail(const RewardBoxData&, const std::string& key) {
    if (const InvenItemInfo* item = GameData::FindItem(key)) return UIStyle::Icon(item->ThumbnailKey());
    if (CostumeGrade(key)) return UIStyle::Icon("Costume." + key);
    if (key == "gem") return UIStyle::Icon("Price.Gem");
    if (key == "gold" || key == "goldSecond") return UIStyle::Icon("Price.Gold");
    if (key == "seasonEventPoint" || key == "seasonEventPass" || key == "sandGlass")
        return UIStyle::Icon("Resource." + key);
    return UIStyle::Icon("CatItem." + key);
}

// For "goldSecond" the value is a length of time, not an amount: at 2 gold a second, 3600 is shown
// as 7200. Other keys show the value itself.
void RewardPopup::RenderResourceReward(const std::string& key, const engine::Sprite& sprite, int value) {
    if (key == "goldSecond") {
        RenderResourceReward(key, sprite, GoldOfSeconds(value));
        return;
    }
    // The cast picks the double overload below. Passing the int as it is would call this same
    // method again without end.
    RenderResourceReward(key, sprite, static_cast<double>(value));
}

void RewardPopup::RenderResourceReward(const std::string&, const engine::Sprite& sprite, double value) {
    // Clears the page, including any description, so descriptions and the cat balloon have to be
    // added after this method returns.
    CloseAllRewardObject();
    SetFx();
    SetShown(singleRewardGroup.get(), true);
    if (itemIcon) itemIcon->set_sprite(sprite);
    if (amountText) amountText->set_text("x " + Numbers::NumberFormat(value));
}

// Asks the costume catalogue first, so a key known to both sources is judged by its costume grade.
bool RewardPopup::IsSpecial(const std::string& key) {
    if (const auto grade = CostumeGrade(key)) return *grade == Grade::Special;
    if (const InvenItemInfo* item = GameData::FindItem(key)) return item->grade == Grade::Special;
    return false;
}

void RewardPopup::ShowDescription(const std::string& text) {
    SetShown(descriptionGroup.get(), true);
    if (descriptionText) descriptionText->set_text(text);
}

// Draws one row for each record, whereas the pages before it show one item at a time.
void RewardPopup::ShowResults(const std::vector<RewardBoxData>& records) {
    CloseAllRewardObject();
    SetFx();
    SetShown(resultGroup.get(), true);
    if (rewardBoxList) rewardBoxList->ShowList(records);
}

// Adds the text under an item that is already on the page. Currencies and other keys found in
// neither the item map nor the costume map get no text.
void RewardPopup::Describe(const std::string& key, const RewardBoxData& record, int count) {
    const int32_t* item = record.InvenItems().Find(key);
    // The count must equal the one in the record's own item map. With 5 "wood" in the map and a
    // page count of 5 the text appears; a total of 8 under the same key would show none.
    if (item && *item == count) {
        const InvenItemInfo* info = GameData::FindItem(key);
        if (!info) {
            Log::Error("no itemData: " + key);
        } else if (info->category == InvenItemCategory::Resource &&
                   (info->name == "wood" || info->name == "cloth" || info->name == "seed" ||
                    info->name == "shootingStar")) {
            ShowDescription(Locale::Get("decoResourceGetDescription", Locale::Get("CatItem." + info->name)));
        } else if (info->category == InvenItemCategory::FacilityAddOn) {
            ShowDescription(Locale::Get("facilityAddonGetDescription", Locale::Get("CatItem." + key)));
        } else if (info->category == InvenItemCategory::CatItem) {
            // A cat item that no cat likes gets neither balloon nor text, since the sentence needs
            // the cat's name.
            if (const CatBaseData* cat = FirstCatLiking(key)) {
                SetShown(catBalloon.get(), true);
                if (catThumnail) catThumnail->set_sprite(UIStyle::Icon("Cat." + cat->key));
                ShowDescription(Locale::Get("catItemGetDescription", Locale::Get("CatItem." + key),
                                            Locale::Get("catName." + cat->key)));
            }
        } else {
            Log::Error(Format("not supported item category: {0}, {1}", key, Enums::Name(info->category)));
        }
    }
    const int32_t* costume = record.CostumeItems().Find(key);
    if (costume && *costume == count)
        ShowDescription(Locale::Get("ui.popup.reward.costume.desc", Locale::Get("costume." + key)));
}

// ---- the sequences -------------------------------------------------------------------------------

Routine RewardPopup::RenderListReward(std::vector<std::optional<RewardBoxData>> rewardBoxes) {
    // Leaves before the sound or preventClose is touched, so there is nothing to restore. An empty
    // first entry ends the whole sequence, while empty entries further on are skipped in the loop.
    if (rewardBoxes.empty() || !rewardBoxes.front()) {
        Close();
        co_return;
    }
    preventClose = true;
    EnterSound(RewardMusicLevel::Off);
    RewardWindowServices& l = RewardWindowServicesPort::Get();

    // The first record alone decides whether the box-opening scene is played for the whole list.
    if (rewardBoxes.front()->boxOpen) {
        CloseAllRewardObject();
        l.PlaySfx(RewardSfx::gachaEmbient_Intro);
        SetShown(boxOpenGroup.get(), true);
        std::string catKey = l.DeliveryCatKey();
        // Without a delivery cat, a random one from the cat table stands in. The table is tested
        // for being empty first, because there would be no valid index to draw.
        if (catKey.empty()) {
            const auto& cats = GameData::Instance()->catBaseDatas;
            if (!cats.empty()) catKey = cats[Random::Range(0, static_cast<int>(cats.size()))].key;
        }
        if (catPosition) deliveryCat_ = l.RenderDeliveryCat(catKey, catPosition->transform());
        ShowDescription(Locale::Get("luckyBox_common.boxDescription"));
        // The scene moves on by itself after about 6.3 seconds, so the player need not press
        // anything.
        co_await WaitNext(6.3f);
        SetShown(boxOpenGroup.get(), false);
        // The cat was created for this scene alone and is not part of the box group, so hiding the
        // group is not relied on to remove it.
        if (deliveryCat_) Destroy(deliveryCat_.get());
    }

    l.StopSfx();
    l.PlayLoopingSfx(RewardSfx::gachaEmbient_ongoing, 1.0f);

    // Gathers the non-empty records for the results page, in the order they were shown.
    std::vector<RewardBoxData> shown;
    for (const auto& entry : rewardBoxes) {
        if (!entry) continue;
        const RewardBoxData record = *entry;
        shown.push_back(record);
        Log::Warning(Format("rewardBox: {0},\n{1}", record.ID, record.ToString()));
        CloseAllRewardObject();
        for (const auto& [key, count] : record.AllItems()) {
            if (count <= 0) continue;
            // A special item gets an announcement page of its own, which passes after about two
            // seconds or sooner if moveNext is set. Its item page then follows as for other items.
            if (IsSpecial(key)) {
                SetShown(specialGradeEffectGroup.get(), true);
                ShowDescription(Locale::Get("getSpecialDescription"));
                co_await WaitNext(2.0f);
                SetShown(specialGradeEffectGroup.get(), false);
            }
            SetFx();
            // The order of these steps matters: the badge survives the page reset inside
            // RenderResourceReward, but a description would not, so Describe comes last.
            SetGradeIcon(key);
            RenderResourceReward(key, RenderItemThumbnail(record, key), count);
            Describe(key, record, count);
            // No time limit here: each reward stays until the player moves on.
            co_await WaitNext(0);
        }
    }
    // The size counts empty entries as well. A list of one record and one empty entry therefore
    // ends with a results page of a single row.
    if (rewardBoxes.size() > 1) {
        ShowResults(shown);
        co_await WaitNext(0);
    }
    // The gacha loop is stopped before LeaveSound starts the waves, which are a looping sound too;
    // in the other order the stop could silence them.
    l.StopLoopingSfx();
    LeaveSound();
    // The flag is cleared before Close, so that the sequence's own closing is not held back by it.
    preventClose = false;
    Close();
}

Routine RewardPopup::RenderSinglePage(engine::Sprite sprite, double amount, bool wholeAmount,
                                      std::string descriptionKey, bool isRecipe) {
    preventClose = true;
    EnterSound(RewardMusicLevel::Low);
    RewardWindowServicesPort::Get().PlayLoopingSfx(RewardSfx::gachaEmbient_ongoing, 0.1f);
    CloseAllRewardObject();
    SetFx();
    if (gradeIcon) gradeIcon->set_enabled(false);
    // The cast drops any fraction and selects the int overload. The key is empty in both calls, so
    // the amount is not taken for seconds of gold.
    if (wholeAmount)
        RenderResourceReward("", sprite, static_cast<int>(amount));
    else
        RenderResourceReward("", sprite, amount);
    if (!descriptionKey.empty()) ShowDescription(Locale::Get(descriptionKey));
    // Set on both outcomes, because CloseAllRewardObject does not touch the recipe mark.
    SetShown(recipe.get(), isRecipe);
    co_await WaitNext(0);
    LeaveSound();
    preventClose = false;
    Close();
}

// ---- the results rows ----------------------------------------------------------------------------

void RewardBoxListItem::UpdateUI() {
    const RewardBoxData& r = Data;
    if (gradeIcon) gradeIcon->set_enabled(false);
    double amount = 0;
    std::string imageKey;
    if (r.gold > 0) {
        imageKey = r.RewardImageKey();
        amount = r.gold;
    } else if (r.gem > 0) {
        imageKey = r.RewardImageKey();
        amount = r.gem;
    } else if (r.churu > 0) {
        // From 50 upwards the larger picture is used: 49 shows "Resource.churu" and 50 shows
        // "Resource.churu50". The amount is printed in full either way.
        imageKey = r.churu >= 50 ? "Resource.churu50" : "Resource.churu";
        amount = r.churu;
    } else if (!r.InvenItems().empty() || !r.CostumeItems().empty()) {
        // Shared by the two loops below: once an inventory item with a positive count is found,
        // costumes are passed over.
        bool found = false;
        for (const auto& [key, count] : r.InvenItems()) {
            if (count <= 0) continue;
            found = true;
            if (const InvenItemInfo* info = GameData::FindItem(key)) {
                imageKey = info->ThumbnailKey();
                if (info->grade != Grade::None && gradeIcon) {
                    gradeIcon->set_enabled(true);
                    gradeIcon->set_sprite(UIStyle::Icon(GradeKey(info->grade)));
                }
            }
            amount = count;
            break;
        }
        for (const auto& [key, count] : r.CostumeItems()) {
            // There is no break in this loop; the flag makes the entries after the first match
            // fall through.
            if (found || count <= 0) continue;
            found = true;
            imageKey = "Costume." + key;
            if (const auto grade = CostumeGrade(key); grade && gradeIcon) {
                gradeIcon->set_enabled(true);
                gradeIcon->set_sprite(UIStyle::Icon(GradeKey(*grade)));
            }
            amount = count;
        }
    }
    if (imageKey.empty()) {
        // A record of ad tickets, catnip, season points, sand glasses or seconds of gold: its own
        // picture and amount, never the previous row's picture with "x 0".
        struct Kind {
            int32_t count;
            const char* image;
        };
        // The order of this list is the order of preference, and the first positive count wins.
        for (const Kind k :
             {Kind{r.goldSecond, "Price.Gold"}, Kind{r.adTicket, "Resource.adTicket"},
              Kind{r.catnip, "Resource.catnip"}, Kind{r.seasonEventPass, "Resource.seasonEventPass"},
              Kind{r.seasonEventPoint, "Resource.seasonEventPoint"},
              Kind{r.sandGlass, "Resource.sandGlass"}}) {
            if (k.count <= 0) continue;
            imageKey = k.image;
            // Comparing counts is enough to recognise seconds of gold, because goldSecond stands
            // first. If it is positive the loop ends there; if it is 0, no later positive count
            // can equal it. With 3 ad tickets and no goldSecond, 3 differs from 0 and is shown as
            // 3.
            amount = k.count == r.goldSecond ? GoldOfSeconds(k.count) : k.count;
            break;
        }
    }
    if (!imageKey.empty() && rewardImage) rewardImage->set_sprite(UIStyle::Icon(imageKey));
    if (rewardAmount) rewardAmount->set_text("x " + Numbers::NumberFormat(amount));
}

// ---- the small reward views ----------------------------------------------------------------------

void RewardViewer::SetReward(const RewardBoxData& r) {
    std::string icon;
    double amount = 0;
    const KeyAndCount& items = r.InvenItems();
    const KeyAndCount& costumes = r.CostumeItems();
    if (r.gold > 0) {
        icon = "Price.Gold";
        amount = r.gold;
    } else if (r.goldSecond > 0) {
        icon = "Shop.gold_1h";
        amount = r.goldSecond;
    } else if (r.gem > 0) {
        icon = "Price.Gem";
        amount = r.gem;
    } else if (r.churu > 0) {
        icon = "Resource.churu";
        amount = r.churu;
    } else if (r.catnip > 0) {
        icon = "Resource.catnip";
        amount = r.catnip;
    } else if (!costumes.empty()) {
        icon = "Costume." + costumes.begin()->first;
        amount = costumes.begin()->second;
    } else if (r.seasonEventPoint > 0) {
        icon = "Resource.seasonEventPoint";
        amount = r.seasonEventPoint;
    } else if (r.sandGlass > 0) {
        icon = "Resource.sandGlass";
        amount = r.sandGlass;
    } else if (r.adTicket > 0) {
        icon = "Resource.adTicket";
        amount = r.adTicket;
    } else if (r.seasonEventPass > 0) {
        icon = "Resource.seasonEventPass";
        amount = r.seasonEventPass;
    } else {
        for (const auto& [key, count] : items) {
            if (count <= 0) continue;
            icon = "CatItem." + key;
            amount = count;
            break;
        }
    }
    if (rewardIcon && !icon.empty()) rewardIcon->set_sprite(UIStyle::Icon(icon));
    if (rewardAmount) {
        // A costume is labelled with its name instead of a number.
        if (!costumes.empty())
            rewardAmount->set_text(Locale::Get("costume." + costumes.begin()->first));
        else if (r.goldSecond > 0)
            rewardAmount->set_text(Locale::Get("ui.goldHour", std::to_string(r.goldSecond / 3600)));
        else
            rewardAmount->set_text(Numbers::NumberFormat(amount));
    }
    if (favoriteCatGO) {
        if (items.empty()) {
            favoriteCatGO->SetActive(false);
        } else {
            // The first key of the item map decides this part, whichever kind of reward supplied
            // the icon.
            const std::string& key = items.begin()->first;
            const InvenItemInfo* info = GameData::FindItem(key);
            if (info && info->category == InvenItemCategory::CatItem) {
                favoriteCatGO->SetActive(true);
                if (const CatBaseData* cat = FirstCatLiking(key)) {
                    if (favoriteCatImage) favoriteCatImage->set_sprite(UIStyle::Icon("Cat." + cat->key));
                    if (additionalText) additionalText->set_text(Locale::Get("catName." + cat->key));
                } else {
                    Log::Error("favorite cat is null! ");
                }
            } else {
                favoriteCatGO->SetActive(false);
                // The cat picture is hidden for a resource, but the text field is reused for the
                // resource label and its name.
                if (info && info->category == InvenItemCategory::Resource && additionalText)
                    additionalText->set_text(Locale::Get("ui.decoResource") + ":\n" +
                                             Locale::Get("CatItem." + info->name));
            }
        }
    }
    if (gradeIcon) {
        gradeIcon->set_enabled(false);
        // Costumes come before items, and the first entry of the map is the one judged. The badge
        // stays off for an unknown key or an item of Grade::None.
        if (!costumes.empty()) {
            if (const auto grade = CostumeGrade(costumes.begin()->first)) {
                gradeIcon->set_enabled(true);
                gradeIcon->set_sprite(UIStyle::Icon(GradeKey(*grade)));
            }
        } else if (!items.empty()) {
            const InvenItemInfo* info = GameData::FindItem(items.begin()->first);
            if (info && info->grade != Grade::None) {
                gradeIcon->set_enabled(true);
                gradeIcon->set_sprite(UIStyle::Icon(GradeKey(info->grade)));
            }
        }
    }
}

void RewardItem::SetRewardThumbnail(const std::string& imageKey) {
    if (rewardThumbnail) rewardThumbnail->set_sprite(UIStyle::Icon(imageKey));
}
void RewardItem::SetAmountText(const std::string& text) {
    if (amountText) amountText->set_text(text);
}
// Does not filter out Grade::None, which the other views treat as no badge, so the caller has to
// decide whether a grade applies.
void RewardItem::SetGradeThumbnail(Grade grade) {
    if (gradeThumbnail) gradeThumbnail->set_sprite(UIStyle::Icon(GradeKey(grade)));
}

void RandomBoxBuyButton::Awake() {
    SetShown(notReady.get(), false);
    SetShown(completed.get(), false);
}
void RandomBoxBuyButton::SetReady(bool ready) {
    SetShown(notReady.get(), !ready);
}
void RandomBoxBuyButton::SetCompleted(bool value) {
    SetShown(completed.get(), value);
}
void RandomBoxBuyButton::SetPriceText(const std::string& text) {
    if (priceText) priceText->set_text(text);
}
// ---- the openers ---------------------------------------------------------------------------------

namespace {
// Shared first half of the Open methods. It returns null when the scene has no popup manager or
// the popup could not be created; in both cases onClose is dropped without being called, so
// callers must not wait for it.
RewardPopup* OpenRewardPopup(std::function<void()> onClose) {
    PopupManager* manager = PopupManager::HasInstance() ? PopupManager::Instance() : nullptr;
    if (!manager) {
        Log::Error("RewardPopup: no popup manager in the scene");
        return nullptr;
    }
    // The template is registered before the popup is created from its path, so callers need no
    // set-up of their own.
    RewardPopup::RegisterTemplate();
    auto* popup = manager->CreatePopupAs<RewardPopup>(RewardPopup::TemplatePath);
    if (popup) manager->RecordRewardPopup(popup, std::move(onClose));
    return popup;
}
}  // namespace

// The callback is recorded before Show starts the sequence, so it is in place however soon the
// popup closes. The returned pointer may be null.
RewardPopup* RewardPopup::Open(const RewardBoxData& reward, std::function<void()> onClose) {
    RewardPopup* popup = OpenRewardPopup(std::move(onClose));
    if (popup) popup->Show(reward);
    return popup;
}
RewardPopup* RewardPopup::Open(const std::vector<std::optional<RewardBoxData>>& rewards,
                               std::function<void()> onClose) {
    RewardPopup* popup = OpenRewardPopup(std::move(onClose));
    // Show receives its own copy of the list, so the caller may change or free its list straight
    // away. An empty list still opens a popup, whose sequence then closes it at once.
    if (popup) popup->Show(rewards);
    return popup;
}
RewardPopup* RewardPopup::Open(double gold, std::function<void()> onClose) {
    RewardPopup* popup = OpenRewardPopup(std::move(onClose));
    if (popup) popup->Show(gold);
    return popup;
}
RewardPopup* RewardPopup::Open(const DecoItem& decoItem, int amount, bool isRecipe,
                               std::function<void()> onClose) {
    RewardPopup* popup = OpenRewardPopup(std::move(onClose));
    if (popup) popup->Show(decoItem, amount, isRecipe);
    return popup;
}
RewardPopup* RewardPopup::OpenPose(const std::string& poseImageKey, std::function<void()> onClose) {
    RewardPopup* popup = OpenRewardPopup(std::move(onClose));
    if (popup) popup->ShowPose(poseImageKey);
    return popup;
}
