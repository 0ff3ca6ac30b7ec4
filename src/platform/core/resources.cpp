/*
 * Keeps two registries, object builders by path and asset factories by type name, and reads text
 * files below a content root. Both registries are function-local statics, so they are ready for
 * registrations made during static initialisation and outlast an engine, while the cache of made
 * assets starts empty under each new engine. Load hands out a copy of a builder in a Prefab, and
 * Instantiate runs it, places the result and names it.
 */
#include "platform/core/resources.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/static_state.h"

#ifndef VELMORA_CONTENT_DIR
#define VELMORA_CONTENT_DIR "content"
#endif

namespace engine {
namespace {

std::map<std::string, TemplateBuilder>& Templates() {
    static std::map<std::string, TemplateBuilder> templates;
    return templates;
}

std::map<std::string, std::function<std::shared_ptr<void>()>>& AssetFactories() {
    static std::map<std::string, std::function<std::shared_ptr<void>()>> factories;
    return factories;
}

struct LoadedAssets {
    std::map<std::string, std::shared_ptr<void>> assets;
};
EngineStatic<LoadedAssets> g_assets;

std::string& ContentRootStorage() {
    static std::string root = [] {
        // Read once, on the first use of the root; an empty variable counts as unset, and a later
        // SetContentRoot replaces either value.
        if (const char* env = std::getenv("VELMORA_CONTENT_DIR"); env && *env) return std::string(env);
        return std::string(VELMORA_CONTENT_DIR);
    }();
    return root;
}

bool IsSafeRelativePath(const std::string& path) {
    if (path.empty() || path.front() == '/') return false;
    std::stringstream ss(path);
    std::string part;
    // Only a whole part equal to '..' is refused: 'a/../b' fails, 'a..b/c' passes.
    while (std::getline(ss, part, '/'))
        if (part == "..") return false;
    return true;
}

}  // namespace

void Resources::RegisterTemplate(const std::string& path, TemplateBuilder builder) {
    Templates()[path] = std::move(builder);
}

Prefab Resources::Load(const std::string& path) {
    auto it = Templates().find(path);
    if (it == Templates().end()) {
        Log::Warning("Resources: nothing registered at '" + path + "'");
        return {path, {}};
    }
    return {path, it->second};
}

bool Resources::Exists(const std::string& path) { return Templates().count(path) > 0; }

std::vector<std::string> Resources::TemplatePathsUnder(const std::string& folder) {
    std::vector<std::string> out;
    // The added slash keeps folder 'ui' from matching 'ui2/menu'; an empty folder matches every
    // path.
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    for (auto& [path, fn] : Templates())
        if (path.rfind(prefix, 0) == 0) out.push_back(path);
    return out;
}

void Resources::RegisterAsset(const std::string& typeName, std::function<std::shared_ptr<void>()> factory) {
    AssetFactories()[typeName] = std::move(factory);
}

// LoadAsset casts this pointer without a check, so a factory must make the type its callers ask
// for.
std::shared_ptr<void> Resources::LoadAssetRaw(const std::string& typeName) {
    auto& loaded = g_assets->assets;
    if (auto it = loaded.find(typeName); it != loaded.end()) return it->second;
    auto f = AssetFactories().find(typeName);
    if (f == AssetFactories().end()) return nullptr;
    auto asset = f->second();
    // A null result is not stored, so the next call runs the factory again.
    if (asset) loaded[typeName] = asset;
    return asset;
}

std::optional<std::string> Resources::LoadText(const std::string& relativePath) {
    if (!IsSafeRelativePath(relativePath)) {
        Log::Error("Resources: refused text asset path '" + relativePath + "'");
        return std::nullopt;
    }
    std::ifstream in(ContentRoot() + "/" + relativePath, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    // An empty file is no error: the result is then an empty string, not nullopt.
    if (in.bad()) {
        Log::Error("Resources: could not read '" + relativePath + "'");
        return std::nullopt;
    }
    return ss.str();
}

void Resources::SetContentRoot(std::string dir) { ContentRootStorage() = std::move(dir); }

const std::string& Resources::ContentRoot() { return ContentRootStorage(); }

GameObject* Instantiate(const Prefab& prefab, Transform* parent, bool worldPositionStays) {
    if (!prefab) {
        Log::Error("Instantiate: the template '" + prefab.path + "' is missing");
        return nullptr;
    }
    GameObject* go = nullptr;
    {
        // Parenting and renaming happen before the scope closes, so its end finds the copy already
        // placed and named.
        BuildScope scope;
        go = prefab.build();
        if (go) {
            if (parent) go->transform()->SetParent(parent, worldPositionStays);
            go->set_name(go->name() + "(Clone)");
        }
    }
    if (!go) Log::Error("Instantiate: the template '" + prefab.path + "' built nothing");
    return go;
}

}  // namespace engine
