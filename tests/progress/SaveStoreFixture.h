#pragma once
// A data folder with both stores bound to SaveManager; Restart() stands for a new run of the
// program: class defaults, and stores read afresh from the folder.
#include "engine/PreferenceStore.h"
#include "engine/SaveFile.h"
#include "engine/StateRegistry.h"
#include "progress/SaveManager.h"
#include "tests/engine/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace kel::test {

class SaveStoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    StateRegistry::ResetAll();
    Restart();
  }
  void TearDown() override { SaveManager::ResetStatics(); }

  void Restart() { RestartIn(dir.path()); }
  void RestartIn(const std::filesystem::path& folder) {
    SaveManager::ResetStatics();
    prefs = std::make_unique<PreferenceStore>(folder);
    files = std::make_unique<SaveFileLibrary>(folder);
    SaveManager::UseStores(prefs.get(), files.get());
  }

  std::filesystem::path SavePath() const { return dir / SaveManager::kSaveFile; }
  std::string SaveBytes() const { return ReadBytes(SavePath()); }
  void WriteSave(std::string_view bytes) const { WriteBytes(SavePath(), bytes); }
  // A preference file holding exactly these values.
  void WritePrefs(const PreferenceValues& values) const {
    WriteBytes(dir / PreferenceStore::kFileName, SerialisePreferences(values));
  }

  TempFolder dir;
  std::unique_ptr<PreferenceStore> prefs;
  std::unique_ptr<SaveFileLibrary> files;
};

inline std::string Tag(int n) {
  char tag[8];
  std::snprintf(tag, sizeof tag, "dat%02d", n);
  return tag;
}

}  // namespace kel::test
