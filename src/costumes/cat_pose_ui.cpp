#include "costumes/cat_pose_ui.h"

#include <algorithm>

#include "cats/cat.h"
#include "cats/cat_info_popup.h"
#include "costumes/tile_parts.h"
#include "foundation/game_data.h"
#include "foundation/image_data.h"
#include "foundation/layout_build.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/touch_block.h"
#include "foundation/ui_calls.h"
#include "foundation/ui_style.h"
#include "platform/core/core.h"
#include "platform/core/log.h"
#include "platform/core/text_format.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "rules/pose_unlock.h"

using namespace engine;
using namespace tile_parts;

namespace {

constexpr float kSlotSize = 96;
constexpr float kPoseSize = 84;

using ui_calls::SetShown;

std::string PoseImageKey(CatAnimState anim) { return "Pose." + Enums::Name(anim); }

// A plate with a text over the slot (a lock and its level or price).
Ref<GameObject> Lock(GameObject* root, const char* name, const std::string& iconKey, Ref<Text>& text) {
    GameObject* lock = ub::Rect(name, root);
    Place(lock, {0, 0}, {1, 1});
    PlacedIcon(lock, "icon", {0.2f, 0.42f}, {0.8f, 0.95f}, iconKey);
    Text* t = PlacedLabel(lock, "text", "", 22, {0, 0.02f}, {1, 0.42f}, {2, 0});
    UIStyle::Title(t);
    text = Ref<Text>(t);
    return Ref<GameObject>(lock);
}

}  // namespace

// ---- one slot ------------------------------------------------------------------------------------

void PoseItem::Init(PoseData slotPose) {
    data = std::move(slotPose);
    Refresh();
}

bool PoseItem::IsUnlocked() const { return !data.poseSlotInfo.key.empty() && data.anim != PoseData::NoAnim; }
bool PoseItem::IsResourceLocked() const { return rules::IsGemPoseSlot(data.poseSlotInfo); }
bool PoseItem::IsLevelLocked() const { return catData && rules::IsLevelLockedPoseSlot(*catData, data.poseSlotInfo); }

void PoseItem::Refresh() {
    SetShown(addPose, false);
    SetShown(pose, false);
    SetShown(levelLock, false);
    SetShown(resourceLock, false);
    clickAction_ = nullptr;
    const Ref<PoseItem> self(this);
    if (IsUnlocked()) {
        SetShown(pose, true);
        if (poseThumbnail) poseThumbnail->set_sprite(ImageData::Get(PoseImageKey(data.anim)));
    } else if (IsResourceLocked()) {
        // The price shows whether or not the gems are there.
        if (resourceText) resourceText->set_text(Format("{0}", data.poseSlotInfo.value));
        SetShown(resourceLock, true);
        clickAction_ = [self] {
            if (self) self->AddPoseWithResource();
        };
    } else if (IsLevelLocked()) {
        if (levelText) levelText->set_text(Format("Lv.{0}", data.poseSlotInfo.value));
        SetShown(levelLock, true);
    } else {
        SetShown(addPose, true);
        clickAction_ = [self] {
            if (self) self->AddPoseWithLevel();
        };
    }
}

void PoseItem::OnClickButton() {
    Log::Warning("PoseItem OnClickButton: " + data.poseSlotInfo.key);
    if (clickAction_) clickAction_();
    TouchBlock::PreventTouchUntil(10);
}

void PoseItem::AddPoseWithLevel() {
    Log::Warning("AddPoseWithLevel");
    if (!catData || !rules::UnlockPose(*catData, data.poseSlotInfo)) return;
    if (onChanged) onChanged();
}

void PoseItem::AddPoseWithResource() {
    Log::Warning("AddPoseWithResource");
    if (!catData) return;
    const PoseSlotInfo slot = data.poseSlotInfo;
    const RuleResult check = rules::CanUnlockPose(*catData, slot);
    if (check.refusal == Refusal::notEnoughGems) {
        if (notEnoughResourceCallback) notEnoughResourceCallback("gem");
        return;
    }
    // Nothing is asked for a slot that could not open (every pose learned): no gems are taken.
    if (!check || !PopupManager::HasInstance()) return;
    const Ref<PoseItem> self(this);
    const std::shared_ptr<CatData> cat = catData;
    PopupManager::Instance()->Confirm(
        Locale::Get("ui.popup.buypose.title"), Locale::Get("ui.popup.buypose.msg"), Locale::Get("ui.btn.yes"),
        Locale::Get("ui.btn.no"),
        [self, cat, slot] {
            // The gems are looked at again: they may have gone while the confirmation was open.
            const RuleResult result = rules::UnlockPose(*cat, slot);
            if (result.refusal == Refusal::notEnoughGems && self && self->notEnoughResourceCallback)
                self->notEnoughResourceCallback("gem");
            if (result && self && self->onChanged) self->onChanged();
        },
        CurrencyType::Gem, slot.value);
}

PoseItem* PoseItem::Build(GameObject* parent, float size) {
    GameObject* holder = ub::Rect("PoseItemHolder", parent, {0, 0}, {size, size});
    ub::Size(holder, size, size, 0, 0);
    Button* b = ub::Button("PoseItem", holder, {0, 0}, {size, size}, UIStyle::ButtonKind::Normal);
    Place(b->gameObject(), {0, 0}, {1, 1});
    if (Text* label = ub::LabelOf(b)) DestroyImmediate(label->gameObject());
    GameObject* root = b->gameObject();
    auto* item = root->AddComponent<PoseItem>();
    item->button = Ref<Button>(b);
    const Ref<PoseItem> self(item);
    b->onClick.AddListener([self] {
        if (self) self->OnClickButton();
    });
    GameObject* pose = ub::Rect("pose", root);
    Place(pose, {0, 0}, {1, 1}, {6, 6});
    item->pose = Ref<GameObject>(pose);
    item->poseThumbnail = Ref<Image>(PlacedIcon(pose, "poseThumbnail", {0.05f, 0.05f}, {0.95f, 0.95f}));
    item->addPose = Ref<GameObject>(PlacedIcon(root, "addPose", {0.2f, 0.2f}, {0.8f, 0.8f}, "Etc.startPose")->gameObject());
    PlacedLabel(item->addPose.get(), "plus", "+", 40, {0.55f, 0.55f}, {1.2f, 1.2f}, {0, 0});
    item->levelLock = Lock(root, "levelLock", "Etc.lock", item->levelText);
    item->resourceLock = Lock(root, "resourceLock", "Price.Gem", item->resourceText);
    for (const Ref<GameObject>& go : {item->pose, item->addPose, item->levelLock, item->resourceLock}) go->SetActive(false);
    return item;
}

// ---- the pose area -------------------------------------------------------------------------------

void CatPoseUI::Init(Cat& liveCat) {
    cat = Ref<Cat>(&liveCat);
    data = liveCat.data;
    for (const auto& item : poses)
        if (item) DestroyImmediate(item->transform()->parent()->gameObject());
    poses.clear();
    if (poseTemplateParent && data) {
        for (const PoseSlotInfo& slot : GameData::Instance()->poseSlots) {
            PoseItem* item = PoseItem::Build(poseTemplateParent.get(), kSlotSize);
            auto held = std::find_if(data->poseDatas.begin(), data->poseDatas.end(),
                                     [&](const PoseData& p) { return p.poseSlotInfo.key == slot.key; });
            item->catData = data;
            item->notEnoughResourceCallback = notEnoughResourceCallback;
            item->onChanged = onChanged;
            item->Init(held != data->poseDatas.end() ? *held : PoseData(slot, PoseData::NoAnim));
            // Named after its slot ("PoseSlot.pose01"), so a script or a test finds a slot by its key.
            item->gameObject()->set_name("PoseSlot." + slot.key);
            poses.emplace_back(item);
        }
    }
    for (const auto& row : poseRows)
        if (row) DestroyImmediate(row->transform()->parent()->gameObject());
    poseRows.clear();
    shownPoses.clear();
    if (poseListContent && data) {
        const Ref<CatPoseUI> self(this);
        for (const PoseData& learned : data->poseDatas) {
            GameObject* holder = ub::Rect("PoseInteractionListItemHolder", poseListContent.get(), {0, 0}, {kPoseSize, kPoseSize});
            ub::Size(holder, kPoseSize, kPoseSize, 0, 0);
            Button* b = ub::Button("PoseInteractionListItem", holder, {0, 0}, {kPoseSize, kPoseSize}, UIStyle::ButtonKind::Yellow);
            Place(b->gameObject(), {0, 0}, {1, 1});
            if (Text* label = ub::LabelOf(b)) DestroyImmediate(label->gameObject());
            PlacedIcon(b->gameObject(), "icon", {0.18f, 0.3f}, {0.82f, 0.96f})->set_sprite(ImageData::Get(PoseImageKey(learned.anim)));
            Text* poseName = PlacedLabel(b->gameObject(), "poseName", Locale::Get("pose." + Enums::Name(learned.anim)), 16,
                                         {0, 0.02f}, {1, 0.32f}, {2, 0});
            poseName->resizeTextMinSize = 10;
            const CatAnimState anim = learned.anim;
            b->onClick.AddListener([self, anim] {
                if (self && self->onClickPose) self->onClickPose(anim);
                TouchBlock::PreventTouchUntil(10);
            });
            poseRows.emplace_back(b);
            shownPoses.push_back(anim);
        }
    }
    SetShown(noPoseText, shownPoses.empty());
}

void CatPoseUI::UpdateUI() {
    if (cat) Init(*cat);
}

Transform* CatPoseUI::FirstPoseSlot() const {
    for (const auto& item : poses)
        if (item) return item->transform();
    return nullptr;
}

Transform* CatPoseUI::FirstPoseRow() const {
    for (const auto& row : poseRows)
        if (row && row->gameObject()->activeInHierarchy()) return row->transform();
    return nullptr;
}

CatPoseUI* CatPoseUI::Of(CatInfoPopup& window) {
    return window.poseArea ? window.poseArea->GetComponent<CatPoseUI>() : nullptr;
}

CatPoseUI* CatPoseUI::ShowIn(CatInfoPopup& window, Cat& liveCat) {
    if (!window.poseArea) return nullptr;
    CatPoseUI* ui = Of(window);
    if (!ui) {
        GameObject* area = window.poseArea.get();
        ui = area->AddComponent<CatPoseUI>();
        ub::SizedLabel(area, "poseCaption", Locale::Get("ui.catInfo.poses"), 26, 60, 130, 0);
        ui->poseTemplateParent = Ref<GameObject>(ub::Row(area, "poseTemplateParent", kSlotSize, 8));
        Image* plate = ub::Plate(area, "PoseInteractionList", kPoseSize + 12);
        ub::Size(plate->gameObject(), -1, kPoseSize + 12, 1);
        ui->poseListContent = Ref<GameObject>(plate->gameObject());
        Text* none = ub::Label(plate->gameObject(), "noPoseText", Locale::Get("ui.catInfo.noPose"), 22);
        ub::Size(none->gameObject(), -1, -1)->set_ignoreLayout(true);
        ub::RectOf(none->gameObject())->SetAnchors({0, 0}, {1, 1});
        ui->noPoseText = Ref<GameObject>(none->gameObject());
    }
    window.poseArea->SetActive(true);
    const Ref<CatInfoPopup> owner(&window);
    ui->notEnoughResourceCallback = [owner](const std::string& resource) {
        if (owner) owner->ShowNotEnoughPoseResourceMessage(Locale::Get("ui.catInfo.notEnoughPoseResource." + resource));
    };
    ui->onClickPose = [owner](CatAnimState anim) {
        if (owner) owner->OnClickPoseInteractionItem(anim);
    };
    ui->onChanged = [owner] {
        if (owner) owner->Refresh();
    };
    ui->Init(liveCat);
    return ui;
}
