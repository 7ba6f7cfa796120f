#pragma once

#include <memory>
#include <string>

namespace platform {

// A current OpenGL 3.3 core context without a visible window: EGL surfaceless first, then SDL's
// "offscreen" video driver. Lives as long as the renderer that draws with it.
class HeadlessGlSurface {
 public:
  static std::unique_ptr<HeadlessGlSurface> Create(std::string& error);
  virtual ~HeadlessGlSurface() = default;
  virtual const std::string& Description() const = 0;
};

}  // namespace platform
