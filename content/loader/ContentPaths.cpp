/*
 * Picks the content folder, treating an empty environment variable as unset.
 */
#include "content/loader/ContentPaths.h"

#include <cstdlib>

namespace gf {

std::filesystem::path ContentRoot() {
  if (const char* env = std::getenv("GREENFIELD_CONTENT"); env && *env) return env;
  return GF_CONTENT_DIR;
}

}  // namespace gf
