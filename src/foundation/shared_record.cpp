#include "foundation/shared_record.h"

#include "platform/core/static_state.h"

SavedRecordLinks& SavedRecordLinks::Get() {
    static engine::EngineStatic<SavedRecordLinks> links;
    return *links;
}

namespace {

// Calls the link when it is installed, else answers the empty value.
template <class R, class... P, class... A>
R CallOr(const std::function<R(P...)>& link, A&&... args) {
    if (link) return link(std::forward<A>(args)...);
    if constexpr (!std::is_void_v<R>) return R{};
}

}  // namespace

namespace {
struct ChangeCounter {
    uint64_t changes = 0;
};
engine::EngineStatic<ChangeCounter> changeCounter;
}  // namespace

void SavedRecordLinks::MarkDirty() {
    ++changeCounter->changes;
    CallOr(Get().markDirty);
}
uint64_t SavedRecordLinks::ChangeCount() {
    return changeCounter->changes;
}
void SavedRecordLinks::SaveToDisk() {
    CallOr(Get().saveToDisk);
}
void SavedRecordLinks::AddReward(const RewardBoxData* reward, const std::string& reason) {
    CallOr(Get().addReward, reward, reason);
}
bool SavedRecordLinks::HasSave() {
    return CallOr(Get().hasSave);
}
SharedList<CatData> SavedRecordLinks::ResidentCats() {
    return CallOr(Get().residentCats);
}
SharedList<FacilityData> SavedRecordLinks::Facilities() {
    return CallOr(Get().facilities);
}
SharedList<QuestStatus> SavedRecordLinks::DailyQuests() {
    return CallOr(Get().dailyQuests);
}
int SavedRecordLinks::CurrentIslandIndex() {
    return CallOr(Get().currentIslandIndex);
}
bool SavedRecordLinks::HaveSeasonPass() {
    return CallOr(Get().haveSeasonPass);
}
int SavedRecordLinks::SeasonEventPoints() {
    return CallOr(Get().seasonEventPoints);
}
void SavedRecordLinks::AddSeasonEventPoints(int amount, const std::string& reason) {
    CallOr(Get().addSeasonEventPoints, amount, reason);
}
void SavedRecordLinks::LogAnalyticsEvent(const std::string& name) {
    CallOr(Get().logAnalyticsEvent, name);
}
