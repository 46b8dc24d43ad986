#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/loader/ContentDatabase.h"
#include "content/loader/ContentPaths.h"

namespace gf {

// The game's own content, loaded once per fuzzing process; every input is
// checked against it. Content that does not load ends the run at once: a
// target that cannot see the game would fuzz nothing.
inline const ContentDatabase& FuzzContent() {
  static const ContentDatabase* db = [] {
    auto* loaded = new ContentDatabase();
    std::string error;
    if (!loaded->Load(ContentRoot(), error)) {
      std::fprintf(stderr, "the game's content does not load: %s\n", error.c_str());
      std::abort();
    }
    return loaded;
  }();
  return *db;
}

}  // namespace gf
