#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace gf {

// Parses content JSON without ever throwing: false with one line naming the
// file and where in it ("content/scenes/map1.json: not valid JSON at line 3,
// column 7"). Beyond the JSON grammar it refuses numbers beyond the double
// range, a key written twice in one object, and anything past ContentLimits
// (file size, nesting depth, items of one list or object).
bool ParseJsonText(std::string_view text, const std::string& display, nlohmann::json& out,
                   std::string& error);
// Reads a whole file of at most ContentLimits::kFileBytes.
bool ReadFileText(const std::filesystem::path& path, const std::string& display, std::string& text,
                  std::string& error);
// Reads and parses a file; `bytes` (when given) receives its size.
bool ReadJsonFile(const std::filesystem::path& path, const std::string& display,
                  nlohmann::json& out, std::string& error, size_t* bytes = nullptr);

// Messages quote data (keys, paths, type names): control characters in them
// are written as escapes, so that an error stays one line.
void KeepOnOneLine(std::string& message);

// Checked reads of single values, false when the node is not of the kind:
// a finite number that fits a float; a whole number that fits an int.
bool JsonToFloat(const nlohmann::json& node, float& out);
bool JsonToInt(const nlohmann::json& node, int& out);

}  // namespace gf
