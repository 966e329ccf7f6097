#include <iostream>
#include <memory>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "engine/core/FrameLoop.h"

int main(int argc, char** argv) {
  Quorvex::LaunchOptions options;
  if (auto exitCode = Quorvex::CommandLine{}.parse(argc, argv, options, std::cout, std::cerr))
    return *exitCode;
  // In a browser the frames go on after main() returns; the loop keeps the application.
  return engine::FrameLoop::run(
      std::make_unique<Quorvex::Application>(std::move(options), std::cout, std::cerr));
}
