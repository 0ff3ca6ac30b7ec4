// The cat list and the windows around it in the window catalogue, each with a sample opener: the
// kinds with the longest names and texts in the current language, the largest amounts.
#include <memory>
#include <string>
#include <vector>

#include "cats/additional_cat_info_popup.h"
#include "cats/cat_select_popup.h"
#include "cats/cats_popup.h"
#include "cats/grade_info_popup.h"
#include "cats/name_edit_popup.h"
#include "foundation/game_data.h"
#include "foundation/popup_manager.h"
#include "foundation/popup_samples.h"
#include "platform/ui/ui.h"
#include "records/cat_data.h"

namespace {

// Puts the prefix before each kind's key, giving the text keys that LongestKey compares. Without
// game data the result is empty.
std::vector<std::string> KindKeys(const std::string& prefix) {
    std::vector<std::string> keys;
    if (const GameData* data = GameData::Instance())
        for (const auto& kind : data->catBaseDatas) keys.push_back(prefix + kind.key);
    return keys;
}

// The kind whose name is the longest in the current language.
std::string LongestNamedKind() {
    // "catName." is 8 characters long, so "catName.ashort" is cut to "ashort". A result with
    // nothing after the prefix falls back to that same kind.
    const std::string key = PopupSamples::LongestKey(KindKeys("catName."));
    return key.size() > 8 ? key.substr(8) : std::string("ashort");
}

// A resident of the kind with the longest name, at the top grade with every reward state shown.
std::shared_ptr<CatData> SampleResident() {
    auto cat = std::make_shared<CatData>(LongestNamedKind());
    cat->type = CatType::resident;
    cat->grade = 5;
    cat->level = 99;
    const GradeRewardStatus states[] = {GradeRewardStatus::Available, GradeRewardStatus::Received,
                                        GradeRewardStatus::GradeNotMet, GradeRewardStatus::Available};
    // Slots below 2 keep their initial state. From there the four states repeat: slot 2 is
    // Available, 3 Received, 4 GradeNotMet, 5 Available again, and a slot 6 would be Received. The
    // size check keeps the loop valid for any length of the array.
    for (size_t g = 2; g < cat->gradeRewardStatus.size(); ++g)
        cat->gradeRewardStatus[g] = states[(g - 2) % 4];
    return cat;
}

// Takes the kinds in table order and stops once the eighth is added; a shorter table gives fewer,
// and no game data gives an empty list.
std::vector<std::shared_ptr<CatData>> SampleResidents() {
    std::vector<std::shared_ptr<CatData>> cats;
    if (const GameData* data = GameData::Instance())
        for (const auto& kind : data->catBaseDatas) {
            auto cat = std::make_shared<CatData>(kind.key);
            cat->type = CatType::resident;
            cat->grade = 5;
            cat->level = 99;
            cats.push_back(cat);
            if (cats.size() == 8) break;
        }
    return cats;
}

}  // namespace

// The templates are registered directly, while the openers are only stored. Each sample record is
// built when its opener runs, so the longest name is looked up at that moment and not at
// registration. The Has checks let this be called again without registering a path twice.
void CatsPopup::RegisterCatalogue() {
    RegisterTemplates();
    NameEditPopup::RegisterTemplates();
    GradeInfoPopup::RegisterTemplates();
    AdditionalCatInfoPopup::RegisterTemplates();
    CatSelectPopup::RegisterTemplates();
    // The explicit Popup* return type gives the openers one common signature, although each Open
    // returns its own window's pointer.
    if (!PopupSamples::Has(TemplatePath))
        PopupSamples::Register(TemplatePath, [](PopupManager&) -> Popup* { return CatsPopup::Open(); });
    if (!PopupSamples::Has(NameEditPopup::TemplatePath))
        PopupSamples::Register(NameEditPopup::TemplatePath, [](PopupManager&) -> Popup* {
            return NameEditPopup::Open(SampleResident(), false);
        });
    if (!PopupSamples::Has(GradeInfoPopup::TemplatePath))
        PopupSamples::Register(GradeInfoPopup::TemplatePath, [](PopupManager&) -> Popup* {
            return GradeInfoPopup::Open(SampleResident());
        });
    if (!PopupSamples::Has(AdditionalCatInfoPopup::TemplatePath))
        PopupSamples::Register(AdditionalCatInfoPopup::TemplatePath, [](PopupManager&) -> Popup* {
            // The search needs full text keys, but Open is given the bare kind key, so the prefix
            // is cut off again. If nothing follows the prefix, "ashort" is used.
            const std::string key = PopupSamples::LongestKey(KindKeys("ui.AdditionalCatInfoPopup."));
            const std::string prefix = "ui.AdditionalCatInfoPopup.";
            return AdditionalCatInfoPopup::Open(key.size() > prefix.size() ? key.substr(prefix.size())
                                                                           : "ashort");
        });
    if (!PopupSamples::Has(CatSelectPopup::TemplatePath))
        PopupSamples::Register(CatSelectPopup::TemplatePath, [](PopupManager&) -> Popup* {
            return CatSelectPopup::Open(SampleResidents());
        });
}
