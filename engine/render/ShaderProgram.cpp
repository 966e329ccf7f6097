#include "engine/render/ShaderProgram.h"

#include QUORVEX_GL_HEADER

#include <glm/gtc/type_ptr.hpp>
#include <string_view>

namespace engine {

namespace {

constexpr const char* kDesktopPrefix = "#version 330 core\n";
constexpr const char* kEsPrefix = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

GLuint compile(GLenum kind, const char* source, std::string& error) {
  const GLuint shader = glCreateShader(kind);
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
  const std::string_view text = version != nullptr ? version : "";
  return text.starts_with("OpenGL ES") ? kEsPrefix : kDesktopPrefix;
}

ShaderProgram::~ShaderProgram() {
  if (program_ != 0) glDeleteProgram(program_);
}

bool ShaderProgram::build(const char* vertexSource, const char* fragmentSource, std::string& error) {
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
  return glGetUniformLocation(program_, name);
}

void ShaderProgram::set(const char* name, int value) const {
  glUniform1i(location(name), value);
}
void ShaderProgram::set(const char* name, float value) const {
  glUniform1f(location(name), value);
}
void ShaderProgram::set(const char* name, const glm::vec2& value) const {
  glUniform2fv(location(name), 1, glm::value_ptr(value));
}
void ShaderProgram::set(const char* name, const glm::vec3& value) const {
  glUniform3fv(location(name), 1, glm::value_ptr(value));
}
void ShaderProgram::set(const char* name, const glm::vec4& value) const {
  glUniform4fv(location(name), 1, glm::value_ptr(value));
}
void ShaderProgram::set(const char* name, const glm::mat3& value) const {
  glUniformMatrix3fv(location(name), 1, GL_FALSE, glm::value_ptr(value));
}
void ShaderProgram::set(const char* name, const glm::mat4& value) const {
  glUniformMatrix4fv(location(name), 1, GL_FALSE, glm::value_ptr(value));
}

}  // namespace engine
