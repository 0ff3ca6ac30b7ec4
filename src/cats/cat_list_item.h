#pragma once
// The cat list: one pooled row per cat record, used by the cat list window and the cat selection
// window. A row shows the portrait, the name, the rarity and, for a resident, its level and
// intimacy grade; for any other cat its visitor and in-house markers and how far it is from being
// invited. A row listens to its record's type changes while it is shown, so the list is rebuilt when
// a cat it shows is invited.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/list_ui.h"
#include "records/cat_data.h"

class ProgressGauge;

class CatListItem : public ListItemRenderer<std::shared_ptr<CatData>> {
public:
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Image> intimacyGrade;
    engine::Ref<engine::Image> rarityGrade;
    engine::Ref<ProgressGauge> inviteConditionBar;
    engine::Ref<engine::GameObject> inviteReady;
    // No free cat-house room.
    engine::Ref<engine::GameObject> homeIcon;
    // An island condition of the kind is not met.
    engine::Ref<engine::GameObject> islandConditionIcon;
    engine::Ref<engine::GameObject> residentIcon;
    engine::Ref<engine::GameObject> notResident;
    engine::Ref<engine::Text> level;
    engine::Ref<engine::GameObject> guestIcon;
    engine::Ref<engine::GameObject> inHouseGO;
    engine::Ref<engine::GameObject> selected;
    engine::Ref<engine::Text> catName;
    // A kind not open to players yet (shown in development builds only).
    engine::Ref<engine::GameObject> isDev;
    std::function<void(CatListItem*)> onChangeType;

    void UpdateUI() override;
    void Select(bool value);
    // Keeps `callback` and listens to the bound record's type changes until the row is hidden.
    void InitOnChangeTypeEvent(std::function<void(CatListItem*)> callback);
    void OnChangeType(CatData& data);
    // The bound record's type-change listener is on.
    bool IsListening() const { return listening_ != 0; }

    void OnDisable() override { StopListening(); }
    void OnDestroy() override { StopListening(); }

protected:
    void BindParts() override;
    void OnDespawn() override { StopListening(); }

private:
    void ShowResident(const CatData& data);
    void ShowInviteProgress(const CatData& data);
    void StopListening();

    std::weak_ptr<CatData> listened_;
    int listening_ = 0;
};

class CatList : public ListUI<CatListItem, std::shared_ptr<CatData>> {
public:
    void ShowList(const std::vector<std::shared_ptr<CatData>>& dataList) override;
};
