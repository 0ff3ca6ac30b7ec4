#pragma once
// Invite conditions: what a visiting cat's kind needs of the island before it will stay. Enough of
// its favourite item, a free cat house room, and per kind enough score points of some score types
// and high enough levels of some facilities. The kind row's `conditions` (built from its table texts
// when the table loads) are evaluated into progress rows that the cat detail window lists.
#include <string>
#include <vector>

#include "facilities/facility_base_data.h"
#include "foundation/data_rows.h"
#include "foundation/list_ui.h"

// A score condition: the base record's type name and points, and the score type itself.
struct InviteScoreCondition : InviteCondition {
    ScoreType requiredScoreType = ScoreType::none;
    InviteScoreCondition(ScoreType type, int score)
        : InviteCondition(InviteConditionType::score, Enums::Name(type), score), requiredScoreType(type) {}
};

// A facility condition: the facility type's name and the level it needs.
struct InviteFacilityCondition : InviteCondition {
    FacilityType requiredFacilityType = FacilityType::none;
    InviteFacilityCondition(FacilityType type, int level)
        : InviteCondition(InviteConditionType::facility, Enums::Name(type), level),
          requiredFacilityType(type) {}
};

// One progress row: what the island has of a condition and what it needs.
struct InviteConditionData {
    InviteConditionType mainType = InviteConditionType::none;
    std::string subType;
    int currentPoint = 0;
    int requiredPoint = 0;
    std::string favoriteItemKey;

    InviteConditionData() = default;
    InviteConditionData(InviteConditionType type, std::string sub, int current, int required,
                        std::string itemKey)
        : mainType(type),
          subType(std::move(sub)),
          currentPoint(current),
          requiredPoint(required),
          favoriteItemKey(std::move(itemKey)) {}

    // Met when the island has what the row needs; a need of 0 or less is always met.
    bool IsMet() const { return requiredPoint <= 0 || currentPoint >= requiredPoint; }
};

class InviteConditions {
public:
    // The rows of a kind, in order: its favourite item, a free room, then its own conditions.
    // Nothing (logged) for a kind the table does not have.
    static std::vector<InviteConditionData> GetInviteConditions(const std::string& catKey);
    // The favourite item row alone.
    static InviteConditionData GetInviteConditionCatItem(const std::string& catKey);
    // Every row met (an empty list is met).
    static bool IsInviteConditionMet(const std::vector<InviteConditionData>& rows);
};

// A row of the invite condition list: tick, icon, bar, "current / need" and the description.
class InviteConditionListItem : public ListItemRenderer<InviteConditionData> {
public:
    engine::Ref<engine::Image> checkImage;
    engine::Ref<engine::Image> conditionIcon;
    engine::Ref<engine::Image> progressImage;
    engine::Ref<engine::Text> progressText;
    engine::Ref<engine::Text> descriptionText;

    void UpdateUI() override;

protected:
    void OnInit() override {}
    void BindParts() override;
};

class InviteConditionListUI : public ListUI<InviteConditionListItem, InviteConditionData> {
public:
    void ShowList(const std::vector<InviteConditionData>& dataList);

    // A list with one row template, for the cat detail window.
    static InviteConditionListUI* Build(engine::GameObject* parent, glm::vec2 size);
};
