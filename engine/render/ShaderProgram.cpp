/*
 * Builds a GLSL program for the current context and sends it uniform values, skipping those it
 * already holds. Both stages are compiled behind the language's prefix and then linked; a failure
 * at either step puts the driver's log in the error text. Every set() goes through changed(),
 * which finds or adds the uniform's entry, compares the raw bytes and records the new ones. The
 * glUniform calls act on the program in use, so use() must come before set(): otherwise a value is
 * recorded here without reaching this program.
 */
#include "engine/render/ShaderProgram.h"

#include QUORVEX_GL_HEADER

#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <string_view>

namespace engine {

namespace {

constexpr const char* kDesktopPrefix = "#version 330 core\n";
constexpr const char* kEsPrefix = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

// Returns 0 on failure, which is never the name of a real shader. The log is cut to the 1023
// characters that fit the buffer.
GLuint compile(GLenum kind, const char* source, std::string& error) {
  const GLuint shader = glCreateShader(kind);
  // OpenGL joins the strings in order, and #version has to come before the rest of the source.
  const char* parts[] = {ShaderProgram::languagePrefix(), source};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  char log[1024] = {};
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log;
  glDeleteShader(shader);
  return 0;
}

}  // namespace

const char* ShaderProgram::languagePrefix() {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // Without a version string the text is empty and the desktop prefix is chosen.
  const std::string_view text = version != nullptr ? version : "";
  return text.starts_with("OpenGL ES") ? kEsPrefix : kDesktopPrefix;
}

ShaderProgram::~ShaderProgram() {
  // Needs the context that made the program to be current still.
  if (program_ != 0) glDeleteProgram(program_);
}

bool ShaderProgram::build(const char* vertexSource, const char* fragmentSource, std::string& error) {
  // Locations and values belong to one linked program, so those remembered from an earlier build
  // must not be matched against the new one.
  uniforms_.clear();
  const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, error);
  if (vs == 0) return false;
  const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (fs == 0) {
    glDeleteShader(vs);
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  // Attached shaders are only marked for deletion here; OpenGL frees them once the program goes.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) return true;
  char log[1024] = {};
  glGetProgramInfoLog(program_, sizeof log, nullptr, log);
  error = std::string("link: ") + log;
  glDeleteProgram(program_);
  program_ = 0;
  return false;
}

void ShaderProgram::use() const {
  glUseProgram(program_);
}

int ShaderProgram::location(const char* name) const {
  return uniform(name).location;
}

// A linear search by name. The reference lasts only until another new name is added, as the vector
// may then move its entries.
ShaderProgram::Uniform& ShaderProgram::uniform(const char* name) const {
  for (Uniform& u : uniforms_) {
    if (u.name == name) return u;
  }
  Uniform& u = uniforms_.emplace_back();
  u.name = name;
  // A name the program doesn't use gives -1. That is kept too, and OpenGL silently ignores sets to
  // it.
  u.location = glGetUniformLocation(program_, name);
  return u;
}

ShaderProgram::Uniform* ShaderProgram::changed(const char* name, const float* data, int size) const {
  Uniform& u = uniform(name);
  const std::size_t bytes = sizeof(float) * static_cast<std::size_t>(size);
  // A new entry has size 0, so its first set always goes through, even for a zero that equals the
  // initial array. Comparing bytes makes 0.0 and -0.0 differ, which costs just one extra call.
  if (u.size == size && std::memcmp(u.value.data(), data, bytes) == 0) return nullptr;
  u.size = size;
  std::memcpy(u.value.data(), data, bytes);
  return &u;
}

void ShaderProgram::set(const char* name, int value) const {
  float bits = 0.0f;
  // Copies the bits instead of converting: as floats, 16777216 and 16777217 would compare equal
  // and the second would be skipped.
  std::memcpy(&bits, &value, sizeof value);
  if (const Uniform* u = changed(name, &bits, 1)) glUniform1i(u->location, value);
}
void ShaderProgram::set(const char* name, float value) const {
  if (const Uniform* u = changed(name, &value, 1)) glUniform1f(u->location, value);
}
void ShaderProgram::set(const char* name, const glm::vec2& value) const {
  if (const Uniform* u = changed(name, glm::value_ptr(value), 2))
    glUniform2fv(u->location, 1, glm::value_ptr(value));
}
void ShaderProgram::set(const char* name, const glm::vec3& value) const {
  if (const Uniform* u = changed(name, glm::value_ptr(value), 3))
    glUniform3fv(u->location, 1, glm::value_ptr(value));
}
void ShaderProgram::set(const char* name, const glm::vec4& value) const {
  if (const Uniform* u = changed(name, glm::value_ptr(value), 4))
    glUniform4fv(u->location, 1, glm::value_ptr(value));
}
void ShaderProgram::set(const char* name, const glm::mat3& value) const {
  // glm stores matrices column by column, as OpenGL expects, so nothing is transposed.
  if (const Uniform* u = changed(name, glm::value_ptr(value), 9))
    glUniformMatrix3fv(u->location, 1, GL_FALSE, glm::value_ptr(value));
}
void ShaderProgram::set(const char* name, const glm::mat4& value) const {
  if (const Uniform* u = changed(name, glm::value_ptr(value), 16))
    glUniformMatrix4fv(u->location, 1, GL_FALSE, glm::value_ptr(value));
}

}  // namespace engine
