#pragma once

#include <memory>
#include <string>

namespace platform {

// An OpenGL 3.3 core context with no window and no display, through Mesa's EGL surfaceless
// platform. It is current on the creating thread while it lives; draw into a framebuffer object
// (the GL renderer's off-screen target does).
class OffscreenContext {
 public:
  // nullptr, with the reason in `error`, when EGL or the context cannot be had.
  static std::unique_ptr<OffscreenContext> Create(std::string& error);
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
