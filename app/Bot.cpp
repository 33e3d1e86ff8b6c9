/*
 * Turns the scene into pointer events for the frame about to run: steering while an object tagged
 * PlayerActual exists, otherwise menu clicks unless those are switched off. To steer, Look records
 * a View, Delayed picks one that is old enough, Choose scores the radii against it, and Hold turns
 * the result into a finger going down or up. Tracks, past views, the finger's state and a click
 * awaiting release carry over between calls. A caller that stops asking for events has to deliver
 * LetGo's, or a held finger stays down.
 */
#include "app/Bot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <string>

#include "engine/Camera.h"
#include "engine/Scene.h"
#include "engine/Trace.h"
#include "engine/TriggerVolume.h"

namespace kel::app {

namespace {

// How the planet answers the steer input: it climbs or sinks this fast, never starts a climb
// above the top radius, and circles at (spin − r) × 60 degrees a second.
constexpr float kClimb = 1.05f;
constexpr float kTopRadius = 3.3f;
constexpr float kSpin = 3.75f;
constexpr float kDegrees = 3.14159265f / 180.0f;
constexpr float kPlanetSize = 0.09f;
// What it plans with: the radii it considers, how far ahead and how finely it looks.
constexpr std::array<float, 12> kTargets{0.5f,  0.62f, 0.75f, 0.88f, 1.02f, 1.3f,
                                         1.55f, 1.95f, 2.3f,  2.75f, 3.05f, 3.3f};
constexpr float kHorizon = 2.4f;
constexpr float kStep = 1.0f / 30.0f;
// Far above anything a path can earn: 2.4 s in the innermost ring pays 2.4 and a power-up 2.5,
// while one enemy hit costs 60 to 120.
constexpr float kCrash = 60.0f;
constexpr float kPowerWorth = 2.5f;
// The corner the finger holds: no button lives there on any screen.
constexpr glm::vec2 kSteerViewport{0.04f, 0.96f};
constexpr double kClickPause = 0.6;
const char* const kEnemyTags[] = {"Enemy01", "Enemy02", "Enemy03", "Enemy04", "Enemy05", "Enemy06"};

// Takes the larger of the two scale axes, so a stretched object is judged by its widest side.
// Without a circular trigger volume the radius is 0.
float Radius(const Object& o) {
  const auto* volume = o.Get<TriggerVolume>();
  const glm::vec3 scale = o.lossyScale();
  const float size = std::max(std::abs(scale.x), std::abs(scale.y));
  return volume && volume->shape == TriggerVolume::Shape::Circle ? volume->radius * size : 0.0f;
}

// The rings pay one point a second innermost, a quarter of one outermost.
float PointsPerSecond(float r) {
  static constexpr float kRings[4] = {1.0f, 1.7f, 2.5f, 3.6f};
  // The planet's size widens each ring, so touching a ring is enough. At r = 1.5 the first limit,
  // 1.09, fails and the second, 1.79, holds, which pays 1/2; from 3.69 outward nothing is paid.
  for (int k = 0; k < 4; ++k)
    if (r < kRings[k] + kPlanetSize) return 1.0f / static_cast<float>(k + 1);
  return 0.0f;
}

glm::vec2 Polar(float rho, float phi) {
  return {rho * std::cos(phi), rho * std::sin(phi)};
}

// Returns -1 when the status file cannot be read or has no such line, so the trace event is still
// written.
long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

InputEvent Pointer(InputEvent::Kind kind, glm::vec2 at) {
  InputEvent e;
  e.kind = kind;
  e.button = 0;
  e.finger = 0;
  e.position = at;
  return e;
}

}  // namespace

BotSkill BotSkill::At(double skill) {
  const double s = std::clamp(skill, 0.0, 1.0), lack = 1.0 - s;
  // A skill of 0.85 leaves a lack of 0.15: reaction 0.094 s, blur 0.065, doubt 0.275, margin 0.142
  // and interval 0.065 s. The margin alone grows with skill.
  BotSkill b;
  b.reaction = 0.04 + 0.36 * lack;
  b.blur = 0.02 + 0.3 * lack;
  b.doubt = 0.05 + 1.5 * lack;
  b.margin = 0.04 + 0.12 * s;
  b.interval = 0.05 + 0.1 * lack;
  return b;
}

Bot::Bot(double skill, uint64_t seed) : skill_(BotSkill::At(skill)), random_(seed) {}

// Every call takes two draws from the bot's generator, so adding or skipping a call changes all
// its later choices for the same seed.
double Bot::Gauss() {
  // Box–Muller from two uniforms; the first kept away from 0.
  const double u = std::max(1e-9, static_cast<double>(random_.Value()));
  const double v = random_.Value();
  return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307 * v);
}

std::vector<InputEvent> Bot::Events(Scene& scene) {
  std::vector<InputEvent> out;
  // The scene's clock still shows the last frame, so its delta is added to get the time of the
  // coming one.
  const double now = scene.time().realtimeSinceStartup() + scene.time().unscaledDeltaTime();
  // The button goes up one call after it went down, so press and release fall in different frames.
  // This comes before the planet check because the click may have started a round.
  if (releaseClick_) {
    out.push_back(Pointer(InputEvent::Kind::MouseUp, clickAt_));
    releaseClick_ = false;
  }
  Object* planet = scene.FindWithTag("PlayerActual");
  NoteRound(scene, planet != nullptr);
  if (planet) {
    Steer(scene, now, out);
  } else {
    Hold(false, scene, out);
    // Views from a finished round would otherwise serve as delayed sight at the start of the next.
    seen_.clear();
    if (!steerOnly_) Menus(scene, now, out);
  }
  return out;
}

// There is no scene here to give a screen size, so the finger is lifted at the origin instead of
// the corner it was held in.
std::vector<InputEvent> Bot::LetGo() {
  std::vector<InputEvent> out;
  if (holding_) {
    InputEvent up = Pointer(InputEvent::Kind::TouchUp, glm::vec2(0.0f));
    out.push_back(up);
    holding_ = false;
  }
  return out;
}

void Bot::NoteRound(Scene& scene, bool planetShown) {
  // A planet that is gone ends the bot's round: note how much memory the run holds, so a long run
  // shows whether it grows.
  if (inRound_ && !planetShown) {
    scene.trace().Event("bot_round", {{"rssKb", ResidentKilobytes()}});
  }
  inRound_ = planetShown;
}

void Bot::Hold(bool hold, Scene& scene, std::vector<InputEvent>& out) {
  // Events are sent only on a change, so Steer can call this every frame without repeating a
  // touch.
  if (hold == holding_) return;
  const glm::vec2 at = kSteerViewport * glm::vec2(scene.screenSize());
  out.push_back(Pointer(hold ? InputEvent::Kind::TouchDown : InputEvent::Kind::TouchUp, at));
  holding_ = hold;
}

bool Bot::ClickIfShown(Scene& scene, const char* name, std::vector<InputEvent>& out) {
  Object* button = nullptr;
  scene.ForEachObject([&](Object& o) {
    if (!button && o.name == name && o.tag == "Button" && o.activeInHierarchy()) button = &o;
  });
  Camera* camera = scene.mainCamera();
  // Nothing is queued on failure, so Menus can go on to its second name, and it leaves nextClick_
  // alone so the search repeats next frame.
  if (!button || !camera) return false;
  const glm::vec3 p = camera->WorldToScreenPoint(button->position());
  clickAt_ = glm::vec2(p.x, p.y);
  out.push_back(Pointer(InputEvent::Kind::MouseMove, clickAt_));
  out.push_back(Pointer(InputEvent::Kind::MouseDown, clickAt_));
  releaseClick_ = true;
  return true;
}

void Bot::Menus(Scene& scene, double now, std::vector<InputEvent>& out) {
  if (now < nextClick_) return;
  // The tutorial's go and the end screen's PLAY AGAIN share a name; either starts a round.
  if (ClickIfShown(scene, "GoButton", out) || ClickIfShown(scene, "MainPlayButton", out))
    nextClick_ = now + kClickPause;
}

void Bot::SeeThing(const Object& o, float radius, double now, std::vector<Thing>& out) {
  const glm::vec2 p(o.position());
  Thing thing;
  thing.position = p;
  thing.radius = radius;
  auto track =
      std::find_if(tracks_.begin(), tracks_.end(), [&](const Track& t) { return t.object == &o; });
  if (track == tracks_.end()) {
    // First sight: it is surely heading for the centre, as everything does.
    thing.radialSpeed = -0.96f;
    tracks_.push_back(Track{ObjectRef(&o), p, now, thing});
  } else if (now - track->time > 1e-6) {
    const float dt = static_cast<float>(now - track->time);
    // The remainder takes the short way round where the angle wraps: from 3.1 to -3.1 is a turn of
    // about 0.08, not -6.2.
    const float dPhi = std::remainder(
        std::atan2(p.y, p.x) - std::atan2(track->position.y, track->position.x), 6.2831853f);
    thing.radialSpeed = (glm::length(p) - glm::length(track->position)) / dt;
    // Close to the centre a tiny shift swings the angle widely, so no turn is assumed there.
    thing.angularSpeed = glm::length(p) > 0.05f ? dPhi / dt : 0.0f;
    track->position = p;
    track->time = now;
    track->seen = thing;
  } else {
    thing = track->seen;
  }
  const float blur = static_cast<float>(skill_.blur);
  thing.position += glm::vec2(static_cast<float>(Gauss()), static_cast<float>(Gauss())) * blur;
  out.push_back(thing);
}

void Bot::See(Scene& scene, const char* tag, double now, std::vector<Thing>& out) {
  for (Object* o : scene.FindAllWithTag(tag)) SeeThing(*o, Radius(*o), now, out);
}

Bot::View Bot::Look(Scene& scene, double now) {
  View view;
  view.time = now;
  // Tracks of objects that are gone are dropped before new ones are added, which keeps the list
  // from growing through a round.
  std::erase_if(tracks_, [](const Track& t) { return !t.object; });
  if (Object* planet = scene.FindWithTag("PlayerActual")) {
    view.planet = true;
    view.planetPosition = glm::vec2(planet->position());
  }
  if (Object* hole = scene.FindWithTag("BlackHole")) {
    view.holeRadius = Radius(*hole);
    // Growth needs an earlier view to compare with; the first view of a round keeps 0.
    if (!seen_.empty() && now > seen_.back().time)
      view.holeGrowth = static_cast<float>((view.holeRadius - seen_.back().holeRadius) /
                                           (now - seen_.back().time));
  }
  for (const char* tag : kEnemyTags) See(scene, tag, now, view.enemies);
  See(scene, "Enemy02Blackhole", now, view.smallHoles);
  scene.ForEachObject([&](Object& o) {
    if (o.name == "Body" && o.parent() && o.parent()->name == "Power01" && o.activeInHierarchy())
      SeeThing(o, Radius(o), now, view.powers);
  });
  return view;
}

// Views are stored oldest first, so the last match is the newest one old enough. With a reaction
// of 0.094 s and views at 1.00, 1.065 and 1.13, asking at 1.13 gives the one from 1.00. Early in a
// round the oldest view stands in; the result is null only when there are none.
const Bot::View* Bot::Delayed(double now) const {
  const View* best = nullptr;
  for (const View& v : seen_)
    if (v.time <= now - skill_.reaction + 1e-6) best = &v;
  return best ? best : (seen_.empty() ? nullptr : &seen_.front());
}

void Bot::Steer(Scene& scene, double now, std::vector<InputEvent>& out) {
  Object* planet = scene.FindWithTag("PlayerActual");
  const glm::vec2 p(planet->position());
  const float r = glm::length(p), angle = std::atan2(p.y, p.x);
  // The planet's own turn is felt at once: which way it goes now.
  const float turned = std::remainder(angle - lastAngle_, 6.2831853f);
  // Tiny turns and radii above the top, where the planet does not circle, say nothing about
  // direction, so the last known spin is kept.
  if (std::abs(turned) > 1e-5f && r <= kTopRadius + 0.05f) spin_ = turned > 0.0f ? 1.0f : -1.0f;
  lastAngle_ = angle;

  if (now >= nextDecision_ - 1e-9) {
    seen_.push_back(Look(scene, now));
    while (seen_.size() > 2 && seen_[1].time <= now - skill_.reaction - 0.5) seen_.pop_front();
    if (const View* old = Delayed(now)) {
      View view = *old;  // what happened a reaction ago, with the planet as it is now
      view.time = now;
      view.planet = true;
      view.planetPosition = p;
      view.spin = spin_;
      const float late = static_cast<float>(now - old->time);
      // Enemies and power-ups are moved on by the view's age, using their seen speeds. The radius
      // stops at 0 so that nothing comes out on the far side of the centre.
      for (auto* things : {&view.enemies, &view.powers}) {
        for (Thing& t : *things) {
          const float rho = std::max(0.0f, glm::length(t.position) + t.radialSpeed * late);
          const float phi = std::atan2(t.position.y, t.position.x) + t.angularSpeed * late;
          t.position = Polar(rho, phi);
        }
      }
      target_ = Choose(view, target_, true);
    }
    // Decisions keep their own clock, whatever the frame rate.
    nextDecision_ = std::max(nextDecision_ + skill_.interval, now);
  }
  // Runs every frame, not just on decisions: the planet hovers by switching between climbing and
  // sinking around the target, and Choose plays its paths with the same test.
  Hold(r < target_, scene, out);
}

float Bot::Choose(const View& view, float previous, bool withDoubt) {
  const float r0 = glm::length(view.planetPosition);
  const float a0 = std::atan2(view.planetPosition.y, view.planetPosition.x);
  const float margin = static_cast<float>(skill_.margin);
  float bestCost = 1e30f, best = previous;
  std::vector<char> taken(view.powers.size());
  for (float target : kTargets) {
    float r = r0, a = a0, cost = 0.0f;
    std::fill(taken.begin(), taken.end(), 0);
    std::vector<char> hit(view.enemies.size(), 0);
    // The small allowance keeps rounding from dropping the last of the 72 steps.
    for (float t = kStep; t <= kHorizon + 1e-4f; t += kStep) {
      const bool climbing = r < target;
      if (climbing && r <= kTopRadius) r += kClimb * kStep;
      if (!climbing) r -= kClimb * kStep;
      // At r = 1.02 this is 2.73 × 60, about 164 degrees a second or 5.5 a step.
      if (r <= kTopRadius + 0.02f) a += view.spin * (kSpin - r) * 60.0f * kDegrees * kStep;
      const glm::vec2 planet = Polar(r, a);
      const float soon = 1.0f + (kHorizon - t) / kHorizon;  // nearer dangers weigh more
      // Growth is projected at most one second ahead, and shrinking counts as none.
      const float hole = view.holeRadius + std::max(0.0f, view.holeGrowth) * std::min(t, 1.0f);
      // Charged on every step inside, 20 to 40 each, so when the planet starts too close the
      // quickest way out scores best.
      if (r < hole + kPlanetSize + margin) cost += kCrash * soon * kStep * 10.0f;
      for (size_t i = 0; i < view.enemies.size(); ++i) {
        const Thing& e = view.enemies[i];
        if (hit[i]) continue;
        const float rho = glm::length(e.position) + e.radialSpeed * t;
        // This also catches a radius that has run below zero, which Polar would place on the
        // opposite side.
        if (rho < view.holeRadius) continue;  // swallowed by then
        const float phi = std::atan2(e.position.y, e.position.x) + e.angularSpeed * t;
        const float d = glm::length(Polar(rho, phi) - planet);
        const float reach = e.radius + kPlanetSize + margin;
        if (d < reach) {
          cost += kCrash * soon;
          // An enemy is charged once per path, however many steps the overlap lasts.
          hit[i] = 1;
        } else if (d < reach + 0.3f) {
          // A near miss costs at most 0.013 a step, less than the 0.033 the innermost ring pays,
          // so it only tips close choices.
          cost += 0.4f * kStep * (reach + 0.3f - d) / 0.3f;
        }
      }
      for (const Thing& h : view.smallHoles) {
        if (glm::length(h.position - planet) < h.radius + kPlanetSize + margin)
          cost += kCrash * soon * kStep * 10.0f;
      }
      for (size_t i = 0; i < view.powers.size(); ++i) {
        const Thing& w = view.powers[i];
        const float rho = glm::length(w.position) + w.radialSpeed * t;
        const float phi = std::atan2(w.position.y, w.position.x) + w.angularSpeed * t;
        // No margin here, since touching a power-up is the aim.
        if (!taken[i] && glm::length(Polar(rho, phi) - planet) < w.radius + kPlanetSize) {
          cost -= kPowerWorth;
          taken[i] = 1;
        }
      }
      cost -= PointsPerSecond(r) * kStep;
    }
    // Beyond what it plays ahead, the radius it ends at goes on paying.
    cost -= PointsPerSecond(target) * 1.0f;
    // A small bonus for the current target stops the bot from flitting between radii that score
    // nearly alike.
    if (std::abs(target - previous) < 1e-4f) cost -= 0.05f;
    if (withDoubt) cost += static_cast<float>(Gauss() * skill_.doubt * 0.2);
    // On a tie the earlier, smaller radius stays, because the targets are listed in rising order.
    if (cost < bestCost) {
      bestCost = cost;
      best = target;
    }
  }
  return best;
}

}  // namespace kel::app
