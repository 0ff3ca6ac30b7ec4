#include "host_scenes.h"

#include "platform/core/core.h"

namespace velmora_host {
namespace {

using namespace engine;

// Holds the main scene at 90 % for a moment, as the game's loading screen does, then lets it in.
class LoadingSceneController : public Component {
public:
    void Start() override { StartRoutine(LoadMain()); }

private:
    static Routine LoadMain() {
        auto op = SceneManager::LoadSceneAsync("main");
        if (!op) co_return;
        op->allowSceneActivation = false;
        auto loaded = [op] { return op->progress() >= 0.9f; };
        co_await WaitUntil(loaded);
        co_await WaitForSeconds{0.5f};
        Log::Info("Loading complete; activating the main scene");
        op->allowSceneActivation = true;
    }
};

}  // namespace

void RegisterDefaultScenes() {
    if (!SceneManager::IsRegistered("loading")) {
        SceneManager::Register("loading", [] {
            GameObject::Create("LoadingController")->AddComponent<LoadingSceneController>();
        });
    }
    if (!SceneManager::IsRegistered("main")) {
        SceneManager::Register("main", [] { GameObject::Create("Main"); });
    }
}

}  // namespace velmora_host
