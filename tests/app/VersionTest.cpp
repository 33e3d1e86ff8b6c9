// `kelvane --version` is what packagers and bug reports read: it must name the version the
// project declares, so the two cannot drift apart.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/Options.h"

namespace {

std::string ProjectVersion() {
  std::ifstream in(std::string(KELVANE_SOURCE_DIR) + "/CMakeLists.txt");
  std::stringstream text;
  text << in.rdbuf();
  // Read by hand: GCC 12's sanitizer build warns inside <regex> (a false maybe-uninitialized).
  const std::string all = text.str();
  const std::string lead = "project(Kelvane VERSION ";
  const size_t at = all.find(lead);
  if (at == std::string::npos) return "";
  const size_t from = at + lead.size();
  const size_t to = all.find_first_not_of("0123456789.", from);
  return all.substr(from, to == std::string::npos ? std::string::npos : to - from);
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
