#include "facilities/invite_condition.h"

#include <algorithm>

#include "facilities/facility_manager.h"
#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "foundation/numbers.h"
#include "foundation/ui_builder.h"
#include "foundation/ui_style.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"
#include "player/wallet.h"

using namespace engine;
namespace ub = ui_build;

namespace {

// HasInstance is asked first so that evaluation also works with no manager about. The callers then
// count 0 rooms, 0 points and level 0, which leaves a condition with a positive need unmet.
FacilityManager* Facilities() {
    return FacilityManager::HasInstance() ? FacilityManager::Instance() : nullptr;
}

// The grade's number is used as the position in catGradeStatDatas, so that table must keep the
// order of the enum. A grade outside the table costs 0, and a need of 0 counts as met.
int InviteItemCost(Grade grade) {
    const auto& rows = GameData::Instance()->catGradeStatDatas;
    const int i = static_cast<int>(grade);
    if (i < 0 || i >= static_cast<int>(rows.size())) return 0;
    return rows[static_cast<size_t>(i)].inviteItemCost;
}

}  // namespace

// ---- evaluation --------------------------------------------------------------------------------

InviteConditionData InviteConditions::GetInviteConditionCatItem(const std::string& catKey) {
    const CatBaseData* kind = CatBaseData::Get(catKey);
    if (!kind) return InviteConditionData(InviteConditionType::inviteItem, "", 0, 0, "");
    auto item = Wallet::FindInvenItem(kind->favoriteCatItem);
    return InviteConditionData(InviteConditionType::inviteItem, "", item ? item->value : 0,
                               InviteItemCost(kind->grade), kind->favoriteCatItem);
}

// The counts are read afresh on each call. Rows kept from an earlier call do not follow a spent
// item or a facility that has levelled up since.
std::vector<InviteConditionData> InviteConditions::GetInviteConditions(const std::string& catKey) {
    std::vector<InviteConditionData> rows;
    const CatBaseData* kind = CatBaseData::Get(catKey);
    if (!kind) return rows;
    rows.push_back(GetInviteConditionCatItem(catKey));
    FacilityManager* facilities = Facilities();
    // The need is fixed at 1: 0 free rooms fails, while 3 free rooms pass just as 1 does.
    rows.emplace_back(InviteConditionType::house, "", facilities ? facilities->EmptyCatHouseRoomCount() : 0,
                      1, "");
    // The kind's own conditions keep their table order. Each stores its type as text, which is
    // parsed here because the manager is asked by enum, while the row keeps the text for its icon
    // and word keys.
    for (const InviteCondition& c : kind->conditions) {
        if (c.mainType == InviteConditionType::score) {
            const auto type = Enums::Parse<ScoreType>(c.requiredType);
            if (!type) {
                Log::Error("no such type!: " + c.requiredType);
                // A name that parses to no type drops only its own row. The remaining conditions
                // still decide the invite, so a bad table text does not block the cat for good.
                continue;
            }
            rows.emplace_back(c.mainType, c.requiredType, facilities ? facilities->ScorePoints(*type) : 0,
                              c.requiredScore, "");
        } else if (c.mainType == InviteConditionType::facility) {
            // For a facility condition requiredScore holds a level, not points. It is compared
            // with the facility's level through the same two counts as the other rows.
            const auto type = Enums::Parse<FacilityType>(c.requiredType);
            if (!type) {
                Log::Error("no such type!: " + c.requiredType);
                continue;
            }
            rows.emplace_back(c.mainType, c.requiredType, facilities ? facilities->FacilityLevel(*type) : 0,
                              c.requiredScore, "");
        } else {
            // Item and house rows are added above, so only score and facility belong in the kind's
            // own list. Another type is logged and gets no row.
            Log::Error("no such type!: " + Enums::Name(c.mainType));
        }
    }
    return rows;
}

// Rows are judged one by one and no surplus carries over: 7 of 5 beside 4 of 5 is not met.
bool InviteConditions::IsInviteConditionMet(const std::vector<InviteConditionData>& rows) {
    return std::all_of(rows.begin(), rows.end(), [](const InviteConditionData& r) { return r.IsMet(); });
}

// ---- the list ----------------------------------------------------------------------------------

void InviteConditionListItem::BindParts() {
    // The row builder wired the parts.
    ListItemRenderer::BindParts();
}

void InviteConditionListItem::UpdateUI() {
    const InviteConditionData& d = Data;
    // A negative count is shown as 0, so -2 of 3 reads "0/3" and leaves the bar empty.
    const int shown = std::max(0, d.currentPoint);
    if (progressText) progressText->set_text(Numbers::Progress(shown, d.requiredPoint));
    // A need of 0 or less is met: a full bar, never a division by zero.
    const float fill =
        d.requiredPoint <= 0
            ? 1.0f
            : std::clamp(static_cast<float>(shown) / static_cast<float>(d.requiredPoint), 0.0f, 1.0f);
    // For example 1 of 4 fills 0.25 of the bar. 7 of 5 gives 1.4, which is clamped to 1, while the
    // text still reads "7/5".
    if (progressImage) progressImage->set_fillAmount(fill);
    // The tick follows the fill rather than a second comparison, so a full bar and a tick come
    // together.
    if (checkImage) checkImage->set_enabled(fill >= 1.0f);
    const std::string typeName = Enums::Name(d.mainType);
    // Each type finds its icon through a different field: the item row by favoriteItemKey, the
    // house row by the type's own name, and the score and facility rows by subType.
    switch (d.mainType) {
        case InviteConditionType::inviteItem:
            if (conditionIcon) conditionIcon->set_sprite(UIStyle::Icon("CatItem." + d.favoriteItemKey));
            // The spelling of this key is part of the lookup, and the four text keys in this
            // switch share it. The text table has to use the same one.
            if (descriptionText)
                descriptionText->set_text(Locale::Get(Format("InviteCondiotionType.{0}.desc", typeName)));
            break;
        case InviteConditionType::house:
            if (conditionIcon)
                conditionIcon->set_sprite(UIStyle::Icon(Format("InviteConditionType.{0}", typeName)));
            if (descriptionText)
                descriptionText->set_text(Locale::Get(Format("InviteCondiotionType.{0}.desc", typeName)));
            break;
        // The type's name is translated first and then put into the sentence together with the
        // need. For relax and 5, the text of "scoreType.relax" and "5" fill the score description.
        case InviteConditionType::score:
            if (conditionIcon) conditionIcon->set_sprite(UIStyle::Icon("ScoreType." + d.subType));
            if (descriptionText)
                descriptionText->set_text(Locale::Get("InviteCondiotionType.score.desc",
                                                      Locale::Get("scoreType." + d.subType),
                                                      std::to_string(d.requiredPoint)));
            break;
        // Built like the score row, but subType names a facility and the number put into the
        // sentence is a level.
        case InviteConditionType::facility:
            if (conditionIcon) conditionIcon->set_sprite(UIStyle::Icon("Facility." + d.subType));
            if (descriptionText)
                descriptionText->set_text(Locale::Get("InviteCondiotionType.facilitylevel.desc",
                                                      Locale::Get("facilityName." + d.subType),
                                                      std::to_string(d.requiredPoint)));
            break;
        // A type with no case keeps the icon and words it had. Its count, bar and tick were
        // already set above.
        default:
            Log::Warning("No such ScoreType!!!");
            break;
    }
}

void InviteConditionListUI::ShowList(const std::vector<InviteConditionData>& dataList) {
    ListUI::ShowList(dataList);
}

namespace {

// A child that a row's layout gives a fixed size (negative: its own) and a share of what is left.
void Fixed(GameObject* go, float width, float height, float flexibleWidth = -1) {
    ub::LayoutSize(go, width, height, flexibleWidth);
}

// The row's words and bar: what the condition asks on top, the bar and "current / need" under it.
void BuildConditionBody(GameObject* row, InviteConditionListItem* item) {
    GameObject* body = ub::Rect("Body", row, {0, 0}, {600, 88});
    auto* column = body->AddComponent<VerticalLayoutGroup>();
    column->spacing = 4;
    column->childAlignment = TextAnchor::MiddleLeft;
    column->childControlWidth = column->childControlHeight = true;
    column->childForceExpandWidth = true;
    column->childForceExpandHeight = false;
    Fixed(body, -1, 88, 1);
    // The condition in words, shrinking in a long language rather than running over the bar.
    Text* desc = ub::Text("DescriptionText", body, {0, 0}, {600, 44});
    UIStyle::Body(desc);
    desc->fontSize = 30;
    desc->resizeTextForBestFit = true;
    desc->resizeTextMaxSize = 30;
    desc->resizeTextMinSize = 16;
    desc->alignment = TextAnchor::MiddleLeft;
    desc->raycastTarget = false;
    Fixed(desc->gameObject(), -1, 44);
    item->descriptionText = Ref<Text>(desc);
    GameObject* barLine = ub::Rect("BarLine", body, {0, 0}, {600, 40});
    auto* line = barLine->AddComponent<HorizontalLayoutGroup>();
    line->spacing = 12;
    line->childAlignment = TextAnchor::MiddleLeft;
    line->childControlWidth = line->childControlHeight = true;
    line->childForceExpandWidth = line->childForceExpandHeight = false;
    Fixed(barLine, -1, 40);
    Image* back = ub::Image("ProgressBack", barLine, {0, 0}, {400, 24});
    back->set_sprite(UIStyle::Skin("bar.back"));
    Fixed(back->gameObject(), -1, 24, 1);
    Image* fill = ub::Image("ProgressImage", back->gameObject(), {0, 0}, {400, 24});
    ub::RectOf(fill->gameObject())->SetAnchors({0, 0}, {1, 1});
    ub::RectOf(fill->gameObject())->set_sizeDelta({0, 0});
    fill->set_sprite(UIStyle::Skin("bar.fill"));
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    item->progressImage = Ref<Image>(fill);
    Text* progress = ub::Text("ProgressText", barLine, {0, 0}, {150, 40});
    UIStyle::Body(progress);
    progress->fontSize = 28;
    progress->resizeTextForBestFit = true;
    progress->resizeTextMaxSize = 28;
    progress->resizeTextMinSize = 16;
    progress->alignment = TextAnchor::MiddleRight;
    progress->raycastTarget = false;
    Fixed(progress->gameObject(), 150, 40);
    item->progressText = Ref<Text>(progress);
}

// A row with its parts wired: the icon, the condition's words over its bar, and the tick, side by
// side at any width (the list's).
InviteConditionListItem* BuildConditionRow(GameObject* list) {
    const float width = ub::RectOf(list)->sizeDelta().x;
    GameObject* row = ub::Rect("InviteConditionItem", list, {0, 0}, {width, 104});
    UIStyle::Panel(row->AddComponent<Image>(), true);
    auto* item = row->AddComponent<InviteConditionListItem>();
    auto* rowLayout = row->AddComponent<HorizontalLayoutGroup>();
    rowLayout->padding = {16, 16, 8, 8};
    rowLayout->spacing = 16;
    rowLayout->childAlignment = TextAnchor::MiddleLeft;
    rowLayout->childControlWidth = rowLayout->childControlHeight = true;
    rowLayout->childForceExpandWidth = rowLayout->childForceExpandHeight = false;
    Image* icon = ub::Image("ConditionIcon", row, {0, 0}, {80, 80});
    icon->preserveAspect = true;
    Fixed(icon->gameObject(), 80, 80);
    item->conditionIcon = Ref<Image>(icon);
    BuildConditionBody(row, item);
    Image* check = ub::Image("CheckImage", row, {0, 0}, {56, 56});
    check->set_sprite(UIStyle::Icon("Etc.check"));
    Fixed(check->gameObject(), 56, 56);
    item->checkImage = Ref<Image>(check);
    return item;
}

}  // namespace

InviteConditionListUI* InviteConditionListUI::Build(GameObject* parent, glm::vec2 size) {
    GameObject* root = ub::Rect("InviteConditionList", parent, {0, 0}, size);
    auto* layout = root->AddComponent<VerticalLayoutGroup>();
    layout->spacing = 8;
    layout->childControlHeight = false;
    layout->childForceExpandHeight = false;
    BuildConditionRow(root);
    auto* list = root->AddComponent<InviteConditionListUI>();
    list->rowBuilder = BuildConditionRow;
    return list;
}
