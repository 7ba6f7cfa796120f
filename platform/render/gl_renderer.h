#pragma once

#include <memory>
#include <string>

#include "platform/render/renderer.h"

namespace platform {

struct GlRendererDesc {
  int width = 540;
  int height = 960;
  // Draw into a framebuffer object of our own (off-screen, read back with ReadPixels) rather
  // than into the current window's default framebuffer.
  bool offscreen = true;
  // Multisampling of the off-screen target (1: none). A window's own samples are chosen when
  // the window is made.
  int samples = 4;
};

// The OpenGL 3.3 core back end. Needs a current GL context (a window's, or an
// OffscreenContext) for its whole life. nullptr, with the reason in `error`, when the context
// lacks what it needs or a shader does not build.
std::unique_ptr<Renderer> CreateGlRenderer(const GlRendererDesc& desc, std::string& error);

}  // namespace platform
