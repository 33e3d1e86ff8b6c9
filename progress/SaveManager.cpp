#include "progress/SaveManager.h"

#include "engine/Blackboard.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/SaveFile.h"
#include "engine/Trace.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace {

using S = SaveManager;

kel::PreferenceStore* boundPrefs = nullptr;
kel::SaveFileLibrary* boundFiles = nullptr;
bool lastSaveFailed = false;
bool warnedUnbound = false;
// Set when the save file needed mending but no copy of it could be kept: it is not overwritten
// until a copy exists.
bool keepBeforeWrite = false;
// The kinds of save failure already in the log: a full disk fails every save the same way, and
// one line says so. A save that works again forgets them, so a later failure is told afresh.
std::set<std::string> reportedFailures;

void ReportFailure(const std::string& kind, const std::string& line) {
  if (reportedFailures.insert(kind).second) kel::LogWarning(line);
}

// Every field once, in declared order: the blackboard table below is made from this list.
template <class F>
void ForEachField(F&& f) {
  f("verticalSync", S::verticalSync);
  f("windowedMode", S::windowedMode);
  f("resolutionCustom", S::resolutionCustom);
  f("starsOn", S::starsOn);
  f("customControls", S::customControls);
  f("customButton01", S::customButton01);
  f("customButtonAxis01", S::customButtonAxis01);
  f("language", S::language);
  f("timesOpened", S::timesOpened);
  f("gamesPlayed", S::gamesPlayed);
  f("totalPoints", S::totalPoints);
  f("bestScore", S::bestScore);
  f("vibrate", S::vibrate);
  f("reduceMotion", S::reduceMotion);
  f("currentPlanet", S::currentPlanet);
  f("planet01", S::planet01);
  f("planet02", S::planet02);
  f("planet03", S::planet03);
  f("planet04", S::planet04);
  f("planet05", S::planet05);
  f("planet06", S::planet06);
  f("planet07", S::planet07);
  f("planet08", S::planet08);
  f("planet09", S::planet09);
  f("planet10", S::planet10);
  f("planet11", S::planet11);
  f("planet12", S::planet12);
  f("planet13", S::planet13);
  f("planet14", S::planet14);
  f("planet15", S::planet15);
  f("planet16", S::planet16);
  f("planet17", S::planet17);
  f("planet18", S::planet18);
  f("planet19", S::planet19);
  f("planet20", S::planet20);
  f("planet21", S::planet21);
  f("planet02dc", S::planet02dc);
  f("planet03dc", S::planet03dc);
  f("planet04dc", S::planet04dc);
  f("planet05dc", S::planet05dc);
  f("planet06dc", S::planet06dc);
  f("planet07dc", S::planet07dc);
  f("planet08dc", S::planet08dc);
  f("planet09dc", S::planet09dc);
  f("planet10dc", S::planet10dc);
  f("planet11dc", S::planet11dc);
  f("planet12dc", S::planet12dc);
  f("planet13dc", S::planet13dc);
  f("planet14dc", S::planet14dc);
  f("planet15dc", S::planet15dc);
  f("planet16dc", S::planet16dc);
  f("planet17dc", S::planet17dc);
  f("planet18dc", S::planet18dc);
  f("planet19dc", S::planet19dc);
  f("planet20dc", S::planet20dc);
  f("planet21dc", S::planet21dc);
  f("audioEnabled", S::audioEnabled);
  f("audioVolume", S::audioVolume);
  f("buttonPlayer", S::buttonPlayer);
  f("buttonPlayer2", S::buttonPlayer2);
  f("buttonPlayer3", S::buttonPlayer3);
  f("failPlayer", S::failPlayer);
  f("enemyExplodePlayer01", S::enemyExplodePlayer01);
  f("enemyExplodePlayer02", S::enemyExplodePlayer02);
  f("enemyExplodePlayer03", S::enemyExplodePlayer03);
  f("whooshPlayer", S::whooshPlayer);
  f("bingPlayer1", S::bingPlayer1);
  f("bingPlayer2", S::bingPlayer2);
  f("bingPlayer3", S::bingPlayer3);
  f("bongPlayer1", S::bongPlayer1);
  f("bongPlayer2", S::bongPlayer2);
  f("bongPlayer3", S::bongPlayer3);
  f("shrinkPopPlayer", S::shrinkPopPlayer);
  f("expandContractPlayer", S::expandContractPlayer);
  f("reversePlayer", S::reversePlayer);
  f("suckedInPlayer01", S::suckedInPlayer01);
  f("suckedInPlayer02", S::suckedInPlayer02);
  f("suckedInPlayer03", S::suckedInPlayer03);
  f("buyPlayer", S::buyPlayer);
  f("musicEnabled", S::musicEnabled);
  f("musicVolume", S::musicVolume);
  f("gameMusicPlayer", S::gameMusicPlayer);
  f("nearMisses", S::nearMisses);
}

// 0.85f as 0.85 rather than 0.8500000238418579.
nlohmann::json FloatJson(float value) {
  if (!std::isfinite(value)) return nullptr;
  char text[32];
  auto printed = std::to_chars(text, text + sizeof text, value);
  double shortest = value;
  std::from_chars(text, printed.ptr, shortest);
  return shortest;
}

nlohmann::json FieldJson(int value) {
  return value;
}
nlohmann::json FieldJson(float value) {
  return FloatJson(value);
}
nlohmann::json FieldJson(const std::string& value) {
  return value;
}
// Key codes by name, as the preference store holds them; a number that has no name as itself.
nlohmann::json FieldJson(kel::KeyCode value) {
  std::string name = kel::KeyCodeName(value);
  if (name.empty()) return static_cast<int>(value);
  return name;
}

std::vector<kel::BlackboardField> Fields() {
  std::vector<kel::BlackboardField> fields;
  ForEachField([&](const char* name, auto& field) {
    fields.emplace_back(name, field, [](const auto& value) { return FieldJson(value); });
  });
  return fields;
}

// Built during start-up, before any code can change a field: the initialisers in the header are
// constants, so the table holds exactly the class defaults, and they are written down only once.
const kel::Blackboard board{"SaveManager", Fields(), SaveManager::ResetStatics};

// The save file's entries in the order they are written; "dat08" and "dat09" hold floats.
struct FileField {
  const char* tag;
  int* intField;
  float* floatField;
};

const FileField kFileFields[] = {
    {"dat01", &S::verticalSync, nullptr},  {"dat02", &S::windowedMode, nullptr},
    {"dat03", &S::language, nullptr},      {"dat04", &S::timesOpened, nullptr},
    {"dat05", &S::gamesPlayed, nullptr},   {"dat06", &S::totalPoints, nullptr},
    {"dat07", &S::bestScore, nullptr},     {"dat08", nullptr, &S::audioVolume},
    {"dat09", nullptr, &S::musicVolume},   {"dat10", &S::vibrate, nullptr},
    {"dat11", &S::currentPlanet, nullptr}, {"dat12", &S::planet01, nullptr},
    {"dat13", &S::planet02, nullptr},      {"dat14", &S::planet03, nullptr},
    {"dat15", &S::planet04, nullptr},      {"dat16", &S::planet05, nullptr},
    {"dat17", &S::planet06, nullptr},      {"dat18", &S::planet07, nullptr},
    {"dat19", &S::planet08, nullptr},      {"dat20", &S::planet09, nullptr},
    {"dat21", &S::planet10, nullptr},      {"dat22", &S::planet11, nullptr},
    {"dat23", &S::planet12, nullptr},      {"dat24", &S::planet13, nullptr},
    {"dat25", &S::planet14, nullptr},      {"dat26", &S::planet15, nullptr},
    {"dat27", &S::nearMisses, nullptr},    {"dat28", &S::planet16, nullptr},
    {"dat29", &S::planet17, nullptr},      {"dat30", &S::planet18, nullptr},
    {"dat31", &S::planet19, nullptr},      {"dat32", &S::planet20, nullptr},
    {"dat33", &S::planet21, nullptr},
};
constexpr int kAlwaysRead = 26;

struct DcKey {
  const char* key;
  int* field;
};
const DcKey kDcKeys[] = {
    {"planet02dc", &S::planet02dc}, {"planet03dc", &S::planet03dc}, {"planet04dc", &S::planet04dc},
    {"planet05dc", &S::planet05dc}, {"planet06dc", &S::planet06dc}, {"planet07dc", &S::planet07dc},
    {"planet08dc", &S::planet08dc}, {"planet09dc", &S::planet09dc}, {"planet10dc", &S::planet10dc},
    {"planet11dc", &S::planet11dc}, {"planet12dc", &S::planet12dc}, {"planet13dc", &S::planet13dc},
    {"planet14dc", &S::planet14dc}, {"planet15dc", &S::planet15dc},
};

constexpr const char* kNoPreferenceKeyButton = "Joystick8Button19";

std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : "; ") + p;
  return out;
}

bool BothStoresBound() {
  if (boundPrefs && boundFiles) return true;
  if (!warnedUnbound) {
    kel::LogWarning(
        "SaveManager has no stores: settings and progress are neither loaded nor saved");
    warnedUnbound = true;
  }
  return false;
}

// Values the rest of the game indexes tables with, or that it steps on a fixed grid: a stored
// value outside that range cannot be used and is treated as unreadable.
std::string OutOfRange(const FileField& f, int value) {
  if (f.intField == &S::language && (value < 0 || value > 25)) {
    return std::string(f.tag) + " (language) holds " + std::to_string(value) + ", outside 0-25";
  }
  if (f.intField == &S::currentPlanet && (value < 1 || value > 21)) {
    return std::string(f.tag) + " (planet) holds " + std::to_string(value) + ", outside 1-21";
  }
  return {};
}

std::string OutOfRange(const FileField& f, float value) {
  if (!std::isfinite(value) || value < 0.0f || value > 1.0f) {
    char text[32];
    auto printed = std::to_chars(text, text + sizeof text, value);
    return std::string(f.tag) + " (volume) holds " + std::string(text, printed.ptr) +
           ", outside 0-1";
  }
  return {};
}

struct FileRead {
  std::vector<std::string> problems;
  void Entry(const FileField& f) {
    if (f.floatField) {
      Take(f, boundFiles->LoadFloat(S::kSaveFile, f.tag), f.floatField);
    } else {
      Take(f, boundFiles->LoadInt(S::kSaveFile, f.tag), f.intField);
    }
  }
  template <class Read, class T>
  void Take(const FileField& f, const Read& read, T* field) {
    if (!read) {
      problems.push_back(std::string(f.tag) + " " + kel::SaveReadStatusName(read.status));
      return;
    }
    std::string range = OutOfRange(f, static_cast<T>(read.value));
    if (!range.empty()) {
      problems.push_back(range);
      return;
    }
    *field = static_cast<T>(read.value);
  }
};

// Load step 2 for a file that exists; a field whose entry is not read keeps its value.
void ReadSaveFile() {
  FileRead read;
  kel::SaveFileLibrary::Inspection seen = boundFiles->Inspect(S::kSaveFile);
  if (!seen.readable) {
    read.problems.push_back("cannot be read: " + seen.error);
  } else {
    for (int i = 0; i < kAlwaysRead; ++i) read.Entry(kFileFields[i]);
    auto has = [&](const char* tag) { return boundFiles->HasTag(S::kSaveFile, tag); };
    if (has("dat27")) read.Entry(kFileFields[26]);
    if (has("dat28")) read.Entry(kFileFields[27]);
    if (has("dat29")) {
      for (int i = 28; i < 32; ++i) read.Entry(kFileFields[i]);
    }
    if (has("dat33")) read.Entry(kFileFields[32]);
    // Bytes past the last entry that can be walked hold nothing the game reads, but they are
    // dropped when the file is next written.
    if (seen.image.damaged) read.problems.push_back(seen.image.problem);
  }
  if (read.problems.empty()) return;

  std::string line = std::string("save file ") + S::kSaveFile + ": " + Join(read.problems) +
                     "; what could not be read keeps its value";
  kel::KeptCopy kept = boundFiles->KeepDamagedCopy(S::kSaveFile);
  if (kept.ok) {
    line +=
        (kept.alreadyKept ? "; its copy " : "; kept a copy as ") + kept.copy.filename().string();
  } else {
    keepBeforeWrite = true;
    line += "; no copy could be kept (" + kept.error + "), so it will not be overwritten";
  }
  kel::LogWarning(line);
}

// Load step 3. A key that holds the other kind of value cannot be read and keeps the field's value.
void ReadPreferences() {
  std::vector<std::string> problems;
  auto readInt = [&](const char* key, int& field, int absent) {
    switch (boundPrefs->KindOf(key)) {
      case kel::PreferenceStore::Kind::None:
        field = absent;
        break;
      case kel::PreferenceStore::Kind::Int:
        field = boundPrefs->GetInt(key);
        break;
      case kel::PreferenceStore::Kind::Text:
        problems.push_back(std::string(key) + " holds text, not a number");
        break;
    }
  };
  auto readText = [&](const char* key, const char* absent, std::string& out) {
    if (boundPrefs->KindOf(key) == kel::PreferenceStore::Kind::Int) {
      problems.push_back(std::string(key) + " holds a number, not text");
      return false;
    }
    out = boundPrefs->GetString(key, absent);
    return true;
  };

  readInt("customControls", S::customControls, 0);
  std::string buttonName;
  if (readText("customButton01", kNoPreferenceKeyButton, buttonName)) {
    if (auto code = kel::KeyCodeFromName(buttonName)) {
      S::customButton01 = *code;
    } else {
      problems.push_back("customButton01 holds \"" + buttonName + "\", which names no key");
    }
  }
  readText("customButtonAxis01", "", S::customButtonAxis01);
  readInt("AudioEnabled", S::audioEnabled, 0);
  readInt("MusicEnabled", S::musicEnabled, 0);
  readInt("StarsOn", S::starsOn, 0);
  readInt("reduceMotion", S::reduceMotion, 0);
  for (const auto& dc : kDcKeys) readInt(dc.key, *dc.field, 0);

  if (!problems.empty()) {
    kel::LogWarning("preferences: " + Join(problems) + "; those settings keep their values");
  }
}

bool WriteSaveFile() {
  if (keepBeforeWrite && boundFiles->Exists(S::kSaveFile)) {
    kel::KeptCopy kept = boundFiles->KeepDamagedCopy(S::kSaveFile);
    if (!kept.ok) {
      kel::Trace::Global().Event("save_file_write",
                                 {{"file", S::kSaveFile},
                                  {"ok", false},
                                  {"error",
                                   "not replaced: it needs mending and no copy of it "
                                   "could be kept (" +
                                       kept.error + ")"}});
      ReportFailure("save file: no copy", std::string("progress not saved: ") + S::kSaveFile +
                                              " needs mending but no copy of it could be kept (" +
                                              kept.error + ")");
      return false;
    }
  }
  keepBeforeWrite = false;
  kel::SaveFileLibrary::Batch batch;
  for (const auto& f : kFileFields) {
    if (f.floatField) {
      batch.SetFloat(f.tag, *f.floatField);
    } else {
      batch.SetInt(f.tag, *f.intField);
    }
  }
  kel::FileStatus status = boundFiles->Apply(S::kSaveFile, batch);
  if (!status) {
    ReportFailure("save file: " + status.kind,
                  "progress not saved (" + status.error +
                      "); the game goes on and the next save tries again");
  }
  return status.ok;
}

}  // namespace

void SaveManager::UseStores(kel::PreferenceStore* prefs, kel::SaveFileLibrary* files) {
  boundPrefs = prefs;
  boundFiles = files;
}

bool SaveManager::LastSaveFailed() {
  return lastSaveFailed;
}

void SaveManager::ResetStatics() {
  board.Reset();
  boundPrefs = nullptr;
  boundFiles = nullptr;
  lastSaveFailed = false;
  warnedUnbound = false;
  keepBeforeWrite = false;
  reportedFailures.clear();
}

void SaveManager::LoadData() {
  if (!BothStoresBound()) return;
  if (!boundPrefs->HasKey("FirstTime")) {
    // A cleared preference store beside a save file is not a first start: writing the defaults
    // over the file would throw the player's progress away. The options start at their defaults.
    if (boundFiles->Exists(kSaveFile)) {
      kel::LogWarning(std::string("preferences have no first-start marker but ") + kSaveFile +
                      " exists: keeping its progress, options start at their defaults");
      ReadSaveFile();
    }
    SaveData();
    return;
  }
  if (boundFiles->Exists(kSaveFile)) {
    ReadSaveFile();
  } else {
    HardSaveData();
  }
  ReadPreferences();
}

void SaveManager::SaveData() {
  if (!BothStoresBound()) {
    lastSaveFailed = true;
    return;
  }
  bool ok = WriteSaveFile();
  kel::PreferenceStore& p = *boundPrefs;
  p.SetInt("FirstTime", 1);
  p.SetInt("resolutionCustom", resolutionCustom);
  p.SetInt("customControls", customControls);
  p.SetString("customButton01", kel::KeyCodeName(customButton01));
  p.SetString("customButtonAxis01", customButtonAxis01);
  p.SetInt("AudioEnabled", audioEnabled);
  p.SetInt("MusicEnabled", musicEnabled);
  p.SetInt("StarsOn", starsOn);
  p.SetInt("reduceMotion", reduceMotion);
  for (const auto& dc : kDcKeys) p.SetInt(dc.key, *dc.field);
  kel::FileStatus flushed = p.Flush();
  if (!flushed) {
    ReportFailure("preferences: " + flushed.kind,
                  "settings not saved (" + flushed.error +
                      "); the game goes on and the next save tries again");
    ok = false;
  }
  if (ok) reportedFailures.clear();
  lastSaveFailed = !ok;
}

void SaveManager::HardSaveData() {
  if (!boundFiles) {
    BothStoresBound();
    lastSaveFailed = true;
    return;
  }
  lastSaveFailed = !WriteSaveFile();
}
