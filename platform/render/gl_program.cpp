/*
 * Builds GL programs from shader sources. GlslStageText assembles each stage's text for the kind
 * of context, CompileStage compiles it, and BuildGlProgram links the two stages. A failure at any
 * step frees what was created so far and returns 0 with a message. A GL context must be current
 * throughout.
 */
#include "platform/render/gl_program.h"

#include <fmt/format.h>

#include <array>

#include "platform/render/frame_plan.h"
#include "platform/render/gl.h"

namespace platform {
namespace {

// ES has no default precision for floats in fragment shaders nor for shadow samplers; high
// precision everywhere keeps the picture the desktop's (WebGL2 guarantees highp in fragments).
constexpr const char* ES_PREAMBLE =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n"
    "precision highp sampler2DShadow;\n";
constexpr const char* DESKTOP_PREAMBLE = "#version 330 core\n";

// Returns 0 on failure and fills `log`, cut to the buffer's 2047 characters; on success `log` is
// left alone.
GLuint CompileStage(GLenum type, const std::string& source, std::string& log) {
  const GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    std::array<char, 2048> buffer{};
    glGetShaderInfoLog(shader, static_cast<GLsizei>(buffer.size()), nullptr, buffer.data());
    log = buffer.data();
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

// The preamble comes first because GLSL wants #version before anything else; the defines precede
// the frame block and the body so that both can use them.
std::string GlslStageText(bool es, const gl_shaders::ProgramSource& program, const char* body) {
  return fmt::format("{}#define SHADOW_MAP_SIZE {}\n{}{}{}", es ? ES_PREAMBLE : DESKTOP_PREAMBLE,
                     SHADOW_MAP_SIZE, program.defines, gl_shaders::FRAME_BLOCK, body);
}

unsigned BuildGlProgram(const gl_shaders::ProgramSource& program, std::string& error) {
  const bool es = GlIsEs();
  const char* form = es ? "GLSL ES 3.00" : "GLSL 3.30";
  std::string log;
  const GLuint vs = CompileStage(GL_VERTEX_SHADER, GlslStageText(es, program, program.vertex), log);
  if (!vs) {
    error = fmt::format("shader {}: the vertex stage does not compile as {}: {}", program.name,
                        form, log);
    return 0;
  }
  const GLuint fs =
      CompileStage(GL_FRAGMENT_SHADER, GlslStageText(es, program, program.fragment), log);
  if (!fs) {
    glDeleteShader(vs);
    error = fmt::format("shader {}: the fragment stage does not compile as {}: {}", program.name,
                        form, log);
    return 0;
  }
  const GLuint id = glCreateProgram();
  glAttachShader(id, vs);
  glAttachShader(id, fs);
  glLinkProgram(id);
  // GL only marks an attached shader for deletion: it lives until the program is deleted, so the
  // program alone needs tracking.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (!ok) {
    std::array<char, 2048> buffer{};
    glGetProgramInfoLog(id, static_cast<GLsizei>(buffer.size()), nullptr, buffer.data());
    error = fmt::format("shader {}: does not link as {}: {}", program.name, form, buffer.data());
    glDeleteProgram(id);
    return 0;
  }
  return id;
}

// Zero, as returned by a failed build, is accepted and does nothing.
void DeleteGlProgram(unsigned program) {
  if (program) glDeleteProgram(program);
}

}  // namespace platform
