/*
 * Turns a scene into a frame plan and derives the frame's statistics from it, for back ends to
 * build on. A back end calls Plan first and CountPlan after it, since the counts are read from the
 * plan just stored. The null back end does this and draws nothing.
 */
#include "platform/render/renderer.h"

#include <chrono>

#include "platform/core/scene.h"
#include "platform/render/path_mesh_renderer.h"
#include "platform/render/render_world.h"

namespace platform {

void Renderer::Plan(Scene& scene) {
  const auto start = std::chrono::steady_clock::now();
  RenderWorld& world = RenderWorld::Of(scene);
  // The size and the path meshes are brought up to date before BuildFramePlan, which would
  // otherwise work from the previous frame's.
  world.SetScreenSize(TargetWidth(), TargetHeight());
  if (PathMeshRenderers* pathMeshes = scene.FindSystem<PathMeshRenderers>()) {
    pathMeshes->RefreshAll();
  }
  BuildFramePlan(world, scene.GetClock().Time(), _plan);
  _stats.planMilliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void Renderer::CountPlan(const DrawList2D* overlay) {
  _stats.opaqueBatches = static_cast<std::uint32_t>(_plan.opaque.size());
  _stats.transparentDraws = static_cast<std::uint32_t>(_plan.transparent.size());
  _stats.shadowDraws = static_cast<std::uint32_t>(_plan.shadowCasters.size());
  _stats.particleDraws = static_cast<std::uint32_t>(_plan.particles.size());
  _stats.skyDraws = _plan.hasCamera ? 1 : 0;
  // _stats lives on between frames, so a count built by adding must start from zero.
  _stats.overlayDraws = 0;
  if (overlay) {
    for (const DrawBatch2D& batch : overlay->batches) {
      if (batch.indexCount > 0) ++_stats.overlayDraws;
    }
  }
  _stats.drawCalls = _stats.opaqueBatches + _stats.transparentDraws + _stats.shadowDraws +
                     _stats.particleDraws + _stats.skyDraws + _stats.overlayDraws;
  // An opaque batch is one draw call but holds `count` instances, while a transparent draw holds
  // one: batches of 5 and 3 with 4 transparent draws make 12 instances in 6 calls.
  _stats.instances = 0;
  for (const DrawBatch& b : _plan.opaque) _stats.instances += b.count;
  _stats.instances += _stats.transparentDraws;
  _stats.particles = _plan.particleCount;
  _stats.visibleRenderers = _plan.visibleRenderers;
  _stats.culledRenderers = _plan.culledRenderers;
  _stats.triangles = _plan.triangles;
}

namespace {

class NullRenderer final : public Renderer {
 public:
  NullRenderer(int width, int height) { SetTargetSize(width, height); }

  void SetTargetSize(int width, int height) override {
    // Raised to 1 as in RenderWorld::SetScreenSize, so both report the same size.
    _width = width < 1 ? 1 : width;
    _height = height < 1 ? 1 : height;
  }
  int TargetWidth() const override { return _width; }
  int TargetHeight() const override { return _height; }

  void Render(Scene& scene, const DrawList2D* overlay) override {
    Plan(scene);
    CountPlan(overlay);
    // Nothing is uploaded, but a changed mesh counts as it would on a GPU.
    _stats.meshUploads = 0;
  }
  bool ReadPixels(ImageData& /*image*/) override { return false; }

 private:
  int _width = 1;
  int _height = 1;
};

}  // namespace

std::unique_ptr<Renderer> CreateNullRenderer(int width, int height) {
  return std::make_unique<NullRenderer>(width, height);
}

}  // namespace platform
