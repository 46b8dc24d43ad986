#pragma once

#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Reflector.h"

namespace gf {

// One row of the language table.
struct ItemLanguage {
  int id = 0;
  std::string eng;
  std::string vni;

  void Reflect(Reflector& r) {
    GF_FIELD(r, id);
    GF_FIELD(r, eng);
    GF_FIELD(r, vni);
  }
};

// The two-language table of texts that code puts on screen; rows are looked
// up by position, not by id.
class ExcelLanguage : public Asset {
  GF_ASSET(ExcelLanguage)

 public:
  std::vector<ItemLanguage> data;

  void Reflect(Reflector& r) override { GF_FIELD(r, data); }
};

}  // namespace gf
