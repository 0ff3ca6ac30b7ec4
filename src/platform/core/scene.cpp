#include "platform/core/scene.h"

#include <map>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/static_state.h"

namespace engine {
namespace {

std::map<std::string, SceneBuilder>& Builders() {
    static std::map<std::string, SceneBuilder> builders;
    return builders;
}

struct SceneListeners {
    int nextId = 0;
    std::vector<std::pair<int, std::function<void(Scene&)>>> listeners;
};
EngineStatic<SceneListeners> g_listeners;

}  // namespace

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    // The returned pointers are borrowed: the scene's shared pointers keep the objects.
    for (auto& go : objects_)
        if (!go->IsDestroyed() && !go->transform()->parent()) roots.push_back(go.get());
    return roots;
}

void SceneManager::Register(const std::string& name, SceneBuilder builder) { Builders()[name] = std::move(builder); }

bool SceneManager::IsRegistered(const std::string& name) { return Builders().count(name) > 0; }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    return e->BeginLoad(name, false);
}

void SceneManager::LoadScene(const std::string& name) {
    if (Engine* e = Engine::Current()) e->BeginLoad(name, true);
}

void SceneManager::ReloadActiveScene() { LoadScene(ActiveSceneName()); }

bool SceneManager::IsLoadPending() {
    Engine* e = Engine::Current();
    return e && e->IsActivationPending();
}

Scene* SceneManager::GetActiveScene() {
    Engine* e = Engine::Current();
    return e ? e->activeScene() : nullptr;
}

std::string SceneManager::ActiveSceneName() {
    Scene* s = GetActiveScene();
    return s ? s->name() : std::string();
}

int SceneManager::AddSceneLoadedListener(std::function<void(Scene&)> listener) {
    auto& l = *g_listeners;
    // Ids start at 1, so 0 is never the id of a listener.
    l.listeners.emplace_back(++l.nextId, std::move(listener));
    return l.nextId;
}

void SceneManager::RemoveSceneLoadedListener(int id) {
    std::erase_if(g_listeners->listeners, [id](const auto& p) { return p.first == id; });
}

namespace detail {

SceneBuilder SceneBuilderFor(const std::string& name) {
    auto it = Builders().find(name);
    return it == Builders().end() ? SceneBuilder{} : it->second;
}

void NotifySceneLoaded(Scene& scene) {
    // Listeners run from a copy, so one may add or remove listeners during the call; one removed
    // meanwhile is still called this time.
    auto copy = g_listeners->listeners;
    for (auto& [id, fn] : copy)
        if (fn) fn(scene);
}

}  // namespace detail
}  // namespace engine
