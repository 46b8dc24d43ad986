/*
 * Builds an ordered list of folders, the environment variable's first when it is set and not
 * empty, and returns the first path that holds the named file.
 */
#include "engine/render/FontFiles.h"

#include <cstdlib>
#include <system_error>
#include <vector>

namespace gf {

std::filesystem::path FindFontFile(const std::string& fileName, std::string& error) {
  std::vector<std::filesystem::path> folders;
  if (const char* dir = std::getenv("GREENFIELD_FONT_DIR"); dir && *dir) folders.emplace_back(dir);
  for (const char* dir :
       {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
        "/usr/local/share/fonts/truetype/dejavu", "/usr/local/share/fonts"})
    folders.emplace_back(dir);
  std::error_code ec;
  for (const auto& folder : folders) {
    auto file = folder / fileName;
    // The error_code overload does not throw, so an absent or unreadable folder just moves the
    // search on.
    if (std::filesystem::is_regular_file(file, ec)) return file;
  }
  error = "the UI font " + fileName +
          " is missing: install fonts-dejavu-core (scripts/install-deps does) or point "
          "GREENFIELD_FONT_DIR at "
          "a folder that holds it";
  return {};
}

}  // namespace gf
