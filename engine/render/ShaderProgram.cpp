/*
 * Turns a vertex and a fragment source into a linked GL program owned by the returned object.
 * Compilation comes first, stage by stage, then linking; the first failure ends the build, deletes
 * the GL objects made so far and puts the shader's name, the failing step and the driver's log
 * into `error`. A GL context must be current on the calling thread.
 */
#include "engine/render/ShaderProgram.h"

#include <vector>

namespace gf {
namespace {

std::string InfoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // GL counts the terminating NUL in this length and reports 0 when there is no log, so at least
  // one zeroed byte is kept for the string built below.
  std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1), '\0');
  if (program)
    glGetProgramInfoLog(object, length, nullptr, text.data());
  else
    glGetShaderInfoLog(object, length, nullptr, text.data());
  std::string s(text.data());
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  for (char& c : s)
    if (c == '\n') c = ' ';
  return s;
}

GLuint Compile(GLenum stage, const char* source, std::string& error) {
  GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    error = InfoLog(shader, false);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

ShaderProgram ShaderProgram::Build(const char* name, const char* vertexSource,
                                   const char* fragmentSource, std::string& error) {
  ShaderProgram result;
  std::string detail;
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, detail);
  if (!vs) {
    error = std::string("shader ") + name + " (vertex): " + detail;
    return result;
  }
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, detail);
  if (!fs) {
    glDeleteShader(vs);
    error = std::string("shader ") + name + " (fragment): " + detail;
    return result;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Deleting an attached shader only flags it: GL frees it when the program lets go of it, so
  // neither outcome of the link has to clean up the stages again.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    error = std::string("shader ") + name + " (link): " + InfoLog(program, true);
    glDeleteProgram(program);
    return result;
  }
  result.program_.Reset(program);
  return result;
}

}  // namespace gf
