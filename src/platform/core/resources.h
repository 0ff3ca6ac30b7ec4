#pragma once
// Templates (builder functions registered by resource path), data assets by type name and text
// assets read from the content folder.
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;

// A template: builds a fresh object tree in the active scene and returns its root.
using TemplateBuilder = std::function<GameObject*()>;

struct Prefab {
    std::string path;
    TemplateBuilder build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

class Resources {
public:
    static void RegisterTemplate(const std::string& path, TemplateBuilder builder);
    // An empty Prefab (logged as a warning) when nothing is registered at `path`.
    static Prefab Load(const std::string& path);
    static bool Exists(const std::string& path);
    static std::vector<std::string> TemplatePathsUnder(const std::string& folder);

    // Data assets: a factory per type name, loaded once per engine and shared.
    static void RegisterAsset(const std::string& typeName, std::function<std::shared_ptr<void>()> factory);
    template <class T>
    static std::shared_ptr<T> LoadAsset(const std::string& typeName) {
        return std::static_pointer_cast<T>(LoadAssetRaw(typeName));
    }
    static std::shared_ptr<void> LoadAssetRaw(const std::string& typeName);

    // Text assets below the content folder ("data/cat.json"); nothing when missing or unreadable.
    static std::optional<std::string> LoadText(const std::string& relativePath);
    static void SetContentRoot(std::string dir);
    static const std::string& ContentRoot();
};

// Builds the template under `parent` (keeping its local pose); the copy is named "<name>(Clone)".
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr, bool worldPositionStays = false);

}  // namespace engine
