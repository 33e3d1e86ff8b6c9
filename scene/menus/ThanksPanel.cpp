/*
 * Builds the closing thanks screen as one inactive panel, laid out from top to bottom: heading,
 * logo with mascot, credit, the main link, a row of round links, two smaller links and the quit
 * button. The panel, the main link and the quit button are kept in Menus; the other buttons are
 * reachable through their object names in the tree.
 */
#include "scene/menus/MenuKit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "effects/CharacterBlink.h"
#include "engine/Scene.h"
#include "scene/Labels.h"
#include "scene/art/ArenaArt.h"
#include "scene/art/MenuArt.h"

namespace scene::menukit {

void BuildThanks(kel::Scene& scene, Menus& m) {
  kel::Object& panel = PanelRoot(scene, "Thanks", 0.0f, false);
  m.thanks = &panel;
  Heading(panel, "thanks.title", 3.3f);

  kel::Object& logo = Child(panel, "Logo", vec3(0.0f, 2.22f, 0.0f));
  // Halves the logo from the size the splash shows it at.
  logo.localScale = vec3(0.5f);
  Sprite(logo, menuart::Logo(), menuart::kLogoSize, layer::kText);
  // The studio's little alien beside the logo, blinking now and then.
  kel::Object& mascot = Child(panel, "Mascot", vec3(-2.05f, 2.22f, 0.0f));
  Sprite(mascot, menuart::Mascot(true), vec2(0.78f), layer::kText);
  // The first blink picture is the one the sprite already shows, so the mascot starts on the
  // list's first entry.
  mascot.Add<CharacterBlink>().characterBlinkTextures = {menuart::Mascot(true),
                                                         menuart::Mascot(false)};
  Label(Child(panel, "Credit", vec3(0.0f, 1.5f, 0.0f)), "thanks.credit", 0.24f, layer::kText, kSoft,
        false)
      .fitBox = vec2(5.6f, 0.0f);

  m.thanksMenuWebsite = Button(panel, "Thx_Website", vec3(0.0f, 0.62f, 0.0f), vec2(3.2f, 0.8f),
                               kBlue, "thanks.more_games", Glyph::Star, 0.65f)
                            .object;

  // The studio's links: chat, microblog, rating; round buttons with their words beneath.
  kel::Object& social = Child(panel, "Thx_Twitter", vec3(0.0f, -0.55f, 0.0f));
  // One round button: its object name, picture, label key, offset within the row and face colour.
  struct Link {
    const char* name;
    Glyph glyph;
    const char* key;
    float x;
    vec3 tint;
  };
  const Link links[] = {
      {"DiscordFellwick", Glyph::Chat, "thanks.chat", -1.35f, vec3(0.5f, 0.45f, 1.0f)},
      {"TwitterFellwick", Glyph::Megaphone, "thanks.follow", 0.0f, vec3(0.3f, 0.7f, 1.0f)},
      {"RateFellwick", Glyph::Heart, "thanks.rate", 1.35f, vec3(1.0f, 0.4f, 0.6f)}};
  // With centres 1.35 apart, the 0.86 wide buttons stand 0.49 clear of each other, while caption
  // boxes 1.3 wide leave only 0.05. A longer caption box would need wider spacing.
  for (const Link& link : links) {
    ButtonParts b = ButtonBase(social, link.name, vec3(link.x, 0.0f, 0.0f), vec2(0.86f), vec3(0.3f),
                               menuart::RoundFace(0.86f, link.tint));
    GlyphSprite(*b.object, link.glyph, vec3(0.0f), b.Local(0.46f), layer::kFace + 2);
    // The caption hangs under the button's object, so its measures go through b.Local. Its origin
    // is 0.64 below the centre, which is 0.21 beneath the 0.43 radius rim.
    Label(Child(*b.object, "Caption", vec3(0.0f, b.Local(-0.64f), 0.0f)), link.key, b.Local(0.24f),
          layer::kText, kSoft)
        .fitBox = b.Local(vec2(1.3f, 0.3f));
  }

  kel::Object& more = Child(panel, "Thx_OtherProjects", vec3(0.0f, -1.75f, 0.0f));
  Button(more, "Website1", vec3(-1.25f, 0.0f, 0.0f), vec2(2.35f, 0.6f), kSlate, "thanks.community",
         std::nullopt);
  Button(more, "MusicBy", vec3(1.25f, 0.0f, 0.0f), vec2(2.35f, 0.6f), kSlate, "thanks.music",
         Glyph::Note);

  m.thanksMenuQuit = Button(panel, "CloseThanks", vec3(0.0f, -2.8f, 0.0f), vec2(2.4f, 0.7f), kRose,
                            "thanks.quit", Glyph::Power)
                         .object;
}

}  // namespace scene::menukit
