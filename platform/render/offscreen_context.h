#pragma once

#include <memory>
#include <string>

namespace platform {

// Which OpenGL an off-screen context speaks: the desktop's, or the OpenGL ES 3.0 that a
// browser's WebGL2 is, to check the browser's shaders and picture natively.
enum class GlApi { DESKTOP_3_3_CORE, ES_3_0 };

// An OpenGL context with no window and no display, through Mesa's EGL surfaceless platform. It
// is current on the creating thread while it lives; draw into a framebuffer object (the GL
// renderer's off-screen target does). Native only.
class OffscreenContext {
 public:
  // nullptr, with the reason in `error`, when EGL or the context cannot be had.
  static std::unique_ptr<OffscreenContext> Create(std::string& error,
                                                  GlApi api = GlApi::DESKTOP_3_3_CORE);
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  // The GL renderer's name, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
  const std::string& Description() const { return _description; }

 private:
  struct State;
  explicit OffscreenContext(std::unique_ptr<State> state);
  std::unique_ptr<State> _state;
  std::string _description;
};

}  // namespace platform
