#pragma once

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>

namespace engine {

// A linked vertex + fragment program of the current OpenGL context. Uniforms are looked up by
// name on every set; programs here have few. Sources are written in the subset GLSL 3.30 core
// and GLSL ES 3.00 share and given without a #version line: build() starts them with the line
// of the context's language (and, for ES, default precisions).
class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // The first lines of every source for the current context: "#version 330 core" on desktop
  // OpenGL, "#version 300 es" and precision qualifiers on OpenGL ES (WebGL 2).
  static const char* languagePrefix();

  // Compiles and links; false with the driver's log in `error`.
  bool build(const char* vertexSource, const char* fragmentSource, std::string& error);
  void use() const;
  int location(const char* name) const;
  void set(const char* name, int value) const;
  void set(const char* name, float value) const;
  void set(const char* name, const glm::vec2& value) const;
  void set(const char* name, const glm::vec3& value) const;
  void set(const char* name, const glm::vec4& value) const;
  void set(const char* name, const glm::mat3& value) const;
  void set(const char* name, const glm::mat4& value) const;

 private:
  unsigned program_ = 0;
};

}  // namespace engine
