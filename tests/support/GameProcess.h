#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace gf {

// One run of the real program, as a player or CI starts it.
struct GameRun {
  int exitCode = -1;   // -1 when it could not start or did not exit by itself
  std::string output;  // stdout and stderr
};

// Runs the game binary with `args` through the shell. `environment` goes
// before the command (`VAR=value ...`); `stdoutTo`, when given, takes the
// game's standard output, while its errors still come back in `output`.
inline GameRun RunGame(const std::string& args, const std::string& environment = "",
                       const std::string& stdoutTo = "") {
  const std::string command = environment + " " + std::string(GF_GAME_BINARY) + " " + args +
                              " 2>&1" + (stdoutTo.empty() ? "" : " >" + stdoutTo);
  GameRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace gf
