// Input replays (--replay FILE), fed arbitrary text. The reader takes a path,
// so each input is written to a file of this process first.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("gf-fuzz-replay-" + std::to_string(getpid())))
          .string();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  if (size && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  std::string error;
  const auto script = gf::InputScript::Load(path, error);
  if (script) {
    // Frame steps drive the simulation: they must be usable numbers.
    for (const gf::InputFrame& frame : script->frames)
      if (!std::isfinite(frame.dt) || frame.dt < 0) {
        std::fprintf(stderr, "a replay frame has the step %g\n", frame.dt);
        std::abort();
      }
  } else if (error.empty()) {
    std::fprintf(stderr, "a refused replay gave no reason\n");
    std::abort();
  }
  return 0;
}
