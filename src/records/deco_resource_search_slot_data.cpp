#include "records/deco_resource_search_slot_data.h"

#include <cctype>

#include "records/cat_data.h"
#include "foundation/shared_record.h"
#include "platform/core/date_text.h"
#include "platform/core/log.h"

namespace {

// An empty key is blank too. The unsigned char matters because std::isspace is undefined for
// negative values, which a plain char can hold in non-ASCII text.
bool IsBlank(const std::string& s) {
    for (unsigned char c : s)
        if (!std::isspace(c)) return false;
    return true;
}

}  // namespace

void SearchCatData::Reset() {
    catKey.clear();
    catData.reset();
    searchResult = SearchResult::None;
    receivedReward = false;
}

void SearchCatData::UpdateData() {
    if (IsBlank(catKey)) return;
    // Dropped before the search, so a key that no resident cat has leaves the link empty instead
    // of on the former cat.
    catData.reset();
    for (const auto& cat : SavedRecordLinks::ResidentCats()) {
        if (cat && cat->key == catKey) {
            catData = cat;
            return;
        }
    }
    engine::Log::Error("no catData: " + catKey);
}

std::string SearchCatData::ToString() const {
    return "catKey: " + catKey + ", resource: " + Enums::Name(resource) + ", searchResult: " +
           Enums::Name(searchResult) + ", receivedReward: " + (receivedReward ? "True" : "False");
}

// Reset writes the same two dates; keep both places in step so that a new slot and a cleared one
// match.
DecoResourceSearchSlotData::DecoResourceSearchSlotData()
    : startDate(engine::FormatDateTime(engine::DateTime::MinValue())),
      finishDate(engine::FormatDateTime(engine::DateTime::MaxValue())) {}

engine::DateTime DecoResourceSearchSlotData::GetFinishDate() const {
    auto finish = engine::ParseDateTime(finishDate);
    if (!finish) return engine::DateTime::MaxValue();
    // Skipped hours come off only in the result, the saved finish stays as written: 20:00 with 8
    // reduced hours gives 12:00.
    return finish->AddHours(-static_cast<double>(reducedHours));
}

std::vector<std::shared_ptr<CatData>> DecoResourceSearchSlotData::AllCatDatas() {
    // The flags can come from different entries, so one resolved cat beside a blank entry also
    // triggers the lookup. The returned list keeps the entry order and may hold null pointers.
    bool someKey = false, someEmpty = false;
    for (const auto& entry : searchCatDatas) {
        if (!IsBlank(entry.catKey)) someKey = true;
        if (!entry.catData) someEmpty = true;
    }
    if (someKey && someEmpty) {
        engine::Log::Info("AllCatDatas: set catDatas");
        for (auto& entry : searchCatDatas)
            if (!IsBlank(entry.catKey)) entry.UpdateData();
    }
    std::vector<std::shared_ptr<CatData>> cats;
    for (const auto& entry : searchCatDatas) cats.push_back(entry.catData);
    return cats;
}

void DecoResourceSearchSlotData::SetSearchCats(const std::vector<std::string>& catKeys) {
    // The shorter list sets the end: with one key only entry 0 changes. The slot's resource is
    // copied here, so it has to be set before this call.
    for (size_t i = 0; i < searchCatDatas.size() && i < catKeys.size(); ++i) {
        searchCatDatas[i].catKey = catKeys[i];
        searchCatDatas[i].resource = resource;
        searchCatDatas[i].UpdateData();
    }
}

void DecoResourceSearchSlotData::Reset() {
    // Logged first, while the text still shows the values about to be cleared.
    engine::Log::Warning("DecoResourceSearchSlotData Reset: " + ToString());
    resource = DecoResource::none;
    // A slot always holds its two entries; a damaged save with fewer gets them back.
    searchCatDatas.resize(2);
    for (auto& entry : searchCatDatas) entry.Reset();
    startDate = engine::FormatDateTime(engine::DateTime::MinValue());
    finishDate = engine::FormatDateTime(engine::DateTime::MaxValue());
    phase = SearchPhase::Idle;
    reducedHours = 0;
}

bool DecoResourceSearchSlotData::TryReset() {
    if (phase != SearchPhase::Finished) return false;
    for (const auto& entry : searchCatDatas)
        if (!entry.receivedReward) return false;
    engine::Log::Info("TryReset: reset searchData!!!");
    Reset();
    return true;
}

std::string DecoResourceSearchSlotData::ToString() const {
    std::string text = "resource: " + Enums::Name(resource) + ", phase: " + std::to_string(static_cast<int>(phase)) +
                       ", startDate: " + startDate + ", finishDate: " + finishDate +
                       ", reducedHours: " + std::to_string(reducedHours) + ", isOpen: " + (isOpen ? "True" : "False") +
                       ", canUnlock: " + (canUnlock ? "True" : "False");
    for (const auto& entry : searchCatDatas) text += " [" + entry.ToString() + "]";
    return text;
}
