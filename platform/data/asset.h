#pragma once

#include <string>

#include "platform/core/life.h"

namespace platform {

// Something loaded from the content folder and shared by name: a data asset, a template, and
// whatever kinds other modules register a format for. Owned by the AssetStore that loaded it;
// fields hold it as Ref<T>, which reads empty once the store is gone.
class Asset : public Tracked {
 public:
  Asset() = default;
  Asset(const Asset&) = delete;
  Asset& operator=(const Asset&) = delete;
  ~Asset() override = default;

  // The name it was loaded by: its path in the content folder without extension ("data/Tuning").
  const std::string& AssetName() const { return _assetName; }

 private:
  std::string _assetName;
  friend class AssetStore;
};

// Base of the designers' data assets: plain registered types whose fields come from a file
//   {"format": "slimeline-data", "version": 1, "type": "Tuning", "fields": {"speed": 4}}
class DataAsset : public Asset {};

}  // namespace platform
