#include "platform/render/renderer_2d.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

#include "platform/core/log.h"
#include "platform/render/gl_context.h"

namespace engine {
namespace {

constexpr int kMaxQuads = 16384;  // 65536 vertices: the most 16-bit indices reach

// Positions run from 0 to uViewSize with the origin at the bottom left. In an 800 x 600 view the
// point (400, 300) lands at (0, 0), the middle of clip space. The version line is missing here
// because the constructor puts it in front.
const char* kVertexBody = R"(
in vec2 aPos;
in vec2 aUv;
in vec4 aColour;
uniform vec2 uViewSize;
out vec2 vUv;
out vec4 vColour;
void main() {
    vUv = aUv;
    vColour = aColour;
    gl_Position = vec4(aPos / uViewSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// An alpha-only texture has its values in the red channel. They are moved to alpha over white, so
// the vertex colour alone gives the tint.
const char* kFragmentBody = R"(
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
uniform int uAlphaOnly;
out vec4 fragColour;
void main() {
    vec4 t = texture(uTexture, vUv);
    if (uAlphaOnly != 0) t = vec4(1.0, 1.0, 1.0, t.r);
    fragColour = vColour * t;
}
)";

// Returns 0 after logging the compiler's message; otherwise the caller owns the shader and must
// delete it.
unsigned Compile(GLenum type, const std::string& source) {
    GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error(std::string("Renderer2D: shader does not compile: ") + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Null pixels reserve storage without filling it, as render targets need. The new texture stays
// bound on return.
GLuint MakeTexture(int w, int h, GLenum internalFormat, GLenum format, const uint8_t* pixels) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Rows are tightly packed. With the default alignment of 4, a one-channel row of 3 pixels
    // would be read as 4 bytes and the picture would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), w, h, 0, format, GL_UNSIGNED_BYTE,
                 pixels);
    // No mipmaps are made, and the default minifying filter needs them: without this line the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

}  // namespace

// ---------------------------------------------------------------- GpuTexture

GpuTexture::~GpuTexture() {
    if (id_) glDeleteTextures(1, &id_);
}

std::shared_ptr<GpuTexture> GpuTexture::Create(int width, int height, bool alphaOnly, const uint8_t* pixels,
                                               std::string name) {
    if (width <= 0 || height <= 0) {
        Log::Error("GpuTexture: the size must be positive");
        return nullptr;
    }
    std::shared_ptr<GpuTexture> t(new GpuTexture());
    t->name = std::move(name);
    t->width = width;
    t->height = height;
    t->alphaOnly_ = alphaOnly;
    // The pixels must hold width x height bytes for alpha only, or four times that for RGBA.
    t->id_ = alphaOnly ? MakeTexture(width, height, GL_R8, GL_RED, pixels)
                       : MakeTexture(width, height, GL_RGBA8, GL_RGBA, pixels);
    return t;
}

std::shared_ptr<GpuTexture> GpuTexture::CreateRGBA(int width, int height, const uint8_t* rgba,
                                                   std::string name) {
    return Create(width, height, false, rgba, std::move(name));
}

std::shared_ptr<GpuTexture> GpuTexture::CreateAlpha(int width, int height, const uint8_t* alpha,
                                                    std::string name) {
    return Create(width, height, true, alpha, std::move(name));
}

void GpuTexture::Update(int x, int y, int w, int h, const uint8_t* pixels) {
    // The far edges may touch the border: in a 64 wide texture x = 60 with w = 4 fits and w = 5
    // does not.
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width || y + h > height) {
        Log::Error("GpuTexture.Update: the area lies outside the texture");
        return;
    }
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The pixels must be in the layout the texture was made with. Quads batched but not yet
    // flushed sample the texture when they are drawn, so they will show the new content.
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, alphaOnly_ ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

std::optional<Bitmap> GpuTexture::ReadPixels(int x, int y, int w, int h) const {
    if (alphaOnly_ || x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width || y + h > height) {
        Log::Error("GpuTexture.ReadPixels: " + name + " has no colour pixels there");
        return std::nullopt;
    }
    // Through a framebuffer of its own, the one bound for reading put back after.
    GLint boundRead = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &boundRead);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id_, 0);
    std::optional<Bitmap> out;
    if (glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        while (glGetError() != GL_NO_ERROR) {
        }  // an earlier call's error is not this read's
        out.emplace(w, h);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out->rgba.data());
        if (glGetError() != GL_NO_ERROR) out.reset();
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(boundRead));
    glDeleteFramebuffers(1, &fbo);
    if (!out) Log::Error("GpuTexture.ReadPixels: " + name + " cannot be read back");
    return out;
}

// ---------------------------------------------------------------- RenderTarget

std::unique_ptr<RenderTarget> RenderTarget::Create(int width, int height, bool withDepth) {
    if (width <= 0 || height <= 0) {
        Log::Error("RenderTarget: the size must be positive");
        return nullptr;
    }
    std::unique_ptr<RenderTarget> t(new RenderTarget());
    t->width_ = width;
    t->height_ = height;
    t->colour_ = MakeTexture(width, height, GL_RGBA8, GL_RGBA, nullptr);
    glGenFramebuffers(1, &t->fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, t->fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->colour_, 0);
    if (withDepth) {
        glGenRenderbuffers(1, &t->depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, t->depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t->depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Leaves the default framebuffer bound whatever was bound before, so a caller drawing
    // elsewhere must bind its target again.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("RenderTarget: the framebuffer is incomplete (" + std::to_string(status) + ")");
        // The unique_ptr destroys the half-made target here, and its destructor deletes the GL
        // objects.
        return nullptr;
    }
    return t;
}

RenderTarget::~RenderTarget() {
    // A target that outlives its context (a camera's texture freed after the renderer) has nothing
    // left to delete: its objects went with the context.
    if (!glGetString(GL_VERSION)) return;
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (colour_) glDeleteTextures(1, &colour_);
}

// Sets the viewport as well, since GL keeps the previous one when the framebuffer changes.
void RenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
}

// Waits for the GPU to finish drawing into this target, and leaves its framebuffer bound.
PixelImage RenderTarget::ReadPixels() const {
    PixelImage img;
    img.width = width_;
    img.height = height_;
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL reads rows from the bottom; pictures are stored from the top.
    img.rgba.resize(bottomUp.size());
    const size_t row = static_cast<size_t>(width_) * 4;
    // With a height of 3, GL row 0 goes to picture row 2, row 1 stays in place and row 2 goes to
    // row 0.
    for (int y = 0; y < height_; ++y)
        std::memcpy(&img.rgba[static_cast<size_t>(height_ - 1 - y) * row],
                    &bottomUp[static_cast<size_t>(y) * row], row);
    return img;
}

void RenderTarget::BlitToDefault(int windowWidth, int windowHeight) const {
    BlitTo(0, windowWidth, windowHeight);
}

void RenderTarget::BlitTo(unsigned framebuffer, int width, int height) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    // Stretches to the given size when it differs. Only colour is copied; GL does not allow linear
    // filtering for depth. A scissor that is still enabled clips the copy.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // Read and draw were bound apart for the copy; this joins them again on the destination.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

// ---------------------------------------------------------------- Renderer2D

Renderer2D::Renderer2D() {
    // GLSL wants the version line before any other code, and ES fragment shaders also need a
    // default float precision.
    const std::string header =
        CurrentContextIsES() ? "#version 300 es\nprecision mediump float;\n" : "#version 330 core\n";
    const unsigned vs = Compile(GL_VERTEX_SHADER, header + kVertexBody);
    const unsigned fs = Compile(GL_FRAGMENT_SHADER, header + kFragmentBody);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // Locations take effect at linking, so they are bound before it. The numbers 0, 1 and 2 must
    // match the attribute pointers set up below.
    glBindAttribLocation(p, 0, "aPos");
    glBindAttribLocation(p, 1, "aUv");
    glBindAttribLocation(p, 2, "aColour");
    glLinkProgram(p);
    // Shaders attached to a program are only marked here and go away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error(std::string("Renderer2D: shaders do not link: ") + log);
        glDeleteProgram(p);
        return;
    }
    program_ = p;
    uViewSize_ = glGetUniformLocation(p, "uViewSize");
    uTexture_ = glGetUniformLocation(p, "uTexture");
    uAlphaOnly_ = glGetUniformLocation(p, "uAlphaOnly");

    glGenVertexArrays(1, &vao_);
    // The vertex array records the attribute layout and the index buffer bound below, so Flush
    // only has to bind it to get both.
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    // The offsets follow the fields of Vertex. A change to that struct must be matched here and in
    // the Push calls, which fill it in order.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, r)));
    std::vector<uint16_t> indices(static_cast<size_t>(kMaxQuads) * 6);
    // Each quad becomes two triangles sharing the diagonal from its first to its third corner:
    // quad 1 gives 4, 5, 6 and 4, 6, 7. The last quad starts at 65532 and ends at 65535, which
    // still fits 16 bits.
    for (int q = 0; q < kMaxQuads; ++q) {
        const auto b = static_cast<uint16_t>(q * 4);
        const uint16_t quad[6] = {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                                  b, static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)};
        std::copy(quad, quad + 6, indices.begin() + q * 6);
    }
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
    // Unbound so that later index buffer bindings do not change what the array recorded.
    glBindVertexArray(0);

    // Multiplying by white leaves the vertex colour as it is, so untextured shapes use the same
    // shader.
    const uint8_t white[4] = {255, 255, 255, 255};
    white_ = GpuTexture::CreateRGBA(1, 1, white, "white");
    vertices_.reserve(4096);
}

Renderer2D::~Renderer2D() {
    white_.reset();
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
}

void Renderer2D::Begin(int width, int height) {
    // Quads left from before without a Flush are dropped, not drawn.
    vertices_.clear();
    currentId_ = 0;
    drawCalls_ = 0;
    width_ = width;
    height_ = height;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Straight alpha for colour; the target's alpha accumulates coverage.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void Renderer2D::Clear(glm::vec4 c) {
    // Waiting quads were asked for before the clear, so they must be drawn before it.
    Flush();
    // Scissoring would limit the clear to its area. It stays off afterwards, so a caller that
    // still wants clipping must set it again.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Makes the texture current for the next four vertices, so it must run before they are pushed. A
// null pointer fails both casts and ends up as white.
void Renderer2D::Use(const Texture* texture) {
    unsigned id = 0;
    bool alphaOnly = false;
    if (auto* gpu = dynamic_cast<const GpuTexture*>(texture)) {
        id = gpu->id();
        alphaOnly = gpu->alphaOnly();
    } else if (auto* rt = dynamic_cast<const RenderTexture*>(texture)) {
        id = rt->colourTextureId();  // a camera's picture
    }
    // A texture with no pixels on the GPU (a name only) draws as its colour: the placeholder.
    if (!id) {
        id = white_->id();
        alphaOnly = false;
    }
    // The second test asks whether four more vertices still fit into the 65536 that the index
    // buffer can reach.
    if (id != currentId_ || vertices_.size() + 4 > static_cast<size_t>(kMaxQuads) * 4) {
        // Flush draws with currentId_ and currentAlphaOnly_, so it has to run before they change.
        // On the first use after Begin the batch is empty and this costs no draw call.
        Flush();
        currentId_ = id;
        currentAlphaOnly_ = alphaOnly;
    }
}

void Renderer2D::DrawQuad(const std::array<glm::vec2, 4>& p, glm::vec4 c, const Texture* texture,
                          glm::vec4 uv) {
    // Returns before Use, so an invisible quad does not break the batch.
    if (c.a <= 0.0f) return;
    Use(texture);
    // The uv argument is an origin and a size, not two corners: (0.25, 0, 0.5, 1) covers u from
    // 0.25 to 0.75. Corners are expected in the order of DrawRect: minimum, top left, maximum,
    // bottom right.
    const float u0 = uv.x, v0 = uv.y, u1 = uv.x + uv.z, v1 = uv.y + uv.w;
    Push({p[0].x, p[0].y, u0, v0, c.r, c.g, c.b, c.a});
    Push({p[1].x, p[1].y, u0, v1, c.r, c.g, c.b, c.a});
    Push({p[2].x, p[2].y, u1, v1, c.r, c.g, c.b, c.a});
    Push({p[3].x, p[3].y, u1, v0, c.r, c.g, c.b, c.a});
}

void Renderer2D::DrawRect(const Rect& r, glm::vec4 colour, const Texture* texture, glm::vec4 uv) {
    DrawQuad({glm::vec2(r.xMin(), r.yMin()), glm::vec2(r.xMin(), r.yMax()), glm::vec2(r.xMax(), r.yMax()),
              glm::vec2(r.xMax(), r.yMin())},
             colour, texture, uv);
}

void Renderer2D::DrawTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec4 col, glm::vec2 uva,
                              glm::vec2 uvb, glm::vec2 uvc, const Texture* texture) {
    if (col.a <= 0.0f) return;
    Use(texture);
    // A quad whose last corner repeats the third: the second triangle has no area.
    Push({a.x, a.y, uva.x, uva.y, col.r, col.g, col.b, col.a});
    Push({b.x, b.y, uvb.x, uvb.y, col.r, col.g, col.b, col.a});
    Push({c.x, c.y, uvc.x, uvc.y, col.r, col.g, col.b, col.a});
    // Keeps the vertex count a multiple of four, which Flush relies on when it counts quads.
    Push({c.x, c.y, uvc.x, uvc.y, col.r, col.g, col.b, col.a});
}

void Renderer2D::SetScissor(std::optional<Rect> area) {
    // GL applies the scissor when drawing, so quads batched under the old area must go out first.
    Flush();
    if (!area) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // Edges are rounded to the nearest pixel, 10.4 to 10 and 10.5 to 11, so areas that share an
    // edge meet without a gap.
    const int x0 = std::clamp(static_cast<int>(std::floor(area->xMin() + 0.5f)), 0, width_);
    const int y0 = std::clamp(static_cast<int>(std::floor(area->yMin() + 0.5f)), 0, height_);
    // Clamping from x0 upwards keeps the width from going negative, which glScissor rejects. In a
    // view 800 wide, an area from 900 to 950 gives x0 = x1 = 800, so nothing is drawn.
    const int x1 = std::clamp(static_cast<int>(std::floor(area->xMax() + 0.5f)), x0, width_);
    const int y1 = std::clamp(static_cast<int>(std::floor(area->yMax() + 0.5f)), y0, height_);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, x1 - x0, y1 - y0);
}

void Renderer2D::Flush() {
    // An empty batch costs no GL call and is not counted in drawCalls_.
    if (vertices_.empty() || !program_) {
        vertices_.clear();
        return;
    }
    glUseProgram(program_);
    glUniform2f(uViewSize_, static_cast<float>(width_), static_cast<float>(height_));
    glUniform1i(uTexture_, 0);
    glUniform1i(uAlphaOnly_, currentAlphaOnly_ ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, currentId_ ? currentId_ : white_->id());
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Orphan the buffer each batch so the driver need not wait for the previous draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    const auto quads = static_cast<GLsizei>(vertices_.size() / 4);
    // Eight vertices make 2 quads and so 12 indices, taken from the start of the fixed index
    // buffer.
    glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, nullptr);
    glBindVertexArray(0);
    ++drawCalls_;
    vertices_.clear();
}

}  // namespace engine
