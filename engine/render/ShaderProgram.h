#pragma once

#include <array>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

namespace engine {

// A linked vertex + fragment program of the current OpenGL context. A uniform's location is looked
// up on its first set and kept, with the value last set: setting the value it already holds makes
// no call (each call into a browser's WebGL costs microseconds, and a frame sets thousands).
// Sources are written in the subset GLSL 3.30 core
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
  struct Uniform {
    std::string name;
    int location = -1;
    int size = 0;  // how many of `value` it holds (an int's bits in the first); 0 before a set
    std::array<float, 16> value{};
  };
  Uniform& uniform(const char* name) const;
  // The uniform of `name` when `data` is not what it holds already (it holds it from now on).
  Uniform* changed(const char* name, const float* data, int size) const;

  unsigned program_ = 0;
  mutable std::vector<Uniform> uniforms_;
};

}  // namespace engine
