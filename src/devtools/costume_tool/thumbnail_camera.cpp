#include "devtools/costume_tool/thumbnail_camera.h"

#if VELMORA_DEVELOPMENT_BUILD
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include "devtools/costume_tool/costume_tool_files.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/render/texture.h"

using namespace engine;

// ---- the tool's thumbnail camera -------------------------------------------------------------

namespace {

// The rows of `image` into `file`; false when libpng gives up (it jumps back here).
bool WriteRows(png_structp png, png_infop info, FILE* file, const PixelImage& image) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, image.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(image.width) * 4);
    png_write_end(png, nullptr);
    return true;
}

// A thumbnail as an RGBA PNG, quickly compressed (a thumbnail is written often and read rarely),
// through a temporary file and a rename.
bool WriteThumbnailPng(const PixelImage& image, const std::string& path) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        Log::Error("ThumbnailCamera: the picture for " + path + " has no pixels");
        return false;
    }
    const std::string tmp = path + ".tmp";
    errno = 0;
    FILE* file = std::fopen(tmp.c_str(), "wb");
    if (!file) {
        Log::Error("ThumbnailCamera: cannot write " + path + ": " + std::strerror(errno));
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool ok = png && info && WriteRows(png, info, file, image);
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    const bool closed = std::fclose(file) == 0;
    if (!ok || !closed || std::rename(tmp.c_str(), path.c_str()) != 0) {
        Log::Error("ThumbnailCamera: cannot write " + path + (ok && closed ? std::string(": ") + std::strerror(errno) : ""));
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace

void ThumbnailCamera::InitThumbnail() {
    if (!cam) cam = Ref<Camera>(GetComponent<Camera>());
}

void ThumbnailCamera::OnEnable() {
    InitThumbnail();
    if (cam) {
        if (Camera* main = Camera::main(); main && main != cam.get()) cam->orthographicSize = main->orthographicSize;
    }
}

void ThumbnailCamera::Capture(Camera& camera, const std::shared_ptr<RenderTexture>& target) {
    std::shared_ptr<RenderTexture> before = camera.targetTexture;
    camera.targetTexture = target;
    camera.Render();
    camera.targetTexture = std::move(before);
}

bool ThumbnailCamera::Save(const std::string& name) {
    InitThumbnail();
    if (!cam) {
        Log::Error("ThumbnailCamera: no camera to draw " + name);
        return false;
    }
    const auto path = costume_tool_files::PathOf(name + ".png");
    if (!path) return false;
    // As tall as the preview's shape.
    const std::shared_ptr<RenderTexture>& preview = cam->targetTexture;
    const int width = ThumbnailWidth;
    const int height = preview && preview->width > 0 ? width * preview->height / preview->width : width;
    // One target of the picture's size serves every shot.
    if (!captureTarget_ || captureTarget_->width != width || captureTarget_->height != height)
        captureTarget_ = RenderTexture::Create(width, height, ThumbnailGenerator::DepthBits, "thumbnail");
    const CameraClearFlags clearBefore = cam->clearFlags;
    const bool transparent = cam->backgroundColor.a <= 0.0f;
    if (transparent) cam->clearFlags = CameraClearFlags::SolidColor;
    Capture(*cam, captureTarget_);
    cam->clearFlags = clearBefore;
    auto picture = captureTarget_->ReadPixels();
    if (!picture) {
        Log::Error("ThumbnailCamera: the thumbnail of " + name + " could not be drawn (no renderer runs)");
        return false;
    }
    if (!WriteThumbnailPng(*picture, *path)) return false;
    lastSavedPath = *path;
    Log::Info("ThumbnailCamera: saved " + *path);
    return true;
}

bool ThumbnailCamera::SaveCatThumbnail(const std::string& catName) { return Save(catName); }
bool ThumbnailCamera::SaveCostumeThumbnail(const std::string& fileName) { return Save(fileName); }

// ---- the generator ---------------------------------------------------------------------------

namespace {

struct CameraSetup {
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    std::shared_ptr<RenderTexture> targetTexture;
    glm::vec4 backgroundColor{0.0f};
    bool orthographic = false;
    float orthographicSize = 5, nearClipPlane = 0.3f, farClipPlane = 1000, aspect = 1;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    int cullingMask = -1;

    void GetSetup(const Camera& c) {
        position = c.transform()->position();
        rotation = c.transform()->rotation();
        targetTexture = c.targetTexture;
        backgroundColor = c.backgroundColor;
        orthographic = c.orthographic;
        orthographicSize = c.orthographicSize;
        nearClipPlane = c.nearClipPlane;
        farClipPlane = c.farClipPlane;
        aspect = c.aspect();
        clearFlags = c.clearFlags;
        cullingMask = c.cullingMask;
    }
    void ApplySetup(Camera& c) {
        c.transform()->set_position(position);
        c.transform()->set_rotation(rotation);
        c.targetTexture = targetTexture;
        c.backgroundColor = backgroundColor;
        c.orthographic = orthographic;
        c.orthographicSize = orthographicSize;
        c.nearClipPlane = nearClipPlane;
        c.farClipPlane = farClipPlane;
        c.clearFlags = clearFlags;
        c.cullingMask = cullingMask;
        targetTexture.reset();
    }
};

Ref<Camera>& PreviewCamera() {
    static Ref<Camera> camera;
    return camera;
}
Ref<Camera>& RenderCameraSlot() {
    static Ref<Camera> camera;
    return camera;
}
CameraSetup& Setup() {
    static CameraSetup setup;
    return setup;
}

// The picture of `camera` drawn once into a temporary target of this size.
std::optional<PixelImage> DrawInto(Camera& camera, int width, int height, bool clearTransparent) {
    auto target = RenderTexture::Create(width, height, ThumbnailGenerator::DepthBits, "thumbnail preview");
    if (clearTransparent) {
        camera.clearFlags = CameraClearFlags::SolidColor;
        camera.backgroundColor.a = 0.0f;
    }
    ThumbnailCamera::Capture(camera, target);
    auto picture = target->ReadPixels();
    target->Release();
    return picture;
}

void Opaque(PixelImage& image) {
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
}

}  // namespace

std::vector<int>& ThumbnailGenerator::layersList() {
    static std::vector<int> layers = [] {
        std::vector<int> v;
        v.reserve(64);
        return v;
    }();
    return layers;
}
bool& ThumbnailGenerator::transparentBackground() {
    static bool transparent = true;
    return transparent;
}
glm::vec4& ThumbnailGenerator::backgroundColor() {
    static glm::vec4 colour{0.3f, 0.3f, 0.3f, 1.0f};
    return colour;
}

void ThumbnailGenerator::Initialize(Camera* thumbnailCamera) {
    PreviewCamera() = Ref<Camera>(thumbnailCamera);
    if (thumbnailCamera)
        if (Camera* main = Camera::main(); main && main != thumbnailCamera)
            thumbnailCamera->transform()->set_rotation(main->transform()->rotation());
}

Camera* ThumbnailGenerator::renderCamera() { return RenderCameraSlot().get(); }

void ThumbnailGenerator::SetupCamera() {
    Camera* preview = PreviewCamera().get();
    if (!preview) return;
    Setup().GetSetup(*preview);
    RenderCameraSlot() = PreviewCamera();
    preview->nearClipPlane = 0.01f;
    preview->backgroundColor = backgroundColor();
    preview->orthographic = true;
    preview->clearFlags = transparentBackground() ? CameraClearFlags::Depth : CameraClearFlags::SolidColor;
    preview->cullingMask = 1 << PREVIEW_LAYER;
}

void ThumbnailGenerator::SetLayerRecursively(Transform* node) {
    if (!node) return;
    node->gameObject()->set_layer(PREVIEW_LAYER);
    for (Transform* child : node->children()) SetLayerRecursively(child);
}

void ThumbnailGenerator::GetLayerRecursively(Transform* node) {
    if (!node) return;
    layersList().push_back(node->gameObject()->layer());
    for (Transform* child : node->children()) GetLayerRecursively(child);
}

void ThumbnailGenerator::SetLayerRecursively(Transform* node, size_t& index) {
    if (!node) return;
    if (index < layersList().size()) node->gameObject()->set_layer(layersList()[index]);
    ++index;
    for (Transform* child : node->children()) SetLayerRecursively(child, index);
}

namespace {

std::optional<ThumbnailPicture> Preview(Transform* model, bool isCopy, int width, int height) {
    Camera* camera = PreviewCamera().get();
    if (!model || !camera || width <= 0 || height <= 0) return std::nullopt;
    GameObject* go = model->gameObject();
    const bool wasActive = go->activeSelf();
    const glm::vec3 position = model->position();
    const glm::quat rotation = model->rotation();
    if (!isCopy) {
        ThumbnailGenerator::layersList().clear();
        ThumbnailGenerator::GetLayerRecursively(model);
    }
    ThumbnailGenerator::SetupCamera();
    ThumbnailGenerator::SetLayerRecursively(model);
    model->set_position(glm::vec3(0.0f));
    if (!wasActive) go->SetActive(true);
    camera->transform()->set_rotation(glm::quat(1, 0, 0, 0));
    camera->transform()->set_position(glm::vec3(0.0f, 0.0f, -150.0f));
    camera->farClipPlane = 300.0f;
    std::optional<PixelImage> picture = DrawInto(*camera, width, height, ThumbnailGenerator::transparentBackground());
    if (picture) Opaque(*picture);  // a preview is 24-bit
    // Put everything back, whatever happened.
    if (isCopy) {
        DestroyImmediate(go);
    } else {
        if (!wasActive) go->SetActive(false);
        model->set_position(position);
        model->set_rotation(rotation);
        size_t index = 0;
        ThumbnailGenerator::SetLayerRecursively(model, index);
    }
    if (ThumbnailGenerator::renderCamera() == camera) Setup().ApplySetup(*camera);
    if (!picture) {
        Log::Error("ThumbnailGenerator: the preview could not be drawn (no renderer runs)");
        return std::nullopt;
    }
    return ThumbnailPicture{std::move(*picture), false};
}

}  // namespace

std::optional<ThumbnailPicture> ThumbnailGenerator::GenerateBackgroundPreview(Transform* model, int width, int height,
                                                                              bool shouldCloneModel) {
    if (!model) return std::nullopt;
    if (!shouldCloneModel) return Preview(model, false, width, height);
    GameObject* copy = Instantiate(model->gameObject());
    copy->transform()->set_rotation(model->rotation());
    copy->set_name(model->gameObject()->name() + " (preview)");
    return Preview(copy->transform(), true, width, height);
}

std::optional<ThumbnailPicture> ThumbnailGenerator::GenerateBackgroundPreview(const Prefab& model, int width,
                                                                              int height) {
    if (!model) return std::nullopt;
    GameObject* copy = Instantiate(model);
    if (!copy) return std::nullopt;
    return Preview(copy->transform(), true, width, height);
}

std::optional<ThumbnailPicture> ThumbnailGenerator::CaptureThumbnail(int width, int height) {
    Camera* camera = renderCamera();
    if (!camera) camera = PreviewCamera().get();
    if (!camera || width <= 0 || height <= 0) return std::nullopt;
    const bool transparent = transparentBackground();
    const CameraClearFlags flags = camera->clearFlags;
    const glm::vec4 background = camera->backgroundColor;
    const bool wasEnabled = camera->enabled();
    camera->set_enabled(true);
    std::optional<PixelImage> picture = DrawInto(*camera, width, height, transparent);
    camera->set_enabled(wasEnabled);
    camera->clearFlags = flags;
    camera->backgroundColor = background;
    if (!picture) {
        Log::Error("ThumbnailGenerator: the capture could not be drawn (no renderer runs)");
        return std::nullopt;
    }
    if (!transparent) Opaque(*picture);
    return ThumbnailPicture{std::move(*picture), transparent};
}
#endif
