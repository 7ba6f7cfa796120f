#pragma once

#include <string>

#include "platform/render/gl_shaders.h"

namespace platform {

// The full text of one stage for a desktop (GLSL 3.30 core) or an ES (GLSL ES 3.00) context:
// the version line, for ES the default precisions, the shadow map size, the variant's defines,
// the shared frame block, then the stage's body.
std::string GlslStageText(bool es, const gl_shaders::ProgramSource& program, const char* body);

// Compiles and links `program` in the current context, in the form that context takes. The GL
// name of the program, or 0 with the stage and the compiler's log in `error`.
unsigned BuildGlProgram(const gl_shaders::ProgramSource& program, std::string& error);
void DeleteGlProgram(unsigned program);

}  // namespace platform
