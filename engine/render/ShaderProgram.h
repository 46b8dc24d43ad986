#pragma once

#include <string>

#include "engine/render/GlObject.h"

namespace gf {

// A linked GLSL ES 3.00 program. Build returns an empty program and sets
// `error` to the compiler's or linker's first lines when the sources fail.
class ShaderProgram {
 public:
  static ShaderProgram Build(const char* name, const char* vertexSource, const char* fragmentSource,
                             std::string& error);

  GLuint id() const { return program_.id(); }
  explicit operator bool() const { return static_cast<bool>(program_); }
  void Use() const { glUseProgram(program_.id()); }
  // -1 when the program has no such active uniform.
  GLint Uniform(const char* name) const { return glGetUniformLocation(program_.id(), name); }

 private:
  GlProgram program_;
};

}  // namespace gf
