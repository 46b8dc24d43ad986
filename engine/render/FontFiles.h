#pragma once

#include <filesystem>
#include <string>

namespace gf {

// Finds a DejaVu Sans file ("DejaVuSans.ttf", "DejaVuSans-Bold.ttf") in the
// folder named by GREENFIELD_FONT_DIR, then where fonts-dejavu-core and other
// distributions put it. Empty with a one-line `error` that says what to
// install when it is nowhere.
std::filesystem::path FindFontFile(const std::string& fileName, std::string& error);

}  // namespace gf
