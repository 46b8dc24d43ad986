#pragma once

#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "engine/core/Reflector.h"

namespace gf {

// One product of the catalogue; its index in the list is its product id.
struct ItemProduct {
  std::string name;
  float price = 0;              // paid for one unit by a customer or a truck
  const Prefab* obj = nullptr;  // the visible unit (stacks, hops, displays)
  std::string icon;             // sprite shown in bubbles and panels
  Vec3 rotate{0, 0, 0};         // local rotation of a carried unit, degrees
  float posX = 0;               // local x offset of a carried unit

  void Reflect(Reflector& r) {
    GF_FIELD(r, name);
    GF_FIELD(r, price);
    GF_FIELD(r, obj);
    GF_FIELD(r, icon);
    GF_FIELD(r, rotate);
    GF_FIELD(r, posX);
  }
};

// The product catalogue.
class DataProduct : public Asset {
  GF_ASSET(DataProduct)

 public:
  std::vector<ItemProduct> listProduct;

  // The entry of a product id, or null for an id outside the catalogue.
  const ItemProduct* Find(int idProduct) const {
    if (idProduct < 0 || static_cast<size_t>(idProduct) >= listProduct.size()) return nullptr;
    return &listProduct[static_cast<size_t>(idProduct)];
  }

  void Reflect(Reflector& r) override { GF_FIELD(r, listProduct); }
  void Validate(std::vector<FieldProblem>& problems) const override;
};

}  // namespace gf
