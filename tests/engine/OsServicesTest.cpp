#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/OsServices.h"
#include "engine/Trace.h"

namespace kel {
namespace {

TEST(UrlEncode, KeepsUnreservedBytesTurnsSpacesToPlusAndEscapesTheRest) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"abcXYZ0189", "abcXYZ0189"},
      {"-._~", "-._~"},
      {"My best score is 12", "My+best+score+is+12"},
      {"!*'();:@&=+$,/?#[]", "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%23%5B%5D"},
      {"%\n\t\"<>\\^`{|}", "%25%0A%09%22%3C%3E%5C%5E%60%7B%7C%7D"},
      {"Привет мир", "%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82+%D0%BC%D0%B8%D1%80"},
      {"مرحبا", "%D9%85%D8%B1%D8%AD%D8%A8%D8%A7"},
      {"日本語", "%E6%97%A5%E6%9C%AC%E8%AA%9E"},
      {"😀", "%F0%9F%98%80"},
      {std::string("a\0b", 3), "a%00b"},
  };
  for (const auto& [text, encoded] : cases) {
    EXPECT_EQ(OsServices::UrlEncode(text), encoded) << text;
  }
}

TEST(HeadlessOsServices, RecordsAndTracesInsteadOfActing) {
  Trace trace;
  trace.KeepInMemory(true);
  HeadlessOsServices os;
  os.SetTrace(&trace);
  os.OpenURL("https://example.invalid/intent/tweet?text=My+best");
  os.Vibrate(400);
  os.Vibrate(400);

  EXPECT_EQ(os.openedUrls(),
            std::vector<std::string>{"https://example.invalid/intent/tweet?text=My+best"});
  EXPECT_EQ(os.vibrations(), (std::vector<int>{400, 400}));
  auto links = trace.EventsOf("link");
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0]["url"], "https://example.invalid/intent/tweet?text=My+best");
  auto vibrations = trace.EventsOf("vibrate");
  ASSERT_EQ(vibrations.size(), 2u);
  EXPECT_EQ(vibrations[0]["milliseconds"], 400);

  EXPECT_FALSE(os.IsTelevision());
  os.SetTelevision(true);
  EXPECT_TRUE(os.IsTelevision());
}

TEST(SdlOsServices, RefusesLinksThatAreNotWebOrMail) {
  std::vector<std::string> lines;
  LogSink previous = SetLogSink([&lines](LogLevel, std::string_view m) { lines.emplace_back(m); });
  SdlOsServices os;
  // Only refused links here: a test must never open the browser.
  for (const char* url : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)", ""}) {
    os.OpenURL(url);
  }
  // No controller to rumble: nothing happens, and nothing breaks.
  os.Vibrate(300);
  SetLogSink(std::move(previous));
  EXPECT_EQ(lines.size(), 4u);
  EXPECT_EQ(os.openedUrls().size(), 4u);
  EXPECT_EQ(os.vibrations(), std::vector<int>{300});
  EXPECT_FALSE(os.IsTelevision());
}

}  // namespace
}  // namespace kel
