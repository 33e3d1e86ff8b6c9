// `kelvane --version` is what packagers and bug reports read: it must name the version the
// project declares, so the two cannot drift apart.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "app/Options.h"

namespace {

std::string ProjectVersion() {
  std::ifstream in(std::string(KELVANE_SOURCE_DIR) + "/CMakeLists.txt");
  std::stringstream text;
  text << in.rdbuf();
  std::smatch match;
  const std::string all = text.str();
  if (!std::regex_search(all, match, std::regex(R"(project\(Kelvane VERSION ([0-9.]+))")))
    return "";
  return match[1];
}

TEST(VersionTest, PrintsTheProjectsVersionAndStops) {
  const std::string version = ProjectVersion();
  ASSERT_FALSE(version.empty()) << "no project(Kelvane VERSION …) in CMakeLists.txt";
  const char* argv[] = {"kelvane", "--version", "--headless"};
  kel::app::ParsedOptions parsed = kel::app::ParseOptions(3, argv);
  ASSERT_TRUE(parsed.exitStatus.has_value());
  EXPECT_EQ(*parsed.exitStatus, 0);
  EXPECT_EQ(parsed.message, "kelvane " + version);
}

TEST(VersionTest, HelpListsIt) {
  const char* argv[] = {"kelvane", "--help"};
  kel::app::ParsedOptions parsed = kel::app::ParseOptions(2, argv);
  EXPECT_NE(parsed.message.find("--version"), std::string::npos);
}

}  // namespace
