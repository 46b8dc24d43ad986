/*
 * Owns the loaded assets in an ordered map and hands out raw pointers, which stay valid until
 * their entry is replaced or the table is destroyed.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Asset.h"

namespace gf {

// Every asset loaded from content/, by path ("data/products", "prefabs/cashier").
class AssetTable {
 public:
  Asset* Find(std::string_view path) const {
    auto it = assets_.find(path);
    return it == assets_.end() ? nullptr : it->second.get();
  }
  Asset& Add(std::string path, std::unique_ptr<Asset> asset) {
    // Has to come before the path is moved into the map.
    asset->SetAssetPath(path);
    Asset& ref = *asset;
    assets_[std::move(path)] = std::move(asset);
    return ref;
  }
  const auto& all() const { return assets_; }

 private:
  std::map<std::string, std::unique_ptr<Asset>, std::less<>> assets_;
};

}  // namespace gf
