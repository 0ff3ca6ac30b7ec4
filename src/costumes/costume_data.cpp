#include "costumes/costume_data.h"

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

#include "foundation/game_data.h"
#include "foundation/reward_box_data.h"
#include "platform/core/date_text.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/json/record_types.h"

using engine::Log;
using Json = nlohmann::json;

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a slot is added.
const char* CostumeCategoryName(CostumeCategory category) {
    switch (category) {
        case CostumeCategory::None: return "None";
        case CostumeCategory::All: return "All";
        case CostumeCategory::Back: return "Back";
        case CostumeCategory::Bracelet: return "Bracelet";
        case CostumeCategory::Glasses: return "Glasses";
        case CostumeCategory::Hat: return "Hat";
        case CostumeCategory::Mask: return "Mask";
        case CostumeCategory::Necklace: return "Necklace";
    }
    // Reached only by a value outside the enumerators, such as one cast from an unchecked integer.
    return "None";
}

// The list is built on the first call and shared by later ones, so the reference stays valid
// between calls. None and All are left out because no part can sit in them.
const std::vector<CostumeCategory>& WearableCostumeCategories() {
    static const std::vector<CostumeCategory> all = {CostumeCategory::Back,  CostumeCategory::Bracelet,
                                                     CostumeCategory::Glasses, CostumeCategory::Hat,
                                                     CostumeCategory::Mask,  CostumeCategory::Necklace};
    return all;
}

// ---- the rows --------------------------------------------------------------------------------

MinTransform* TargetNameCatListPair::GetCatCostumeTransform(const std::string& meshName) {
    // The result points into the vector, and a later SetCatCostumeTransform may reallocate it, so
    // don't keep the pointer across an append.
    for (auto& pair : catCostumeTransformPairs)
        if (pair.catMeshName == meshName) return &pair.costumeTransform;
    return nullptr;
}

void TargetNameCatListPair::SetCatCostumeTransform(const std::string& meshName, const MinTransform& t) {
    // There is no check for an existing fit of the mesh. The lookup above stops at the first
    // match, so a second fit stays hidden until the earlier one is removed; to replace a fit,
    // remove it and then set the new one.
    catCostumeTransformPairs.push_back({meshName, t});
}

std::optional<std::vector<std::string>> CostumePartData::GetTargetTransformNames() const {
    // A part without bones gives nullopt, so a list that is returned holds at least one name.
    if (targetNameCatListPairs.empty()) {
        Log::Error("no target bone name in " + name);
        return std::nullopt;
    }
    std::vector<std::string> out;
    for (const auto& pair : targetNameCatListPairs) out.push_back(pair.targetTransformName);
    return out;
}

// A miss counts as an error in the log. To ask whether a bone is present without logging, use
// IsTransformDataExists.
const TargetNameCatListPair* CostumePartData::GetTargetNameCatListPair(const std::string& bone) const {
    for (const auto& pair : targetNameCatListPairs)
        if (pair.targetTransformName == bone) return &pair;
    Log::Error("no TargetNameCatListPair: " + bone + " of " + name);
    return nullptr;
}

TargetNameCatListPair* CostumePartData::GetTargetNameCatListPair(const std::string& bone) {
    // std::as_const selects the const overload; without it this method would call itself without
    // end. Casting const away again is sound because this object is not const here.
    return const_cast<TargetNameCatListPair*>(std::as_const(*this).GetTargetNameCatListPair(bone));
}

std::string CostumePartData::GetCostumePrefab(const std::string& bone) const {
    const TargetNameCatListPair* pair = GetTargetNameCatListPair(bone);
    // An empty result has two meanings: the bone is missing, which has been logged, or its entry
    // names no model, which is not logged.
    return pair ? pair->costumePrefab : std::string();
}

bool CostumePartData::IsTransformDataExists(const std::string& bone) const {
    return std::any_of(targetNameCatListPairs.begin(), targetNameCatListPairs.end(),
                       [&](const TargetNameCatListPair& p) { return p.targetTransformName == bone; });
}

const MinTransform* CostumePartData::GetCostumeTransform(const std::string& meshName, const std::string& bone) const {
    // The cast only selects the non-const overload, which reads and changes nothing; the result
    // becomes const again on return.
    return const_cast<CostumePartData*>(this)->GetCostumeTransform(meshName, bone);
}

MinTransform* CostumePartData::GetCostumeTransform(const std::string& meshName, const std::string& bone) {
    // The first entry for the bone decides. If it has no fit for the mesh the result is null
    // without a log line; the warning below is only for a bone that is missing altogether.
    for (auto& pair : targetNameCatListPairs)
        if (pair.targetTransformName == bone) return pair.GetCatCostumeTransform(meshName);
    Log::Warning("targetNameCatListPair of '" + name + "' does not exist!, targetTransformName: " + bone);
    return nullptr;
}

bool CostumePartData::SetCostumeTransform(const std::string& meshName, const std::string& bone,
                                          const MinTransform& t) {
    for (auto& pair : targetNameCatListPairs)
        if (pair.targetTransformName == bone) {
            pair.SetCatCostumeTransform(meshName, t);
            return true;
        }
    Log::Error("targetNameCatListPair of '" + name + "' does not exist!, targetTransformName: " + bone);
    return false;
}

bool CostumePartData::RemoveCatCostumeTransformPair(const std::string& meshName, const std::string& bone) {
    for (auto& pair : targetNameCatListPairs) {
        // Only the first entry with this bone name is looked at, since both outcomes below return.
        if (pair.targetTransformName != bone) continue;
        auto& fits = pair.catCostumeTransformPairs;
        auto it = std::find_if(fits.begin(), fits.end(),
                               [&](const CatCostumeTransformPair& f) { return f.catMeshName == meshName; });
        if (it == fits.end()) {
            Log::Warning("CostumePartData " + name + " has no CostumeTransform of " + meshName + ":" + bone + "!");
            return false;
        }
        // Erasing shifts the later fits down by one, so pointers to this fit or those after it
        // must not be used afterwards.
        fits.erase(it);
        return true;
    }
    Log::Error("targetNameCatListPair of '" + name + "' does not exist!, targetTransformName: " + bone);
    return false;
}

// ---- the part table --------------------------------------------------------------------------

std::vector<const CostumePartData*> CostumeData::All() const {
    std::vector<const CostumePartData*> out;
    // The marker is matched anywhere in the key, so "[0]hat" and "hat[0]" are both left out.
    for (const auto& part : costumePartList)
        if (part.name.find(Dummy) == std::string::npos) out.push_back(&part);
    return out;
}

std::vector<const CostumePartData*> CostumeData::OpenItems() const {
    std::vector<const CostumePartData*> all = All();
    if (GameData::ShowDevItems()) return all;
    std::erase_if(all, [](const CostumePartData* p) { return !p->isOpen; });
    return all;
}

std::vector<const CostumePartData*> CostumeData::RandomBoxGroup() const {
    // The switch lifts the category test as well as the release test, so the list then also holds
    // mileage and shop parts. That is why the overload by rarity tests the category again.
    if (GameData::ShowDevItems()) return All();
    std::vector<const CostumePartData*> open = OpenItems();
    std::erase_if(open, [](const CostumePartData* p) { return p->getCategory != CostumeBookCategory::RandomBox; });
    return open;
}

std::vector<const CostumePartData*> CostumeData::RandomBoxGroup(Grade grade) const {
    std::vector<const CostumePartData*> group = RandomBoxGroup();
    // A box draws among the parts of the rarity that are random-box parts, whatever the switch.
    std::erase_if(group, [grade](const CostumePartData* p) {
        return p->costumeGrade != grade || p->getCategory != CostumeBookCategory::RandomBox;
    });
    return group;
}

std::vector<const CostumePartData*> CostumeData::MileageGroup() const {
    std::vector<const CostumePartData*> all = All();
    std::erase_if(all, [](const CostumePartData* p) { return p->getCategory != CostumeBookCategory::Mileage; });
    return all;
}

const CostumePartData* CostumeData::Find(const std::string& key) const {
    for (const auto& part : costumePartList)
        if (part.name == key) return &part;
    return nullptr;
}

namespace {

// Reads one field by the type of out. It returns false only when the field is present with the
// wrong type, null included, and then leaves out untouched. The caller's starting value therefore
// serves as the default. The row must already be known to be an object: contains is false on
// anything else, which would pass here as a missing field.
template <class T>
bool Get(const Json& row, const char* field, T& out) {
    if (!row.contains(field)) return true;  // a missing field keeps its default
    // The contains test has to come first, because operator[] on a const json requires the key to
    // exist.
    const Json& v = row[field];
    if constexpr (std::is_same_v<T, std::string>) {
        if (!v.is_string()) return false;
        out = v.get<std::string>();
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_boolean()) return false;
        out = v.get<bool>();
    } else {
        // A number written as 1.0 is refused too, since the parser keeps it as floating point.
        if (!v.is_number_integer()) return false;
        out = v.get<T>();
    }
    return true;
}

// The array must have exactly n numbers. On failure, out may already hold the elements read before
// the bad one, so callers drop the whole record.
bool ReadVec(const Json& v, float* out, size_t n) {
    if (!v.is_array() || v.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!v[i].is_number()) return false;
        out[i] = v[i].get<float>();
    }
    return true;
}

bool ReadTransform(const Json& t, MinTransform& out) {
    if (!t.is_object()) return false;
    // The identity rotation in stored order. A missing position, rotation or scale keeps its
    // neutral value, so an empty object reads as an identity transform.
    float q[4] = {0, 0, 0, 1};
    // Writing through the address of x relies on the vector's three floats lying next to each
    // other.
    if (t.contains("localPosition") && !ReadVec(t["localPosition"], &out.position.x, 3)) return false;
    if (t.contains("localRotation") && !ReadVec(t["localRotation"], q, 4)) return false;
    if (t.contains("localScale") && !ReadVec(t["localScale"], &out.scale.x, 3)) return false;
    // The glm constructor takes w first, so the stored [0, 0, 0, 1] becomes quat(1, 0, 0, 0), the
    // identity.
    out.rotation = glm::quat(q[3], q[0], q[1], q[2]);  // stored x, y, z, w
    return true;
}

// Reads one part row, or gives nullopt with the reason in why. The caller must pass why empty,
// because the check after the field chain takes any text in it as a failure.
std::optional<CostumePartData> ReadPart(const Json& row, std::string& why) {
    if (!row.is_object()) {
        why = "not an object";
        return std::nullopt;
    }
    CostumePartData p;
    // These starting values settle what a missing field means: category -1 fails the 1 to 6 test,
    // so the field is required; grade 0 passes as the lowest rarity; getCategory -1 passes and
    // becomes None.
    int category = -1, grade = 0, getCategory = -1;
    // The chain stops at the first failure, so only one reason is reported. The enum fields are
    // range-checked as integers here, before the casts below.
    if (!Get(row, "name", p.name) || p.name.empty()) why = "no name";
    else if (!Get(row, "category", category) || category < 1 || category > 6) why = "category is no wearable slot";
    else if (!Get(row, "setName", p.setName)) why = "setName is no text";
    else if (!Get(row, "costumeGrade", grade) || grade < 0 || grade > 2) why = "costumeGrade is no rarity";
    else if (!Get(row, "intimacyGrade", p.intimacyGrade)) why = "intimacyGrade is no number";
    else if (!Get(row, "isOpen", p.isOpen) || !Get(row, "isKoreanBuildOnly", p.isKoreanBuildOnly)) why = "a flag is no boolean";
    else if (!Get(row, "getCategory", getCategory) || getCategory < -1 || getCategory > 2) why = "getCategory is out of range";
    if (!why.empty()) return std::nullopt;
    p.category = static_cast<CostumeCategory>(category);
    p.costumeGrade = static_cast<Grade>(grade);
    p.getCategory = static_cast<CostumeBookCategory>(getCategory);
    // A row without this list still loads, as a part with no bones. Within the list, one
    // unreadable bone or fit drops the whole part, so no part loads with some of its attachments
    // lost.
    if (row.contains("targetNameCatListPairs")) {
        const Json& pairs = row["targetNameCatListPairs"];
        if (!pairs.is_array()) {
            why = "targetNameCatListPairs is no list";
            return std::nullopt;
        }
        for (const Json& b : pairs) {
            TargetNameCatListPair pair;
            if (!b.is_object() || !Get(b, "targetTransformName", pair.targetTransformName) ||
                !Get(b, "costumePrefab", pair.costumePrefab)) {
                why = "a bone entry does not read";
                return std::nullopt;
            }
            if (b.contains("catCostumeTransformPairs")) {
                if (!b["catCostumeTransformPairs"].is_array()) {
                    why = "the fits of " + pair.targetTransformName + " are no list";
                    return std::nullopt;
                }
                for (const Json& f : b["catCostumeTransformPairs"]) {
                    CatCostumeTransformPair fit;
                    // The transform is required here, while an absent catMeshName passes and stays
                    // empty.
                    if (!f.is_object() || !Get(f, "catMeshName", fit.catMeshName) || !f.contains("costumeTransform") ||
                        !ReadTransform(f["costumeTransform"], fit.costumeTransform)) {
                        why = "a fit under " + pair.targetTransformName + " does not read";
                        return std::nullopt;
                    }
                    pair.catCostumeTransformPairs.push_back(std::move(fit));
                }
            }
            p.targetNameCatListPairs.push_back(std::move(pair));
        }
    }
    return p;
}

// Checks that the text is an object with an array under listField and returns a copy of that
// array. The tests run in order, so the field is indexed only once it is known to exist.
std::optional<Json> ParseTable(const std::string& text, const std::string& source, const char* listField) {
    std::string error;
    auto json = engine::json::ParseJsonAs<Json>(text, &error);
    if (!json || !json->is_object() || !json->contains(listField) || !(*json)[listField].is_array()) {
        Log::Error("[Costume] " + source + ": not a table with the list '" + listField + "'" +
                   (error.empty() ? "" : " (" + error + ")"));
        return std::nullopt;
    }
    return (*json)[listField];
}

}  // namespace

// The result is never null: a table that fails as a whole gives an empty one.
std::shared_ptr<CostumeData> CostumeData::FromJson(const std::string& text, const std::string& source) {
    auto data = std::make_shared<CostumeData>();
    const auto rows = ParseTable(text, source, "costumePartList");
    if (!rows) return data;
    for (size_t i = 0; i < rows->size(); ++i) {
        // Declared inside the loop so that each row starts with an empty reason; text left from a
        // skipped row would make ReadPart reject the next ones.
        std::string why;
        if (auto part = ReadPart((*rows)[i], why))
            data->costumePartList.push_back(std::move(*part));
        else
            Log::Error("[Costume] " + source + " row " + std::to_string(i) + " skipped: " + why);
    }
    return data;
}

std::shared_ptr<CostumeData> CostumeData::LoadStored() {
    const auto text = engine::Resources::LoadText(StoredPath);
    if (!text) {
        Log::Error("[Costume] " + StoredPath + " is missing; there are no costume parts");
        return std::make_shared<CostumeData>();
    }
    return FromJson(*text, StoredPath);
}

// ---- the set table ---------------------------------------------------------------------------

void CostumeSetData::Init(const CostumeData& table) {
    // Clearing first lets Init be called again without doubling the sets.
    costumeSets.clear();
    std::vector<CostumeSetPart> parts;
    for (const auto& row : table.costumePartList) {
        // The same blank and "0" tests as in HasSet; unreleased parts are left out too.
        const bool blank = std::all_of(row.setName.begin(), row.setName.end(),
                                       [](unsigned char c) { return std::isspace(c); });
        if (blank || row.setName == CostumeData::DummySet || !row.isOpen) continue;
        parts.push_back({row.setName, row.category, row.getCategory, row.name});
    }
    // Set names are kept in order of first appearance. Rows of sets A, B, A give set A with two
    // parts, followed by set B with one.
    std::vector<std::string> names;
    for (const auto& p : parts)
        if (std::find(names.begin(), names.end(), p.setName) == names.end()) names.push_back(p.setName);
    Log::Warning("costume set count: " + std::to_string(names.size()));
    std::string listing;
    for (const std::string& setName : names) {
        CostumeSetItemData set{setName, {}};
        listing += "group.Key: " + setName + "\n";
        for (const auto& p : parts)
            if (p.setName == setName) {
                set.parts.push_back(p);
                listing += std::string("- ") + CostumeCategoryName(p.category) + "\t" + p.costumeKey + "\n";
            }
        listing += "\n";
        costumeSets.push_back(std::move(set));
    }
    Log::Warning(listing);
}

const CostumeSetItemData* CostumeSetData::Find(const std::string& setName) const {
    for (const auto& set : costumeSets)
        if (set.setName == setName) return &set;
    return nullptr;
}

std::shared_ptr<CostumeSetData> CostumeSetData::FromJson(const std::string& text, const std::string& source) {
    auto data = std::make_shared<CostumeSetData>();
    const auto rows = ParseTable(text, source, "costumeSets");
    if (!rows) return data;
    for (size_t i = 0; i < rows->size(); ++i) {
        const Json& row = (*rows)[i];
        CostumeSetItemData set;
        // Once ok is false the whole set is skipped, so a loaded set holds each part its row
        // lists.
        bool ok = row.is_object() && Get(row, "setName", set.setName) && row.contains("parts") && row["parts"].is_array();
        if (ok)
            for (const Json& p : row["parts"]) {
                CostumeSetPart part;
                int category = -1, getCategory = -1;
                // The range starts at -1, wider than for a part row, so an entry without a
                // category or getCategory loads as None.
                if (!p.is_object() || !Get(p, "setName", part.setName) || !Get(p, "costumeKey", part.costumeKey) ||
                    !Get(p, "category", category) || !Get(p, "getCategory", getCategory) || category < -1 ||
                    category > 6 || getCategory < -1 || getCategory > 2) {
                    ok = false;
                    break;
                }
                part.category = static_cast<CostumeCategory>(category);
                part.getCategory = static_cast<CostumeBookCategory>(getCategory);
                set.parts.push_back(std::move(part));
            }
        if (ok)
            data->costumeSets.push_back(std::move(set));
        else
            Log::Error("[Costume] " + source + " set " + std::to_string(i) + " skipped: it does not read");
    }
    return data;
}

std::shared_ptr<CostumeSetData> CostumeSetData::LoadStored() {
    const auto text = engine::Resources::LoadText(StoredPath);
    if (!text) {
        Log::Error("[Costume] " + StoredPath + " is missing; there are no costume sets");
        return std::make_shared<CostumeSetData>();
    }
    return FromJson(*text, StoredPath);
}

// ---- time-limited offers ---------------------------------------------------------------------

engine::DateTime EventCostumeInfo::EndDate() const {
    return engine::ParseDateTime(end).value_or(engine::DateTime::MinValue());
}

std::vector<EventCostumeInfo> EventCostumeInfo::FromProducts(const std::vector<EventShopProductInfo>& products) {
    std::vector<EventCostumeInfo> offers;
    for (const auto& product : products) {
        EventCostumeInfo offer;
        offer.productName = product.id;
        offer.end = product.end;
        if (const auto box = RewardBoxData::Find(product.id)) {
            // Only the keys are kept; how many of each costume the box holds plays no role in an
            // offer.
            for (const auto& [key, count] : box->CostumeItems()) offer.costumes.push_back(key);
        } else {
            Log::Warning("no RewardBoxData: " + product.id);
        }
        // This one test drops both a product without a box and a box without costumes; only the
        // first is logged.
        if (!offer.costumes.empty()) offers.push_back(std::move(offer));
    }
    return offers;
}

// The result points into offers, so the caller must keep that vector alive. Passing the result of
// EventCostumes() directly would leave a dangling pointer once the statement ends.
const EventCostumeInfo* EventCostumeInfo::Selling(const std::vector<EventCostumeInfo>& offers, const std::string& key) {
    for (const auto& offer : offers)
        if (std::find(offer.costumes.begin(), offer.costumes.end(), key) != offer.costumes.end()) return &offer;
    return nullptr;
}

// ---- the catalogue's port --------------------------------------------------------------------

std::optional<CostumePart> CostumeCatalogueAnswers::PartOf(const std::string& costumeKey) {
    // Find searches the whole table, so unreleased parts and placeholders get an answer too.
    const CostumePartData* part = CostumeData::Instance()->Find(costumeKey);
    if (!part) return std::nullopt;
    // The slot crosses the port as its number, so a hat arrives as 4.
    return CostumePart{part->costumeGrade, part->intimacyGrade, static_cast<int>(part->category), part->setName};
}

std::vector<std::string> CostumeCatalogueAnswers::RandomBoxGroup(Grade grade) {
    std::vector<std::string> names;
    // The keys are copied, so the answer stays usable whatever later happens to the table; an
    // empty pool gives an empty list.
    for (const CostumePartData* part : CostumeData::Instance()->RandomBoxGroup(grade)) names.push_back(part->name);
    return names;
}

std::vector<std::string> CostumeCatalogueAnswers::MileageParts() {
    std::vector<std::string> names;
    for (const CostumePartData* part : CostumeData::Instance()->MileageGroup()) names.push_back(part->name);
    return names;
}

std::vector<EventCostumeInfo> EventCostumes() {
    return EventCostumeOffersPort::Get().Offers();
}
