#include "scene/menus/BackgroundVideo.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "effects/ObjectBlink.h"
#include "engine/AudioSource.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/VideoPlayer.h"
#include "menus/MenuSpawner.h"
#include "menus/VideoStarter.h"
#include "scene/art/ArenaArt.h"
#include "scene/art/MenuArt.h"
#include "scene/sound/Sounds.h"

namespace scene {

namespace {

using glm::vec2;
using glm::vec3;

// Between the sky's nebula (-100) and its stars (-95): the stars stay in front of the gas.
constexpr int kVideoLayer = -98;
// With the sky's bright stars.
constexpr int kTwinkleLayer = -94;
// The sky's depth.
constexpr float kDepth = 5.0f;

float Ease(float x) {
  x = std::clamp(x, 0.0f, 1.0f);
  return x * x * (3.0f - 2.0f * x);
}

struct LayerPlan {
  int clip, part;
  float size;
  vec2 from, to;
  float scaleFrom, scaleTo, turnFrom, turnTo, alpha;
};

struct ClipPlan {
  const char* name;
  double length;
  std::vector<LayerPlan> layers;
};

// Three slow scenes: violet gas drifting across, a spiral turning in the upper right, a rose
// cloud blooming low on the left. Each starts and ends on a dark sky.
std::vector<ClipPlan> Clips() {
  return {
      {"VideoClip01",
       28.0,
       {{0, 0, 9.0f, {-2.6f, 0.9f}, {2.2f, -0.3f}, 1.0f, 1.08f, 0.0f, 14.0f, 0.6f},
        {0, 1, 12.0f, {2.0f, -1.5f}, {-1.2f, -0.6f}, 1.1f, 1.0f, 20.0f, 8.0f, 0.45f}}},
      {"VideoClip02",
       32.0,
       {{1, 0, 6.5f, {2.2f, 1.9f}, {1.5f, 1.5f}, 0.92f, 1.08f, 0.0f, 48.0f, 0.6f},
        {1, 1, 11.0f, {-1.8f, -1.0f}, {0.6f, -1.6f}, 1.0f, 1.12f, -10.0f, 6.0f, 0.4f}}},
      {"VideoClip03",
       26.0,
       {{2, 0, 8.0f, {-1.8f, -1.4f}, {-1.2f, -0.9f}, 0.8f, 1.25f, 30.0f, 18.0f, 0.55f},
        {2, 1, 12.0f, {1.6f, 1.2f}, {0.4f, 0.4f}, 1.0f, 1.1f, 0.0f, -16.0f, 0.45f}}},
  };
}

kel::Object& BuildClip(kel::Scene& scene, kel::Object& root, const ClipPlan& plan) {
  kel::Object& clip = scene.Create(plan.name, &root);
  auto& player = clip.Add<kel::VideoPlayer>();
  player.clip = plan.name;
  player.length = plan.length;
  auto& look = clip.Add<VideoClipLook>();
  int index = 0;
  for (const LayerPlan& l : plan.layers) {
    kel::Object& o = scene.Create("Cloud" + std::to_string(++index), &clip);
    o.localPosition = vec3(l.from, 0.0f);
    auto& sprite = o.Add<kel::SpriteRenderer>(menuart::VideoCloud(l.clip, l.part), vec2(l.size));
    sprite.layer = kVideoLayer;
    sprite.order = index;
    sprite.blend = kel::BlendMode::Additive;
    sprite.color = glm::vec4(1.0f, 1.0f, 1.0f, 0.0f);
    look.layers.push_back(
        {&o, l.from, l.to, l.scaleFrom, l.scaleTo, l.turnFrom, l.turnTo, l.alpha});
  }
  clip.SetActive(false);
  return clip;
}

// A field of stars that go dark for a blink now and then, each on its own beat. The second field
// is sparser and fainter: it joins the first during a round.
kel::Object& TwinklingField(kel::Scene& scene, kel::Object* sky, const std::string& name,
                            int field) {
  kel::Object& stars = scene.Create(name, sky);
  if (!sky) stars.localPosition.z = kDepth;
  kel::Random random(static_cast<uint64_t>(4463 + field));
  const int count = field == 0 ? 16 : 12;
  for (int i = 0; i < count; ++i) {
    vec2 at(random.Range(-7.5f, 7.5f), random.Range(-5.0f, 5.0f));
    // The middle of the arena stays clear.
    if (glm::length(at) < 3.6f) at *= 3.6f / std::max(glm::length(at), 0.5f);
    kel::Object& star = scene.Create("Twinkle", &stars);
    star.localPosition = vec3(at, 0.0f);
    auto& sprite = star.Add<kel::SpriteRenderer>(art::BrightStar(),
                                                 vec2(random.Range(0.16f, 0.36f - 0.1f * field)));
    sprite.layer = kTwinkleLayer;
    sprite.blend = kel::BlendMode::Additive;
    sprite.color = glm::vec4(0.85f, 0.9f, 1.0f, random.Range(0.45f, 0.95f - 0.25f * field));
    auto& blink = star.Add<ObjectBlink>();
    blink.timeOn = random.Range(1.2f, 4.5f);
    blink.timeOff = random.Range(0.06f, 0.16f);
    blink.timer = random.Range(0.0f, blink.timeOn);
  }
  return stars;
}

}  // namespace

void VideoClipLook::Update() {
  const auto* player = object().Get<kel::VideoPlayer>();
  if (!player) return;
  const float length = static_cast<float>(std::max(player->length, 0.001));
  const float t = static_cast<float>(player->time());
  const float progress = std::clamp(t / length, 0.0f, 1.0f);
  const float ends = fade > 0.0f ? Ease(std::min(t, length - t) / fade) : 1.0f;
  // Real time: the video plays on while the game is paused, and so does its dimming.
  const float target = MenuSpawner::ringsOn ? 1.0f : roundDimming;
  const float dt = scene().time().unscaledDeltaTime();
  shown_ = shown_ < 0.0f ? target : shown_ + (target - shown_) * std::min(1.0f, 1.5f * dt);
  for (const Layer& layer : layers) {
    if (!layer.object) continue;
    const float glide = Ease(progress) * 0.5f + progress * 0.5f;
    layer.object->localPosition = vec3(glm::mix(layer.from, layer.to, glide), 0.0f);
    layer.object->localScale = vec3(glm::mix(layer.scaleFrom, layer.scaleTo, progress));
    layer.object->SetLocalEulerAngles(
        vec3(0.0f, 0.0f, glm::mix(layer.turnFrom, layer.turnTo, progress)));
    if (auto* sprite = layer.object->Get<kel::SpriteRenderer>()) {
      sprite->color.a = layer.alpha * ends * shown_;
    }
  }
}

kel::AudioClipPtr VideoAmbience() {
  using namespace synth;  // NOLINT: the synthesiser's parts
  constexpr int kRate = kMusicRate;
  constexpr double kLength = 12.0;
  const size_t frames = Count(kLength, kRate);
  return kel::AudioClip::Later("videoAmbience", frames, kRate, 1, [frames] {
    Noise noise(5077);
    Svf band;
    std::vector<float> samples(frames);
    for (size_t i = 0; i < samples.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      // One slow breath over the loop, silent at both ends so the loop has no seam.
      const double breath = 0.5 - 0.5 * std::cos(kTwoPi * t / kLength);
      band.Set(220.0 + 520.0 * breath, 0.8, kRate);
      const float v = band.Process(0.4f * noise.White() + 1.6f * noise.Brown()).band;
      samples[i] = v * static_cast<float>(breath);
    }
    // Far below the effects: at full effect volume it is a whisper under the music.
    Normalize(samples, 0.2f);
    return kel::AudioClip::FromSamples("videoAmbience", std::move(samples), kRate);
  });
}

kel::Object& BuildBackgroundVideo(kel::Scene& scene) {
  kel::Object& root = scene.Create("BackgroundVideo");
  root.localPosition = vec3(0.0f, 0.0f, kDepth);
  auto& sound = root.Add<kel::AudioSource>();
  static const kel::AudioClipPtr ambience = VideoAmbience();
  sound.clip = ambience;
  sound.loop = true;
  auto& starter = root.Add<VideoStarter>();
  for (const ClipPlan& plan : Clips()) starter.videos.push_back(&BuildClip(scene, root, plan));
  return root;
}

void BuildMenuDecor(kel::Scene& scene, kel::Object* rings) {
  auto& decor = scene.Create("MenuSpawner").Add<MenuSpawner>();
  decor.rings = rings;
  // Under the arena's sky, so the stars option takes them with the rest of it.
  kel::Object* sky = scene.FindByName("StarsGameplay", true);
  decor.stars = &TwinklingField(scene, sky, "MenuStars", 0);
  decor.stars2 = &TwinklingField(scene, sky, "MenuStars2", 1);
  decor.stars2->SetActive(false);
}

}  // namespace scene
