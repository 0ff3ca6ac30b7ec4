#pragma once
// Scenes: builder functions registered by name, loaded asynchronously with held activation.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    bool isLoaded() const { return loaded_; }
    // Root objects in creation order.
    std::vector<GameObject*> GetRootGameObjects() const;
    const std::vector<std::shared_ptr<GameObject>>& objects() const { return objects_; }

private:
    friend class Engine;
    friend class GameObject;
    std::string name_;
    bool loaded_ = true;
    std::vector<std::shared_ptr<GameObject>> objects_;
};

// The handle of a scene load in progress.
class AsyncOperation {
public:
    // Stops at 0.9 until activation is allowed; 1 once the scene is active.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    // Called on the main thread when the load completes.
    std::function<void(AsyncOperation&)> completed;
    const std::string& sceneName() const { return sceneName_; }
    bool failed() const { return failed_; }

private:
    friend class Engine;
    std::string sceneName_;
    float progress_ = 0.0f;
    bool done_ = false;
    bool failed_ = false;
    int framesLoading_ = 0;
};

using SceneBuilder = std::function<void()>;

class SceneManager {
public:
    // Registered builders survive engines: they are part of the program.
    static void Register(const std::string& name, SceneBuilder builder);
    static bool IsRegistered(const std::string& name);

    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    // Loads at the end of this frame.
    static void LoadScene(const std::string& name);
    static void ReloadActiveScene();
    // A scene load asked for that takes effect at the end of this frame (what runs now runs on a
    // scene about to go).
    static bool IsLoadPending();
    static Scene* GetActiveScene();
    static std::string ActiveSceneName();
    // Called after a scene has been built and activated.
    static int AddSceneLoadedListener(std::function<void(Scene&)> listener);
    static void RemoveSceneLoadedListener(int id);
};

namespace detail {
SceneBuilder SceneBuilderFor(const std::string& name);
void NotifySceneLoaded(Scene& scene);
}  // namespace detail

}  // namespace engine
