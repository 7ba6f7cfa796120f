#include "platform/render/gl.h"

namespace platform {

#ifdef __EMSCRIPTEN__

// WebGL2 is OpenGL ES 3.0.
bool GlIsEs() { return true; }
int GlVersion() { return 30; }

#else

bool GlIsEs() { return !epoxy_is_desktop_gl(); }
int GlVersion() { return epoxy_gl_version(); }

#endif

}  // namespace platform
