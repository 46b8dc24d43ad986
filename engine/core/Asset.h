#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace gf {

class Reflector;

// Editor-authored data that lives for the whole run (catalogues, tables,
// prefabs). Loaded once from content/ and shared read-only by scenes.
class Asset {
 public:
  virtual ~Asset() = default;
  virtual const char* TypeName() const = 0;
  virtual void Reflect(Reflector& reflector) { (void)reflector; }
  virtual void Validate(std::vector<FieldProblem>& problems) const { (void)problems; }

  // "data/products", "prefabs/crop_field": the path under content/ without
  // the extension; scene data refers to it as "@data/products".
  const std::string& assetPath() const { return assetPath_; }
  void SetAssetPath(std::string path) { assetPath_ = std::move(path); }

 private:
  std::string assetPath_;
};

#define GF_ASSET(Type)                            \
 public:                                          \
  static constexpr const char* kTypeName = #Type; \
  const char* TypeName() const override {         \
    return kTypeName;                             \
  }                                               \
                                                  \
 private:

}  // namespace gf
