#pragma once

#include <filesystem>

namespace gf {

// The root of the content/ tree: the GREENFIELD_CONTENT environment variable
// when set, else the folder the build was configured with.
std::filesystem::path ContentRoot();

}  // namespace gf
