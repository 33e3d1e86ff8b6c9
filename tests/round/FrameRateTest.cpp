// The same scripted round at 30, 60 and 144 frames per second gives the same game, and so does
// each of the later enemy kinds and the power-up staged in the real arena.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "enemies/Enemy02.h"
#include "enemies/Enemy05.h"
#include "engine/TriggerVolume.h"
#include "round/Power01.h"
#include "scene/arena/ArenaScene.h"
#include "support/AudioFixture.h"
#include "tests/round/RoundFixture.h"

namespace round_test {
namespace {

using FrameRateTest = RoundTest;

struct Sample {
  double t;
  float radius;
  double angle;  // unwrapped, degrees
  int score;
};

struct Recording {
  std::vector<Sample> samples;  // every 0.5 s
  std::vector<double> spawnTimes;
  std::vector<int> spawnIndices;
  double endTime = -1.0;  // when the round ended
};

// Hold for 4 s (the planet comes in and rides the top of its orbit), let go for 1.5 s, then
// alternate every 0.5 s for 9.5 s (hovering through rings 2 and 3), then let go into the black
// hole. Every change falls on a time that is a whole number of frames at all three rates.
bool HeldAt(double t) {
  if (t < 4.0) return true;
  if (t < 5.5) return false;
  if (t < 15.0) return static_cast<int>(std::floor((t - 5.5) / 0.5)) % 2 == 0;
  return false;
}

Recording Play(float dt) {
  kel::StateRegistry::ResetAll();
  RoundFixture f(dt);
  Recording rec;
  const int frames = f.FramesFor(18.0);
  const int samplePeriod = f.FramesFor(0.5);
  bool held = false;
  double angle = 0.0;
  float lastAngle = 0.0f;
  bool hadPlanet = false;
  Gameplay::goButtonActivated = true;
  for (int i = 0; i < frames; ++i) {
    double t = i * static_cast<double>(dt);
    if (HeldAt(t) != held) {
      held = !held;
      if (held) {
        f.Hold();
      } else {
        f.Release();
      }
    }
    f.Frame();
    if (f.Body()) {
      float a = f.Angle();
      if (hadPlanet) angle += std::remainder(a - lastAngle, 360.0f);
      lastAngle = a;
      hadPlanet = true;
    }
    if (rec.endTime < 0 && !Gameplay::gameOn && i > 0) rec.endTime = t;
    if ((i + 1) % samplePeriod == 0 && Gameplay::gameOn) {
      rec.samples.push_back(
          {(i + 1) * static_cast<double>(dt), f.Radius(), angle, Gameplay::playerScore});
    }
  }
  for (const auto& e : f.Events("spawn")) {
    if (e["kind"] != "enemy") continue;
    rec.spawnTimes.push_back(e["t"].get<double>());
    rec.spawnIndices.push_back(e["index"].get<int>());
  }
  return rec;
}

TEST_F(FrameRateTest, SameRoundAt30_60And144FramesPerSecond) {
  const Recording reference = Play(1.0f / 144.0f);
  ASSERT_GT(reference.samples.size(), 20u);
  ASSERT_GT(reference.samples.back().score, 3) << "the script should score in rings 2 and 3";
  ASSERT_GT(reference.endTime, 15.0) << "the round should end in the black hole";
  ASSERT_GE(reference.spawnTimes.size(), 4u);

  for (float dt : {1.0f / 30.0f, 1.0f / 60.0f}) {
    const Recording rec = Play(dt);
    // Tolerances, each one frame's worth of the coarser rate:
    // - radius: r moves 1.05 units per second in every frame, so it agrees exactly except after
    //   the top of the orbit, where the last climbing step may end anywhere up to one step
    //   (1.05 × dt) above 3.3; that offset is carried until the next time r meets the top.
    const float step = 1.05f * dt;
    // - angle: the spin rate is (3.75 − r) × 60 degrees per second, so a radius one step apart
    //   turns up to 60 × step degrees per second apart; the spin of each frame uses the radius at
    //   the frame's start, which lags the climb or fall by up to one step; and the planet may
    //   become steerable one frame later, a frame of spin at up to 165 degrees per second.
    auto angleTolerance = [&](double t) { return 2.0 * 60.0 * step * t + 165.0 * dt + 1e-3; };
    // - score: each point is counted in the first frame after the ball is full, so it may come up
    //   to a frame late, and a ring is entered up to a frame late: one point either way.
    // - spawns: each wait ends in the first frame at or past it (up to one frame late), so the
    //   waits agree within one frame and the k-th spawn within k frames.
    ASSERT_EQ(rec.samples.size(), reference.samples.size()) << dt;
    for (size_t i = 0; i < rec.samples.size(); ++i) {
      const Sample& a = rec.samples[i];
      const Sample& b = reference.samples[i];
      ASSERT_NEAR(a.t, b.t, 1e-6);
      EXPECT_NEAR(a.radius, b.radius, step + 1e-4f) << "dt " << dt << " t " << a.t;
      EXPECT_NEAR(a.angle, b.angle, angleTolerance(a.t)) << "dt " << dt << " t " << a.t;
      EXPECT_NEAR(a.score, b.score, 1) << "dt " << dt << " t " << a.t;
    }
    ASSERT_EQ(rec.spawnTimes.size(), reference.spawnTimes.size()) << dt;
    for (size_t k = 0; k < rec.spawnTimes.size(); ++k) {
      EXPECT_EQ(rec.spawnIndices[k], reference.spawnIndices[k]) << "dt " << dt << " spawn " << k;
      EXPECT_NEAR(rec.spawnTimes[k], reference.spawnTimes[k], (k + 1) * (dt + 1e-6))
          << "dt " << dt << " spawn " << k;
      if (k > 0) {
        double wait = rec.spawnTimes[k] - rec.spawnTimes[k - 1];
        double referenceWait = reference.spawnTimes[k] - reference.spawnTimes[k - 1];
        EXPECT_NEAR(wait, referenceWait, dt + 1.0 / 144.0 + 1e-6) << "dt " << dt << " " << k;
      }
    }
    EXPECT_NEAR(rec.endTime, reference.endTime, 2 * dt) << dt;
  }
}

// The real arena (every kind's own template) with no round running, so that only what a case
// puts on the field moves: a stand-in planet whose orbit centre, the enemies' target, sits at the
// origin, and planet bodies (bare triggers tagged "PlayerActual") only where a case puts them.
struct StagedArena : support::ArenaFixture {
  scene::Arena arena;
  kel::Object* spinner = nullptr;

  explicit StagedArena(float dt) : support::ArenaFixture(dt) {
    scene.SetScreenSize({1280, 720});
    support::AddFrameFactor(scene);
    support::AddAudioManager(scene, support::ShortSounds());
    arena = scene::BuildArena(scene, scene.Find("AudioManager/GameMusicPlayer", true));
    kel::Object& planet = scene.Create("PlayerMain");
    planet.tag = "PlayerMain";
    spinner = &scene.Create("PlayerSpinner", &planet);
    spinner->tag = "PlayerSpinner";
  }
  void PlanetBodyAt(glm::vec2 at) {
    kel::Object& body = scene.Create("PlayerActual", spinner);
    body.tag = "PlayerActual";
    body.localPosition = glm::vec3(at, 0.0f);
    body.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(kBodyRadius));
  }
  // A copy of a template with its root at `at`; returns the root.
  kel::Object& Put(kel::Object& original, glm::vec2 at) {
    return scene.Instantiate(original, glm::vec3(at, 0.0f));
  }
};

// What a staged field did: every half second where each watched body was (none once it had
// gone), the time each went (-1 when it stayed), the trace and the score at the end.
struct FieldRecording {
  std::vector<std::vector<std::optional<glm::vec2>>> samples;
  std::vector<double> goneAt;
  std::vector<nlohmann::json> events;
  int score = 0;
  int spawnersLeft = 0;
};

// Makes the copies, runs the first frame (in which they start and throw their dice), fixes what
// the case needs fixed and returns the bodies to watch.
using Stage = std::function<std::vector<kel::ObjectRef>(StagedArena&)>;

// Plays a staged field for `seconds`. Copies of `laterRoot` that appear on the way (a burst's
// pods) are watched too, by their "Body", in the order they appear.
FieldRecording PlayField(float dt, double seconds, const Stage& stage,
                         const std::string& laterRoot = "") {
  kel::StateRegistry::ResetAll();
  StagedArena f(dt);
  std::vector<kel::ObjectRef> watched = stage(f);
  std::vector<kel::ObjectRef> laterRoots;
  FieldRecording rec;
  const int frames = f.FramesFor(seconds);
  const int samplePeriod = f.FramesFor(0.5);
  for (int i = 1; i < frames; ++i) {
    f.Frame();
    const double t = (i + 1) * static_cast<double>(dt);
    if (!laterRoot.empty()) {
      for (kel::Object* root : f.CopiesOf(laterRoot)) {
        bool known = false;
        for (const kel::ObjectRef& r : laterRoots) known = known || r.get() == root;
        if (known) continue;
        laterRoots.push_back(root);
        watched.push_back(root->FindChild("Body"));
      }
    }
    rec.goneAt.resize(watched.size(), -1.0);
    for (size_t j = 0; j < watched.size(); ++j) {
      const bool gone = !watched[j] || watched[j]->destroyPending();
      if (gone && rec.goneAt[j] < 0) rec.goneAt[j] = t;
    }
    if ((i + 1) % samplePeriod != 0) continue;
    std::vector<std::optional<glm::vec2>> sample;
    for (size_t j = 0; j < watched.size(); ++j) {
      if (rec.goneAt[j] < 0)
        sample.push_back(glm::vec2(watched[j]->position()));
      else
        sample.push_back(std::nullopt);
    }
    rec.samples.push_back(sample);
  }
  rec.events = f.scene.trace().events();
  rec.score = Gameplay::playerScore;
  rec.spawnersLeft = f.CountNamed("Enemy05");
  return rec;
}

std::vector<nlohmann::json> EventsOf(const FieldRecording& rec, const std::string& kind) {
  std::vector<nlohmann::json> found;
  for (const nlohmann::json& e : rec.events) {
    if (e["event"] == kind) found.push_back(e);
  }
  return found;
}

glm::vec2 At(const nlohmann::json& e) {
  return {e["x"].get<float>(), e["y"].get<float>()};
}

// Every watched body agrees with the reference at every sample both runs have it, within
// `tolerance(j)` for body j; one run may have lost a body before a sample the other still has it
// in only when the two removals straddle that sample, and they agree within `removalTolerance`.
void ExpectSameField(const FieldRecording& rec, const FieldRecording& ref, float dt,
                     const std::function<float(size_t)>& tolerance, double removalTolerance) {
  ASSERT_EQ(rec.samples.size(), ref.samples.size()) << dt;
  ASSERT_EQ(rec.goneAt.size(), ref.goneAt.size()) << dt;
  for (size_t j = 0; j < rec.goneAt.size(); ++j) {
    EXPECT_EQ(rec.goneAt[j] < 0, ref.goneAt[j] < 0) << "dt " << dt << " body " << j;
    if (rec.goneAt[j] >= 0 && ref.goneAt[j] >= 0) {
      EXPECT_NEAR(rec.goneAt[j], ref.goneAt[j], removalTolerance) << "dt " << dt << " body " << j;
    }
  }
  for (size_t i = 0; i < rec.samples.size(); ++i) {
    const auto& a = rec.samples[i];
    const auto& b = ref.samples[i];
    for (size_t j = 0; j < std::min(a.size(), b.size()); ++j) {
      const double t = 0.5 * static_cast<double>(i + 1);
      if (a[j].has_value() != b[j].has_value()) {
        const double gone = a[j] ? ref.goneAt[j] : rec.goneAt[j];
        const double other = a[j] ? rec.goneAt[j] : ref.goneAt[j];
        EXPECT_TRUE(gone <= t && (other < 0 || other > t - removalTolerance))
            << "dt " << dt << " body " << j << " t " << t;
        continue;
      }
      if (!a[j]) continue;
      EXPECT_LE(glm::distance(*a[j], *b[j]), tolerance(j) + 1e-3f)
          << "dt " << dt << " body " << j << " t " << t;
    }
  }
}

constexpr float kCoarse[] = {1.0f / 30.0f, 1.0f / 60.0f};
constexpr float kFine = 1.0f / 144.0f;
// The plain pace, 0.96 units per second; the unstable core flies at half of it.
constexpr float kPace = 0.96f;
// The scoring rings' outer radii, the core's trigger radius and the black hole's.
constexpr float kCoreRadius = 0.11f;

TEST_F(FrameRateTest, TheUnstableCoreFliesAtHalfPaceAndEruptsInTheRingOfItsDie) {
  // Five cores on a circle outside the rings, their dice fixed: rings 1, 2, 3, 4 and never.
  constexpr int kDice[] = {10, 30, 50, 70, 90};
  constexpr float kFrom = 4.2f;
  const Stage cores = [&](StagedArena& f) {
    std::vector<kel::ObjectRef> bodies;
    for (int i = 0; i < 5; ++i) {
      const float a = glm::radians(90.0f + 72.0f * static_cast<float>(i));
      bodies.push_back(
          f.Put(*f.arena.enemy02, kFrom * glm::vec2(std::cos(a), std::sin(a))).FindChild("Body"));
    }
    f.Frame();
    for (int i = 0; i < 5; ++i) bodies[i]->Get<Enemy02>()->rollDice = kDice[i];
    return bodies;
  };
  const FieldRecording reference = PlayField(kFine, 10.0, cores);

  // The reference itself: each core bound for a ring collapses as it first touches that ring,
  // outermost first, and the last is swallowed by the black hole after flying at half pace.
  const auto erupts = EventsOf(reference, "erupt");
  ASSERT_EQ(erupts.size(), 4u);
  for (size_t k = 0; k < 4; ++k) {
    const int ring = 4 - static_cast<int>(k);
    EXPECT_EQ(erupts[k]["ring"], ring);
    EXPECT_NEAR(glm::length(At(erupts[k])), kRingRadius[ring - 1] + kCoreRadius, 0.01f) << ring;
  }
  for (size_t i = 0; i < reference.samples.size(); ++i) {
    const float t = 0.5f * static_cast<float>(i + 1);
    if (!reference.samples[i][4] || kFrom - kPace / 2.0f * t < support::kBlackHoleRadius + 0.1f) {
      break;
    }
    EXPECT_NEAR(glm::length(*reference.samples[i][4]), kFrom - kPace / 2.0f * t, 1e-3f) << t;
  }
  ASSERT_GT(reference.goneAt[4], 0.0) << "the core that never collapses ends in the black hole";

  for (float dt : kCoarse) {
    const FieldRecording rec = PlayField(dt, 10.0, cores);
    // Tolerances, each one frame's worth of the coarser rate:
    // - where a core is: every frame moves it by the same half-pace step, so it agrees to
    //   rounding until it stops; it stops in the first frame it overlaps a ring or the black
    //   hole, anywhere up to one step (0.48 × dt) past the touching point, and the black hole's
    //   slower slide (0.3 units per second) from there only narrows the gap.
    const float step = kPace / 2.0f * dt;
    // - when it collapses or goes: the overlap is found after the frame's move and answered in the
    //   next frame, so each run is one to two of its frames after the touch: two coarse frames.
    ExpectSameField(
        rec, reference, dt, [&](size_t) { return step; }, 2.0 * dt + 1e-6);
    const auto seen = EventsOf(rec, "erupt");
    ASSERT_EQ(seen.size(), erupts.size()) << dt;
    for (size_t k = 0; k < seen.size(); ++k) {
      EXPECT_EQ(seen[k]["ring"], erupts[k]["ring"]) << dt;
      EXPECT_NEAR(seen[k]["t"].get<double>(), erupts[k]["t"].get<double>(), 2.0 * dt + 1e-6) << dt;
      EXPECT_LE(glm::distance(At(seen[k]), At(erupts[k])), step + 1e-3f) << dt;
    }
  }
}

TEST_F(FrameRateTest, ABurstReleasesTwoToFourPodsASecondApartThenGoes) {
  // Three spawners, fixed to release 2, 3 and 4 pods.
  const Stage spawners = [](StagedArena& f) {
    std::vector<kel::Object*> made;
    for (int i = 0; i < 3; ++i) made.push_back(&f.Put(*f.arena.enemy05, {0.0f, 0.0f}));
    f.Frame();
    for (int i = 0; i < 3; ++i) made[i]->Get<Enemy05>()->maxNumberOfSpawns = 2 + i;
    return std::vector<kel::ObjectRef>{};
  };
  const FieldRecording reference = PlayField(kFine, 5.5, spawners, "Enemy05Pod");

  // The reference: each spawner releases its count, the first a second after it came and then
  // one a second, every pod where its spawner stands, and then goes.
  const auto bursts = EventsOf(reference, "burst");
  ASSERT_EQ(bursts.size(), 9u);
  std::map<int, std::vector<nlohmann::json>> bySpawner;
  for (const auto& e : bursts) bySpawner[e["count"].get<int>()].push_back(e);
  ASSERT_EQ(bySpawner.size(), 3u);
  for (const auto& [count, releases] : bySpawner) {
    ASSERT_EQ(releases.size(), static_cast<size_t>(count));
    for (size_t k = 0; k < releases.size(); ++k) {
      EXPECT_EQ(releases[k]["release"], static_cast<int>(k) + 1);
      EXPECT_NEAR(releases[k]["t"].get<double>(), 1.0 + static_cast<double>(k),
                  (k + 1) * (kFine + 1e-6));
      EXPECT_EQ(At(releases[k]), At(releases[0]));
    }
  }
  EXPECT_EQ(reference.spawnersLeft, 0);
  ASSERT_EQ(reference.goneAt.size(), 9u) << "every pod is still flying in";

  for (float dt : kCoarse) {
    const FieldRecording rec = PlayField(dt, 5.5, spawners, "Enemy05Pod");
    // Tolerances, each one frame's worth of the coarser rate a release:
    // - when: each wait ends in the first frame at or past a second and starts afresh there, so
    //   the waits agree within a frame of either run and the k-th release within k of them.
    // - where a pod is: it flies at the plain pace from its release, so the k-th pod of a
    //   spawner is up to k of those frames of flight (0.96 units per second) from the reference.
    const double late = dt + kFine + 1e-6;
    const auto seen = EventsOf(rec, "burst");
    ASSERT_EQ(seen.size(), bursts.size()) << dt;
    std::vector<int> releaseOf;
    for (size_t k = 0; k < seen.size(); ++k) {
      EXPECT_EQ(seen[k]["count"], bursts[k]["count"]) << dt;
      EXPECT_EQ(seen[k]["release"], bursts[k]["release"]) << dt;
      EXPECT_EQ(At(seen[k]), At(bursts[k])) << dt;
      const int release = seen[k]["release"].get<int>();
      EXPECT_NEAR(seen[k]["t"].get<double>(), bursts[k]["t"].get<double>(), release * late) << dt;
      releaseOf.push_back(release);
      if (release > 1) {
        // The wait since the same spawner's last release.
        for (size_t p = k; p-- > 0;) {
          if (seen[p]["count"] != seen[k]["count"]) continue;
          EXPECT_NEAR(seen[k]["t"].get<double>() - seen[p]["t"].get<double>(), 1.0, late) << dt;
          break;
        }
      }
    }
    EXPECT_EQ(rec.spawnersLeft, 0) << dt;
    ExpectSameField(
        rec, reference, dt,
        [&](size_t j) { return kPace * static_cast<float>(releaseOf.at(j) * late); }, 0.0);
  }
}

// The angle of a point about the centre in degrees, and the change from `from` to `to` the short
// way round.
float AngleOf(glm::vec2 p) {
  return glm::degrees(std::atan2(p.y, p.x));
}
float Turn(glm::vec2 from, glm::vec2 to) {
  return std::remainder(AngleOf(to) - AngleOf(from), 360.0f);
}

// One blade comes in across the right-hand edge, one across the top.
constexpr glm::vec2 kBladeStarts[] = {{9.0f, 1.2f}, {0.9f, 5.6f}};

// The orbit start of the blade that set out from `start`: the one nearest it.
const nlohmann::json& OrbitOf(const std::vector<nlohmann::json>& orbits, glm::vec2 start) {
  return *std::min_element(orbits.begin(), orbits.end(), [&](const auto& a, const auto& b) {
    return glm::distance(At(a), start) < glm::distance(At(b), start);
  });
}

TEST_F(FrameRateTest, TheBladeFliesStraightInThenOrbitsWithTheFocusDriftingInward) {
  const Stage blades = [](StagedArena& f) {
    std::vector<kel::ObjectRef> bodies;
    for (glm::vec2 at : kBladeStarts) {
      bodies.push_back(f.Put(*f.arena.enemy06, at).FindChild("Body"));
    }
    f.Frame();
    return bodies;
  };
  const FieldRecording reference = PlayField(kFine, 8.0, blades);
  const auto orbits = EventsOf(reference, "orbit");
  ASSERT_EQ(orbits.size(), 2u);
  // The focus turns 0.5 degrees per 1/60 s, the way the planet spins.
  const float turnPerSecond = 30.0f * (Gameplay::playerSpinLeft ? 1.0f : -1.0f);

  // The reference: straight in at the plain pace until the edge, then a constant turn with the
  // focus and a slow steady drift inward.
  for (size_t j = 0; j < 2; ++j) {
    const glm::vec2 start = kBladeStarts[j];
    const nlohmann::json& orbit = OrbitOf(orbits, start);
    const double orbitAt = orbit["t"].get<double>();
    const float drift = orbit["orbitShrinkSpeed"].get<float>() * 60.0f;
    EXPECT_GE(drift, 0.45f - 1e-4f);
    EXPECT_LE(drift, 0.6f + 1e-4f);
    for (size_t i = 0; i + 1 < reference.samples.size(); ++i) {
      const double t = 0.5 * static_cast<double>(i + 1);
      ASSERT_TRUE(reference.samples[i][j] && reference.samples[i + 1][j]) << t;
      const glm::vec2 a = *reference.samples[i][j], b = *reference.samples[i + 1][j];
      if (t + 0.5 < orbitAt) {
        EXPECT_NEAR(Turn(start, a), 0.0f, 1e-2f) << "blade " << j << " t " << t;
        EXPECT_NEAR(glm::length(start) - glm::length(a), kPace * t, 1e-3f) << j << " t " << t;
      } else if (t > orbitAt) {
        EXPECT_NEAR(Turn(a, b), turnPerSecond * 0.5f, 0.05f) << "blade " << j << " t " << t;
        EXPECT_NEAR(glm::length(a) - glm::length(b), drift * 0.5f, 1e-3f) << j << " t " << t;
      }
    }
  }

  for (float dt : kCoarse) {
    const FieldRecording rec = PlayField(dt, 8.0, blades);
    // Tolerances, each one frame's worth of the coarser rate:
    // - the start of the orbit: the edge is touched up to a frame after the blade reaches it and
    //   answered in the next frame, so the orbits start within two coarse frames, up to one plain
    //   pace step (0.96 × dt) apart along the way in.
    // - the distance from the centre: the drift is the same at both rates from there, so that
    //   step is all it differs by.
    // - the angle: from its start the orbit turns with the focus, which has been turning all
    //   along, so it is the focus's turn in one coarse frame behind or ahead.
    const float step = kPace * dt;
    const float turn = std::abs(turnPerSecond) * dt;
    const auto seen = EventsOf(rec, "orbit");
    ASSERT_EQ(seen.size(), orbits.size()) << dt;
    for (glm::vec2 start : kBladeStarts) {
      const nlohmann::json& a = OrbitOf(seen, start);
      const nlohmann::json& b = OrbitOf(orbits, start);
      EXPECT_NEAR(a["t"].get<double>(), b["t"].get<double>(), 2.0 * dt + 1e-6) << dt;
      EXPECT_LE(glm::distance(At(a), At(b)), step + 1e-3f) << dt;
      EXPECT_NEAR(a["orbitShrinkSpeed"].get<float>(), b["orbitShrinkSpeed"].get<float>(), 1e-7f);
    }
    ASSERT_EQ(rec.samples.size(), reference.samples.size());
    for (size_t i = 0; i < rec.samples.size(); ++i) {
      for (size_t j = 0; j < 2; ++j) {
        ASSERT_TRUE(rec.samples[i][j]) << dt;
        const glm::vec2 a = *rec.samples[i][j], b = *reference.samples[i][j];
        EXPECT_NEAR(glm::length(a), glm::length(b), step + 1e-3f) << "dt " << dt << " i " << i;
        EXPECT_NEAR(Turn(b, a), 0.0f, turn + 1e-2f) << "dt " << dt << " i " << i;
      }
    }
  }
}

TEST_F(FrameRateTest, APowerUpDriftsInAndPaysOutEitherWay) {
  // Two planet bodies in the power-ups' way: the points power-up comes up from below, the blast
  // power-up in from the right with a mine near it; a second mine flies in far from both.
  const Stage powers = [](StagedArena& f) {
    f.PlanetBodyAt({0.0f, -2.2f});
    f.PlanetBodyAt({2.2f, 0.0f});
    std::vector<kel::ObjectRef> bodies;
    std::vector<Power01*> looks;
    for (glm::vec2 at : {glm::vec2(0.0f, -4.0f), glm::vec2(4.0f, 0.0f)}) {
      Power01* p = f.Put(*f.arena.power, at).GetAllInChildren<Power01>().front();
      bodies.push_back(&p->object());
      looks.push_back(p);
    }
    for (glm::vec2 at : {glm::vec2(3.3f, 1.3f), glm::vec2(-3.6f, 1.4f)}) {
      bodies.push_back(f.Put(*f.arena.enemy01, at).FindChild("Body"));
    }
    f.Frame();
    looks[0]->pointChosen = true;
    looks[1]->pointChosen = false;
    looks[1]->explodeChosen = true;
    return bodies;
  };
  const FieldRecording reference = PlayField(kFine, 6.0, powers);

  // The reference: both are collected where they meet the bodies, the points add three, the
  // blast takes the mine near it within half a second and leaves the far one to the black hole.
  const auto payouts = EventsOf(reference, "power");
  ASSERT_EQ(payouts.size(), 2u);
  EXPECT_NE(payouts[0]["outcome"], payouts[1]["outcome"]);
  EXPECT_EQ(reference.score, 3);
  const double collectedAt = reference.goneAt[1];
  // Where a power-up meets a body: 0.15 + 0.09 from it, 1.56 units in from 4.0 at the plain pace.
  EXPECT_NEAR(reference.goneAt[0], 1.56 / kPace, 0.03);
  EXPECT_NEAR(collectedAt, 1.56 / kPace, 0.03);
  EXPECT_GT(reference.goneAt[2], collectedAt);
  EXPECT_LT(reference.goneAt[2], collectedAt + 0.5);
  EXPECT_GT(reference.goneAt[3], collectedAt + 1.0) << "the far mine is left to the black hole";
  EXPECT_LT(reference.goneAt[3], 5.5);
  for (size_t i = 0; reference.samples[i][0]; ++i) {
    const float t = 0.5f * static_cast<float>(i + 1);
    EXPECT_NEAR(reference.samples[i][0]->y, -4.0f + kPace * t, 1e-3f) << t;
  }

  for (float dt : kCoarse) {
    const FieldRecording rec = PlayField(dt, 6.0, powers);
    // Tolerances, each one frame's worth of the coarser rate:
    // - where things are: every frame moves each by the same step (0.96 × dt) until it stops;
    // - when a power-up is collected: up to a frame after the touch and answered in the next
    //   frame, so two coarse frames; the blast then grows the same each frame and reaches the
    //   near mine a frame later at most, which is answered in the frame after that: three.
    const float step = kPace * dt;
    const auto seen = EventsOf(rec, "power");
    ASSERT_EQ(seen.size(), payouts.size()) << dt;
    for (size_t k = 0; k < seen.size(); ++k) {
      EXPECT_EQ(seen[k]["outcome"], payouts[k]["outcome"]) << dt;
      EXPECT_NEAR(seen[k]["t"].get<double>(), payouts[k]["t"].get<double>(), 2.0 * dt + 1e-6);
    }
    EXPECT_EQ(rec.score, reference.score) << dt;
    ExpectSameField(
        rec, reference, dt, [&](size_t) { return step; }, 3.0 * dt + 1e-6);
  }
}

}  // namespace
}  // namespace round_test
