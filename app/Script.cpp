#include "app/Script.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "engine/Input.h"

namespace kel::app {

namespace {

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::string Join(const std::vector<std::string>& words, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to && i < words.size(); ++i) {
    if (!out.empty()) out += ' ';
    out += words[i];
  }
  return out;
}

std::optional<double> Number(const std::string& word) {
  double value = 0.0;
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  if (!(value == value) || value > 1e12 || value < -1e12) return std::nullopt;  // nan, huge
  return value;
}

bool IsButtonName(const std::string& name) {
  const auto& names = Input::ButtonNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool IsAxisName(const std::string& name) {
  const auto& names = Input::AxisNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Fills `command` from the words after the time; returns the problem, or empty when fine.
std::string ParseCommand(const std::vector<std::string>& w, ScriptCommand& command) {
  using Kind = ScriptCommand::Kind;
  const std::string& verb = w[1];
  size_t n = w.size();
  if (verb == "click" || verb == "press") {
    if (n < 3) return "\"" + verb + "\" needs the name of an object";
    command.kind = verb == "click" ? Kind::Click : Kind::Press;
    command.name = Join(w, 2, n);
    return "";
  }
  if (verb == "release" || verb == "quit") {
    if (n != 2) return "\"" + verb + "\" takes nothing after it";
    command.kind = verb == "release" ? Kind::Release : Kind::Quit;
    return "";
  }
  if (verb == "key") {
    if (n != 4 || (w[2] != "down" && w[2] != "up"))
      return "expected \"key down NAME\" or \"key up NAME\"";
    auto key = Input::KeyFromName(w[3]);
    if (!key || *key == KeyCode::None) return "unknown key name \"" + w[3] + "\"";
    command.kind = w[2] == "down" ? Kind::KeyDown : Kind::KeyUp;
    command.key = *key;
    return "";
  }
  if (verb == "mouse") {
    if (n >= 3 && w[2] == "up") {
      if (n != 3) return "\"mouse up\" takes nothing after it";
      command.kind = Kind::MouseUp;
      return "";
    }
    if (n != 5 || (w[2] != "down" && w[2] != "move")) {
      return "expected \"mouse down X Y\", \"mouse move X Y\" or \"mouse up\"";
    }
    auto x = Number(w[3]);
    auto y = Number(w[4]);
    if (!x || !y) return "mouse coordinates must be numbers (viewport 0 … 1)";
    if (*x < 0.0 || *x > 1.0 || *y < 0.0 || *y > 1.0) return "mouse coordinates must lie in 0 … 1";
    command.kind = w[2] == "down" ? Kind::MouseDown : Kind::MouseMove;
    command.viewport = glm::vec2(static_cast<float>(*x), static_cast<float>(*y));
    return "";
  }
  if (verb == "pad") {
    if (n < 4 || (w[2] != "down" && w[2] != "up"))
      return "expected \"pad down BUTTON\" or \"pad up BUTTON\"";
    command.name = Join(w, 3, n);
    if (!IsButtonName(command.name)) return "unknown controller button \"" + command.name + "\"";
    command.kind = w[2] == "down" ? Kind::PadDown : Kind::PadUp;
    return "";
  }
  if (verb == "axis") {
    if (n < 4) return "expected \"axis NAME VALUE\"";
    command.name = Join(w, 2, n - 1);
    auto value = Number(w[n - 1]);
    if (!IsAxisName(command.name)) return "unknown axis \"" + command.name + "\"";
    if (!value || *value < -1.0 || *value > 1.0) return "an axis value must be a number in -1 … 1";
    command.kind = Kind::Axis;
    command.value = static_cast<float>(*value);
    return "";
  }
  if (verb == "text") {
    if (n < 3) return "\"text\" needs the text to type";
    command.kind = Kind::Text;
    command.name = Join(w, 2, n);
    return "";
  }
  return "unknown command \"" + verb + "\"";
}

}  // namespace

ParsedScript ParseScript(const std::string& text) {
  ParsedScript parsed;
  std::istringstream in(text);
  int lineNumber = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNumber;
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::vector<std::string> words = Words(line);
    if (words.empty()) continue;
    auto fail = [&](const std::string& why) {
      parsed.error = ScriptError{lineNumber, "line " + std::to_string(lineNumber) + ": " + why};
      parsed.commands.clear();
      return parsed;
    };
    auto time = Number(words[0]);
    if (!time) return fail("\"" + words[0] + "\" is not a time in seconds");
    if (*time < 0.0) return fail("a time cannot be negative");
    if (words.size() < 2) return fail("a time needs a command after it");
    ScriptCommand command;
    command.time = *time;
    command.line = lineNumber;
    if (std::string problem = ParseCommand(words, command); !problem.empty()) return fail(problem);
    parsed.commands.push_back(command);
  }
  std::stable_sort(parsed.commands.begin(), parsed.commands.end(),
                   [](const ScriptCommand& a, const ScriptCommand& b) { return a.time < b.time; });
  return parsed;
}

ParsedScript LoadScript(const std::string& path) {
  std::ifstream file(path);
  if (!file) {
    ParsedScript parsed;
    parsed.error = ScriptError{0, "cannot read the script \"" + path + "\""};
    return parsed;
  }
  std::stringstream text;
  text << file.rdbuf();
  return ParseScript(text.str());
}

}  // namespace kel::app
