#pragma once
// Thumbnails of cats and costume parts. `ThumbnailCamera` is the tool's second camera: in thumbnail
// mode it draws into the square picture the window previews, and it saves a cat's or a part's
// picture as a PNG with an alpha channel into the authoring folder. `ThumbnailGenerator` draws any
// model alone on a layer of its own (22) into a picture: a preview comes back as RGB, a capture with
// a transparent background as RGBA.
#include "platform/app/development_build.h"

#if VELMORA_DEVELOPMENT_BUILD
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "platform/render/camera.h"
#include "platform/render/png_io.h"

namespace engine {
class Transform;
struct RenderTexture;
}  // namespace engine

// A picture made by the thumbnail code: 8-bit RGBA rows from the top; without alpha every pixel is
// opaque (a 24-bit picture).
struct ThumbnailPicture {
    engine::PixelImage image;
    bool hasAlpha = false;
};

class ThumbnailCamera : public engine::Component {
public:
    engine::Ref<engine::Camera> cam;
    int ThumbnailWidth = 512;

    void Start() override { InitThumbnail(); }
    void OnEnable() override;
    void InitThumbnail();
    // The cat's picture as "<catName>.png" in the authoring folder; false (logged) when it could not
    // be drawn or written. The tool clears the background to transparent first.
    bool SaveCatThumbnail(const std::string& catName);
    // The part's picture as "<fileName>.png" (the part's key), likewise.
    bool SaveCostumeThumbnail(const std::string& fileName);
    // Draws `camera` once into `target` and detaches the target again.
    static void Capture(engine::Camera& camera, const std::shared_ptr<engine::RenderTexture>& target);
    // The picture saved by the last successful save (for the window's log and the tests).
    std::string lastSavedPath;

private:
    bool Save(const std::string& name);
    std::shared_ptr<engine::RenderTexture> captureTarget_;
};

class ThumbnailGenerator {
public:
    static constexpr int PREVIEW_LAYER = 22;
    static constexpr int DepthBits = 16;

    static std::vector<int>& layersList();
    static bool& transparentBackground();
    static glm::vec4& backgroundColor();

    // The preview camera; it takes the main camera's rotation.
    static void Initialize(engine::Camera* thumbnailCamera);
    static engine::Camera* renderCamera();
    static void SetupCamera();
    // The model drawn alone at the world origin, as RGB; nothing without a model or a camera. A model
    // of the loaded scene is drawn in place and left exactly as it was; with `shouldCloneModel` (and
    // always for a template) a hidden copy is drawn and removed.
    static std::optional<ThumbnailPicture> GenerateBackgroundPreview(engine::Transform* model, int width, int height,
                                                                     bool shouldCloneModel);
    static std::optional<ThumbnailPicture> GenerateBackgroundPreview(const engine::Prefab& model, int width,
                                                                     int height);
    // What the preview camera sees, RGBA with a transparent background and RGB otherwise.
    static std::optional<ThumbnailPicture> CaptureThumbnail(int width, int height);

    static void SetLayerRecursively(engine::Transform* node);
    static void GetLayerRecursively(engine::Transform* node);
    static void SetLayerRecursively(engine::Transform* node, size_t& index);
};
#endif
