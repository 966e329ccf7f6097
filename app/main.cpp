/*
 * Parses the command line first; an exit code from it ends the program before an Application
 * exists.
 */
#include <iostream>

#include "app/Application.h"
#include "app/CommandLine.h"

int main(int argc, char** argv) {
  Quorvex::LaunchOptions options;
  if (auto exitCode = Quorvex::CommandLine{}.parse(argc, argv, options, std::cout, std::cerr))
    return *exitCode;
  return Quorvex::Application(std::move(options), std::cout, std::cerr).run();
}
