/*
 * Checks the product catalogue as content: an empty list is one problem, and each entry with no
 * template or a price of 0 or less adds its own, addressed by index, as in "listProduct[2].price".
 */
#include "game/world/DataProduct.h"

#include "engine/core/TypeRegistry.h"

namespace gf {

void DataProduct::Validate(std::vector<FieldProblem>& problems) const {
  if (listProduct.empty()) problems.push_back({"listProduct", "the catalogue has no products"});
  for (size_t i = 0; i < listProduct.size(); ++i) {
    const ItemProduct& p = listProduct[i];
    const std::string at = "listProduct[" + std::to_string(i) + "]";
    if (!p.obj)
      problems.push_back({at + ".obj", "\"" + p.name + "\" needs a template (\"@prefabs/...\")"});
    if (p.price <= 0)
      problems.push_back({at + ".price", "\"" + p.name + "\" needs a price above 0"});
  }
}

GF_REGISTER_ASSET(DataProduct);

}  // namespace gf
