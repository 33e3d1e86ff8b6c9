/*
 * Builds the scene a round runs in and gives tests short ways to reach into it. The constructor
 * runs Build, which creates the parts before the controller that refers to them and keeps pointers
 * to the main ones in the fixture's fields. The planet exists only as a template at that point, so
 * the planet helpers look up the live copy by tag on each call. Before a round has made that copy,
 * or once it is destroyed, they give null or zero, and PlaceAt does nothing.
 */
#include "tests/round/RoundFixture.h"

#include <cmath>

#include "engine/AudioSource.h"
#include "engine/ParticleEffect.h"
#include "engine/TextRenderer.h"
#include "engine/TriggerVolume.h"
#include "progress/SaveManager.h"

namespace round_test {

namespace {

kel::ParticleEffect& AddEffect(kel::Object& object) {
  auto& effect = object.Add<kel::ParticleEffect>();
  effect.playOnAwake = false;
  return effect;
}

// Clips named after the operation that plays them, so a test reads "which operations sounded"
// from the sources' play events.
const scene::SoundBank& OperationSounds() {
  // Built on the first call and then shared by later fixtures. The three explosion clips carry the
  // same name, so a count of "PlayEnemyExplode" comes out the same whichever of them was played.
  static const scene::SoundBank bank = support::SoundsNamed({
      {"menuClickClip", "PlayMenuClick"},
      {"fail", "PlayFail"},
      {"bing", "PlayBing"},
      {"bong", "PlayBong"},
      {"shrinkPop", "PlayShrinkPop"},
      {"expand", "PlayExpand"},
      {"contract", "PlayContract"},
      {"enemyExplode01", "PlayEnemyExplode"},
      {"enemyExplode02", "PlayEnemyExplode"},
      {"enemyExplode03", "PlayEnemyExplode"},
      {"whoosh", "PlayWhoosh"},
      {"suckedIn", "PlaySuckedIn"},
      {"reverse", "PlayReverse"},
      {"buyYes", "BuyYes"},
      {"buyNo", "BuyNo"},
      {"closeCall", "PlayCloseCall"},
      {"pointSound", "Point"},
  });
  return bank;
}

}  // namespace

// The base is constructed first, because Build needs its scene.
RoundFixture::RoundFixture(float frameTime_, kel::GamesService* games)
    : support::ArenaFixture(frameTime_, games) {
  Build();
}

void RoundFixture::Build() {
  kel::Scene& s = scene;
  support::AddFrameFactor(s);
  support::AddAudioManager(s, OperationSounds());

  // The screen-edge markers. They come before the camera holder so that they are measured before
  // the round-start shake first moves the camera in the frame after RoundReset.
  kel::Object& boundsHolder = s.Create("ScreenBounds");
  auto& bounds = boundsHolder.Add<ScreenBoundsDefine>();
  // Each marker's centre lies 20 units from the middle, so opposite markers are 40 units apart.
  // Positions are local to the holder, which stays at its default place.
  auto marker = [&](const char* name, glm::vec3 at, glm::vec2 size) {
    kel::Object& m = s.Create(name, &boundsHolder);
    m.tag = "ScreenBounds";
    m.localPosition = at;
    m.Add<kel::TriggerVolume>(kel::TriggerVolume::Box(size));
    return &m;
  };
  screenLeft = marker("ScreenLeft", {-20.0f, 0.0f, 0.0f}, {0.1f, 40.0f});
  screenRight = marker("ScreenRight", {20.0f, 0.0f, 0.0f}, {0.1f, 40.0f});
  screenTop = marker("ScreenTop", {0.0f, 20.0f, 0.0f}, {40.0f, 0.1f});
  screenBottom = marker("ScreenBottom", {0.0f, -20.0f, 0.0f}, {40.0f, 0.1f});
  bounds.screenLeft = screenLeft;
  bounds.screenRight = screenRight;
  bounds.screenTop = screenTop;
  bounds.screenBottom = screenBottom;
  bounds.emptyObject = &s.Create("ScreenBoundsScratch", &boundsHolder);

  // The camera holder and the camera.
  camShaker = &support::AddCamShaker(s).object();
  kel::Object& cameraObject = s.Create("MainCamera", camShaker);
  // The offset is local to the shaker, so moving the holder carries the camera along and leaves
  // this resting position alone.
  cameraObject.localPosition = {0.0f, 0.0f, -10.0f};
  camera = &cameraObject.Add<kel::Camera>();
  s.SetMainCamera(camera);

  // The black hole and its effects.
  blackHole = &support::AddBlackHole(s);
  auto& inner = AddEffect(s.Create("BlackHoleInnerParticle", blackHole));
  auto& death1 = AddEffect(s.Create("DeathParticle01", blackHole));
  auto& death2 = AddEffect(s.Create("DeathParticle02", blackHole));

  // The scoring rings and their highlights.
  for (int i = 0; i < 4; ++i) {
    // Zone numbers start at 1 while the index starts at 0: i = 0 makes "BlackHoleZone1" with
    // radius 1.0, i = 3 makes "BlackHoleZone4" with 3.6. The circles are full discs that overlap,
    // so a body 1.5 from the centre is inside zones 2, 3 and 4 at once, and the innermost one
    // touched tells its ring.
    std::string tag = "BlackHoleZone" + std::to_string(i + 1);
    zones[i] = &s.Create(tag);
    zones[i]->tag = tag;
    zones[i]->Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(kRingRadius[i]));
  }
  support::AddRingHighlights(s);

  spawnLocation = &s.Create("SpawnLocation");
  kel::Object& musicObject = s.Create("GameMusicPlayer");
  music = &musicObject.Add<kel::AudioSource>();

  // The round screen.
  kel::Object& gui = s.Create("GameGUI");
  kel::Object& scoreVisible = s.Create("ScoreVisible", &gui);
  auto& scoreText = s.Create("PlayerScoreText", &scoreVisible).Add<kel::TextRenderer>();
  kel::Object& highScoreVisible = s.Create("HighScoreVisible", &gui);
  auto& highScoreText = s.Create("PlayerHighScoreText", &highScoreVisible).Add<kel::TextRenderer>();
  kel::Object& scoreBar = s.Create("ScoreBarMain", &gui);
  scoreBall = &s.Create("ScoreBall", &scoreBar);
  backButton = &s.Create("BackFromGame", &gui);
  backButton->tag = "Button";
  replayButton = &s.Create("GoButton", &gui);
  replayButton->tag = "Button";
  pauseMenu = &s.Create("PauseMenu", &gui);
  pauseMenu->SetActive(false);
  kel::Object& resume = s.Create("Pause-ResumeRound", pauseMenu);
  resume.tag = "Button";
  s.Create("Highlight", &resume);
  kel::Object& end = s.Create("Pause-EndRound", pauseMenu);
  end.tag = "Button";
  s.Create("Highlight", &end);

  // The planet.
  support::PlanetFrame frame = support::AddPlanetFrame(s, "PlayerMain", glm::vec3(0.0f),
                                                       kBodyRadius / support::kPlanetBodyScale);
  playerTemplate = frame.root;
  kel::Object& spinner = *frame.spinner;
  kel::Object& body = *frame.body;
  kel::Object& extra = s.Create("Planet16Collider", &body);
  // Inactive from the start, so the body's own circle alone sets the planet's reach. The radius is
  // in the body's units: 5 at scale 0.03 is 0.15 in the world, against 0.09 for the body.
  extra.SetActive(false);
  extra.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(5.0f));
  kel::Object& touch = s.Create("TouchParticle", playerTemplate);
  touch.SetActive(false);
  auto& planet = playerTemplate->Add<PlayerScript>();
  planet.playerActual = &body;
  planet.playerSpinner = &spinner;
  planet.touchParticle = &touch;
  planet.touchSound = &Template("TouchSound");
  planet.suckedIntoBlackholeParticle = &Template("SuckedIntoBlackholeParticle");
  auto& contacts = body.Add<PlayerActualScript>();
  contacts.playerExplode = &Template("PlayerExplode");
  contacts.closeCall1Particle = &Template("CloseCall1Pop");
  contacts.closeCall2Particle = &Template("CloseCall2Pop");
  contacts.closeCall3Particle = &Template("CloseCall3Pop");
  contacts.planet16ExtraCollider = &extra;

  // The round controller.
  gameplay = &s.Create("Gameplay").Add<Gameplay>();
  Gameplay& g = *gameplay;
  g.mainCamera = &cameraObject;
  g.replayButton = replayButton;
  g.backButton = backButton;
  g.highScoreVisible = &highScoreVisible;
  g.scoreVisible = &scoreVisible;
  g.playerScoreText = &scoreText;
  g.playerHighScoreText = &highScoreText;
  g.GameMusicPlayer = &musicObject;
  g.player = playerTemplate;
  g.blackHole = blackHole;
  g.blackHoleInnerParticle = &inner;
  g.deathParticle01 = &death1;
  g.deathParticle02 = &death2;
  g.blackholeExpand = &Template("BlackholeExpand");
  g.enemiesToSpawn = support::PlainEnemies(s);
  g.spawnLocation = spawnLocation;
  // A plain object with no power-up behaviour, so copies the controller spawns neither drift nor
  // pay out. Tests of the power-up itself bring their own template.
  g.powerToSpawn = &Template("Power01");
  g.playerScoreBall = scoreBall;
  g.playerScoreBarMain = &scoreBar;
  g.explodeParticle = &Template("ExplodeParticle");
  g.pauseMenu = pauseMenu;
  g.pauseMenuPlay = &resume;
  g.pauseMenuExit = &end;
  g.pauseParticle = &Template("PauseParticle");
}

// The planet is looked up afresh at every check, since there is none until the round code copies
// the template. The wait ends after 5 seconds even if the planet is not yet steered, and the
// result is not reported.
void RoundFixture::StartRoundAndWaitForPlay() {
  StartRound();
  RunUntil([this] { return PlanetScript() && PlanetScript()->readyToPlay; }, 5.0);
}

PlayerScript* RoundFixture::PlanetScript() const {
  kel::Object* planet = Planet();
  return planet ? planet->Get<PlayerScript>() : nullptr;
}

PlayerActualScript* RoundFixture::BodyScript() const {
  kel::Object* body = Body();
  return body ? body->Get<PlayerActualScript>() : nullptr;
}

// The body hangs from the spinner, so its local y is the distance from the centre however far the
// spinner has turned. Zero also stands for no body.
float RoundFixture::Radius() const {
  kel::Object* body = Body();
  return body ? body->localPosition.y : 0.0f;
}

// Taken from the world position, so it includes the spin: a body straight above the centre reads
// 90. The range is -180 to 180, so a step from 179 to -179 is a move of 2 degrees, not 358.
float RoundFixture::Angle() const {
  kel::Object* body = Body();
  if (!body) return 0.0f;
  glm::vec3 p = body->position();
  return glm::degrees(std::atan2(p.y, p.x));
}

// Changes only the distance, so the planet stays on its current spoke. PlaceAt(2.0) puts it
// between the 1.7 and 2.5 circles, in the third ring.
void RoundFixture::PlaceAt(float radius) {
  if (kel::Object* body = Body()) body->localPosition.y = radius;
}

// The tag doubles as the object's name. With no parent and no scale set, position and radius are
// in world units.
kel::Object& RoundFixture::AddTrigger(const std::string& tag, glm::vec3 position, float radius) {
  kel::Object& o = scene.Create(tag);
  o.tag = tag;
  o.localPosition = position;
  o.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(radius));
  return o;
}

}  // namespace round_test
