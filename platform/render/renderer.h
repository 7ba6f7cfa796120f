#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/draw_list_2d.h"
#include "platform/render/frame_plan.h"

namespace platform {

class Scene;

// What the last frame cost the back end.
struct RenderStats {
  std::uint32_t drawCalls = 0;  // every draw submitted, all passes
  std::uint32_t opaqueBatches = 0;
  std::uint32_t transparentDraws = 0;
  std::uint32_t shadowDraws = 0;
  std::uint32_t particleDraws = 0;
  std::uint32_t overlayDraws = 0;
  std::uint32_t skyDraws = 0;
  std::uint32_t instances = 0;  // mesh instances drawn in the main pass
  std::uint32_t particles = 0;
  std::uint32_t visibleRenderers = 0;
  std::uint32_t culledRenderers = 0;
  std::uint64_t triangles = 0;
  std::uint32_t meshUploads = 0;  // meshes (re)sent to the GPU this frame
  // Wall time of this frame's Render: building the plan (scene walk, culling, batching), and
  // handing it to the back end (GL calls; a software GL also shades vertices in them).
  double planMilliseconds = 0.0;
  double submitMilliseconds = 0.0;
};

// Draws a scene as its main camera sees it, then the 2-D overlay on top.
class Renderer {
 public:
  virtual ~Renderer() = default;

  // Pixels of the target (the window's drawable, or the off-screen image). The scene's
  // RenderWorld screen size is set to match on each Render.
  virtual void SetTargetSize(int width, int height) = 0;
  virtual int TargetWidth() const = 0;
  virtual int TargetHeight() const = 0;

  // `overlay` may be nullptr. Valid for the duration of the call only.
  virtual void Render(Scene& scene, const DrawList2D* overlay) = 0;
  // Waits until the GPU has finished the frame (for timing).
  virtual void Finish() {}
  // Copies the last frame into `image` (rows top to bottom). False when the back end has no
  // pixels (the null one) or reading failed.
  virtual bool ReadPixels(ImageData& image) = 0;

  const RenderStats& Stats() const { return _stats; }
  const FramePlan& LastPlan() const { return _plan; }

 protected:
  // Builds the frame's plan for `scene` at the target size, leaving it in _plan.
  void Plan(Scene& scene);
  // Fills the counts of _stats that follow from the plan alone.
  void CountPlan(const DrawList2D* overlay);

  RenderStats _stats;
  FramePlan _plan;
};

// Counts what a frame would draw and draws nothing: headless runs and tests.
std::unique_ptr<Renderer> CreateNullRenderer(int width = 540, int height = 960);

}  // namespace platform
