#pragma once
// The costume fitting tool's controller (`velmora --scene costumetool`, development builds only).
// It shows the game's cat skins one at a time (turned to face the camera, four times their size),
// plays any cat animation on them, puts every costume part's model on the bones of the shown cat,
// wears one part per slot, and records the parts' local fits for the shown cat's body mesh into the
// costume table, which it writes to the authoring folder in the form the game reads
// (content/data/costume_data.json). The arrow keys step through the animations (left, right) and the
// cats (up, down); a part is moved, turned and scaled with the window's inspector or its keys.
//
// Part model templates are named "<costume key>@<bone name>" and kept under "CostumeTool/Parts/"
// with one folder per slot; each builds the part's game model, which is made in its bone's space,
// so a template's own local values are its placement under its bone.
#include "platform/app/development_build.h"

#if VELMORA_DEVELOPMENT_BUILD
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "costumes/costume_data.h"
#include "foundation/singleton.h"
#include "platform/core/resources.h"
#include "platform/input/input.h"

namespace engine {
class Animator;
class GameObject;
class Transform;
}  // namespace engine
class CostumeToolUI;
class CostumePartListItem;
class ThumbnailCamera;

// What the inspector's nudges change.
enum class NudgeKind { Position = 0, Rotation = 1, Scale = 2 };

class CostumeToolManager : public Singleton<CostumeToolManager> {
public:
    inline static const std::string CostumePrefabDataPath = "CostumeTool/Parts/";
    // The mesh whose fits the repair copies to meshes that have none.
    inline static const std::string ReferenceMesh = "cat_russianBlue";
    static constexpr float AnimFadeSeconds = 0.25f;
    // The nudge steps: local units, degrees and scale; a fifth of them with left shift held.
    static constexpr float PositionStep = 0.005f, RotationStep = 5.0f, ScaleStep = 0.05f;

    engine::Ref<CostumeToolUI> ui;
    engine::Ref<ThumbnailCamera> thumbnailCamera;
    std::vector<engine::Ref<engine::GameObject>> cats;
    engine::Ref<engine::Transform> currentCat;
    engine::Ref<engine::Animator> currentAnimator;
    // None until an animation is started; "" after a rebind.
    std::optional<std::string> currentAnimName;
    std::vector<CostumePartData*> costumePartList;
    std::vector<engine::Prefab> sourceCostumePrefabs;
    std::vector<engine::Ref<engine::GameObject>> costumeInstances;
    std::map<const engine::GameObject*, std::vector<engine::Ref<engine::Transform>>> catChildTransformMap;
    std::map<CostumeCategory, std::string> equippedCostumeMap;
    std::map<const engine::GameObject*, engine::Ref<engine::Transform>> equippedPartParentMap;
    engine::Ref<CostumePartListItem> selectedCostumePartListItem;
    std::vector<engine::Ref<engine::GameObject>> selectedCostumeObjects;
    glm::quat catInstanceRotation = glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0));
    // Our cat skins stand about 1.6 units tall: at four times that size a whole cat fills most of the
    // view the camera's widest zoom (an orthographic size of 5) gives.
    glm::vec3 catInstanceScale{4.0f};
    engine::KeyCode prevAniButton = engine::KeyCode::LeftArrow;
    engine::KeyCode nextAniButton = engine::KeyCode::RightArrow;
    engine::KeyCode prevCatButton = engine::KeyCode::UpArrow;
    engine::KeyCode nextCatButton = engine::KeyCode::DownArrow;
    std::vector<std::string> changedParts;
    bool isDirty = false;
    NudgeKind nudgeKind = NudgeKind::Position;
    // The placeholder cat the scene starts with (replaced by the cats at start-up).
    engine::Ref<engine::GameObject> placeholderCat;
    // Where the last save wrote the costume table (empty before).
    std::string lastSavedTablePath;

    // The game data's cat skin templates; the last part of each path is the cat's key.
    std::vector<std::string> SourceCats() const;

    void Start() override;
    void Update() override;

    void InitCats();
    void InitEquipments();
    // Brings the data in: the part templates from their folder, the costume table's parts, and the
    // part instances on the current cat; the window's list shows them again.
    void Load();
    void LoadCostumePartDatasFromPath(const std::string& rootPath, std::vector<engine::Prefab>& into);
    void CreateCostumeParts();
    void ChangeAnim(int nextIndex);
    void ChangeCat(int nextIndex);
    void OnCatButtonClick(const std::string& buttonName, const std::string& label);
    void OnAnimationButtonClick(const std::string& buttonName);
    void OnRebindButtonClick();
    void ReassignCostumeParts();
    void OnClickItem(CostumePartListItem* item);
    void ShowCostumeParts(bool visible);
    void ShowCat(bool visible);
    void CacheCatChildTransforms(engine::GameObject* cat);
    // The cached nodes; an uncached cat logs "key {0} does not exist!: {1}" and gives none.
    const std::vector<engine::Ref<engine::Transform>>* GetChildTransforms(const engine::GameObject* cat) const;
    engine::Transform* FindTargetTransform(const std::string& targetName) const;
    // The body mesh's name; none (the error logged) when the cat has no named skinned mesh.
    static std::optional<std::string> GetMeshNameFromCat(engine::Transform* catRoot);
    std::vector<std::string> GetMeshNameFromCats() const;
    CostumeCategory GetCategoryFromPath(const std::string& path, const std::string& name) const;
    static bool IsPrefabNameValid(const std::string& name);
    void OnSaveCatThumbnailButtonClick();
    void OnSaveCostumeThumbnailButtonClick();
    void DetachCostumesFromParents();
    void AttachCostumesToParents();
    void AttachCostumesToCatRoot();
    void SaveCameraPreset(int costumeCategory);
    void LoadCameraPreset(int costumeCategory);

    // Recording (the fits).
    static bool CheckChanged(const MinTransform& stored, const engine::Transform* current);
    static void SetTRS(engine::Transform* target, const MinTransform& source);
    static MinTransform ToMinTransform(const engine::Transform* node);
    void CreateOrOverWriteCostumeTransform(engine::GameObject* instance);
    void Save(bool force);
    void SaveAll(bool force);
    void BeforeSave();
    void SaveTransform(bool force);
    void SaveAllTransforms(bool force);
    // The fits of `parts` recorded and the table written (both saves).
    void SaveTransformsOf(const std::vector<engine::Ref<engine::GameObject>>& parts, bool force);
    void AfterSave();
    void RecordCostumeParent();
    void AddLog(const std::string& line);
    void ShowLog();
    // Writes the costume table to the authoring folder; false (logged, and in the log lines) when it
    // could not be written.
    bool SaveData(const CostumeData& asset);
    bool SaveData(const class CostumeCamPresetData& asset);
    void ResetCostumeTransform();
    void FixCatMeshes();

    // The inspector: moves, turns or scales the selected part's models on one axis by one step (a
    // fifth with `fine`); nothing without a selection.
    void Nudge(NudgeKind kind, int axis, int direction, bool fine = false);
    // The part instances named `key`.
    std::vector<engine::GameObject*> InstancesNamed(const std::string& key) const;
    // The template named "<key>@<bone>", or none.
    const engine::Prefab* FindTemplate(const std::string& name) const;
    // A template's own local values (its placement under its bone).
    MinTransform TemplateTransform(const engine::Prefab& prefab);
    MinTransform ModelTransform(const std::string& modelPath);
    std::string CurrentCatName() const;

private:
    void HandleKeys();
    void SortCostumeTable();
    void RegisterPartTemplates();
    std::map<std::string, MinTransform> templateTransforms_;
    std::map<const engine::GameObject*, MinTransform> detachedFits_;
};
#endif
