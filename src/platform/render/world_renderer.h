#pragma once
// Draws the 3D world as a camera sees it: the sky, opaque meshes (instanced when many renderers
// share one mesh and material), blob shadows, then transparent meshes, particles and lines farthest
// first. Renderers outside the camera's culling mask or view frustum are skipped.
//
// Lighting: the sun (the first directional light) with a soft wrap, the three ambient colours of
// RenderSettings blended by the surface's facing, a rim on edges facing away from the camera, and
// the material's _EmissionColor on top. Water moves its vertices with a few travelling waves.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/bounds.h"

namespace engine {

class Camera;
class GpuTexture;
class Mesh;
class Material;
class ParticleSystem;
class RenderTarget;
struct RenderTexture;
struct Texture;

// Six planes of a view-projection matrix (inside: dot(plane.xyz, p) + plane.w >= 0).
struct Frustum {
    glm::vec4 planes[6];
    static Frustum FromMatrix(const glm::mat4& viewProjection);
    bool Intersects(const Bounds& b) const;
};

class WorldRenderer {
public:
    // Compiles the shaders for the current GL context; check ok().
    WorldRenderer();
    ~WorldRenderer();
    WorldRenderer(const WorldRenderer&) = delete;
    WorldRenderer& operator=(const WorldRenderer&) = delete;
    bool ok() const { return ok_; }

    struct Stats {
        int drawCalls = 0;
        int instancedDraws = 0;
        int renderersDrawn = 0;
        int renderersCulled = 0;
        int triangles = 0;
        int particles = 0;
        // State changes: shader programs switched to, textures bound, instance data uploaded (a run
        // whose instances match the last upload draws from the buffer as it is).
        int programChanges = 0;
        int textureChanges = 0;
        int instanceUploads = 0;
        // Wall time of the whole world submission, and the part of it spent inside the driver's draw
        // and instance upload calls. A software rasteriser defers its vertex work to the next state
        // change, so much of the driver's work lands in the steps' times below instead.
        double submitMs = 0;
        double driverMs = 0;
        // Wall time of the frame's steps: clearing and the sky, gathering and sorting, the opaque
        // draws, the blob shadows and transparent draws, particles and lines.
        double clearMs = 0, gatherMs = 0, opaqueMs = 0, transparentMs = 0, effectsMs = 0;
    };

    // Draws one camera into the bound framebuffer of this size, within the camera's viewport.
    void Render(const Camera& camera, int targetWidth, int targetHeight);
    // Draws every enabled camera that renders to a texture into its texture, then every camera that
    // draws to the screen (by depth) into the bound framebuffer. False when no camera drew the screen.
    bool RenderCameras(unsigned screenFramebuffer, int width, int height);
    const Stats& stats() const { return stats_; }

private:
    struct GpuMesh;
    struct DrawItem;
    GpuMesh* Upload(const Mesh& mesh);
    void DrawSky(const Camera& camera, const glm::mat4& viewProjection);
    // The shader of one kind of surface (lit, unlit, water, blob shadow, particle), for skinned
    // meshes or not: each kind has its own program, so no vertex or fragment runs another kind's code.
    struct Program;
    Program* UseProgram(int mode, bool skinned);
    bool ApplyMaterial(const Material& m, int mode, bool skinned);
    void SetMaterialUniforms(Program& p, const glm::vec4& color, const glm::vec4& emission, bool hasTex,
                             float wave);
    void BindTexture(unsigned id);
    void SetCulling(bool on);
    void SetDepthWrite(bool on);
    void DrawItems(std::vector<DrawItem>& items, size_t begin, size_t end, bool blended);
    // The steps of Render: the viewport and the clear, what the camera sees (opaque first, in
    // draw order; answers how many are opaque), the frame-wide uniforms, and the state put back.
    void BeginCamera(const Camera& camera, int targetWidth, int targetHeight, const glm::mat4& viewProj);
    size_t GatherItems(const Camera& camera, const Frustum& frustum, std::vector<DrawItem>& items);
    void SetFrameUniforms(const glm::mat4& viewProj, const glm::vec3& camPos);
    void EndCamera();
    void DrawBlobShadows(const Camera& camera, const Frustum& frustum);
    void DrawParticles(const Camera& camera, const Frustum& frustum);
    void DrawLines(const Camera& camera);
    void DrawDynamic(const std::vector<float>& vertices, const std::vector<uint32_t>& indices,
                     unsigned texture, int mode, bool additive);
    void SetInstances(const std::vector<float>& data);
    // The GPU copy of a picture made on the CPU (a portrait on a banner), made when first drawn and
    // again after its version changes; 0 for any other texture. Copies go with their pictures.
    unsigned PixelTextureId(const std::shared_ptr<Texture>& texture);
    void SweepPixelUploads();

    unsigned skyProgram_ = 0;
    static constexpr int kModes = 5;
    std::unique_ptr<Program> programs_[kModes][2];
    Program* program_ = nullptr;  // in use
    // The frame-wide uniforms of the camera being drawn, handed to each program when first used.
    struct FrameUniforms;
    std::unique_ptr<FrameUniforms> frame_u_;
    uint64_t cameraPass_ = 0;
    // GL state as last set in this camera pass (-1: unknown).
    unsigned boundTexture_ = ~0u;
    int cullFace_ = -1, depthWrite_ = -1;
    // What the instance buffer holds and how much it can hold without a new allocation.
    std::vector<float> uploadedInstances_;
    size_t instanceCapacity_ = 0;
    size_t dynVboBytes_ = 0, dynIboBytes_ = 0;
    std::string header_;
    unsigned instanceVbo_ = 0, dynVao_ = 0, dynVbo_ = 0, dynIbo_ = 0, skyVao_ = 0;
    unsigned white_ = 0, shapes_ = 0;
    std::shared_ptr<Mesh> quad_;
    std::unordered_map<uint64_t, std::unique_ptr<GpuMesh>> meshes_;
    struct PixelUpload {
        std::weak_ptr<Texture> owner;
        uint64_t version = 0;
        std::shared_ptr<GpuTexture> gpu;
    };
    std::unordered_map<const Texture*, PixelUpload> pixelUploads_;
    std::vector<float> instanceData_;
    // Per-frame lists kept between frames, so a frame allocates nothing once they have grown.
    std::vector<DrawItem> items_;
    std::vector<ParticleSystem*> systems_;
    std::vector<float> dynVertices_;
    std::vector<uint32_t> dynIndices_;
    bool ok_ = false;
    std::vector<glm::mat4> boneScratch_;
    Stats stats_;
    int frame_ = 0;

    int uSkyInvViewProj_ = -1, uSkyTop_ = -1, uSkyHorizon_ = -1, uSkyBottom_ = -1;
};

}  // namespace engine
