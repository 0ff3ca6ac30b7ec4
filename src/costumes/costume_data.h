#pragma once
// The costume catalogue: every part a cat can wear, with its slot, set, rarity, the intimacy grade a
// cat needs for the part's full bonus, how the part is obtained, whether it is released, and per
// bone of the cat skeleton the part's model with the fit of that model on each cat body
// (content/data/costume_data.json). Beside it the stored set table (costume_set_data.json) and the
// time-limited costume offers of the shop. Both tables are read-only while the game runs: the
// lookups hand out the table's own rows, which callers must not change.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "foundation/game_enums.h"
#include "foundation/port.h"
#include "foundation/singleton.h"
#include "platform/core/datetime.h"
#include "records/event_shop_product_info.h"

// The slot a part occupies; a cat wears at most one part per slot. `All` is a listing filter.
enum class CostumeCategory : int { None = -1, All = 0, Back = 1, Bracelet = 2, Glasses = 3, Hat = 4, Mask = 5, Necklace = 6 };
// The costume windows' set tab stands after the category tabs.
inline constexpr int kCostumeSetTabIndex = 7;
const char* CostumeCategoryName(CostumeCategory category);
// The six wearable slots, Back to Necklace.
const std::vector<CostumeCategory>& WearableCostumeCategories();

// How a part is obtained.
enum class CostumeBookCategory : int { None = -1, RandomBox = 0, Mileage = 1, Shop = 2 };

// A local position, rotation and scale.
struct MinTransform {
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1.0f};
};

// The fit of a part's model on one cat body mesh.
struct CatCostumeTransformPair {
    std::string catMeshName;
    MinTransform costumeTransform;
};

// A part's attachment to one bone.
struct TargetNameCatListPair {
    std::string targetTransformName;
    std::string costumePrefab;  // the model's template path; empty: none
    std::vector<CatCostumeTransformPair> catCostumeTransformPairs;

    TargetNameCatListPair() = default;
    explicit TargetNameCatListPair(std::string bone) : targetTransformName(std::move(bone)) {}
    const std::string& GetCostumePrefab() const { return costumePrefab; }
    void SetCostumePrefab(const std::string& prefab) { costumePrefab = prefab; }
    // The first fit of that mesh, or none.
    MinTransform* GetCatCostumeTransform(const std::string& meshName);
    // Always appends.
    void SetCatCostumeTransform(const std::string& meshName, const MinTransform& t);
};

struct CostumePartData {
    std::string name;
    CostumeCategory category = CostumeCategory::None;
    std::string setName;
    Grade costumeGrade = Grade::Normal;
    int intimacyGrade = 0;
    bool isOpen = false;
    CostumeBookCategory getCategory = CostumeBookCategory::None;
    bool isKoreanBuildOnly = false;
    std::vector<TargetNameCatListPair> targetNameCatListPairs;

    // The sprite key of the part's picture.
    std::string Thumbnail() const { return "Costume." + name; }
    // The bone names in attaching order; none (error logged) for a part without bones.
    std::optional<std::vector<std::string>> GetTargetTransformNames() const;
    // The bone's entry, or none with the error "no TargetNameCatListPair: ..." logged.
    TargetNameCatListPair* GetTargetNameCatListPair(const std::string& bone);
    const TargetNameCatListPair* GetTargetNameCatListPair(const std::string& bone) const;
    // The bone's model template ("" when the bone is missing, logged).
    std::string GetCostumePrefab(const std::string& bone) const;
    bool IsTransformDataExists(const std::string& bone) const;
    // The stored fit of a mesh under a bone (the table's own record), or none; a missing bone logs a
    // warning.
    const MinTransform* GetCostumeTransform(const std::string& meshName, const std::string& bone) const;
    MinTransform* GetCostumeTransform(const std::string& meshName, const std::string& bone);
    // Authoring: appends a fit; false (logged) when the bone is missing.
    bool SetCostumeTransform(const std::string& meshName, const std::string& bone, const MinTransform& t);
    bool RemoveCatCostumeTransformPair(const std::string& meshName, const std::string& bone);
};

class CostumeData : public ScriptableSingleton<CostumeData> {
public:
    // The marker of placeholder rows, and the set name that means no set.
    inline static const std::string Dummy = "[0]";
    inline static const std::string DummySet = "0";
    inline static const std::string StoredPath = "data/costume_data.json";

    std::vector<CostumePartData> costumePartList;

    // Every row whose key does not contain the placeholder marker, in table order.
    std::vector<const CostumePartData*> All() const;
    // The released rows of All (every row of All with the developer-items switch on).
    std::vector<const CostumePartData*> OpenItems() const;
    // The released random-box rows (All with the developer-items switch on).
    std::vector<const CostumePartData*> RandomBoxGroup() const;
    // The released random-box rows of one rarity: the pool a costume prize of that rarity draws from.
    std::vector<const CostumePartData*> RandomBoxGroup(Grade grade) const;
    // The released parts exchanged for costume mileage.
    std::vector<const CostumePartData*> MileageGroup() const;
    // The first row of the whole table with the key, placeholders included.
    const CostumePartData* Find(const std::string& key) const;

    // Reads a table; rows that do not read are logged and skipped.
    static std::shared_ptr<CostumeData> FromJson(const std::string& text, const std::string& source);
    static std::shared_ptr<CostumeData> LoadStored();
};

struct CostumeSetPart {
    std::string setName;
    CostumeCategory category = CostumeCategory::None;
    CostumeBookCategory getCategory = CostumeBookCategory::None;
    std::string costumeKey;
};

struct CostumeSetItemData {
    std::string setName;
    std::vector<CostumeSetPart> parts;
};

class CostumeSetData : public ScriptableSingleton<CostumeSetData> {
public:
    inline static const std::string StoredPath = "data/costume_set_data.json";
    std::vector<CostumeSetItemData> costumeSets;

    // Rebuilds the sets from a part table (the authoring step that makes the stored table).
    void Init(const CostumeData& parts);
    const CostumeSetItemData* Find(const std::string& setName) const;

    static std::shared_ptr<CostumeSetData> FromJson(const std::string& text, const std::string& source);
    static std::shared_ptr<CostumeSetData> LoadStored();
};

// One owned part as the costume book counts it.
struct OwnedCostume {
    std::string key;
    CostumeBookCategory getCategory = CostumeBookCategory::None;
    CostumeCategory category = CostumeCategory::None;
    int count = 0;
};

// A time-limited costume offer of the shop: the product id (also the id of the reward box whose
// costumes it sells), its end as the server wrote it and the costumes it sells.
struct EventCostumeInfo {
    std::string productName;
    std::string end;
    std::vector<std::string> costumes;

    // The end parsed; the smallest date when it does not parse (the offer counts as ended).
    engine::DateTime EndDate() const;

    // The offers of the server's costume products, in their order: each takes its costumes from the
    // reward box of the same id; an offer without costumes is left out (with a warning when its
    // product or box is missing).
    static std::vector<EventCostumeInfo> FromProducts(const std::vector<EventShopProductInfo>& products);
    // The first offer that sells a part, or none.
    static const EventCostumeInfo* Selling(const std::vector<EventCostumeInfo>& offers, const std::string& key);
};

// The catalogue's answers to the rewards, the cats' records and the shop (CostumeCataloguePort);
// the game installs it.
#include "foundation/costume_catalogue_port.h"
struct CostumeCatalogueAnswers final : CostumeCatalogue {
    std::optional<CostumePart> PartOf(const std::string& costumeKey) override;
    std::vector<std::string> RandomBoxGroup(Grade grade) override;
    std::vector<std::string> MileageParts() override;
};

// The costumes the shop's costume offers sell now (the shop keeps them, rebuilt at each read of the
// server's offers), as the costume book asks; the game installs the shop's answer. The null object
// answers none: no part is marked on sale.
struct EventCostumeOffers {
    virtual ~EventCostumeOffers() = default;
    virtual std::vector<EventCostumeInfo> Offers() = 0;
};
struct NullEventCostumeOffers final : EventCostumeOffers {
    std::vector<EventCostumeInfo> Offers() override { return {}; }
};
using EventCostumeOffersPort = Port<EventCostumeOffers, NullEventCostumeOffers>;

// The shop's current costume offers (none before the first read).
std::vector<EventCostumeInfo> EventCostumes();
