#include "scene/arena/ArenaKit.h"

#include "effects/FreeBandPlacement.h"
#include "engine/Scene.h"
#include "engine/TriggerVolume.h"

namespace scene::arenakit {

namespace {

// A button: its face and collider, the highlight as its first child (the pause panel and the
// controller navigation light it), then its icon and label. `size` is its size on screen at its
// resting `scale`; everything under it is sized in its own units, so a press that grows the
// button grows all of it, and the size restore puts back exactly this scale.
kel::Object& Button(kel::Object& parent, const std::string& name, vec3 at, vec2 size, vec3 tint,
                    const std::string& label, art::Icon icon, bool withIcon, int drawLayer,
                    float scale = 1.0f) {
  kel::Object& b = Child(parent, name, at);
  b.tag = "Button";
  b.localScale = vec3(scale);
  const vec2 local = size / scale;
  b.Add<kel::TriggerVolume>(kel::TriggerVolume::Box(local));
  kel::Object& highlight = Child(b, "Highlight");
  Sprite(highlight, art::ButtonHighlight(size), local + vec2(2.0f * art::kHighlightMargin / scale),
         drawLayer + 1, kel::BlendMode::Additive);
  highlight.SetActive(false);
  Sprite(b, art::ButtonFace(size, tint), local, drawLayer);
  float textX = 0.0f;
  if (withIcon) {
    float iconSize = local.y * 0.62f;
    float iconX = label.empty() ? 0.0f : -0.5f * local.x + 0.55f * local.y;
    Sprite(Child(b, "Icon", {iconX, 0.0f, 0.0f}), art::IconPicture(icon), vec2(iconSize),
           drawLayer + 2);
    textX = label.empty() ? 0.0f : 0.28f * local.y;
  }
  if (!label.empty()) {
    Text(Child(b, "Label", {textX, 0.0f, 0.0f}), label, local.y * 0.42f, drawLayer + 2);
  }
  return b;
}

// The end screen's buttons rest at the size the button size restore puts back.
constexpr float kEndButtonScale = 0.3f;

// On a tall screen the piece moves into the empty sky above (+1) or below (-1) the rings, `into`
// of the way from the rings' circle to the screen's edge.
void InFreeBand(kel::Object& piece, float side, float into) {
  auto& band = piece.Add<FreeBandPlacement>();
  band.landscapeY = piece.localPosition.y;
  band.side = side;
  band.into = into;
}

}  // namespace

RoundScreen BuildRoundScreen(kel::Scene& scene) {
  RoundScreen r{};
  // In front of the arena, so a probe at a button finds the button before any ring.
  kel::Object& gui = scene.Create("GameGUI");
  gui.localPosition = {0.0f, 0.0f, -1.0f};
  r.gui = &gui;

  // The round's score: under the rings during a round, inside the swollen hole at its end.
  kel::Object& scoreVisible = Child(gui, "ScoreVisible");
  kel::Object& scoreText = Child(scoreVisible, "PlayerScoreText", {0.0f, -3.89f, 0.0f});
  r.scoreText = &Text(scoreText, "", 0.52f, layer::kHudText);
  r.scoreVisible = &scoreVisible;
  InFreeBand(scoreText, -1.0f, 0.42f);

  // The best score and the end screen's share and leaderboard buttons, shown together.
  kel::Object& highScoreVisible = Child(gui, "HighScoreVisible");
  kel::Object& bestLabel = Child(highScoreVisible, "BestLabel", {0.0f, 2.3f, 0.0f});
  Text(bestLabel, "BEST", 0.2f, layer::kHudText, vec4(0.72f, 0.78f, 1.0f, 0.85f));
  kel::Object& best = Child(highScoreVisible, "PlayerHighScoreText", {0.0f, 1.95f, 0.0f});
  r.highScoreText = &Text(best, "0", 0.42f, layer::kHudText, vec4(1.0f, 0.86f, 0.55f, 1.0f));
  InFreeBand(bestLabel, 1.0f, 0.58f);
  InFreeBand(best, 1.0f, 0.42f);
  const vec2 small(0.78f, 0.66f);
  const vec3 slate(0.42f, 0.48f, 0.9f);
  InFreeBand(Button(highScoreVisible, "LeaderBoards", {0.0f, -3.1f, 0.0f}, small, slate, "",
                    art::Icon::Leaderboard, true, layer::kHud, kEndButtonScale),
             -1.0f, 0.62f);
  InFreeBand(Button(highScoreVisible, "TweetScore", {1.0f, -3.1f, 0.0f}, small, slate, "",
                    art::Icon::Share, true, layer::kHud, kEndButtonScale),
             -1.0f, 0.62f);
  r.highScoreVisible = &highScoreVisible;

  // The score bar: the ball's x scale is the way to the next point, filling from the left.
  kel::Object& bar = Child(gui, "ScoreBarMain", {0.0f, 3.96f, 0.0f});
  Sprite(bar, art::ScoreBarTrack(), art::kScoreBarSize, layer::kHud);
  kel::Object& ball = Child(bar, "ScoreBall", {-0.5f * art::kScoreBarSize.x, 0.0f, 0.0f});
  ball.localScale = {0.0f, 1.0f, 1.0f};
  auto& fill = Sprite(ball, art::ScoreBarFill(), art::kScoreBarSize, layer::kHud + 1,
                      kel::BlendMode::Additive);
  fill.pivot = {0.0f, 0.5f};
  r.scoreBar = &bar;
  r.scoreBall = &ball;
  InFreeBand(bar, 1.0f, 0.4f);
  // Shown by the round's start, hidden again at its end.
  bar.SetActive(false);

  // The end screen's replay and back buttons.
  r.replayButton =
      &Button(gui, "GoButton", {0.0f, -2.15f, 0.0f}, {2.7f, 0.68f}, vec3(0.36f, 0.5f, 1.0f),
              "PLAY AGAIN", art::Icon::Replay, true, layer::kHud, kEndButtonScale);
  r.backButton = &Button(gui, "BackFromGame", {-1.0f, -3.1f, 0.0f}, small, slate, "",
                         art::Icon::Back, true, layer::kHud, kEndButtonScale);
  InFreeBand(*r.replayButton, -1.0f, 0.3f);
  InFreeBand(*r.backButton, -1.0f, 0.62f);

  // The pause panel, over a dimmed arena. Its items carry their highlight as first child.
  kel::Object& pause = Child(gui, "PauseMenu");
  Sprite(Child(pause, "Dim"), nullptr, vec2(60.0f), layer::kPause, kel::BlendMode::Alpha,
         vec4(0.0f, 0.0f, 0.02f, 0.55f));
  const vec2 panel(4.6f, 3.3f);
  Sprite(Child(pause, "Panel"), art::Panel(panel), panel, layer::kPause + 1);
  Text(Child(pause, "Title", {0.0f, 1.02f, 0.0f}), "PAUSED", 0.44f, layer::kPause + 3,
       vec4(0.85f, 0.9f, 1.0f, 1.0f));
  r.resume =
      &Button(pause, "Pause-ResumeRound", {0.0f, 0.12f, 0.0f}, {3.2f, 0.68f},
              vec3(0.36f, 0.5f, 1.0f), "RESUME", art::Icon::Replay, false, layer::kPause + 2);
  r.end = &Button(pause, "Pause-EndRound", {0.0f, -0.86f, 0.0f}, {3.2f, 0.68f},
                  vec3(0.85f, 0.3f, 0.45f), "END ROUND", art::Icon::Back, false, layer::kPause + 2);
  pause.SetActive(false);
  r.pauseMenu = &pause;
  return r;
}

}  // namespace scene::arenakit
