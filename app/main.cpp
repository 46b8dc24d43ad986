/*
 * Turns the command line into options and runs the game with them. The process exits with 2 on bad
 * arguments, 0 after printing help, and otherwise with whatever the app's run returns.
 */
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
  // GREENFIELD_LOG=debug shows diagnostic lines (the bot's choices, say).
  if (const char* level = std::getenv("GREENFIELD_LOG"); level && std::string(level) == "debug")
    gf::Log::SetMinimumLevel(gf::LogLevel::Debug);
  // Starts at argv + 1 to leave out the program name.
  std::vector<std::string> args(argv + 1, argv + argc);
  gf::CommandLineResult parsed = gf::ParseCommandLine(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "greenfield: %s\n%s", parsed.error.c_str(), gf::Usage());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(gf::Usage(), stdout);
    return 0;
  }
  gf::GameApp app(std::move(parsed.options));
  return app.Run();
}
