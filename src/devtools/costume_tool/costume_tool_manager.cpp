#include "devtools/costume_tool/costume_tool_manager.h"

#if VELMORA_DEVELOPMENT_BUILD
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "cats/cat_talk.h"
#include "devtools/costume_tool/costume_camera_controller.h"
#include "devtools/costume_tool/costume_tool_files.h"
#include "devtools/costume_tool/costume_tool_ui.h"
#include "devtools/costume_tool/thumbnail_camera.h"
#include "foundation/data_rows.h"
#include "foundation/enums.h"
#include "foundation/game_data.h"
#include "foundation/sound_manager.h"
#include "models/models.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"

using namespace engine;

namespace {

std::string LastSegment(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Format(const char* pattern, std::initializer_list<std::string> args) {
    std::string out = pattern;
    int i = 0;
    for (const std::string& a : args) {
        const std::string mark = "{" + std::to_string(i++) + "}";
        for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + a.size()))
            out.replace(at, mark.size(), a);
    }
    return out;
}

bool Blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

// The position of n steps from i in a list of `count`, wrapping; a negative remainder is the last.
int Wrap(int i, int n, int count) {
    if (count <= 0) return -1;
    const int r = (i + n) % count;
    return r < 0 ? count - 1 : r;
}

void CollectActive(Transform* t, std::vector<Ref<Transform>>& out) {
    if (!t || !t->gameObject()->activeSelf()) return;
    out.emplace_back(t);
    for (Transform* c : t->children()) CollectActive(c, out);
}

}  // namespace

// ---- start-up --------------------------------------------------------------------------------

std::vector<std::string> CostumeToolManager::SourceCats() const { return GameData::Instance()->catSkins; }

void CostumeToolManager::Start() {
    InitCats();
    InitEquipments();
    if (SoundManager* sound = SoundManager::Instance(); sound && !sound->Initialized()) sound->Initialize();
    if (ui) {
        if (ui->costumeList) {
            Ref<CostumeToolManager> self(this);
            ui->costumeList->onClickItem = [self](CostumePartListItem* row) {
                if (self) self->OnClickItem(row);
            };
        }
        ui->Init();
    }
    // The data comes in at start: the templates, the table's parts and the instances on the first cat.
    Load();
    if (ui) ui->ShowCategoryMenu(CostumeCategory::All);
}

void CostumeToolManager::InitCats() {
    if (placeholderCat) DestroyImmediate(placeholderCat.get());
    GameObject* root = GameObject::Create("cats");
    cats.clear();
    for (const std::string& path : SourceCats()) {
        GameObject* cat = Instantiate(Resources::Load(path), root->transform());
        if (!cat) continue;
        // The instance is named by the cat's key.
        cat->set_name(LastSegment(path));
        cat->transform()->set_localRotation(catInstanceRotation);
        cat->transform()->set_localScale(catInstanceScale);
        if (auto* animator = cat->GetComponent<Animator>())
            animator->set_runtimeAnimatorController(models::CatAnimatorController());
        auto* sound = cat->AddComponent<CatSound>();
        auto* source = cat->AddComponent<AudioSource>();
        if (const CatBaseData* row = CatBaseData::Find(cat->name()))
            sound->Init(source, source, row->catSoundType);
        else
            Log::Warning("catBaseData not setting yet: " + cat->name());
        cats.emplace_back(cat);
        CacheCatChildTransforms(cat);
    }
    for (auto& cat : cats) cat->SetActive(false);
    if (!cats.empty()) {
        cats.front()->SetActive(true);
        currentCat = Ref<Transform>(cats.front()->transform());
    }
    if (ui) ui->InitCatButtons();
}

void CostumeToolManager::InitEquipments() {
    equippedCostumeMap.clear();
    for (int c = -1; c <= 6; ++c) equippedCostumeMap[static_cast<CostumeCategory>(c)] = "";
}

void CostumeToolManager::RegisterPartTemplates() {
    // One template per part and bone, in a folder named by the part's slot.
    for (const CostumePartData& part : CostumeData::Instance()->costumePartList)
        for (const TargetNameCatListPair& bone : part.targetNameCatListPairs) {
            const std::string path = CostumePrefabDataPath + CostumeCategoryName(part.category) + "/" + part.name +
                                     "@" + bone.targetTransformName;
            const std::string model = bone.costumePrefab;
            const std::string name = LastSegment(path);
            Resources::RegisterTemplate(path, [model, name]() -> GameObject* {
                GameObject* go = model.empty() ? nullptr : Instantiate(Resources::Load(model));
                if (!go) go = GameObject::Create(name);
                go->set_name(name);
                return go;
            });
        }
}

void CostumeToolManager::LoadCostumePartDatasFromPath(const std::string& rootPath, std::vector<Prefab>& into) {
    into.clear();
    for (const std::string& path : Resources::TemplatePathsUnder(rootPath)) {
        const std::string name = LastSegment(path);
        if (!IsPrefabNameValid(name)) continue;
        into.push_back(Resources::Load(path));
    }
}

void CostumeToolManager::Load() {
    for (auto& instance : costumeInstances)
        if (instance) DestroyImmediate(instance.get());
    costumeInstances.clear();
    selectedCostumeObjects.clear();
    if (selectedCostumePartListItem) selectedCostumePartListItem->Select(false);
    selectedCostumePartListItem = nullptr;
    RegisterPartTemplates();
    LoadCostumePartDatasFromPath(CostumePrefabDataPath, sourceCostumePrefabs);
    costumePartList.clear();
    for (CostumePartData& part : CostumeData::Instance()->costumePartList) costumePartList.push_back(&part);
    CreateCostumeParts();
    for (auto& instance : costumeInstances)
        for (const auto& [category, key] : equippedCostumeMap)
            if (!key.empty() && instance->name() == key) instance->SetActive(true);
    if (ui) ui->ShowCategoryMenu(ui->shownCategory);
}

// ---- the nodes of the cats -------------------------------------------------------------------

void CostumeToolManager::CacheCatChildTransforms(GameObject* cat) {
    if (!cat) return;
    if (catChildTransformMap.count(cat)) {
        Log::Warning("key " + cat->name() + " already exists!");
        return;
    }
    std::vector<Ref<Transform>> nodes;
    CollectActive(cat->transform(), nodes);
    catChildTransformMap[cat] = std::move(nodes);
}

const std::vector<Ref<Transform>>* CostumeToolManager::GetChildTransforms(const GameObject* cat) const {
    auto it = catChildTransformMap.find(cat);
    if (it == catChildTransformMap.end()) {
        char hash[32];
        std::snprintf(hash, sizeof hash, "%p", static_cast<const void*>(cat));
        Log::Error(Format("key {0} does not exist!: {1}", {cat ? cat->name() : "null", hash}));
        return nullptr;
    }
    return &it->second;
}

Transform* CostumeToolManager::FindTargetTransform(const std::string& targetName) const {
    if (!currentCat) return nullptr;
    const auto* nodes = GetChildTransforms(currentCat->gameObject());
    if (!nodes) return nullptr;
    for (const auto& node : *nodes)
        if (node && node->gameObject()->name() == targetName) return node.get();
    return nullptr;
}

std::optional<std::string> CostumeToolManager::GetMeshNameFromCat(Transform* catRoot) {
    if (!catRoot) return std::nullopt;
    const std::string catName = catRoot->gameObject()->name();
    // The skins keep their body under the "Model" node, as the dressed cats of the game do.
    Transform* root = catRoot->Find("Model");
    if (!root) root = catRoot;
    for (Transform* child : root->children()) {
        auto* skin = child->gameObject()->GetComponent<SkinnedMeshRenderer>();
        if (!skin) continue;
        if (!skin->sharedMesh) {
            Log::Error("shared mesh not exist: " + catName);
            return std::nullopt;
        }
        if (Blank(skin->sharedMesh->name)) {
            Log::Error("shared mesh name not valid: " + catName);
            return std::nullopt;
        }
        return skin->sharedMesh->name;
    }
    Log::Error("skinned mesh renderer not exist: " + catName);
    return std::nullopt;
}

std::vector<std::string> CostumeToolManager::GetMeshNameFromCats() const {
    std::vector<std::string> names;
    for (const auto& cat : cats) {
        if (!cat) continue;
        const auto mesh = GetMeshNameFromCat(cat->transform());
        if (mesh && std::find(names.begin(), names.end(), *mesh) == names.end()) names.push_back(*mesh);
    }
    return names;
}

std::string CostumeToolManager::CurrentCatName() const { return currentCat ? currentCat->gameObject()->name() : ""; }

// ---- templates -------------------------------------------------------------------------------

CostumeCategory CostumeToolManager::GetCategoryFromPath(const std::string& path, const std::string& name) const {
    std::string rest = path;
    auto erase = [&rest](const std::string& what) {
        if (what.empty()) return;
        for (size_t at = rest.find(what); at != std::string::npos; at = rest.find(what)) rest.erase(at, what.size());
    };
    erase(CostumePrefabDataPath);
    erase(name + ".prefab");
    erase(name);
    erase("/");
    for (int c = -1; c <= 6; ++c)
        if (rest == CostumeCategoryName(static_cast<CostumeCategory>(c))) return static_cast<CostumeCategory>(c);
    Log::Error("no costume category named '" + rest + "' (" + path + ")");
    return CostumeCategory::None;
}

bool CostumeToolManager::IsPrefabNameValid(const std::string& name) {
    bool valid = true;
    if (name.find('@') == std::string::npos) {
        Log::Error(Format("{0} does not include {1}!", {name, "@"}));
        valid = false;
    }
    if (!name.empty() && name.back() == ' ') {
        Log::Error("Last char of '" + name + "' is space!");
        valid = false;
    }
    return valid;
}

const Prefab* CostumeToolManager::FindTemplate(const std::string& name) const {
    for (const Prefab& p : sourceCostumePrefabs)
        if (LastSegment(p.path) == name) return &p;
    return nullptr;
}

MinTransform CostumeToolManager::TemplateTransform(const Prefab& prefab) {
    auto it = templateTransforms_.find(prefab.path);
    if (it != templateTransforms_.end()) return it->second;
    MinTransform t;
    if (GameObject* probe = Instantiate(prefab)) {
        t = ToMinTransform(probe->transform());
        DestroyImmediate(probe);
    }
    templateTransforms_[prefab.path] = t;
    return t;
}

MinTransform CostumeToolManager::ModelTransform(const std::string& modelPath) {
    if (modelPath.empty()) return MinTransform{};
    return TemplateTransform(Resources::Load(modelPath));
}

std::vector<GameObject*> CostumeToolManager::InstancesNamed(const std::string& key) const {
    std::vector<GameObject*> out;
    for (const auto& instance : costumeInstances)
        if (instance && instance->name() == key) out.push_back(instance.get());
    return out;
}

// ---- the part instances ----------------------------------------------------------------------

void CostumeToolManager::CreateCostumeParts() {
    const std::optional<std::string> mesh =
        currentCat ? GetMeshNameFromCat(currentCat.get()) : std::optional<std::string>();
    const std::vector<std::string> meshes = GetMeshNameFromCats();
    for (const Prefab& prefab : sourceCostumePrefabs) {
        const std::string name = LastSegment(prefab.path);
        const size_t at = name.find('@');
        if (at == std::string::npos) {
            Log::Error(Format("{0} does not include {1}!", {name, "@"}));
            return;
        }
        const std::string key = name.substr(0, at);
        CostumePartData* part = nullptr;
        for (CostumePartData* p : costumePartList)
            if (p->name == key) {
                part = p;
                break;
            }
        if (!currentCat) {
            Log::Error("currentCat is null!");
            continue;
        }
        if (!part) {
            Log::Error("no data found!: " + name);
            continue;
        }
        const std::string bone = name.substr(key.size() + 1);
        Transform* boneNode = FindTargetTransform(bone);
        if (!boneNode) {
            Log::Error("targetTransform of '" + part->name + "' is null!: " + bone);
            continue;
        }
        if (!mesh) continue;
        GameObject* instance = nullptr;
        if (const MinTransform* stored = part->GetCostumeTransform(*mesh, bone)) {
            instance = Instantiate(prefab, boneNode);
            if (!instance) continue;
            SetTRS(instance->transform(), *stored);
        } else {
            if (!part->IsTransformDataExists(bone)) {
                // The lookup has warned; there is no entry to store a default in.
                Log::Error("targetNameCatListPair of '" + part->name + "' does not exist!, targetTransformName: " + bone);
                return;
            }
            // The template's own placement under its bone.
            instance = Instantiate(prefab, boneNode);
            if (!instance) continue;
            SetTRS(instance->transform(), TemplateTransform(prefab));
            // The other cats' meshes without a fit start from the placement shown; the shown cat's
            // own fit is made by its first save.
            const MinTransform shown = ToMinTransform(instance->transform());
            for (const std::string& other : meshes) {
                if (other == *mesh || part->GetCostumeTransform(other, bone)) continue;
                part->SetCostumeTransform(other, bone, shown);
                isDirty = true;
            }
        }
        instance->set_name(key);
        costumeInstances.emplace_back(instance);
        instance->SetActive(false);
    }
}

void CostumeToolManager::ShowCostumeParts(bool visible) {
    for (auto& instance : costumeInstances)
        if (instance) instance->SetActive(visible);
}

void CostumeToolManager::ShowCat(bool visible) {
    if (currentCat) currentCat->gameObject()->SetActive(visible);
}

void CostumeToolManager::ReassignCostumeParts() {
    ShowCostumeParts(false);
    const std::optional<std::string> mesh =
        currentCat ? GetMeshNameFromCat(currentCat.get()) : std::optional<std::string>();
    for (auto& ref : costumeInstances) {
        GameObject* instance = ref.get();
        if (!instance || !instance->transform()->parent()) continue;
        const std::string bone = instance->transform()->parent()->gameObject()->name();
        CostumePartData* part = nullptr;
        for (CostumePartData* p : costumePartList)
            if (p->name == instance->name()) {
                part = p;
                break;
            }
        Transform* target = FindTargetTransform(bone);
        if (!target) {
            // This cat has no such bone: the part stays with the cat it was on, hidden.
            Log::Warning("no node '" + bone + "' on " + CurrentCatName() + " for " + instance->name());
            continue;
        }
        instance->transform()->SetParent(target, true);
        const MinTransform* stored = part && mesh ? part->GetCostumeTransform(*mesh, bone) : nullptr;
        if (stored) {
            SetTRS(instance->transform(), *stored);
        } else {
            const Prefab* original = FindTemplate(instance->name() + "@" + bone);
            if (!original) {
                Log::Error(Format("originalPrefab is null! name: {0}{1}{2}", {instance->name(), "@", bone}));
                return;
            }
            SetTRS(instance->transform(), TemplateTransform(*original));
        }
    }
    for (auto& ref : costumeInstances) {
        if (!ref) continue;
        bool worn = false;
        for (const auto& [category, key] : equippedCostumeMap)
            if (!key.empty() && key == ref->name()) worn = true;
        ref->SetActive(worn);
    }
}

// ---- cats and animations ---------------------------------------------------------------------

void CostumeToolManager::ChangeCat(int nextIndex) {
    if (cats.empty()) return;
    int i = -1;
    for (size_t k = 0; k < cats.size(); ++k)
        if (currentCat && cats[k].get() == currentCat->gameObject()) i = static_cast<int>(k);
    ShowCat(false);
    const int next = Wrap(std::max(i, 0), nextIndex, static_cast<int>(cats.size()));
    cats[static_cast<size_t>(next)]->SetActive(true);
    currentCat = Ref<Transform>(cats[static_cast<size_t>(next)]->transform());
    ReassignCostumeParts();
    if (ui) {
        ui->InitAnimButtons();
        ui->SetCurrentCatText(ui->CatButtonLabel(static_cast<size_t>(next)));
        ui->SetCurrentAnimText("none");
        ui->RefreshInspector();
    } else {
        currentAnimator = Ref<Animator>(currentCat->gameObject()->GetComponent<Animator>());
    }
    OnAnimationButtonClick(currentAnimName.value_or(""));
}

void CostumeToolManager::OnCatButtonClick(const std::string& buttonName, const std::string& label) {
    if (currentAnimator) currentAnimator->Rebind();
    for (auto& cat : cats) cat->SetActive(false);
    GameObject* found = nullptr;
    for (auto& cat : cats)
        if (cat->name() == buttonName) {
            found = cat.get();
            break;
        }
    if (!found) return;
    found->SetActive(true);
    currentCat = Ref<Transform>(found->transform());
    ReassignCostumeParts();
    if (ui) {
        ui->InitAnimButtons();
        ui->SetCurrentCatText(label);
        ui->RefreshInspector();
    } else {
        currentAnimator = Ref<Animator>(found->GetComponent<Animator>());
    }
    OnAnimationButtonClick(currentAnimName.value_or(""));
}

void CostumeToolManager::OnAnimationButtonClick(const std::string& buttonName) {
    if (!currentAnimator && currentCat) currentAnimator = Ref<Animator>(currentCat->gameObject()->GetComponent<Animator>());
    if (!currentAnimator) return;
    if (Blank(buttonName)) {
        currentAnimator->Rebind();
        return;
    }
    // A state the cat's animator lacks ("rebind", "None") shows the default pose.
    if (currentAnimator->HasState(0, Animator::StringToHash(buttonName)))
        currentAnimator->CrossFadeInFixedTime(buttonName, AnimFadeSeconds);
    else
        currentAnimator->Rebind();
    currentAnimName = buttonName;
    if (ui) ui->SetCurrentAnimText(buttonName);
}

void CostumeToolManager::OnRebindButtonClick() {
    if (currentAnimator) currentAnimator->Rebind();
    currentAnimName = "";
    if (ui) ui->SetCurrentAnimText("");
}

void CostumeToolManager::ChangeAnim(int nextIndex) {
    if (!ui || ui->animButtons.empty()) return;
    int i = -1;
    for (size_t k = 0; k < ui->animButtons.size(); ++k)
        if (currentAnimName && ui->animButtons[k] && ui->animButtons[k]->gameObject()->name() == *currentAnimName) {
            i = static_cast<int>(k);
            break;
        }
    const int next = Wrap(i, nextIndex, static_cast<int>(ui->animButtons.size()));
    OnAnimationButtonClick(ui->animButtons[static_cast<size_t>(next)]->gameObject()->name());
}

// ---- selection -------------------------------------------------------------------------------

void CostumeToolManager::OnClickItem(CostumePartListItem* item) {
    if (selectedCostumePartListItem) selectedCostumePartListItem->Select(false);
    if (!item) {
        if (ui) ui->RefreshInspector();
        return;
    }
    const std::string key = item->name;
    const CostumeCategory c = item->category;
    if (const std::string& worn = equippedCostumeMap[c]; !worn.empty())
        for (GameObject* instance : InstancesNamed(worn)) instance->SetActive(false);
    selectedCostumeObjects.clear();
    for (GameObject* instance : InstancesNamed(key)) {
        instance->SetActive(true);
        selectedCostumeObjects.emplace_back(instance);
    }
    equippedCostumeMap[c] = key;
    item->Select(true);
    selectedCostumePartListItem = Ref<CostumePartListItem>(item);
    if (ui) {
        ui->SetSelectedCostumeObjectText(key);
        ui->RefreshInspector();
    }
}

// ---- keys ------------------------------------------------------------------------------------

void CostumeToolManager::Update() { HandleKeys(); }

void CostumeToolManager::HandleKeys() {
    if (Input::GetKeyDown(prevAniButton)) ChangeAnim(-1);
    if (Input::GetKeyDown(nextAniButton)) ChangeAnim(1);
    if (Input::GetKeyDown(prevCatButton)) ChangeCat(-1);
    if (Input::GetKeyDown(nextCatButton)) ChangeCat(1);
    // The inspector's keys: 1, 2 and 3 choose what the others change; A/D, S/W and Q/E nudge x, y
    // and z down and up; left shift makes the step finer.
    const KeyCode modes[3] = {KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3};
    for (int m = 0; m < 3; ++m)
        if (Input::GetKeyDown(modes[m])) {
            nudgeKind = static_cast<NudgeKind>(m);
            if (ui) ui->RefreshInspector();
        }
    const bool fine = Input::GetKey(KeyCode::LeftShift);
    const KeyCode keys[3][2] = {{KeyCode::A, KeyCode::D}, {KeyCode::S, KeyCode::W}, {KeyCode::Q, KeyCode::E}};
    for (int axis = 0; axis < 3; ++axis)
        for (int d = 0; d < 2; ++d)
            if (Input::GetKeyDown(keys[axis][d])) Nudge(nudgeKind, axis, d == 0 ? -1 : 1, fine);
}

void CostumeToolManager::Nudge(NudgeKind kind, int axis, int direction, bool fine) {
    if (axis < 0 || axis > 2 || selectedCostumeObjects.empty()) return;
    const float share = fine ? 0.2f : 1.0f;
    for (auto& ref : selectedCostumeObjects) {
        if (!ref) continue;
        Transform* t = ref->transform();
        glm::vec3 unit(0.0f);
        unit[axis] = static_cast<float>(direction);
        switch (kind) {
            case NudgeKind::Position:
                t->set_localPosition(t->localPosition() + unit * (PositionStep * share));
                break;
            case NudgeKind::Rotation:
                // About the bone's own axes.
                t->set_localRotation(glm::normalize(
                    glm::angleAxis(glm::radians(RotationStep * share * static_cast<float>(direction)),
                                   glm::abs(unit)) *
                    t->localRotation()));
                break;
            case NudgeKind::Scale:
                t->set_localScale(glm::max(t->localScale() + unit * (ScaleStep * share), glm::vec3(0.01f)));
                break;
        }
    }
    if (ui) ui->RefreshInspector();
}

// ---- thumbnails and presets ------------------------------------------------------------------

void CostumeToolManager::OnSaveCatThumbnailButtonClick() {
    if (!thumbnailCamera || !thumbnailCamera->cam) return;
    Camera* cam = thumbnailCamera->cam.get();
    const glm::vec4 before = cam->backgroundColor;
    cam->backgroundColor = glm::vec4(0.0f);
    thumbnailCamera->SaveCatThumbnail(CurrentCatName());
    cam->backgroundColor = before;
}

void CostumeToolManager::OnSaveCostumeThumbnailButtonClick() {
    if (!selectedCostumePartListItem) {
        Log::Error("selectedCostumePartListItem is null");
        return;
    }
    if (!selectedCostumePartListItem->Data) {
        Log::Error("selectedCostumePartListItem.Data is null");
        return;
    }
    if (!thumbnailCamera || !thumbnailCamera->cam) return;
    DetachCostumesFromParents();
    ShowCat(false);
    Camera* cam = thumbnailCamera->cam.get();
    const glm::vec4 before = cam->backgroundColor;
    cam->backgroundColor = glm::vec4(0.0f);
    thumbnailCamera->SaveCostumeThumbnail(selectedCostumePartListItem->Data->name);
    cam->backgroundColor = before;
    ShowCat(true);
    AttachCostumesToParents();
}

void CostumeToolManager::RecordCostumeParent() {
    equippedPartParentMap.clear();
    for (auto& instance : costumeInstances)
        if (instance) equippedPartParentMap[instance.get()] = Ref<Transform>(instance->transform()->parent());
}

void CostumeToolManager::DetachCostumesFromParents() {
    RecordCostumeParent();
    detachedFits_.clear();
    for (auto& instance : costumeInstances)
        if (instance) {
            detachedFits_[instance.get()] = ToMinTransform(instance->transform());
            instance->transform()->SetParent(nullptr, true);
        }
}

void CostumeToolManager::AttachCostumesToParents() {
    for (auto& instance : costumeInstances) {
        if (!instance) continue;
        auto it = equippedPartParentMap.find(instance.get());
        if (it == equippedPartParentMap.end() || !it->second) continue;
        instance->transform()->SetParent(it->second.get(), true);
        // Back on its bone with the fit it had: a bone that moved meanwhile changes no fit.
        if (auto fit = detachedFits_.find(instance.get()); fit != detachedFits_.end()) SetTRS(instance->transform(), fit->second);
    }
    detachedFits_.clear();
}

void CostumeToolManager::AttachCostumesToCatRoot() {
    RecordCostumeParent();
    if (!currentCat) return;
    for (auto& instance : costumeInstances)
        if (instance) instance->transform()->SetParent(currentCat.get(), true);
}

namespace {
// A preset's number read as a slot: the slot's name, the number itself past the slots.
std::string PresetCategoryName(int number) {
    return number >= -1 && number <= 6 ? CostumeCategoryName(static_cast<CostumeCategory>(number)) : std::to_string(number);
}
}  // namespace

void CostumeToolManager::SaveCameraPreset(int costumeCategory) {
    Log::Warning(Format("save at {0}, {1}", {std::to_string(costumeCategory), PresetCategoryName(costumeCategory)}));
    if (costumeCategory < 0 || costumeCategory >= CostumeCamPresetData::Count) return;
    OVUtility::SaveCostumeCameraTransform(costumeCategory);
    SaveData(*CostumeCamPresetData::Instance());
}

void CostumeToolManager::LoadCameraPreset(int costumeCategory) {
    Log::Warning(Format("load at {0}, {1}", {std::to_string(costumeCategory), PresetCategoryName(costumeCategory)}));
    OVUtility::LoadCostumeCameraTransform(costumeCategory);
}

// ---- recording -------------------------------------------------------------------------------

MinTransform CostumeToolManager::ToMinTransform(const Transform* node) {
    MinTransform t;
    if (!node) return t;
    t.position = node->localPosition();
    t.rotation = node->localRotation();
    t.scale = node->localScale();
    return t;
}

void CostumeToolManager::SetTRS(Transform* target, const MinTransform& source) {
    if (!target) return;
    target->set_localScale(source.scale);
    target->set_localRotation(source.rotation);
    target->set_localPosition(source.position);
}

bool CostumeToolManager::CheckChanged(const MinTransform& stored, const Transform* current) {
    if (!current) return false;
    const glm::quat q = current->localRotation();
    const glm::quat s = stored.rotation;
    const float dot = q.x * s.x + q.y * s.y + q.z * s.z + q.w * s.w;
    const bool same = OVUtility::Equals(stored.position, current->localPosition(), 0.001f) && dot > 0.999999f &&
                      OVUtility::Equals(stored.scale, current->localScale(), 0.001f);
    return !same;
}

void CostumeToolManager::AddLog(const std::string& line) { changedParts.push_back(line); }

void CostumeToolManager::ShowLog() {
    std::string text = "saved:\n";
    for (size_t i = 0; i < changedParts.size(); ++i) text += (i ? "\n" : "") + changedParts[i];
    if (ui) ui->SetLogText(text);
    Log::Info(text);
    changedParts.clear();
}

void CostumeToolManager::CreateOrOverWriteCostumeTransform(GameObject* instance) {
    if (!instance) return;
    instance->SetActive(true);
    CostumePartData* part = nullptr;
    for (CostumePartData* p : costumePartList)
        if (p->name == instance->name()) {
            part = p;
            break;
        }
    if (!part) {
        const std::string text = "no data found, check selected object: " + instance->name();
        Log::Error(text);
        AddLog(text);
        return;
    }
    auto parent = equippedPartParentMap.find(instance);
    const std::string bone =
        parent != equippedPartParentMap.end() && parent->second ? parent->second->gameObject()->name() : "";
    const std::optional<std::string> mesh =
        currentCat ? GetMeshNameFromCat(currentCat.get()) : std::optional<std::string>();
    if (!mesh) return;
    Log::Warning(Format("currentMesh: {0}, data.name: {1}, part: {2}, parent: {3}",
                        {*mesh, part->name, instance->name(), bone}));
    if (MinTransform* stored = part->GetCostumeTransform(*mesh, bone)) {
        char hash[32];
        std::snprintf(hash, sizeof hash, "%p", static_cast<const void*>(stored));
        Log::Warning(Format("savedTransform hashcode: {0}", {hash}));
        if (CheckChanged(*stored, instance->transform())) {
            Log::Warning("overwrite " + CurrentCatName() + "'s " + instance->name());
            AddLog("overwrite: " + *mesh + " - " + instance->name());
            *stored = ToMinTransform(instance->transform());
        }
        return;
    }
    if (!part->IsTransformDataExists(bone)) {
        Log::Error("no TargetNameCatListPair: " + bone + " of " + part->name);
        return;
    }
    // Against the bone's model as it comes: a part left where its model puts it needs no fit.
    const MinTransform own = ModelTransform(part->GetCostumePrefab(bone));
    if (!CheckChanged(own, instance->transform())) return;
    const std::string templateName = part->name + "@" + bone;
    Log::Warning("create " + CurrentCatName() + "'s " + templateName);
    AddLog("create: " + *mesh + " - " + templateName);
    part->SetCostumeTransform(*mesh, bone, ToMinTransform(instance->transform()));
}

void CostumeToolManager::BeforeSave() {
    ShowCostumeParts(true);
    RecordCostumeParent();
}

void CostumeToolManager::SortCostumeTable() {
    std::vector<CostumePartData>& table = CostumeData::Instance()->costumePartList;
    std::vector<size_t> order(table.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&table](size_t a, size_t b) { return table[a].name < table[b].name; });
    bool sorted = true;
    for (size_t i = 0; i < order.size(); ++i) sorted = sorted && order[i] == i;
    if (sorted) return;
    std::vector<const CostumePartData*> before;
    for (const CostumePartData& p : table) before.push_back(&p);
    std::vector<CostumePartData> moved;
    moved.reserve(table.size());
    for (size_t i : order) moved.push_back(std::move(table[i]));
    table = std::move(moved);
    // The tool's own list keeps its order and follows its records to their new places.
    std::vector<size_t> newPlace(order.size());
    for (size_t i = 0; i < order.size(); ++i) newPlace[order[i]] = i;
    for (CostumePartData*& p : costumePartList) {
        auto it = std::find(before.begin(), before.end(), p);
        if (it != before.end()) p = &table[newPlace[static_cast<size_t>(it - before.begin())]];
    }
    if (ui) ui->ShowCategoryMenu(ui->shownCategory);
}

void CostumeToolManager::SaveTransform(bool force) { SaveTransformsOf(selectedCostumeObjects, force); }

void CostumeToolManager::SaveAllTransforms(bool force) { SaveTransformsOf(costumeInstances, force); }

void CostumeToolManager::SaveTransformsOf(const std::vector<Ref<GameObject>>& parts, bool force) {
    // Either save asks for a selected part unless it is forced.
    if (!force && selectedCostumeObjects.empty()) {
        Log::Error("No Selected object!");
        return;
    }
    ShowCostumeParts(true);
    for (auto& instance : std::vector<Ref<GameObject>>(parts)) CreateOrOverWriteCostumeTransform(instance.get());
    SortCostumeTable();
    SaveData(*CostumeData::Instance());
    Log::Warning("CostumeManager Save complete.");
}

void CostumeToolManager::Save(bool force) {
    BeforeSave();
    SaveTransform(force);
    AfterSave();
}

void CostumeToolManager::SaveAll(bool force) {
    BeforeSave();
    SaveAllTransforms(force);
    AfterSave();
}

void CostumeToolManager::AfterSave() {
    for (auto& instance : costumeInstances) {
        if (!instance) continue;
        bool worn = false;
        for (const auto& [category, key] : equippedCostumeMap)
            if (!key.empty() && key == instance->name()) worn = true;
        instance->SetActive(worn);
    }
    ShowLog();
    if (ui) ui->RefreshInspector();
}

bool CostumeToolManager::SaveData(const CostumeData& asset) {
    std::string path;
    if (!costume_tool_files::Write(costume_tool_files::kCostumeTableFile, costume_tool_files::CostumeTableJson(asset),
                                   &path)) {
        AddLog("not written: " + costume_tool_files::kCostumeTableFile + " (see the log)");
        return false;
    }
    lastSavedTablePath = path;
    return true;
}

bool CostumeToolManager::SaveData(const CostumeCamPresetData& asset) {
    return costume_tool_files::Write(costume_tool_files::kCameraPresetsFile, asset.ToJson());
}

void CostumeToolManager::ResetCostumeTransform() {
    const std::string selectedName =
        selectedCostumePartListItem && selectedCostumePartListItem->Data ? selectedCostumePartListItem->Data->name : "";
    for (auto& ref : std::vector<Ref<GameObject>>(selectedCostumeObjects)) {
        GameObject* instance = ref.get();
        if (!instance) continue;
        if (instance->name() != selectedName) {
            Log::Error("selected is not the same, gameObject: " + instance->name() + ", selected ui object: " +
                       selectedName);
            return;
        }
        Transform* boneNode = instance->transform()->parent();
        const std::string bone = boneNode ? boneNode->gameObject()->name() : "";
        const Prefab* original = FindTemplate(instance->name() + "@" + bone);
        if (!original) {
            Log::Error("no original prefab: " + instance->name());
            return;
        }
        // Back where its template puts it under the bone.
        SetTRS(instance->transform(), TemplateTransform(*original));
        CostumePartData* part = nullptr;
        for (CostumePartData* p : costumePartList)
            if (p->name == instance->name()) {
                part = p;
                break;
            }
        if (!part) {
            Log::Error("no saved data!");
            continue;
        }
        if (const std::optional<std::string> mesh = currentCat ? GetMeshNameFromCat(currentCat.get()) : std::nullopt) {
            MinTransform* stored = part->GetCostumeTransform(*mesh, bone);
            if (!stored && part->SetCostumeTransform(*mesh, bone, MinTransform{}))
                stored = part->GetCostumeTransform(*mesh, bone);
            if (stored) *stored = ToMinTransform(instance->transform());
        }
        equippedCostumeMap[part->category] = part->name;
        Save(false);
    }
    if (selectedCostumePartListItem)
        Log::Warning("Reset and removed costume part data of " + selectedName + ".");
}

void CostumeToolManager::FixCatMeshes() {
    const std::vector<std::string> meshes = GetMeshNameFromCats();
    std::string listing;
    for (const std::string& m : meshes) listing += m + "\n";
    Log::Warning(Format("catMeshes:\n{0}", {listing}));
    for (const Prefab& prefab : sourceCostumePrefabs) {
        const std::string name = LastSegment(prefab.path);
        const size_t at = name.find('@');
        if (at == std::string::npos) {
            Log::Error(Format("{0} does not include {1}!", {name, "@"}));
            return;
        }
        const std::string key = name.substr(0, at);
        const std::string bone = name.substr(at + 1);
        Log::Warning("dataKey: " + key + ", targetTransformName: " + bone);
        CostumePartData* part = nullptr;
        for (CostumePartData* p : costumePartList)
            if (p->name == key) {
                part = p;
                break;
            }
        if (!part) {
            Log::Error("no costume part named " + key + " for " + name + "; the repair stops");
            return;
        }
        TargetNameCatListPair* entry = part->GetTargetNameCatListPair(bone);
        if (!entry) return;  // logged by the lookup
        std::vector<std::string> missing;
        for (const std::string& m : meshes)
            if (!entry->GetCatCostumeTransform(m)) missing.push_back(m);
        std::string missingListing;
        for (const std::string& m : missing) missingListing += m + "\n";
        Log::Warning(Format("missingMeshes:\n{0}", {missingListing}));
        if (missing.empty()) continue;
        const MinTransform* reference = entry->GetCatCostumeTransform(ReferenceMesh);
        if (!reference) {
            // Without the reference fit there is nothing to copy: an entry without a fit would only
            // shadow the mesh's real fit later.
            Log::Error("no fit of " + ReferenceMesh + " for " + name + "; " + std::to_string(missing.size()) +
                       " mesh(es) left without one: " + missingListing);
            continue;
        }
        const MinTransform copy = *reference;
        for (const std::string& m : missing) entry->SetCatCostumeTransform(m, copy);
        std::stable_sort(entry->catCostumeTransformPairs.begin(), entry->catCostumeTransformPairs.end(),
                         [](const CatCostumeTransformPair& a, const CatCostumeTransformPair& b) {
                             return a.catMeshName < b.catMeshName;
                         });
    }
}
#endif
