/*
 * Draws a frame plan with OpenGL. Init builds the programs, buffers and targets once; Render then
 * plans the scene, uploads the frame's uniforms and instance matrices, and draws shadow map,
 * opaque meshes, sky, transparent meshes, particles and overlay in that order. Meshes and overlay
 * images are uploaded when first drawn or when their version changes, and dropped after a spell
 * without use. The passes share GL state: each puts back what it changes, and the order of calls
 * relies on that. The context must be current from Init to destruction.
 */
#include "platform/render/gl_renderer.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/render/gl.h"
#include "platform/render/gl_program.h"
#include "platform/render/gl_shaders.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/particle_system.h"
#include "platform/render/sky.h"

namespace platform {

namespace {

// GL takes an offset into the bound buffer through a pointer argument.
const void* BufferOffset(std::size_t bytes) {
  return reinterpret_cast<const void*>(bytes);  // NOLINT(performance-no-int-to-ptr)
}

// Mirrors the Frame uniform block (std140: mat4 and vec4 members only, so no padding).
struct FrameBlock {
  // The order and types of these members must match the shader's block, since UploadFrame copies
  // the struct as raw bytes.
  Mat4 viewProj;
  Mat4 shadowViewProj;
  Mat4 inverseViewProj;
  // xyz is the position, w the frame's time.
  Vec4 cameraPos;
  // xyz points towards the light, the reverse of the plan's direction; w is the shadow strength.
  Vec4 lightDir;
  // The light's colour already multiplied by its intensity.
  Vec4 lightColor;
  Vec4 ambientSky;
  Vec4 ambientGround;
  Vec4 fogColor;
  // x and y are the fog's start and end, z a shadow texel size, w is 1 when shadows are cast and 0
  // when not.
  Vec4 fogRange;
  // The camera's right and up axes in world space, with w left at 0.
  Vec4 cameraRight;
  Vec4 cameraUp;
  Vec4 skyTop;
  Vec4 skyHorizon;
  Vec4 skyBottom;
};

constexpr GLuint FRAME_BINDING = 0;
// Unit 0 is left to uTexture, so the shadow map can stay bound while other textures come and go.
constexpr GLint SHADOW_UNIT = 1;
// A mat4 attribute fills four locations, so the instance matrix takes 4 to 7, after the mesh's own
// attributes at 0 to 3.
constexpr GLuint INSTANCE_LOCATION = 4;
// Meshes not drawn for this many frames give their GPU buffers back.
constexpr long MESH_EVICT_FRAMES = 120;

// A linked program and its uniform locations. A location of -1 means the program has no such
// uniform; GL ignores writes to it, and DrawMeshBatch also uses it to skip material lookups.
struct Program {
  GLuint id = 0;
  GLint baseColor = -1;
  GLint emissionColor = -1;
  GLint rimColor = -1;
  GLint smoothness = -1;
  GLint flakes = -1;
  GLint squishOffset = -1;
  GLint pickup = -1;
  GLint screenSize = -1;
  GLint shadowOpacity = -1;
};

// In the order of gl_shaders::PROGRAMS.
enum ProgramKind { LIT, SLIME, PICKUP, UNLIT, SHADOW, SKY, PARTICLES, OVERLAY, PROGRAM_COUNT };
// Checks the count alone: a swapped order would still compile, so a new program must be added at
// the same place in both lists.
static_assert(std::size(gl_shaders::PROGRAMS) == PROGRAM_COUNT);

// The GPU copy of one mesh. `version` is the mesh version last uploaded, with 0 standing for none
// yet, and the capacities are the allocated bytes, which may exceed what the data needs.
struct GpuMesh {
  GLuint vao = 0;
  GLuint vertexBuffer = 0;
  GLuint indexBuffer = 0;
  std::size_t vertexCount = 0;
  std::size_t indexCount = 0;
  GLsizeiptr vertexCapacity = 0;  // bytes
  GLsizeiptr indexCapacity = 0;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> subMeshes;  // first index, count
  std::uint32_t version = 0;
  long lastUsed = 0;
};

// The GPU copy of one overlay image, with the version and size it was uploaded at; a difference in
// any of them makes TextureFor upload again.
struct GpuImage {
  GLuint texture = 0;
  std::uint32_t version = 0;
  int width = 0;
  int height = 0;
  long lastUsed = 0;
};

// Owns every GL object it names and frees them in Release. Plan data and statistics live in the
// base class.
class GlRenderer final : public Renderer {
 public:
  explicit GlRenderer(const GlRendererDesc& desc) : _desc(desc) {}
  ~GlRenderer() override { Release(); }

  // On failure it returns false with `error` set and leaves the cleaning up to the destructor,
  // which copes with a half-built renderer.
  bool Init(std::string& error) {
    // Desktop OpenGL 3.3 core, or OpenGL ES 3.0 (WebGL2): the two the shaders are written for.
    const bool es = GlIsEs();
    const int version = GlVersion();
    // Versions are major * 10 + minor: a desktop context of 32 is refused and reported as 3.2.
    if (version < (es ? 30 : 33)) {
      error = fmt::format("{} is needed, the context offers {}.{}",
                          es ? "OpenGL ES 3.0" : "OpenGL 3.3", version / 10, version % 10);
      return false;
    }
    if (!BuildPrograms(error)) return false;
    glGenBuffers(1, &_frameBuffer);
    glBindBuffer(GL_UNIFORM_BUFFER, _frameBuffer);
    // Allocated once at its fixed size; UploadFrame later replaces the contents, and the binding
    // point keeps referring to this buffer.
    glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameBlock), nullptr, GL_DYNAMIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, FRAME_BINDING, _frameBuffer);
    glGenBuffers(1, &_instanceBuffer);
    glGenBuffers(1, &_particleBuffer);
    glGenVertexArrays(1, &_emptyVao);
    glGenVertexArrays(1, &_particleVao);
    glBindVertexArray(_particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, _particleBuffer);
    // A particle is eight floats: position and size at location 4, colour at location 5. The
    // divisor of 1 advances them once per particle instead of once per corner.
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    glVertexAttribDivisor(4, 1);
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                          BufferOffset(4 * sizeof(float)));
    glVertexAttribDivisor(5, 1);
    glGenVertexArrays(1, &_overlayVao);
    glGenBuffers(1, &_overlayVertices);
    glGenBuffers(1, &_overlayIndices);
    glBindVertexArray(_overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, _overlayVertices);
    // The index buffer binding is stored in the vertex array, so it must be made while the
    // overlay's array is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _overlayIndices);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          BufferOffset(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          BufferOffset(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          BufferOffset(offsetof(Vertex2D, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          BufferOffset(offsetof(Vertex2D, outlineColor)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          BufferOffset(offsetof(Vertex2D, outlineEdge)));
    // Unbound so that later index buffer bindings cannot alter the overlay's vertex array.
    glBindVertexArray(0);

    // A single white texel stands in where an overlay batch has no usable image, so the same
    // program serves both cases.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &_whiteTexture);
    glBindTexture(GL_TEXTURE_2D, _whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minification filter expects mipmaps; without this the texture would count as
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    BuildShadowMap();
    // The stored size starts at 0 x 0, so this first call gets past the early return and builds
    // the off-screen target if one is wanted.
    SetTargetSize(_desc.width, _desc.height);
    const GLenum status = glGetError();
    if (status != GL_NO_ERROR) {
      error = "OpenGL error " + std::to_string(status) + " while setting up the renderer";
      return false;
    }
    if (_desc.offscreen && !_targetOk) {
      error = "the off-screen framebuffer is incomplete";
      return false;
    }
    return true;
  }

  // Sizes below 1 become 1. A window target just records the size for the viewport; an off-screen
  // one is rebuilt, also at an unchanged size if the last attempt failed.
  void SetTargetSize(int width, int height) override {
    width = width < 1 ? 1 : width;
    height = height < 1 ? 1 : height;
    if (width == _width && height == _height && (_targetOk || !_desc.offscreen)) return;
    _width = width;
    _height = height;
    if (_desc.offscreen) BuildTarget();
  }
  int TargetWidth() const override { return _width; }
  int TargetHeight() const override { return _height; }

  // Sets the GL state it relies on at the start of each frame, then runs the passes in an order
  // that depth and blending need.
  void Render(Scene& scene, const DrawList2D* overlay) override {
    ++_frame;
    Plan(scene);
    CountPlan(overlay);
    _stats.meshUploads = 0;
    const auto submitStart = std::chrono::steady_clock::now();

    // Must come before any draw: the shadow pass already reads the instance buffer and the frame
    // block.
    UploadFrame();
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Our meshes wind so that cross(b − a, c − a) points out; in GL's window space that is
    // clockwise.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);

    // Drawn first because the main pass samples it; it also binds its own target and viewport,
    // which are set again just below.
    if (_plan.hasCamera && _plan.light.castsShadows) DrawShadowMap();

    glBindFramebuffer(GL_FRAMEBUFFER, _desc.offscreen ? _drawTarget : 0);
    glViewport(0, 0, _width, _height);
    const Color clear = _plan.fogColor;
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (_plan.hasCamera) {
      glActiveTexture(GL_TEXTURE0 + SHADOW_UNIT);
      glBindTexture(GL_TEXTURE_2D, _shadowTexture);
      // Opaque meshes write depth, the sky then adds nothing to it, and blended surfaces come last
      // so that there is a finished picture beneath them.
      for (const DrawBatch& batch : _plan.opaque) DrawMeshBatch(batch);
      DrawSky();
      glEnable(GL_BLEND);
      // Colour blends by source alpha, while alpha accumulates coverage: 0.5 over 0.5 gives 0.5 +
      // 0.5 * 0.5 = 0.75.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      // Blended surfaces are still hidden by nearer opaque ones but do not hide each other.
      glDepthMask(GL_FALSE);
      for (const DrawBatch& batch : _plan.transparent) DrawMeshBatch(batch);
      DrawParticles();
      // glClear obeys the depth mask, so leaving it off would keep the next frame's depth from
      // being cleared.
      glDepthMask(GL_TRUE);
    }
    if (overlay) DrawOverlay(*overlay);
    glBindVertexArray(0);
    EvictUnused();
    // Once: a broken frame would otherwise flood the log every frame.
    if (const GLenum status = glGetError(); status != GL_NO_ERROR && !_reportedGlError) {
      LogError("render.gl.error", "OpenGL reported error 0x{:04x} while drawing a frame", status);
      _reportedGlError = true;
    }
    // The time the CPU spent issuing the frame; the GPU may still be working on it.
    _stats.submitMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - submitStart)
            .count();
  }

  void Finish() override { glFinish(); }

  // Works for an off-screen target only, and gives RGBA rows from top to bottom. Resizes `image`
  // to the target.
  bool ReadPixels(ImageData& image) override {
    if (!_desc.offscreen) return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _drawTarget);
    // Multisampled pixels cannot be read directly, so they are first averaged into the
    // single-sample target.
    if (_resolveTarget != _drawTarget) {
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolveTarget);
      glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT,
                        GL_NEAREST);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, _resolveTarget);
    }
    image.width = _width;
    image.height = _height;
    image.rgba.resize(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height) * 4u);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL rows run bottom to top; ours top to bottom.
    const std::size_t stride = static_cast<std::size_t>(_width) * 4u;
    std::vector<std::uint8_t> row(stride);
    // Swaps rows from both ends towards the middle: with height 5, rows 0 and 4, then 1 and 3; row
    // 2 stays.
    for (int y = 0; y < _height / 2; ++y) {
      std::uint8_t* a = image.rgba.data() + static_cast<std::size_t>(y) * stride;
      std::uint8_t* b = image.rgba.data() + static_cast<std::size_t>(_height - 1 - y) * stride;
      std::memcpy(row.data(), a, stride);
      std::memcpy(a, b, stride);
      std::memcpy(b, row.data(), stride);
    }
    // The scene is opaque; blended overlay alpha is not a picture's transparency.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    // Lets a texture cached for this same image be recognised as out of date.
    ++image.version;
    return glGetError() == GL_NO_ERROR;
  }

 private:
  // Builds one program, looks up its uniforms and ties it to the frame block. The locations differ
  // per program, so they are kept beside its id.
  bool BuildProgram(ProgramKind kind, std::string& error) {
    const GLuint id = BuildGlProgram(gl_shaders::PROGRAMS[kind], error);
    if (!id) return false;
    Program& p = _programs[kind];
    p.id = id;
    // The linker may drop a block that a program does not use, so its absence is not an error.
    const GLuint block = glGetUniformBlockIndex(id, "Frame");
    if (block != GL_INVALID_INDEX) glUniformBlockBinding(id, block, FRAME_BINDING);
    p.baseColor = glGetUniformLocation(id, "uBaseColor");
    p.emissionColor = glGetUniformLocation(id, "uEmissionColor");
    p.rimColor = glGetUniformLocation(id, "uRimColor");
    p.smoothness = glGetUniformLocation(id, "uSmoothness");
    p.flakes = glGetUniformLocation(id, "uFlakes");
    p.squishOffset = glGetUniformLocation(id, "uSquishOffset");
    p.pickup = glGetUniformLocation(id, "uPickup");
    p.screenSize = glGetUniformLocation(id, "uScreenSize");
    p.shadowOpacity = glGetUniformLocation(id, "uShadowOpacity");
    // glUniform1i writes to the program in use. The sampler units are stored in the program, so
    // setting them once here is enough.
    glUseProgram(id);
    if (GLint shadow = glGetUniformLocation(id, "uShadowMap"); shadow >= 0) {
      glUniform1i(shadow, SHADOW_UNIT);
    }
    if (GLint texture = glGetUniformLocation(id, "uTexture"); texture >= 0) {
      glUniform1i(texture, 0);
    }
    glUseProgram(0);
    return true;
  }

  // Stops at the first program that fails, leaving its message in `error`.
  bool BuildPrograms(std::string& error) {
    for (int kind = 0; kind < PROGRAM_COUNT; ++kind) {
      if (!BuildProgram(static_cast<ProgramKind>(kind), error)) return false;
    }
    return true;
  }

  // Creates a depth texture and a framebuffer that holds nothing else.
  void BuildShadowMap() {
    glGenTextures(1, &_shadowTexture);
    glBindTexture(GL_TEXTURE_2D, _shadowTexture);
    // Unsigned ints: the one pixel type OpenGL ES accepts for a 24-bit depth texture.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, SHADOW_MAP_SIZE, SHADOW_MAP_SIZE, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling compares a reference depth with the stored one instead of returning the depth; with
    // linear filtering, neighbouring comparisons can be blended into a softer edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &_shadowTarget);
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowTarget);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _shadowTexture, 0);
    // glDrawBuffers, not glDrawBuffer: OpenGL ES has only the first.
    const GLenum none = GL_NONE;
    // There is no colour attachment, so both colour drawing and reading are switched off for this
    // framebuffer.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  void ReleaseTarget() {
    if (_drawTarget) glDeleteFramebuffers(1, &_drawTarget);
    // Without multisampling both names are the same framebuffer, which must be deleted once.
    if (_resolveTarget && _resolveTarget != _drawTarget) glDeleteFramebuffers(1, &_resolveTarget);
    if (_colorBuffer) glDeleteRenderbuffers(1, &_colorBuffer);
    if (_depthBuffer) glDeleteRenderbuffers(1, &_depthBuffer);
    if (_resolveColor) glDeleteRenderbuffers(1, &_resolveColor);
    // Zeroed so that a second call finds nothing to delete.
    _drawTarget = _resolveTarget = _colorBuffer = _depthBuffer = _resolveColor = 0;
  }

  // Replaces the off-screen target at the current size. With multisampling there are two
  // framebuffers, one drawn into and one that ReadPixels resolves into; otherwise one does both
  // jobs.
  void BuildTarget() {
    ReleaseTarget();
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Kept between 1 and what the context allows: 8 samples asked with a limit of 4 gives 4, and 0
    // asked gives 1.
    const int samples = std::min(std::max(_desc.samples, 1), std::max(maxSamples, 1));
    glGenFramebuffers(1, &_drawTarget);
    glBindFramebuffer(GL_FRAMEBUFFER, _drawTarget);
    glGenRenderbuffers(1, &_colorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, _colorBuffer);
    // Zero samples makes this call allocate ordinary single-sample storage.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_RGBA8, _width,
                                     _height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colorBuffer);
    glGenRenderbuffers(1, &_depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, _depthBuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0,
                                     GL_DEPTH_COMPONENT24, _width, _height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthBuffer);
    _targetOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    _resolveTarget = _drawTarget;
    if (samples > 1) {
      glGenFramebuffers(1, &_resolveTarget);
      glBindFramebuffer(GL_FRAMEBUFFER, _resolveTarget);
      glGenRenderbuffers(1, &_resolveColor);
      glBindRenderbuffer(GL_RENDERBUFFER, _resolveColor);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, _width, _height);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                _resolveColor);
      // Both framebuffers have to be complete for the target to count as usable.
      _targetOk = _targetOk && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!_targetOk) {
      LogError("render.gl.target", "off-screen target of {}x{} with {} samples is incomplete",
               _width, _height, samples);
    }
  }

  // GL ignores the name 0 when deleting, so this also works after an Init that stopped part way.
  void Release() {
    for (auto& [id, mesh] : _meshes) DeleteMesh(mesh);
    for (auto& [image, gpu] : _images) glDeleteTextures(1, &gpu.texture);
    for (Program& p : _programs) {
      if (p.id) glDeleteProgram(p.id);
    }
    ReleaseTarget();
    GLuint buffers[] = {_frameBuffer, _instanceBuffer, _particleBuffer, _overlayVertices,
                        _overlayIndices};
    glDeleteBuffers(5, buffers);
    GLuint arrays[] = {_emptyVao, _particleVao, _overlayVao};
    glDeleteVertexArrays(3, arrays);
    glDeleteTextures(1, &_whiteTexture);
    glDeleteTextures(1, &_shadowTexture);
    glDeleteFramebuffers(1, &_shadowTarget);
  }

  // Frees the GL objects only; the caller removes the map entry or discards the whole map.
  static void DeleteMesh(const GpuMesh& mesh) {
    glDeleteVertexArrays(1, &mesh.vao);
    const GLuint buffers[] = {mesh.vertexBuffer, mesh.indexBuffer};
    glDeleteBuffers(2, buffers);
  }

  // Fills the frame block and the instance buffer from the plan. Draws later refer to matrices by
  // their index in this buffer.
  void UploadFrame() {
    FrameBlock block{};
    block.viewProj = _plan.viewProjection;
    block.shadowViewProj = _plan.light.shadowViewProjection;
    block.inverseViewProj = glm::inverse(_plan.viewProjection);
    block.cameraPos = Vec4(_plan.cameraPosition, _plan.time);
    block.lightDir = Vec4(-_plan.light.direction, _plan.light.shadowStrength);
    block.lightColor = (_plan.light.color * _plan.light.intensity).ToVec4();
    block.ambientSky = _plan.light.ambientSky.ToVec4();
    block.ambientGround = _plan.light.ambientGround.ToVec4();
    block.fogColor = _plan.fogColor.ToVec4();
    const float shadowTexel = 2.0f / (_plan.light.shadowViewProjection[0][0] * SHADOW_MAP_SIZE);
    block.fogRange = Vec4(_plan.fogStart, _plan.fogEnd, std::abs(shadowTexel),
                          _plan.light.castsShadows ? 1.0f : 0.0f);
    const Mat4 cameraWorld = glm::inverse(_plan.view);
    // The columns of the inverse view matrix are the camera's axes in world space.
    block.cameraRight = Vec4(glm::normalize(Vec3(cameraWorld[0])), 0.0f);
    block.cameraUp = Vec4(glm::normalize(Vec3(cameraWorld[1])), 0.0f);
    const Material* sky = _plan.sky;
    block.skyTop = sky ? sky->GetColor("_TopColor").ToVec4() : DEFAULT_SKY_TOP.ToVec4();
    block.skyHorizon = sky ? sky->GetColor("_HorizonColor").ToVec4() : DEFAULT_SKY_HORIZON.ToVec4();
    block.skyBottom = sky ? sky->GetColor("_BottomColor").ToVec4() : DEFAULT_SKY_BOTTOM.ToVec4();
    glBindBuffer(GL_UNIFORM_BUFFER, _frameBuffer);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(block), &block);

    // Every instance matrix of the frame in one buffer, orphaned each frame.
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    const auto bytes = static_cast<GLsizeiptr>(_plan.instances.size() * sizeof(Mat4));
    // Grows to twice the need, so a slowly growing scene seldom reallocates: 100 matrices take
    // 6400 bytes and reserve 12800. The capacity does not shrink.
    if (bytes > _instanceCapacity) {
      _instanceCapacity = bytes * 2;
      glBufferData(GL_ARRAY_BUFFER, _instanceCapacity, nullptr, GL_STREAM_DRAW);
    } else {
      glBufferData(GL_ARRAY_BUFFER, _instanceCapacity, nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, _plan.instances.data());
  }

  // Returns the mesh's GPU copy, uploading it if it is new or its version has moved on. The
  // reference stays valid while other meshes are added, as an unordered_map does not move its
  // elements.
  GpuMesh& Upload(const Mesh& mesh) {
    GpuMesh& gpu = _meshes[mesh.Id()];
    // Set even when nothing is uploaded, since this is what keeps a drawn mesh from being evicted.
    gpu.lastUsed = _frame;
    if (gpu.vao && gpu.version == mesh.Version()) return gpu;
    ++_stats.meshUploads;
    const MeshData& data = mesh.Data();
    const std::size_t count = data.positions.size();
    // Twelve floats per vertex: position 3, normal 3, uv 2, colour 4. The attribute sizes set
    // below must agree with this layout.
    _vertexScratch.resize(count * 12);
    for (std::size_t i = 0; i < count; ++i) {
      float* v = &_vertexScratch[i * 12];
      const Vec3& p = data.positions[i];
      // Normals, uvs and colours may be missing or shorter than the positions; the gaps are filled
      // with up, zero and white.
      const Vec3 n = i < data.normals.size() ? data.normals[i] : VEC3_UP;
      const Vec2 uv = i < data.uvs.size() ? data.uvs[i] : Vec2(0.0f);
      const Color c = i < data.colors.size() ? data.colors[i] : Color::White();
      const float values[12] = {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
      std::memcpy(v, values, sizeof(values));
    }
    _indexScratch.clear();
    gpu.subMeshes.clear();
    for (const auto& sub : data.subMeshes) {
      // Sub-meshes share one index buffer, end to end: sizes 6 and 3 are recorded as (0, 6) and
      // (6, 3).
      gpu.subMeshes.emplace_back(static_cast<std::uint32_t>(_indexScratch.size()),
                                 static_cast<std::uint32_t>(sub.size()));
      for (std::uint32_t index : sub) {
        // An index past the vertices would read outside the buffer: drawn as vertex 0.
        _indexScratch.push_back(index < count ? index : 0u);
      }
    }
    // The attribute layout is recorded in the vertex array once. Later uploads refill the same
    // buffers, so it remains valid.
    if (!gpu.vao) {
      glGenVertexArrays(1, &gpu.vao);
      glGenBuffers(1, &gpu.vertexBuffer);
      glGenBuffers(1, &gpu.indexBuffer);
      glBindVertexArray(gpu.vao);
      glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
      const GLsizei stride = 12 * sizeof(float);
      const GLint sizes[4] = {3, 3, 2, 4};
      std::size_t offset = 0;
      for (GLuint a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                              BufferOffset(offset * sizeof(float)));
        offset += static_cast<std::size_t>(sizes[a]);
      }
      // Enabled here without a pointer, because where the matrices start differs per draw;
      // BindInstances must run before drawing.
      for (GLuint c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(INSTANCE_LOCATION + c);
        glVertexAttribDivisor(INSTANCE_LOCATION + c, 1);
      }
    } else {
      // Binding the vertex array brings its index buffer along, but not the vertex buffer, which
      // has to be bound by hand for the refill.
      glBindVertexArray(gpu.vao);
      glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    }
    const auto vertexBytes = static_cast<GLsizeiptr>(_vertexScratch.size() * sizeof(float));
    const auto indexBytes = static_cast<GLsizeiptr>(_indexScratch.size() * sizeof(std::uint32_t));
    // A mesh that changes keeps its buffers while the data fits; when it outgrows them they are
    // made with room to spare, so a mesh whose size wobbles (a body being cut) settles quickly.
    const bool changing = gpu.version != 0;
    Fill(GL_ARRAY_BUFFER, gpu.vertexCapacity, vertexBytes, _vertexScratch.data(), changing);
    Fill(GL_ELEMENT_ARRAY_BUFFER, gpu.indexCapacity, indexBytes, _indexScratch.data(), changing);
    gpu.vertexCount = count;
    gpu.indexCount = _indexScratch.size();
    gpu.version = mesh.Version();
    return gpu;
  }

  // Fills the buffer bound to `target` and updates `capacity`. A first upload is sized exactly;
  // one that outgrows its buffer gets half as much again. After a first 1000 bytes, 1200
  // reallocates to 1800, and a later 1500 is written in place.
  static void Fill(GLenum target, GLsizeiptr& capacity, GLsizeiptr bytes, const void* data,
                   bool changing) {
    if (bytes <= capacity && changing) {
      glBufferSubData(target, 0, bytes, data);
      return;
    }
    capacity = changing ? bytes + bytes / 2 : bytes;
    glBufferData(target, capacity, nullptr, changing ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    glBufferSubData(target, 0, bytes, data);
  }

  // Points the instance attributes of the bound vertex array at matrix `first`, which stands in
  // for a base instance argument in the draw call. For first = 3, column 1 starts at 3 * 64 + 16 =
  // 208 bytes.
  void BindInstances(std::uint32_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    for (GLuint c = 0; c < 4; ++c) {
      glVertexAttribPointer(INSTANCE_LOCATION + c, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                            BufferOffset(first * sizeof(Mat4) + c * sizeof(Vec4)));
    }
  }

  void DrawElements(const GpuMesh& gpu, std::uint32_t subMesh, std::uint32_t count) {
    // A sub-mesh the uploaded copy does not have draws nothing.
    if (subMesh >= gpu.subMeshes.size()) return;
    const auto [first, indexCount] = gpu.subMeshes[subMesh];
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT,
                            BufferOffset(first * sizeof(std::uint32_t)),
                            static_cast<GLsizei>(count));
  }

  // Renders the plan's casters from the light, depth only. Relies on Render having switched on
  // depth testing and depth writes.
  void DrawShadowMap() {
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowTarget);
    glViewport(0, 0, SHADOW_MAP_SIZE, SHADOW_MAP_SIZE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Both faces: open meshes (a road, a tube end) cast too; the offset keeps acne away.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    const Program& p = _programs[SHADOW];
    glUseProgram(p.id);
    _currentProgram = p.id;
    // Outside the range 0 to 1, so the first batch is sure to set the uniform; after that it is
    // written only on a change.
    float opacity = -1.0f;
    for (const DrawBatch& batch : _plan.shadowCasters) {
      if (batch.shadowOpacity != opacity) {
        opacity = batch.shadowOpacity;
        glUniform1f(p.shadowOpacity, opacity);
      }
      GpuMesh& gpu = Upload(*batch.mesh);
      glBindVertexArray(gpu.vao);
      BindInstances(batch.first);
      DrawElements(gpu, batch.subMesh, batch.count);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
  }

  // Any shader name not listed is drawn with the lit program.
  ProgramKind KindOf(const Material& material) const {
    const std::string& s = material.Shader();
    if (s == SHADER_SLIME) return SLIME;
    if (s == SHADER_PICKUP) return PICKUP;
    if (s == SHADER_UNLIT) return UNLIT;
    return LIT;
  }

  // Sets the material's uniforms, makes sure the mesh is uploaded and draws the batch's instances.
  // It serves both the opaque and the transparent pass, which differ only in the state set around
  // it.
  void DrawMeshBatch(const DrawBatch& batch) {
    const Material& m = *batch.material;
    const ProgramKind kind = KindOf(m);
    const Program& p = _programs[kind];
    // Opaque batches arrive grouped by shader, so remembering the program saves most switches.
    // Code that calls glUseProgram elsewhere must keep _currentProgram in step.
    if (_currentProgram != p.id) {
      glUseProgram(p.id);
      _currentProgram = p.id;
    }
    const Vec4 base = m.GetColor("_BaseColor").ToVec4();
    glUniform4fv(p.baseColor, 1, &base.x);
    if (p.emissionColor >= 0) {
      const Vec4 emission = m.GetColor("_EmissionColor").ToVec4();
      glUniform4fv(p.emissionColor, 1, &emission.x);
    }
    if (p.smoothness >= 0) glUniform1f(p.smoothness, m.GetFloat("_Smoothness"));
    if (p.rimColor >= 0) {
      const Vec4 rim = m.GetColor("_RimColor").ToVec4();
      glUniform4fv(p.rimColor, 1, &rim.x);
    }
    if (p.squishOffset >= 0) {
      const Vec4 offset = m.GetVector("_SquishOffset");
      glUniform4fv(p.squishOffset, 1, &offset.x);
    }
    if (p.pickup >= 0) {
      // Four separate material values travel in one vector; the order here must match what the
      // shader reads.
      const Vec4 pickup(m.GetFloat("_SquishFactor"), m.GetFloat("_NoiseScale"),
                        m.GetFloat("_WaveSpeed"), m.GetFloat("_DeformScale"));
      glUniform4fv(p.pickup, 1, &pickup.x);
    }
    // The vertex array must be bound before BindInstances, which writes into whichever one is
    // current.
    GpuMesh& gpu = Upload(*batch.mesh);
    glBindVertexArray(gpu.vao);
    BindInstances(batch.first);
    if (m.DoubleSided()) glDisable(GL_CULL_FACE);
    DrawElements(gpu, batch.subMesh, batch.count);
    if (m.DoubleSided()) glEnable(GL_CULL_FACE);
  }

  // One triangle of three vertices with no attributes. A core context still wants a vertex array
  // bound, hence the empty one.
  void DrawSky() {
    glUseProgram(_programs[SKY].id);
    _currentProgram = _programs[SKY].id;
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
  }

  // Gathers the particles of all systems into one buffer, then draws each system separately,
  // because tint and smoothness are set per system.
  void DrawParticles() {
    if (_plan.particles.empty()) return;
    _particleScratch.clear();
    for (const ParticleSystem* system : _plan.particles) {
      const Particle* particles = system->Particles();
      for (int i = 0; i < system->ParticleCount(); ++i) {
        const Particle& q = particles[i];
        _particleScratch.insert(_particleScratch.end(),
                                {q.position.x, q.position.y, q.position.z, q.size, q.color.r,
                                 q.color.g, q.color.b, q.color.a});
      }
    }
    glBindBuffer(GL_ARRAY_BUFFER, _particleBuffer);
    const auto bytes = static_cast<GLsizeiptr>(_particleScratch.size() * sizeof(float));
    // Reserves double when it must grow; the storage is renewed on each call either way, so the
    // GPU can finish with the old contents undisturbed.
    if (bytes > _particleCapacity) _particleCapacity = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, _particleCapacity, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, _particleScratch.data());
    const Program& p = _programs[PARTICLES];
    glUseProgram(p.id);
    _currentProgram = p.id;
    glDisable(GL_CULL_FACE);
    glBindVertexArray(_particleVao);
    // Index of the system's first particle in the shared buffer. The two loops must visit the
    // systems in the same order for it to be right.
    std::size_t first = 0;
    for (const ParticleSystem* system : _plan.particles) {
      const Material* material = system->SharedMaterial().get();
      const Vec4 tint = material ? material->BaseColor().ToVec4() : Vec4(1.0f);
      glUniform4fv(p.baseColor, 1, &tint.x);
      glUniform1f(p.smoothness, material ? material->GetFloat("_Smoothness") : 0.0f);
      glUniform1f(p.flakes, material ? material->GetFloat("_Flakes") : 0.0f);
      const std::size_t stride = 8 * sizeof(float);
      // Moves the attributes to this system's particles: with first = 10 the position starts at
      // byte 320 and the colour at 336. The particle buffer must still be bound here.
      glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, BufferOffset(first * stride));
      glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride,
                            BufferOffset(first * stride + 4 * sizeof(float)));
      // Four strip vertices, that is one quad, per particle.
      glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, system->ParticleCount());
      first += static_cast<std::size_t>(system->ParticleCount());
    }
    glEnable(GL_CULL_FACE);
  }

  // Returns a texture for the image, uploading when it is new or changed. An absent, empty or
  // wrongly sized image gives the white texel: a 2 x 2 image must hold exactly 16 bytes. An upload
  // binds to the active unit.
  GLuint TextureFor(const ImageData* image) {
    if (!image || image->width <= 0 || image->height <= 0 ||
        image->rgba.size() !=
            static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height) * 4u) {
      return _whiteTexture;
    }
    // Cached by address, so changed pixels are noticed only through the image's version or size.
    GpuImage& gpu = _images[image];
    gpu.lastUsed = _frame;
    if (gpu.texture && gpu.version == image->version && gpu.width == image->width &&
        gpu.height == image->height) {
      return gpu.texture;
    }
    if (!gpu.texture) glGenTextures(1, &gpu.texture);
    glBindTexture(GL_TEXTURE_2D, gpu.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image->rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gpu.version = image->version;
    gpu.width = image->width;
    gpu.height = image->height;
    return gpu.texture;
  }

  // Draws the 2-D batches over the picture in list order, without depth testing, so later batches
  // cover earlier ones.
  void DrawOverlay(const DrawList2D& overlay) {
    if (overlay.batches.empty() || overlay.indices.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const Program& p = _programs[OVERLAY];
    glUseProgram(p.id);
    _currentProgram = p.id;
    glUniform2f(p.screenSize, static_cast<float>(_width), static_cast<float>(_height));
    glBindVertexArray(_overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, _overlayVertices);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(overlay.vertices.size() * sizeof(Vertex2D)),
                 overlay.vertices.data(), GL_STREAM_DRAW);
    // A batch whose indices run past the vertices would read outside the buffer: it is skipped.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(overlay.indices.size() * sizeof(std::uint32_t)),
                 overlay.indices.data(), GL_STREAM_DRAW);
    // The main pass left the shadow map's unit active; without this the images would be bound
    // there.
    glActiveTexture(GL_TEXTURE0);
    const std::size_t vertexCount = overlay.vertices.size();
    for (const DrawBatch2D& batch : overlay.batches) {
      if (batch.indexCount == 0) continue;
      // Checked before the iterators are formed, as the scan below would otherwise run past the
      // end of the indices.
      if (std::size_t(batch.firstIndex) + batch.indexCount > overlay.indices.size()) continue;
      const auto first = overlay.indices.begin() + batch.firstIndex;
      if (std::any_of(first, first + batch.indexCount,
                      [&](std::uint32_t index) { return index >= vertexCount; })) {
        continue;
      }
      glBindTexture(GL_TEXTURE_2D, TextureFor(batch.image));
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                     BufferOffset(batch.firstIndex * sizeof(std::uint32_t)));
    }
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
  }

  // Runs at the end of each frame, though the sweep happens on every 60th. A mesh or image is
  // therefore freed 120 to 179 frames after its last use: one last used in frame 61 survives frame
  // 180 and goes in frame 240.
  void EvictUnused() {
    // Forgets the program, so the next frame sets its own even if other code has changed it in
    // between.
    _currentProgram = 0;
    if (_frame % 60 != 0) return;
    std::erase_if(_meshes, [this](auto& entry) {
      if (_frame - entry.second.lastUsed < MESH_EVICT_FRAMES) return false;
      DeleteMesh(entry.second);
      return true;
    });
    std::erase_if(_images, [this](auto& entry) {
      if (_frame - entry.second.lastUsed < MESH_EVICT_FRAMES) return false;
      glDeleteTextures(1, &entry.second.texture);
      return true;
    });
  }

  GlRendererDesc _desc;
  int _width = 0;
  int _height = 0;
  long _frame = 0;
  std::array<Program, PROGRAM_COUNT> _programs{};
  // The program last put in use during this frame, or 0 when unknown.
  GLuint _currentProgram = 0;
  GLuint _frameBuffer = 0;
  GLuint _instanceBuffer = 0;
  // Bytes allocated for the instance buffer, not bytes in use.
  GLsizeiptr _instanceCapacity = 0;
  GLuint _particleBuffer = 0;
  GLsizeiptr _particleCapacity = 0;
  GLuint _emptyVao = 0;
  GLuint _particleVao = 0;
  GLuint _overlayVao = 0;
  GLuint _overlayVertices = 0;
  GLuint _overlayIndices = 0;
  GLuint _whiteTexture = 0;
  GLuint _shadowTexture = 0;
  GLuint _shadowTarget = 0;
  GLuint _drawTarget = 0;
  // The same name as _drawTarget unless the target is multisampled.
  GLuint _resolveTarget = 0;
  GLuint _colorBuffer = 0;
  GLuint _depthBuffer = 0;
  GLuint _resolveColor = 0;
  bool _targetOk = false;
  bool _reportedGlError = false;
  // Keyed by mesh id. Upload adds entries and EvictUnused removes them.
  std::unordered_map<std::uint64_t, GpuMesh> _meshes;
  std::unordered_map<const ImageData*, GpuImage> _images;
  // Scratch storage kept between uploads so that its memory is reused.
  std::vector<float> _vertexScratch;
  std::vector<std::uint32_t> _indexScratch;
  std::vector<float> _particleScratch;
};

}  // namespace

// Returns nullptr with `error` set when setting up fails; the partly built renderer is destroyed
// on the way out, while the context is still current.
std::unique_ptr<Renderer> CreateGlRenderer(const GlRendererDesc& desc, std::string& error) {
  auto renderer = std::make_unique<GlRenderer>(desc);
  if (!renderer->Init(error)) return nullptr;
  return renderer;
}

}  // namespace platform
