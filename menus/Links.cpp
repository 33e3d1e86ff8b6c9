#include "menus/Links.h"

#include "engine/Blackboard.h"
#include "engine/OsServices.h"

#include <vector>

namespace {

struct LinkSetting {
  Links::Link link;
  std::string_view name;
  std::string_view defaultValue;
};

// The studio has not published these addresses yet: the defaults sit under the reserved
// ".example" domain, so a build that was never given the real ones opens nothing that exists.
constexpr std::array<LinkSetting, Links::kLinkCount> kLinkTable{{
    {Links::Link::DeveloperStorePage, "developerStorePage",
     "https://store.example/developer/fellwick"},
    {Links::Link::ChatInvite, "chatInvite", "https://chat.example/invite/fellwick"},
    {Links::Link::MicroblogProfile, "microblogProfile", "https://microblog.example/fellwick"},
    {Links::Link::GameStorePage, "gameStorePage", "https://store.example/apps/kelvane"},
    {Links::Link::MusicCredit, "musicCredit", "https://samples.example/people/kelvane-music"},
    {Links::Link::MicroblogIntentHost, "microblogIntentHost", "https://microblog.example"},
}};

constexpr std::array<std::string_view, Links::kLanguageCount> kDefaultTails{{
    " in Kelvane; the addictive arcade game by @fellwick",
    " Est mon meilleur score dans Kelvane by @fellwick",
    " è il mio punteggio più alto in Kelvane by @fellwick",
    " Ist meine hohe Punktzahl in Kelvane by @fellwick",
    " Es mi puntaje alto en Kelvane by @fellwick",
    " هو بلدي درجة عالية في Kelvane by @fellwick",
    " е моята висока оценка в Kelvane by @fellwick",
    " je moje nejlepší skóre v Kelvane, návykové arkádové hře od @fellwick na",
    " er min high score i Kelvane by @fellwick",
    " is mijn hoge score in Kelvane by @fellwick",
    " on minun ennätys Kelvane by @fellwick",
    " είναι υψηλή βαθμολογία μου στο Kelvane by @fellwick",
    " az én magas pontszámot Kelvane by @fellwick",
    " 私の最高得点は Kelvane by @fellwick",
    " 내 최고 점수는 Kelvane by @fellwick",
    " er min rekord i Kelvane by @fellwick",
    " To mój wysoki wynik Kelvane by @fellwick",
    " É a minha alta pontuação em Kelvane by @fellwick",
    " este scorul meu de mare în Kelvane by @fellwick",
    " Мой высокий балл в Kelvane by @fellwick",
    " 是我的高分 Kelvane by @fellwick",
    " är min rekord i Kelvane by @fellwick",
    " คะแนนสูงของฉันค่ะ Kelvane by @fellwick",
    " 是我的高分 Kelvane by @fellwick",
    " Benim en yüksek skorum Kelvane by @fellwick",
    " мій високий бал в Kelvane by @fellwick",
}};

int IndexOf(Links::Link link) {
  return static_cast<int>(link);
}

std::array<std::string, Links::kLinkCount> DefaultValues() {
  std::array<std::string, Links::kLinkCount> out;
  for (const LinkSetting& setting : kLinkTable) {
    out[IndexOf(setting.link)] = std::string(setting.defaultValue);
  }
  return out;
}

std::array<std::string, Links::kLanguageCount> DefaultTails() {
  std::array<std::string, Links::kLanguageCount> out;
  for (int i = 0; i < Links::kLanguageCount; ++i) out[i] = std::string(kDefaultTails[i]);
  return out;
}

std::array<std::string, Links::kLinkCount> values = DefaultValues();

// The addresses under their setting names, as the link table gives them.
std::vector<kel::BlackboardField> LinkFields() {
  std::vector<kel::BlackboardField> fields;
  for (const LinkSetting& setting : kLinkTable) {
    fields.emplace_back(setting.name.data(), values[IndexOf(setting.link)]);
  }
  return fields;
}

}  // namespace

std::array<std::string, Links::kLanguageCount> Links::shareTails = DefaultTails();

namespace {
// Made after the addresses and tails above, in the same file, so it takes their defaults.
const kel::Blackboard board{"Links", LinkFields(), Links::ResetStatics};
}  // namespace

void Links::ResetStatics() {
  board.Reset();
  // The tails are not in the dump, but a reset puts them back too.
  shareTails = DefaultTails();
}

const std::string& Links::Get(Link link) {
  return values[IndexOf(link)];
}

std::string_view Links::SettingName(Link link) {
  return kLinkTable[IndexOf(link)].name;
}

void Links::Set(Link link, std::string value) {
  values[IndexOf(link)] = std::move(value);
}

bool Links::Set(std::string_view settingName, std::string value) {
  for (const LinkSetting& setting : kLinkTable) {
    if (setting.name == settingName) {
      Set(setting.link, std::move(value));
      return true;
    }
  }
  return false;
}

std::optional<std::string> Links::ShareMessage(int language, int bestScore) {
  if (language < 0 || language >= kLanguageCount) return std::nullopt;
  std::string message = language == 0 ? "My best score is " : "";
  message += std::to_string(bestScore);
  message += shareTails[language];
  message += ' ';
  message += Get(Link::GameStorePage);
  return message;
}

std::optional<std::string> Links::ShareUrl(int language, int bestScore) {
  std::optional<std::string> message = ShareMessage(language, bestScore);
  if (!message) return std::nullopt;
  return Get(Link::MicroblogIntentHost) +
         "/intent/tweet?text=" + kel::OsServices::UrlEncode(*message);
}
