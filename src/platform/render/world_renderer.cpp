#include "platform/render/world_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/draw_preparation.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/gl_context.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer_2d.h"
#include "platform/render/screen.h"
#include "platform/render/texture.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

// Adds the time of the calls in its scope to a counter.
struct DriverTime {
    double& total;
    Clock::time_point start = Clock::now();
    ~DriverTime() { total += std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }
};

// These two counts fix the buffer layouts: the attribute set-up, Upload, PushQuad and PushInstance
// must change together with them. A vertex takes 13 * 4 = 52 bytes, an instance 20 * 4 = 80.
constexpr int kFloatsPerVertex = 13;    // position 3, normal 3, colour 4, uv 2, bone 1
constexpr int kFloatsPerInstance = 20;  // model matrix 16, tint 4

// The shaders compare uMode with plain numbers, so renumbering here means editing both shader
// texts.
enum Mode { kLit = 0, kUnlit = 1, kWater = 2, kBlob = 3, kParticle = 4 };

const char* kVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in float aBone;
layout(location = 5) in vec4 aM0;
layout(location = 6) in vec4 aM1;
layout(location = 7) in vec4 aM2;
layout(location = 8) in vec4 aM3;
layout(location = 9) in vec4 aTint;
uniform mat4 uViewProj;
uniform float uTime;
uniform mat4 uBones[32];
uniform float uWaveHeight;
#if LIT
out vec3 vWorld;
out vec3 vNormal;
#endif
out vec4 vColor;
out vec2 vUv;
#if MODE == 2
out float vWave;
#endif
void main() {
#if SKINNED
    // A skinned mesh's bones are already in the world (a skin draws with the unit model matrix).
    mat4 model = uBones[int(aBone + 0.5)];
#else
    mat4 model = mat4(aM0, aM1, aM2, aM3);
#endif
    vec4 world = model * vec4(aPos, 1.0);
#if LIT
    vec3 n = mat3(model) * aNormal;
#endif
#if MODE == 2
    {
        float a = world.x * 0.55 + uTime * 1.1;
        float b = world.z * 0.45 - uTime * 0.9;
        float c = (world.x + world.z) * 1.3 + uTime * 1.9;
        float w = sin(a) * 0.5 + sin(b) * 0.5 + sin(c) * 0.25;
        world.y += w * uWaveHeight;
        float dx = cos(a) * 0.275 + cos(c) * 0.325;
        float dz = -cos(b) * 0.225 + cos(c) * 0.325;
        n = vec3(-dx * uWaveHeight, 1.0, -dz * uWaveHeight);
        vWave = w;
    }
#endif
#if LIT
    vWorld = world.xyz;
    vNormal = n;
#endif
    vColor = aColor * aTint;
    vUv = aUv;
    gl_Position = uViewProj * world;
}
)";

const char* kFragment = R"(
#if LIT
in vec3 vWorld;
in vec3 vNormal;
#endif
in vec4 vColor;
in vec2 vUv;
#if MODE == 2
in float vWave;
#endif
uniform vec3 uCameraPos;
uniform vec4 uColor;
uniform vec4 uEmission;
uniform sampler2D uTex;
uniform int uHasTex;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbEq;
uniform vec3 uAmbGround;
uniform vec3 uRimColor;
uniform float uRim;
uniform vec3 uFogColor;
uniform float uFog;
uniform vec4 uDeepColor;
uniform vec4 uFoam;
uniform float uTime;
out vec4 fragColour;
vec3 Ambient(vec3 n) {
    return n.y >= 0.0 ? mix(uAmbEq, uAmbSky, n.y) : mix(uAmbEq, uAmbGround, -n.y);
}
void main() {
    vec4 base = vColor * uColor;
    if (uHasTex != 0) base *= texture(uTex, vUv);
#if MODE == 3
    float r = length(vUv - vec2(0.5)) * 2.0;
    fragColour = vec4(base.rgb, base.a * (1.0 - smoothstep(0.35, 1.0, r)));
#elif MODE == 1 || MODE == 4
    fragColour = base;
    if (fragColour.a <= 0.003) discard;
#else
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uCameraPos - vWorld);
    vec3 l = -uSunDir;
#if MODE == 2
    {
        float facing = clamp(dot(n, v), 0.0, 1.0);
        vec3 water = mix(uDeepColor.rgb, base.rgb, pow(facing, 0.7));
        water *= 0.78 + 0.3 * max(dot(n, l), 0.0);
        float crest = smoothstep(0.55, 0.95, vWave);
        water = mix(water, vec3(1.0), crest * 0.35);
        vec3 h = normalize(l + v);
        float specular = pow(max(dot(n, h), 0.0), 90.0);
        water += uSunColor * specular * 0.7;
        if (uFoam.w > 0.0) {
            float d = length(vWorld.xz - uFoam.xz) - uFoam.w;
            float band = 1.0 - smoothstep(0.0, 0.9, abs(d + 0.15 * sin(uTime * 1.7 + vWorld.x * 2.0)));
            water = mix(water, vec3(0.97, 0.99, 1.0), band * 0.85);
        }
        fragColour = vec4(water, mix(base.a, 1.0, 1.0 - facing * 0.4));
    }
#else
    float ndl = dot(n, l);
    float wrap = clamp(ndl * 0.6 + 0.4, 0.0, 1.0);
    float light = smoothstep(0.0, 1.0, wrap);
    vec3 col = base.rgb * (Ambient(n) * 0.62 + uSunColor * light * 0.62);
    float rim = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 3.0) * uRim;
    col += uRimColor * rim * (0.5 + 0.5 * max(ndl, 0.0));
    col += uEmission.rgb;
    if (uFog > 0.0) {
        float f = 1.0 - exp(-uFog * length(uCameraPos - vWorld));
        col = mix(col, uFogColor, clamp(f, 0.0, 1.0));
    }
    fragColour = vec4(col, base.a);
#endif
#endif
}
)";

// Makes one triangle that covers the screen from gl_VertexID, with no vertex buffer: ids 0, 1 and
// 2 give (-1, -1), (3, -1) and (-1, 3). The depth sits just short of the far plane, so the sky
// passes the depth test on a freshly cleared buffer.
const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 0.99999, 1.0);
}
)";

// Unprojects the pixel at the near and far planes and takes the direction between the two, whose
// height picks the blend. The exponents below 1 make the colour leave the horizon tone quickly: at
// d.y = -0.25 it is already halfway to the bottom colour.
const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec4 uTop;
uniform vec4 uHorizon;
uniform vec4 uBottom;
out vec4 fragColour;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 d = normalize(b.xyz / b.w - a.xyz / a.w);
    vec3 c = d.y >= 0.0 ? mix(uHorizon.rgb, uTop.rgb, pow(d.y, 0.6)) : mix(uHorizon.rgb, uBottom.rgb, pow(-d.y, 0.5));
    fragColour = vec4(c, 1.0);
}
)";

unsigned CompileShader(GLenum type, const std::string& src) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error(std::string("WorldRenderer: shader does not compile: ") + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// The header goes in front because #version has to come first in a GLSL source. Both stages are
// compiled before the check, so errors in both get logged in one run.
unsigned LinkProgram(const std::string& header, const char* vs, const char* fs) {
    const unsigned v = CompileShader(GL_VERTEX_SHADER, header + vs);
    const unsigned f = CompileShader(GL_FRAGMENT_SHADER, header + fs);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // The program keeps its attached shaders alive; this marks them, and they go when the program
    // does.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint linked = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error(std::string("WorldRenderer: shaders do not link: ") + log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Expects w * h * 4 bytes and leaves the new texture bound. The minification filter has to be set:
// the GL default needs mipmaps, and without them the texture would be incomplete.
unsigned MakeTexture(int w, int h, const std::vector<uint8_t>& rgba) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

// Six particle shapes side by side, white with soft alpha edges.
std::vector<uint8_t> ShapeAtlas(int cell) {
    // A shape's enum value is its cell number, and DrawParticles relies on the same six-cell
    // layout. The texture is filtered linearly, so a shape has to fade out before the left and
    // right cell borders or it would bleed into its neighbour.
    const int w = cell * 6, h = cell;
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 255);
    for (int s = 0; s < 6; ++s)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < cell; ++x) {
                const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(cell) * 2 - 1;
                const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(cell) * 2 - 1;
                float a = 0;
                const float r = std::sqrt(u * u + v * v);
                switch (static_cast<ParticleShape>(s)) {
                    case ParticleShape::Dot:
                        a = std::clamp(1.0f - r, 0.0f, 1.0f);
                        a = a * a * (3 - 2 * a);
                        break;
                    case ParticleShape::Heart: {
                        const float hx = u * 1.15f, hy = v * 1.15f + 0.25f;
                        const float q = hx * hx + hy * hy - 0.55f;
                        // Implicit curve: f is zero or less inside the heart, and the factor 40
                        // below leaves a narrow soft edge outside.
                        const float f = q * q * q - hx * hx * hy * hy * hy;
                        a = f <= 0 ? 1.0f : std::clamp(1.0f - f * 40.0f, 0.0f, 1.0f);
                        break;
                    }
                    case ParticleShape::Star: {
                        const float ang = std::atan2(v, u);
                        // The outline swings five times a turn between 0.95 at a tip and 0.15 in a
                        // notch.
                        const float edge = 0.55f + 0.4f * std::cos(ang * 5.0f);
                        a = std::clamp((edge - r) * 10.0f, 0.0f, 1.0f);
                        break;
                    }
                    case ParticleShape::Square:
                        a = (std::abs(u) < 0.8f && std::abs(v) < 0.5f) ? 1.0f : 0.0f;
                        break;
                    case ParticleShape::Ring:
                        a = std::clamp(1.0f - std::abs(r - 0.7f) * 8.0f, 0.0f, 1.0f);
                        break;
                    case ParticleShape::Coin:
                        a = std::clamp((0.9f - r) * 12.0f, 0.0f, 1.0f);
                        break;
                }
                // Coins get a darker rim so they read as discs.
                float shade = 1.0f;
                if (static_cast<ParticleShape>(s) == ParticleShape::Coin && r > 0.62f) shade = 0.72f;
                uint8_t* p = &px[(static_cast<size_t>(y) * w + static_cast<size_t>(s * cell + x)) * 4];
                p[0] = p[1] = p[2] = static_cast<uint8_t>(255 * shade);
                p[3] = static_cast<uint8_t>(std::lround(a * 255));
            }
    return px;
}

// Splits an instance into four matrix columns and the tint, at byte offsets 0, 16, 32, 48 and 64,
// because an attribute holds at most four floats. Divisor 1 advances them once per instance
// instead of per vertex. The target vertex array must be bound; it remembers the buffer, so
// SetInstances can refill that later without touching the array.
void SetupInstanceAttribs(unsigned instanceVbo) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const GLsizei stride = kFloatsPerInstance * sizeof(float);
    for (int i = 0; i < 5; ++i) {
        glEnableVertexAttribArray(static_cast<GLuint>(5 + i));
        glVertexAttribPointer(static_cast<GLuint>(5 + i), 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(static_cast<size_t>(i) * 4 * sizeof(float)));
        glVertexAttribDivisor(static_cast<GLuint>(5 + i), 1);
    }
}

// Needs the vertex array and its vertex buffer bound. Offsets add up in floats to 0, 3, 6, 10 and
// 12, so uv starts at byte 40.
void SetupVertexAttribs() {
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    const int sizes[5] = {3, 3, 4, 2, 1};
    size_t offset = 0;
    for (int i = 0; i < 5; ++i) {
        glEnableVertexAttribArray(static_cast<GLuint>(i));
        glVertexAttribPointer(static_cast<GLuint>(i), sizes[i], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offset * sizeof(float)));
        offset += static_cast<size_t>(sizes[i]);
    }
}

void PushInstance(std::vector<float>& out, const glm::mat4& m, glm::vec4 tint) {
    const float* f = glm::value_ptr(m);
    out.insert(out.end(), f, f + 16);
    out.insert(out.end(), {tint.r, tint.g, tint.b, tint.a});
}

// Gives 0 for null, for a render texture not made yet and for other texture kinds, which
// ApplyMaterial then tries as CPU-made pictures.
unsigned TextureId(const Texture* t) {
    if (auto* g = dynamic_cast<const GpuTexture*>(t)) return g->id();
    if (auto* r = dynamic_cast<const RenderTexture*>(t)) return r->colourTextureId();
    return 0;
}

// A shader name not listed here draws as lit.
int ModeOf(const Material& m) {
    const std::string& s = m.shader();
    if (s == "Velmora/Water") return kWater;
    if (s == "Velmora/Unlit" || s == "Velmora/Line") return kUnlit;
    if (s == "Velmora/Particle") return kParticle;
    if (s == "Velmora/BlobShadow") return kBlob;
    return kLit;
}

}  // namespace

// ---------------------------------------------------------------- frustum

Frustum Frustum::FromMatrix(const glm::mat4& m) {
    // A point is inside when -w <= x <= w in clip space, and likewise for y and z, so the last
    // matrix row plus or minus another row gives a plane whose normal points inward. glm indexes
    // by column first, hence m[column][i] in the row helper.
    Frustum f;
    const auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    f.planes[0] = r3 + r0;
    f.planes[1] = r3 - r0;
    f.planes[2] = r3 + r1;
    f.planes[3] = r3 - r1;
    f.planes[4] = r3 + r2;
    f.planes[5] = r3 - r2;
    for (auto& p : f.planes) {
        const float l = glm::length(glm::vec3(p));
        if (l > 1e-12f) p /= l;
    }
    return f;
}

// Compares the centre's distance with the box's reach along the plane normal. With normal (1, 0,
// 0), w = 10 and extent 2, a centre at x = -11 gives -1 and is kept, while -13 gives -3, below -2,
// and is out. A box near a frustum corner can pass although it is outside, which costs a draw but
// loses nothing.
bool Frustum::Intersects(const Bounds& b) const {
    for (const auto& p : planes) {
        const glm::vec3 n(p);
        const float r = glm::dot(glm::abs(n), b.extents);
        if (glm::dot(n, b.center) + p.w < -r) return false;
    }
    return true;
}

// ---------------------------------------------------------------- GPU meshes

struct WorldRenderer::GpuMesh {
    // The struct owns these GL objects, so the context must be current when it is destroyed. The
    // lastUsed field holds a frame_ value and lets EndCamera drop idle meshes.
    unsigned vao = 0, vbo = 0, ibo = 0;
    std::vector<std::pair<size_t, int>> subMeshes;  // index offset, count
    uint64_t version = 0;
    int lastUsed = 0;
    int triangles = 0;
    ~GpuMesh() {
        if (ibo) glDeleteBuffers(1, &ibo);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (vao) glDeleteVertexArrays(1, &vao);
    }
};

struct WorldRenderer::DrawItem {
    const Mesh* mesh;
    int subMesh;
    const Material* material;
    glm::mat4 model;
    const SkinnedMeshRenderer* skin;
    float distance;
    int queue;
    int order;
    int mode;
    const Texture* texture;
};

struct WorldRenderer::Program {
    unsigned id = 0;
    struct {
        int viewProj, cameraPos, time, bones, color, emission, tex, hasTex, sunDir, sunColor, ambSky, ambEq,
            ambGround, rimColor, rim, fogColor, fog, deepColor, waveHeight, foam;
    } u{};
    uint64_t pass = 0;  // the camera pass whose frame uniforms it holds
    // The material uniforms as last set (a program keeps its uniforms between frames).
    bool materialKnown = false;
    glm::vec4 color{0.0f}, emission{0.0f}, deep{0.0f}, foam{0.0f};
    int hasTex = 0;
    float wave = 0.0f;
    ~Program() {
        if (id) glDeleteProgram(id);
    }
};

struct WorldRenderer::FrameUniforms {
    glm::mat4 viewProj{1.0f};
    glm::vec3 camPos{0.0f};
    float time = 0.0f;
    glm::vec3 sunDir{0.0f}, sunColor{0.0f}, ambSky{0.0f}, ambEq{0.0f}, ambGround{0.0f}, rimColor{0.0f},
        fogColor{0.0f};
    float rim = 0.0f, fog = 0.0f;
};

// Returns the cached buffers when the mesh's id and version match, and refills them otherwise, so
// an edit that leaves version() unchanged is not seen. The result stays owned by meshes_ and may
// be erased by EndCamera.
WorldRenderer::GpuMesh* WorldRenderer::Upload(const Mesh& mesh) {
    auto& slot = meshes_[mesh.id()];
    if (slot && slot->version == mesh.version()) {
        slot->lastUsed = frame_;
        return slot.get();
    }
    if (!slot) slot = std::make_unique<GpuMesh>();
    GpuMesh& g = *slot;
    g.version = mesh.version();
    g.lastUsed = frame_;
    const size_t n = mesh.vertices.size();
    std::vector<float> data(n * kFloatsPerVertex);
    for (size_t i = 0; i < n; ++i) {
        float* d = &data[i * kFloatsPerVertex];
        const glm::vec3 p = mesh.vertices[i];
        // Missing or short attribute arrays are filled up with neutral values: normal up, colour
        // white, uv zero, bone 0.
        const glm::vec3 nn = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0, 1, 0);
        const glm::vec4 c = i < mesh.colors.size() ? mesh.colors[i] : glm::vec4(1.0f);
        const glm::vec2 t = i < mesh.uv.size() ? mesh.uv[i] : glm::vec2(0.0f);
        const float bone = i < mesh.boneIndices.size() ? static_cast<float>(mesh.boneIndices[i]) : 0.0f;
        const float v[kFloatsPerVertex] = {p.x, p.y, p.z, nn.x, nn.y, nn.z, c.r,
                                           c.g, c.b, c.a, t.x,  t.y,  bone};
        std::copy(v, v + kFloatsPerVertex, d);
    }
    std::vector<uint32_t> indices;
    g.subMeshes.clear();
    for (const auto& s : mesh.subMeshes) {
        // Sub-meshes lie back to back in one index buffer: with sizes 36 and 12, the second starts
        // at index 36, which DrawItems turns into byte 144.
        g.subMeshes.emplace_back(indices.size(), static_cast<int>(s.size()));
        indices.insert(indices.end(), s.begin(), s.end());
    }
    g.triangles = static_cast<int>(indices.size() / 3);
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        SetupVertexAttribs();
        SetupInstanceAttribs(instanceVbo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    }
    glBindVertexArray(g.vao);
    // SetupInstanceAttribs leaves the instance buffer bound, so without this line the vertices
    // would overwrite instance data. The index buffer needs no bind here, because its binding is
    // part of the vertex array.
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    return &g;
}

// ---------------------------------------------------------------- set-up

WorldRenderer::WorldRenderer() {
    const std::string header = CurrentContextIsES()
                                   ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                   : "#version 330 core\n";
    header_ = header;
    frame_u_ = std::make_unique<FrameUniforms>();
    skyProgram_ = LinkProgram(header, kSkyVertex, kSkyFragment);
    // The lit program proves the shaders build here; the others are made when first drawn.
    if (!skyProgram_ || !UseProgram(kLit, false)) {
        if (skyProgram_) glDeleteProgram(skyProgram_);
        skyProgram_ = 0;
        return;
    }
    ok_ = true;
    uSkyInvViewProj_ = glGetUniformLocation(skyProgram_, "uInvViewProj");
    uSkyTop_ = glGetUniformLocation(skyProgram_, "uTop");
    uSkyHorizon_ = glGetUniformLocation(skyProgram_, "uHorizon");
    uSkyBottom_ = glGetUniformLocation(skyProgram_, "uBottom");

    glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &dynVao_);
    glGenBuffers(1, &dynVbo_);
    glGenBuffers(1, &dynIbo_);
    glBindVertexArray(dynVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    SetupVertexAttribs();
    SetupInstanceAttribs(instanceVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynIbo_);
    glBindVertexArray(0);
    glGenVertexArrays(1, &skyVao_);

    white_ = MakeTexture(1, 1, {255, 255, 255, 255});
    shapes_ = MakeTexture(64 * 6, 64, ShapeAtlas(64));

    quad_ = std::make_shared<Mesh>("blob quad");
    quad_->vertices = {{-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}};
    quad_->normals.assign(4, glm::vec3(0, 1, 0));
    quad_->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    quad_->set_triangles({0, 1, 2, 0, 2, 3});
    quad_->RecalculateBounds();
}

WorldRenderer::~WorldRenderer() {
    meshes_.clear();
    if (white_) glDeleteTextures(1, &white_);
    if (shapes_) glDeleteTextures(1, &shapes_);
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    if (dynVbo_) glDeleteBuffers(1, &dynVbo_);
    if (dynIbo_) glDeleteBuffers(1, &dynIbo_);
    if (dynVao_) glDeleteVertexArrays(1, &dynVao_);
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    for (auto& kind : programs_)
        for (auto& p : kind) p.reset();
    if (skyProgram_) glDeleteProgram(skyProgram_);
}

// ---------------------------------------------------------------- drawing

void WorldRenderer::SetInstances(const std::vector<float>& data) {
    // The same instances as the buffer holds (every skin draws with the unit matrix) need no upload.
    if (data == uploadedInstances_) return;
    DriverTime t{stats_.driverMs};
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const size_t bytes = data.size() * sizeof(float);
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = std::max<size_t>({bytes, instanceCapacity_ * 2, 4096});
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data.data());
    uploadedInstances_.assign(data.begin(), data.end());
    ++stats_.instanceUploads;
}

WorldRenderer::Program* WorldRenderer::UseProgram(int mode, bool skinned) {
    auto& slot = programs_[mode][skinned ? 1 : 0];
    if (!slot) {
        slot = std::make_unique<Program>();
        const std::string defines = "#define MODE " + std::to_string(mode) + "\n#define SKINNED " +
                                    (skinned ? "1" : "0") + "\n#define LIT (MODE == 0 || MODE == 2)\n";
        slot->id = LinkProgram(header_ + defines, kVertex, kFragment);
        if (slot->id) {
            const auto loc = [&](const char* n) { return glGetUniformLocation(slot->id, n); };
            slot->u = {loc("uViewProj"), loc("uCameraPos"), loc("uTime"),      loc("uBones"),
                       loc("uColor"),    loc("uEmission"),  loc("uTex"),       loc("uHasTex"),
                       loc("uSunDir"),   loc("uSunColor"),  loc("uAmbSky"),    loc("uAmbEq"),
                       loc("uAmbGround"), loc("uRimColor"), loc("uRim"),       loc("uFogColor"),
                       loc("uFog"),      loc("uDeepColor"), loc("uWaveHeight"), loc("uFoam")};
        }
    }
    Program* p = slot.get();
    if (!p->id) return nullptr;
    if (program_ != p) {
        glUseProgram(p->id);
        program_ = p;
        ++stats_.programChanges;
    }
    if (p->pass != cameraPass_) {
        const FrameUniforms& f = *frame_u_;
        const auto& u = p->u;
        glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(f.viewProj));
        glUniform3fv(u.cameraPos, 1, glm::value_ptr(f.camPos));
        glUniform1f(u.time, f.time);
        glUniform1i(u.tex, 0);
        glUniform3fv(u.sunDir, 1, glm::value_ptr(f.sunDir));
        glUniform3fv(u.sunColor, 1, glm::value_ptr(f.sunColor));
        glUniform3fv(u.ambSky, 1, glm::value_ptr(f.ambSky));
        glUniform3fv(u.ambEq, 1, glm::value_ptr(f.ambEq));
        glUniform3fv(u.ambGround, 1, glm::value_ptr(f.ambGround));
        glUniform3fv(u.rimColor, 1, glm::value_ptr(f.rimColor));
        glUniform1f(u.rim, f.rim);
        glUniform3fv(u.fogColor, 1, glm::value_ptr(f.fogColor));
        glUniform1f(u.fog, f.fog);
        p->pass = cameraPass_;
    }
    return p;
}

namespace {

// Sets a material uniform only when it differs from what the program holds.
template <class T, class Set>
void SetIfChanged(bool known, T& held, const T& value, Set set) {
    if (known && held == value) return;
    held = value;
    set();
}

}  // namespace

void WorldRenderer::SetMaterialUniforms(Program& p, const glm::vec4& color, const glm::vec4& emission,
                                        bool hasTex, float wave) {
    const bool known = p.materialKnown;
    SetIfChanged(known, p.color, color, [&] { glUniform4fv(p.u.color, 1, glm::value_ptr(color)); });
    SetIfChanged(known, p.emission, emission, [&] { glUniform4fv(p.u.emission, 1, glm::value_ptr(emission)); });
    const int tex = hasTex ? 1 : 0;
    SetIfChanged(known, p.hasTex, tex, [&] { glUniform1i(p.u.hasTex, tex); });
    SetIfChanged(known, p.wave, wave, [&] { glUniform1f(p.u.waveHeight, wave); });
    p.materialKnown = true;
}

void WorldRenderer::BindTexture(unsigned id) {
    if (boundTexture_ == id) return;
    glBindTexture(GL_TEXTURE_2D, id);
    boundTexture_ = id;
    ++stats_.textureChanges;
}

void WorldRenderer::SetCulling(bool on) {
    if (cullFace_ == (on ? 1 : 0)) return;
    if (on)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    cullFace_ = on ? 1 : 0;
}

void WorldRenderer::SetDepthWrite(bool on) {
    if (depthWrite_ == (on ? 1 : 0)) return;
    glDepthMask(on ? GL_TRUE : GL_FALSE);
    depthWrite_ = on ? 1 : 0;
}

bool WorldRenderer::ApplyMaterial(const Material& m, int mode, bool skinned) {
    Program* p = UseProgram(mode, skinned);
    if (!p) return false;
    const std::shared_ptr<Texture> picture = m.GetTexture(m.textureProperty);
    unsigned tex = TextureId(picture.get());
    if (!tex) tex = PixelTextureId(picture);
    BindTexture(tex ? tex : white_);
    float wave = 0.0f;
    if (mode == kWater) {
        const glm::vec4 deep = m.HasProperty("_DeepColor") ? m.GetColor("_DeepColor") : m.color() * 0.55f;
        const glm::vec4 foam = m.GetColor("_Foam");
        SetIfChanged(p->materialKnown, p->deep, deep, [&] { glUniform4fv(p->u.deepColor, 1, glm::value_ptr(deep)); });
        SetIfChanged(p->materialKnown, p->foam, foam, [&] { glUniform4fv(p->u.foam, 1, glm::value_ptr(foam)); });
        wave = m.HasProperty("_WaveHeight") ? m.GetFloat("_WaveHeight") : 0.12f;
    }
    SetMaterialUniforms(*p, m.color(), m.GetColor("_EmissionColor"), tex != 0, wave);
    SetCulling(!(m.doubleSided || mode == kWater));
    return true;
}

void WorldRenderer::DrawItems(std::vector<DrawItem>& items, size_t begin, size_t end, bool blended) {
    const Material* applied = nullptr;
    bool appliedSkinned = false;
    size_t i = begin;
    while (i < end) {
        const DrawItem& first = items[i];
        GpuMesh* g = Upload(*first.mesh);
        if (first.subMesh >= static_cast<int>(g->subMeshes.size())) {
            ++i;
            continue;
        }
        const bool skinned = first.skin != nullptr;
        if (first.material != applied || skinned != appliedSkinned) {
            if (!ApplyMaterial(*first.material, first.mode, skinned)) {
                ++i;
                continue;
            }
            applied = first.material;
            appliedSkinned = skinned;
            SetDepthWrite(!(blended && first.material->transparent()));
        }
        // A run of the same mesh and material draws as one instanced call.
        size_t j = i + 1;
        if (!skinned && first.material->enableInstancing)
            while (j < end && items[j].mesh == first.mesh && items[j].material == first.material &&
                   items[j].subMesh == first.subMesh && !items[j].skin)
                ++j;
        instanceData_.clear();
        for (size_t k = i; k < j; ++k) PushInstance(instanceData_, items[k].model, glm::vec4(1.0f));
        SetInstances(instanceData_);
        if (skinned) {
            first.skin->BoneMatrices(boneScratch_);
            const int n =
                std::min<int>(static_cast<int>(boneScratch_.size()), SkinnedMeshRenderer::kMaxBones);
            if (n > 0) glUniformMatrix4fv(program_->u.bones, n, GL_FALSE, glm::value_ptr(boneScratch_[0]));
        }
        glBindVertexArray(g->vao);
        const auto [offset, count] = g->subMeshes[static_cast<size_t>(first.subMesh)];
        {
            DriverTime t{stats_.driverMs};
            glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(offset * sizeof(uint32_t)),
                                    static_cast<GLsizei>(j - i));
        }
        ++stats_.drawCalls;
        if (j - i > 1) ++stats_.instancedDraws;
        stats_.triangles += count / 3 * static_cast<int>(j - i);
        i = j;
    }
    glBindVertexArray(0);
}

void WorldRenderer::DrawSky(const Camera& camera, const glm::mat4& viewProjection) {
    const RenderSettings& rs = RenderSettings::Current();
    glUseProgram(skyProgram_);
    const glm::mat4 inv = glm::inverse(viewProjection);
    glUniformMatrix4fv(uSkyInvViewProj_, 1, GL_FALSE, glm::value_ptr(inv));
    glUniform4fv(uSkyTop_, 1, glm::value_ptr(rs.skyTopColor));
    glUniform4fv(uSkyHorizon_, 1, glm::value_ptr(rs.skyHorizonColor));
    glUniform4fv(uSkyBottom_, 1, glm::value_ptr(rs.skyBottomColor));
    program_ = nullptr;
    SetDepthWrite(false);
    SetCulling(false);
    glBindVertexArray(skyVao_);
    {
        DriverTime t{stats_.driverMs};
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glBindVertexArray(0);
    SetDepthWrite(true);
    ++stats_.drawCalls;
    (void)camera;
}

void WorldRenderer::DrawDynamic(const std::vector<float>& vertices, const std::vector<uint32_t>& indices,
                                unsigned texture, int mode, bool additive) {
    if (indices.empty()) return;
    Program* p = UseProgram(mode, false);
    if (!p) return;
    SetMaterialUniforms(*p, glm::vec4(1.0f), glm::vec4(0, 0, 0, 1), texture != 0, 0.0f);
    BindTexture(texture ? texture : white_);
    SetCulling(false);
    SetDepthWrite(false);
    if (additive)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    instanceData_.clear();
    PushInstance(instanceData_, glm::mat4(1.0f), glm::vec4(1.0f));
    SetInstances(instanceData_);
    glBindVertexArray(dynVao_);
    // The buffers grow to the largest batch drawn and are rewritten in place after that.
    const auto write = [](GLenum target, size_t& capacity, const void* data, size_t bytes) {
        if (bytes > capacity) {
            capacity = std::max<size_t>({bytes, capacity * 2, 16384});
            glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
        }
        glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
    };
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    write(GL_ARRAY_BUFFER, dynVboBytes_, vertices.data(), vertices.size() * sizeof(float));
    write(GL_ELEMENT_ARRAY_BUFFER, dynIboBytes_, indices.data(), indices.size() * sizeof(uint32_t));
    {
        DriverTime t{stats_.driverMs};
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr,
                                1);
    }
    glBindVertexArray(0);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    ++stats_.drawCalls;
}

namespace {

// Layer 5 is seen when bit 5 of the mask is set. The range test comes first because shifting a
// 32-bit value by a negative count or by 32 and more is undefined.
bool SeenBy(const Camera& cam, const GameObject* go) {
    const int layer = go->layer();
    return layer >= 0 && layer < 32 && ((static_cast<uint32_t>(cam.cullingMask) >> layer) & 1u);
}

void PushQuad(std::vector<float>& v, std::vector<uint32_t>& idx, const glm::vec3 corners[4], glm::vec4 c,
              const glm::vec2 uvs[4]) {
    // Taken before the corners are added: with one quad already in v, 52 / 13 = 4, so the new
    // indices are 4, 5, 6, 4, 6, 7.
    const auto base = static_cast<uint32_t>(v.size() / kFloatsPerVertex);
    for (int k = 0; k < 4; ++k) {
        const float d[kFloatsPerVertex] = {corners[k].x, corners[k].y, corners[k].z, 0,        1, 0, c.r, c.g,
                                           c.b,          c.a,          uvs[k].x,     uvs[k].y, 0};
        v.insert(v.end(), d, d + kFloatsPerVertex);
    }
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

void WorldRenderer::DrawBlobShadows(const Camera& camera, const Frustum& frustum) {
    instanceData_.clear();
    for (BlobShadow* b : BlobShadow::All()) {
        if (!b->gameObject()->activeInHierarchy() || !SeenBy(camera, b->gameObject())) continue;
        glm::vec3 p = b->transform()->position() + b->offset;
        if (b->fixedHeight) p.y = b->groundHeight + b->offset.y;
        const float d = b->radius * 2.0f;
        if (!frustum.Intersects(Bounds(p, glm::vec3(d, 0.1f, d)))) continue;
        const glm::mat4 m = glm::scale(glm::translate(glm::mat4(1.0f), p), glm::vec3(d, 1.0f, d));
        PushInstance(instanceData_, m, glm::vec4(0.05f, 0.08f, 0.12f, b->opacity));
    }
    if (instanceData_.empty()) return;
    GpuMesh* g = Upload(*quad_);
    Program* p = UseProgram(kBlob, false);
    if (!p) return;
    SetMaterialUniforms(*p, glm::vec4(1.0f), p->emission, false, 0.0f);
    SetCulling(false);
    SetDepthWrite(false);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2.0f, -2.0f);
    SetInstances(instanceData_);
    glBindVertexArray(g->vao);
    {
        DriverTime t{stats_.driverMs};
        glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(instanceData_.size() / kFloatsPerInstance));
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    ++stats_.drawCalls;
}

void WorldRenderer::DrawParticles(const Camera& camera, const Frustum& frustum) {
    const glm::vec3 right = camera.transform()->right(), up = camera.transform()->up();
    const glm::vec3 camPos = camera.transform()->position();
    std::vector<ParticleSystem*>& systems = systems_;
    systems.clear();
    for (ParticleSystem* ps : ParticleSystem::All())
        if (ps->particleCount() > 0 && SeenBy(camera, ps->gameObject()) &&
            frustum.Intersects(ps->WorldBounds()))
            systems.push_back(ps);
    // Farthest systems first, so nearer effects blend over them.
    std::sort(systems.begin(), systems.end(), [&](ParticleSystem* a, ParticleSystem* b) {
        return glm::distance(a->transform()->position(), camPos) >
               glm::distance(b->transform()->position(), camPos);
    });
    std::vector<float>& v = dynVertices_;
    std::vector<uint32_t>& idx = dynIndices_;
    for (ParticleSystem* ps : systems) {
        v.clear();
        idx.clear();
        const float cell = 1.0f / 6.0f;
        const float u0 = static_cast<float>(static_cast<int>(ps->renderShape)) * cell;
        const glm::vec2 uvs[4] = {{u0, 0}, {u0, 1}, {u0 + cell, 1}, {u0 + cell, 0}};
        for (const auto& p : ps->particles()) {
            const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
            const float size = p.size * glm::mix(ps->sizeOverLifeStart, ps->sizeOverLifeEnd, t) * 0.5f;
            const glm::vec4 c = p.color * glm::mix(ps->colorOverLifeStart, ps->colorOverLifeEnd, t);
            if (size <= 0 || c.a <= 0.003f) continue;
            const float r = glm::radians(p.rotation);
            const glm::vec3 rx = (right * std::cos(r) + up * std::sin(r)) * size;
            const glm::vec3 ry = (up * std::cos(r) - right * std::sin(r)) * size;
            const glm::vec3 w = ps->ToWorld(p.position);
            const glm::vec3 corners[4] = {w - rx - ry, w - rx + ry, w + rx + ry, w + rx - ry};
            PushQuad(v, idx, corners, c, uvs);
            ++stats_.particles;
        }
        DrawDynamic(v, idx, shapes_, kParticle, ps->additive);
    }
}

void WorldRenderer::DrawLines(const Camera& camera) {
    std::vector<float>& v = dynVertices_;
    std::vector<uint32_t>& idx = dynIndices_;
    v.clear();
    idx.clear();
    const glm::vec3 camPos = camera.transform()->position();
    const glm::vec2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (LineRenderer* line : LineRenderer::All()) {
        if (!line->gameObject()->activeInHierarchy() || line->positions.size() < 2 ||
            !SeenBy(camera, line->gameObject()))
            continue;
        const size_t n = line->positions.size();
        const size_t segments = line->loop ? n : n - 1;
        for (size_t s = 0; s < segments; ++s) {
            const glm::vec3 a = line->WorldPosition(s), b = line->WorldPosition((s + 1) % n);
            const float ta = static_cast<float>(s) / static_cast<float>(segments);
            const float tb = static_cast<float>(s + 1) / static_cast<float>(segments);
            const glm::vec3 dir = b - a;
            glm::vec3 side = glm::cross(dir, camPos - (a + b) * 0.5f);
            const float l = glm::length(side);
            if (l < 1e-6f) continue;
            side /= l;
            const float wa = glm::mix(line->startWidth, line->endWidth, ta) * 0.5f;
            const float wb = glm::mix(line->startWidth, line->endWidth, tb) * 0.5f;
            const glm::vec3 corners[4] = {a - side * wa, a + side * wa, b + side * wb, b - side * wb};
            const glm::vec4 c = glm::mix(line->startColor, line->endColor, (ta + tb) * 0.5f);
            PushQuad(v, idx, corners, c, uvs);
        }
    }
    DrawDynamic(v, idx, 0, kUnlit, false);
}

void WorldRenderer::BeginCamera(const Camera& camera, int targetWidth, int targetHeight,
                                const glm::mat4& viewProj) {
    // The camera's normalised viewport over the target as drawn (the screen may be drawn smaller
    // and scaled up).
    const float tw = static_cast<float>(targetWidth), th = static_cast<float>(targetHeight);
    const Rect r(camera.rect.x * tw, camera.rect.y * th, camera.rect.width * tw, camera.rect.height * th);
    const int vx = static_cast<int>(std::lround(r.x)), vy = static_cast<int>(std::lround(r.y));
    const int vw = std::max(1, static_cast<int>(std::lround(r.width)));
    const int vh = std::max(1, static_cast<int>(std::lround(r.height)));
    glViewport(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    // Others (the UI) draw between cameras: what this renderer set last is not known to hold.
    glDepthMask(GL_TRUE);
    depthWrite_ = 1;
    cullFace_ = -1;
    boundTexture_ = ~0u;
    program_ = nullptr;
    glActiveTexture(GL_TEXTURE0);
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor:
            glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b,
                         camera.backgroundColor.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // the world is left-handed: front faces wind clockwise on screen
    glCullFace(GL_BACK);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (camera.clearFlags == CameraClearFlags::Skybox) DrawSky(camera, viewProj);
}

size_t WorldRenderer::GatherItems(const Camera& camera, const Frustum& frustum,
                                  std::vector<DrawItem>& items) {
    const glm::vec3 camPos = camera.transform()->position();
    items.clear();
    for (Renderer* rend : Renderer::All()) {
        rend->set_visible(false);
        if (rend->staticBatched || rend->sharedMaterials.empty()) continue;
        GameObject* go = rend->gameObject();
        if (!go || !go->activeInHierarchy() || !SeenBy(camera, go)) continue;
        const Mesh* mesh = nullptr;
        const SkinnedMeshRenderer* skin = dynamic_cast<const SkinnedMeshRenderer*>(rend);
        if (skin)
            mesh = skin->sharedMesh.get();
        else if (auto* mr = dynamic_cast<MeshRenderer*>(rend))
            mesh = mr->mesh();
        if (!mesh || mesh->vertices.empty()) continue;
        // A mesh renderer's bounds are its mesh's under its world matrix, which it draws with too:
        // worked out once here rather than again through bounds() (and its mesh filter search).
        const glm::mat4 model = skin ? glm::mat4(1.0f) : rend->transform()->localToWorldMatrix();
        const Bounds b = skin ? rend->bounds() : mesh->bounds().Transformed(model);
        if (!frustum.Intersects(b)) {
            ++stats_.renderersCulled;
            continue;
        }
        rend->set_visible(true);
        ++stats_.renderersDrawn;
        const float dist = glm::distance(camPos, b.center);
        for (int s = 0; s < mesh->subMeshCount(); ++s) {
            const size_t mi = std::min(static_cast<size_t>(s), rend->sharedMaterials.size() - 1);
            const Material* m = rend->sharedMaterials[mi].get();
            if (!m) continue;
            const std::shared_ptr<Texture> picture = m->GetTexture(m->textureProperty);
            items.push_back({mesh, s, m, model, skin, dist, m->renderQueue, rend->sortingOrder, ModeOf(*m),
                             picture.get()});
        }
    }
    auto split = std::partition(items.begin(), items.end(),
                                [](const DrawItem& d) { return !d.material->transparent(); });
    // Opaque draws go by shader, then picture, then material and mesh, so each program and texture is
    // set once a run and meshes sharing a material draw together.
    std::sort(items.begin(), split, [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.mode != b.mode) return a.mode < b.mode;
        if ((a.skin != nullptr) != (b.skin != nullptr)) return a.skin == nullptr;
        if (a.texture != b.texture) return std::less<const Texture*>()(a.texture, b.texture);
        if (a.material != b.material) return std::less<const Material*>()(a.material, b.material);
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.subMesh < b.subMesh;
    });
    std::sort(split, items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.order != b.order) return a.order < b.order;
        return a.distance > b.distance;  // farthest first
    });
    return static_cast<size_t>(split - items.begin());
}

void WorldRenderer::SetFrameUniforms(const glm::mat4& viewProj, const glm::vec3& camPos) {
    // Gathered once a camera; each program takes them when it is first used in this pass.
    const RenderSettings& rs = RenderSettings::Current();
    FrameUniforms& f = *frame_u_;
    f.viewProj = viewProj;
    f.camPos = camPos;
    f.time = static_cast<float>(Engine::Current() ? Engine::Current()->time() : 0.0);
    f.sunDir = glm::normalize(glm::vec3(0.4f, -1.0f, 0.6f));
    f.sunColor = glm::vec3(0.0f);
    if (Light* sun = Light::Sun()) {
        f.sunDir = sun->transform()->forward();
        f.sunColor = glm::vec3(sun->color) * sun->intensity;
    }
    f.ambSky = glm::vec3(rs.ambientSkyColor) * rs.ambientIntensity;
    f.ambEq = glm::vec3(rs.ambientEquatorColor) * rs.ambientIntensity;
    f.ambGround = glm::vec3(rs.ambientGroundColor) * rs.ambientIntensity;
    f.rimColor = glm::vec3(rs.rimColor);
    f.rim = rs.rimStrength;
    f.fogColor = glm::vec3(rs.skyHorizonColor);
    f.fog = rs.fogDensity;
    ++cameraPass_;
}

void WorldRenderer::EndCamera() {
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glFrontFace(GL_CCW);
    glUseProgram(0);
    program_ = nullptr;
    // Meshes nobody drew for a while leave the GPU.
    if (frame_ % 300 == 0)
        for (auto it = meshes_.begin(); it != meshes_.end();)
            it = frame_ - it->second->lastUsed > 600 ? meshes_.erase(it) : std::next(it);
}

void WorldRenderer::Render(const Camera& camera, int targetWidth, int targetHeight) {
    if (!ok()) return;
    PrepareDrawing();  // the bones that wait for a drawn frame take their pose
    ++frame_;
    const glm::mat4 viewProj = camera.projectionMatrix() * camera.worldToCameraMatrix();
    const Frustum frustum = Frustum::FromMatrix(viewProj);
    const glm::vec3 camPos = camera.transform()->position();

    auto mark = Clock::now();
    const auto lap = [&mark](double& into) {
        const auto now = Clock::now();
        into += std::chrono::duration<double, std::milli>(now - mark).count();
        mark = now;
    };
    BeginCamera(camera, targetWidth, targetHeight, viewProj);
    lap(stats_.clearMs);

    const size_t opaqueCount = GatherItems(camera, frustum, items_);
    SetFrameUniforms(viewProj, camPos);
    lap(stats_.gatherMs);

    DrawItems(items_, 0, opaqueCount, false);
    lap(stats_.opaqueMs);
    DrawBlobShadows(camera, frustum);
    DrawItems(items_, opaqueCount, items_.size(), true);
    lap(stats_.transparentMs);
    DrawParticles(camera, frustum);
    DrawLines(camera);
    lap(stats_.effectsMs);
    EndCamera();
}

unsigned WorldRenderer::PixelTextureId(const std::shared_ptr<Texture>& texture) {
    auto* pixels = dynamic_cast<const PixelTexture*>(texture.get());
    if (!pixels || !pixels->pixels.valid()) return 0;
    PixelUpload& upload = pixelUploads_[pixels];
    if (!upload.gpu || upload.owner.lock() != texture || upload.version != pixels->version) {
        upload.owner = texture;
        upload.version = pixels->version;
        upload.gpu = GpuTexture::CreateRGBA(pixels->pixels.width, pixels->pixels.height,
                                            pixels->pixels.rgba.data(), pixels->name);
        boundTexture_ = ~0u;  // making it bound it
    }
    return upload.gpu ? upload.gpu->id() : 0;
}

void WorldRenderer::SweepPixelUploads() {
    // The key may be a dangling pointer by now, so the test looks at the weak owner and does not
    // follow the key.
    std::erase_if(pixelUploads_, [](const auto& kv) { return kv.second.owner.expired(); });
}

// Returns whether there was a camera without a target texture, and leaves the screen framebuffer
// bound with the full viewport.
bool WorldRenderer::RenderCameras(unsigned screenFramebuffer, int width, int height) {
    SweepPixelUploads();
    stats_ = Stats{};
    const auto start = Clock::now();
    std::vector<Camera*> cams = Camera::allCameras();
    // Lower depth draws first and so lies underneath. The sort is stable, so cameras of equal
    // depth keep the order of allCameras().
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    for (Camera* c : cams) {
        // Cameras with a target texture go first, so the screen cameras can show the pictures made
        // in this same call.
        if (!c->targetTexture) continue;
        RenderTexture& rt = *c->targetTexture;
        if (!rt.Create()) continue;
        rt.target->Bind();
        Render(*c, rt.width, rt.height);
    }
    bool drew = false;
    for (Camera* c : cams) {
        if (c->targetTexture) continue;
        glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer);
        glViewport(0, 0, width, height);
        Render(*c, width, height);
        drew = true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer);
    glViewport(0, 0, width, height);
    stats_.submitMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return drew;
}

}  // namespace engine
