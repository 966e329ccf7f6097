#pragma once

#include <string>

namespace engine {

// The optional argument of a named operation: nothing, an int, a float or a string.
struct OperationArg {
  enum class Kind { None, Int, Float, String };
  Kind kind = Kind::None;
  int intValue = 0;
  float floatValue = 0.0f;
  std::string stringValue;

  static OperationArg none() { return {}; }
  static OperationArg ofInt(int v) { return {Kind::Int, v, 0.0f, {}}; }
  static OperationArg ofFloat(float v) { return {Kind::Float, 0, v, {}}; }
  static OperationArg ofString(std::string v) { return {Kind::String, 0, 0.0f, std::move(v)}; }
};

}  // namespace engine
