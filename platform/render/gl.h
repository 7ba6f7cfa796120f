#pragma once

// The one way into OpenGL for the engine. Natively libepoxy, which serves both a desktop 3.3
// core context and an OpenGL ES 3 one; in the browser the GLES 3 headers over WebGL2. Code that
// draws keeps to what both have, so one path serves both.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace platform {

// Whether the current context is OpenGL ES (always, in the browser): shaders take their ES form.
bool GlIsEs();
// The current context's version as major * 10 + minor, e.g. 33 or 30.
int GlVersion();

}  // namespace platform
