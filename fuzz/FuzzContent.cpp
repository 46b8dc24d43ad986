// One content file's text, checked against the game's own content as the
// loader checks it at start-up: a scene, a prefab or a catalogue (data file),
// chosen when the target is built. Any outcome but a crash, a sanitizer report
// or an error of more than one line is fine.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "content/loader/ContentDatabase.h"
#include "content/loader/ContentPaths.h"
#include "fuzz/FuzzSupport.h"

using gf::FuzzContent;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzContent();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  bool ok = false;
#if GF_FUZZ_CONTENT_KIND == 0
  ok = FuzzContent().CheckSceneText(text, "fuzz.json", error);
#elif GF_FUZZ_CONTENT_KIND == 1
  ok = FuzzContent().CheckPrefabText(text, "fuzz.json", error);
#else
  ok = FuzzContent().CheckDataText(text, "fuzz.json", error);
#endif
  // A failure is one line that names the file; success says nothing.
  if (ok != error.empty() || (!ok && error.rfind("fuzz.json", 0) != 0) ||
      error.find('\n') != std::string::npos) {
    std::fprintf(stderr, "bad outcome: ok=%d error=%s\n", ok, error.c_str());
    std::abort();
  }
  return 0;
}
