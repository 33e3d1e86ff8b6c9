#pragma once
// Every address the game opens outside itself, and the share-your-best-score message. The
// addresses are settings of the studio's accounts, not logic: they live in one table with their
// defaults, and the program may replace any of them by its setting name before the menus run.
#include <array>
#include <optional>
#include <string>
#include <string_view>

class Links {
 public:
  enum class Link {
    DeveloperStorePage,   // the studio's developer page in the app store ("Thx_Website")
    ChatInvite,           // the studio's chat-server invite ("Website1", "DiscordFellwick")
    MicroblogProfile,     // the studio's microblog profile ("TwitterFellwick")
    GameStorePage,        // this game's store page ("RateFellwick", and the share message)
    MusicCredit,          // the music artist's page ("MusicBy")
    MicroblogIntentHost,  // where the share message is posted: host + "/intent/tweet?text=…"
  };
  static constexpr int kLinkCount = 6;
  static constexpr int kLanguageCount = 26;

  static const std::string& Get(Link link);
  // The setting's name as the table gives it ("gameStorePage", …).
  static std::string_view SettingName(Link link);
  static void Set(Link link, std::string value);
  // By setting name; false (and nothing changed) for a name that is not a setting.
  static bool Set(std::string_view settingName, std::string value);

  // What follows the best score in the share message, per language number 0 … 25. Language 0
  // also puts "My best score is " before the score.
  static std::array<std::string, kLanguageCount> shareTails;

  // The message for a language and a best score; none for a language outside 0 … 25.
  static std::optional<std::string> ShareMessage(int language, int bestScore);
  // The microblog's web intent carrying that message, URL-encoded as a query value.
  static std::optional<std::string> ShareUrl(int language, int bestScore);

  // The default addresses and tails.
  static void ResetStatics();
};
