#include "scene/sound/Sounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace scene {

namespace {

using namespace synth;
using Samples = std::vector<float>;

constexpr double kRate = kEffectRate;

size_t Count(double seconds) {
  return synth::Count(seconds, kRate);
}

template <class F>
Samples Render(size_t frames, F&& sample) {
  Samples out(frames);
  for (size_t i = 0; i < out.size(); ++i) out[i] = sample(static_cast<double>(i) / kRate);
  return out;
}

// The sound in a small room: the ringing tail (`tail` samples) is part of the clip.
Samples WithRoom(Samples dry, float mix, float size, size_t tail, int spread = 0) {
  dry.resize(dry.size() + tail, 0.0f);
  Reverb room(kRate, size, 0.5f, spread);
  for (float& s : dry) s += mix * room.Process(s);
  return dry;
}

// Takes out what lies below hearing: a leaky rumble drifts slowly, and that drift would only eat
// headroom and thump the speaker.
Samples Audible(Samples s) {
  Svf drift;
  drift.Set(35.0, 0.7, kRate);
  for (float& v : s) v = drift.Process(v).high;
  return s;
}

kel::AudioClipPtr Finish(const char* name, Samples samples, double fadeIn = 0.0005,
                         double fadeOut = 0.01) {
  FadeEnds(samples, kRate, fadeIn, fadeOut);
  Normalize(samples, kPeak);
  return AtKindLoudness(kel::AudioClip::FromSamples(name, std::move(samples), kEffectRate));
}

struct Fades {
  double in = 0.0005, out = 0.01;
};

// A sound known at once by its length, `frames`, and synthesised when first wanted: `make` gives
// the raw samples, which are then faded, normalised and brought to their kind's loudness. Each
// sound works its length out from the same lengths its synthesis lays down, so the two agree.
template <class Make>
kel::AudioClipPtr Later(const char* name, size_t frames, Fades fades, Make make) {
  return kel::AudioClip::Later(name, frames, kEffectRate, 1, [name, fades, make] {
    return Finish(name, make(), fades.in, fades.out);
  });
}

// A struck tone made of sine partials, each with its own level and fade.
struct Partial {
  double ratio;
  float level;
  double decay;
};

template <size_t N>
Samples Struck(size_t frames, double hz, const std::array<Partial, N>& partials, double attack) {
  std::array<double, N> phase{};
  return Render(frames, [&](double t) {
    double sum = 0.0;
    for (size_t p = 0; p < N; ++p) {
      sum += partials[p].level * std::sin(kTwoPi * phase[p]) * Decay(t, partials[p].decay);
      phase[p] += hz * partials[p].ratio / kRate;
      phase[p] -= std::floor(phase[p]);
    }
    return static_cast<float>(sum) * Ease(t, attack);
  });
}

}  // namespace

kel::AudioClipPtr MenuClickSound() {
  const size_t length = Count(0.09);
  return Later("menuClickClip", length, {0.0005, 0.005}, [length] {
    Noise noise(11);
    Svf air;
    air.Set(5200.0, 1.4, kRate);
    Oscillator tick(Wave::Sine, kRate), body(Wave::Sine, kRate);
    return Render(length, [&](double t) {
      float v = 0.8f * tick.Next(Glide(t, 0.012, 3000.0, 2300.0)) * Decay(t, 0.05f);
      v += 0.5f * body.Next(Glide(t, 0.02, 900.0, 700.0)) * Decay(t, 0.07);
      v += 1.2f * air.Process(noise.White()).band * Decay(t, 0.006);
      return v;
    });
  });
}

kel::AudioClipPtr FailSound() {
  // The notes all end inside the song; the room rings on after it.
  const size_t song = Count(1.45), room = Count(0.3);
  return Later("fail", song + room, {}, [song, room] {
    struct Note {
      double start, length, hz, endHz;
    };
    // Three falling semitones and a long last one that sags and wobbles.
    const Note notes[] = {{0.00, 0.22, 392.0, 392.0},
                          {0.25, 0.22, 370.0, 370.0},
                          {0.50, 0.22, 349.2, 349.2},
                          {0.75, 0.55, 329.6, 311.1}};
    Samples out(song, 0.0f);
    for (const Note& n : notes) {
      Oscillator a(Wave::Saw, kRate), b(Wave::Saw, kRate, 0.37);
      Svf wah;
      double vibrato = 0.0;
      Samples one = Render(Count(n.length + 0.06), [&](double t) {
        double hz = Glide(t, n.length, n.hz, n.endHz);
        // The wobble grows through the long last note.
        double depth = 0.012 * std::min(1.0, t / 0.4) * (n.length > 0.3 ? 1.0 : 0.0);
        vibrato += 5.5 / kRate;
        hz *= 1.0 + depth * std::sin(kTwoPi * vibrato);
        double open =
            t < 0.07 ? Glide(t, 0.07, 420.0, 1700.0) : Glide(t - 0.07, n.length, 1700.0, 520.0);
        wah.Set(open, 2.2, kRate);
        float v = 0.5f * (a.Next(hz) + b.Next(hz * 1.003));
        return wah.Process(v).low * Adsr{0.02, 0.0, 1.0, 0.06}.At(t, n.length);
      });
      MixInto(out, one, Count(n.start), 1.0f);
    }
    return WithRoom(std::move(out), 0.18f, 0.45f, room);
  });
}

kel::AudioClipPtr BingSound() {
  const size_t ring = Count(1.3), room = Count(0.35);
  return Later("bing", ring + room, {0.0005, 0.03}, [ring, room] {
    // Nearly harmonic partials keep it a clear note at every pitch the rings give it; the faint
    // stretched ones and the struck FM glint make it a bell rather than an organ.
    const double hz = 880.0;
    const std::array<Partial, 6> partials = {{{1.0, 1.0f, 1.5},
                                              {2.0, 0.32f, 0.8},
                                              {3.0, 0.10f, 0.45},
                                              {4.16, 0.07f, 0.28},
                                              {5.43, 0.04f, 0.16},
                                              {0.5, 0.06f, 1.2}}};
    Samples s = Struck(ring, hz, partials, 0.002);
    Fm glint(kRate, 3.5);
    for (size_t i = 0; i < s.size(); ++i) {
      double t = static_cast<double>(i) / kRate;
      s[i] += 0.3f * glint.Next(hz, 2.0 * Decay(t, 0.05)) * Decay(t, 0.06) * Ease(t, 0.002);
    }
    return WithRoom(std::move(s), 0.18f, 0.5f, room);
  });
}

kel::AudioClipPtr BongSound() {
  const size_t ring = Count(0.95), room = Count(0.25);
  return Later("bong", ring + room, {0.0005, 0.03}, [ring, room] {
    const double hz = 587.33;
    Oscillator fundamental(Wave::Sine, kRate), second(Wave::Sine, kRate), wood(Wave::Sine, kRate);
    OnePoleLowPass soft;
    soft.Set(2400.0, kRate);
    Samples s = Render(ring, [&](double t) {
      // A small drop as it is struck gives the "b" of the bong.
      double f = hz * Glide(t, 0.04, 1.03, 1.0);
      float v = fundamental.Next(f) * Decay(t, 0.9);
      v += 0.12f * second.Next(2.0 * f) * Decay(t, 0.25);
      v += 0.08f * wood.Next(3.93 * f) * Decay(t, 0.08);
      return soft.Process(v * Ease(t, 0.008));
    });
    return WithRoom(std::move(s), 0.12f, 0.4f, room);
  });
}

kel::AudioClipPtr CloseCallSound() {
  struct Chime {
    double hz;
    size_t at, length;
    float gain;
  };
  // The whoosh, then two chimes that ring on past it, then the room.
  const size_t whooshLength = Count(0.45), room = Count(0.2);
  const std::array<Chime, 2> chimes = {
      {{1318.5, Count(0.2), Count(0.45), 0.55f}, {1975.5, Count(0.3), Count(0.5), 0.6f}}};
  size_t dry = whooshLength;
  for (const Chime& c : chimes) dry = std::max(dry, c.at + c.length);
  return Later("closeCall", dry + room, {0.0005, 0.03}, [whooshLength, chimes, room] {
    Noise noise(23);
    Svf band;
    const std::array<Partial, 3> chime = {{{1.0, 1.0f, 0.4}, {2.0, 0.3f, 0.2}, {3.0, 0.1f, 0.1}}};
    Samples out = Render(whooshLength, [&](double t) {
      band.Set(Glide(t, 0.3, 500.0, 6500.0), 2.0, kRate);
      float level = Ease(t, 0.2) * (1.0f - Ease(t - 0.3, 0.12));
      return 0.7f * band.Process(noise.White()).band * level;
    });
    for (const Chime& c : chimes) MixInto(out, Struck(c.length, c.hz, chime, 0.002), c.at, c.gain);
    return WithRoom(std::move(out), 0.2f, 0.45f, room);
  });
}

kel::AudioClipPtr PointSound() {
  struct Note {
    double hz, held, fade;
    size_t at;
    size_t length() const { return Count(held + fade); }
  };
  // A short high note and a longer higher one that rings out.
  const std::array<Note, 2> notes = {{{1975.5, 0.07, 0.01, 0}, {2637.0, 0.0, 0.32, Count(0.075)}}};
  size_t length = 0;
  for (const Note& n : notes) length = std::max(length, n.at + n.length());
  return Later("pointSound", length, {0.0005, 0.02}, [notes] {
    // Triangles: a coin with an edge, but soft enough not to tire over a whole round.
    auto note = [](const Note& n) {
      Oscillator tone(Wave::Triangle, kRate);
      return Render(n.length(), [&, hz = n.hz, held = n.held, fade = n.fade](double t) {
        float level = t < held ? 1.0f : Decay(t - held, fade);
        return tone.Next(hz) * level * Ease(t, 0.001);
      });
    };
    Samples out = note(notes[0]);
    MixInto(out, note(notes[1]), notes[1].at, 1.0f);
    return out;
  });
}

kel::AudioClipPtr EnemyExplodePopSound() {
  const size_t length = Count(0.5);
  return Later("enemyExplode01", length, {0.0005, 0.03}, [length] {
    Noise noise(101);
    Svf low;
    Oscillator thump(Wave::Sine, kRate);
    return Render(length, [&](double t) {
      low.Set(Glide(t, 0.3, 7000.0, 500.0), 0.9, kRate);
      float v = low.Process(noise.White()).low * Decay(t, 0.28);
      v += 0.9f * thump.Next(Glide(t, 0.08, 150.0, 50.0)) * Decay(t, 0.2);
      return v * Ease(t, 0.001);
    });
  });
}

kel::AudioClipPtr EnemyExplodeBoomSound() {
  const size_t blast = Count(1.25), room = Count(0.3);
  return Later("enemyExplode02", blast + room, {0.0005, 0.04}, [blast, room] {
    Noise noise(202), crackle(203);
    Svf low, spark;
    spark.Set(3000.0, 3.0, kRate);
    OnePoleHighPass crack;
    crack.Set(1500.0, kRate);
    Oscillator thump(Wave::Sine, kRate);
    Samples s = Render(blast, [&](double t) {
      low.Set(Glide(t, 0.9, 2500.0, 160.0), 0.8, kRate);
      float rumble = 3.0f * low.Process(noise.Brown()).low;
      float v = rumble * (0.65f * Decay(t, 0.9) + 0.35f * Decay(t, 1.2));
      v += 0.4f * crack.Process(noise.White()) * Decay(t, 0.05);
      v += thump.Next(Glide(t, 0.25, 95.0, 32.0)) * Decay(t, 0.7);
      // Debris: sparse clicks that thin out as the blast dies.
      float c = 0.5f * (crackle.White() + 1.0f);
      float impulse = c < 0.006f * Decay(t, 0.8) ? (crackle.White() > 0 ? 1.0f : -1.0f) : 0.0f;
      v += 0.8f * spark.Process(impulse).band;
      return v * Ease(t, 0.002);
    });
    return Audible(WithRoom(std::move(s), 0.25f, 0.6f, room));
  });
}

kel::AudioClipPtr EnemyExplodeCrunchSound() {
  const size_t length = Count(0.75);
  return Later("enemyExplode03", length, {0.0005, 0.03}, [length] {
    Noise noise(303);
    Svf band;
    Oscillator thump(Wave::Sine, kRate), ringA(Wave::Sine, kRate), ringB(Wave::Sine, kRate);
    float held = 0.0f;
    size_t counter = 0;
    return Render(length, [&](double t) {
      // Held noise is coarser: the grit of breaking metal.
      if (counter++ % 5 == 0) held = noise.White();
      band.Set(Glide(t, 0.5, 2800.0, 350.0), 5.0, kRate);
      float v = 2.0f * band.Process(held).band * Decay(t, 0.5);
      v += 0.5f * ringA.Next(620.0) * ringB.Next(910.0) * Decay(t, 0.18);
      v += 0.8f * thump.Next(Glide(t, 0.06, 190.0, 70.0)) * Decay(t, 0.15);
      return std::tanh(2.0f * v * Ease(t, 0.001));
    });
  });
}

kel::AudioClipPtr SwallowSound() {
  const size_t length = Count(0.9);
  return Later("suckedIn", length, {0.0005, 0.01}, [length] {
    Noise noise(404);
    Svf band;
    Oscillator tone(Wave::Sine, kRate);
    double swirl = 0.0;
    return Render(length, [&](double t) {
      // The swirl speeds up as it falls in.
      swirl += (4.0 + 12.0 * t / 0.9) / kRate;
      float wobble = static_cast<float>(std::sin(kTwoPi * swirl));
      band.Set(Glide(t, 0.85, 3200.0, 160.0) * (1.0 + 0.3 * wobble), 5.0, kRate);
      float v = 1.6f * band.Process(noise.White()).band;
      v += 0.35f * tone.Next(Glide(t, 0.85, 900.0, 80.0)) * (0.5f + 0.5f * wobble);
      return v * Ease(t, 0.2) * (1.0f - Ease(t - 0.75, 0.15));
    });
  });
}

kel::AudioClipPtr ReverseSound() {
  const size_t swoosh = Count(0.75), room = Count(0.35);
  return Later("reverse", swoosh + room, {0.002, 0.015}, [swoosh, room] {
    // A swoosh with its room, played backwards: it swells out of nothing and stops dead.
    Noise noise(505);
    Svf band;
    Samples forward = Render(swoosh, [&](double t) {
      band.Set(Glide(t, 0.6, 2500.0, 500.0), 1.2, kRate);
      return band.Process(noise.White()).band * Decay(t, 0.6) * Ease(t, 0.003);
    });
    forward = WithRoom(std::move(forward), 0.5f, 0.7f, room);
    Samples s(forward.rbegin(), forward.rend());
    // And a tape being rewound: a warbling squeal that climbs to the end.
    Oscillator squeal(Wave::Square, kRate);
    OnePoleLowPass dull;
    dull.Set(3000.0, kRate);
    const double from = 0.45;
    for (size_t i = Count(from); i < s.size(); ++i) {
      double t = static_cast<double>(i) / kRate - from;
      double hz = Glide(t, 0.6, 250.0, 1800.0) * (1.0 + 0.08 * std::sin(kTwoPi * 22.0 * t));
      s[i] += 0.25f * dull.Process(squeal.Next(hz)) * Ease(t, 0.5);
    }
    return s;
  });
}

// The swells are felt more than heard: laptop and phone speakers play nothing below about 200 Hz,
// so the saws' overtones between 200 and 800 Hz ride along, following the swell's glide.
constexpr float kSwellBody = 4.0f;
constexpr float kBuzzBody = 3.0f;

kel::AudioClipPtr ExpandSound() {
  const size_t length = Count(2.3);
  return Later("expand", length, {0.001, 0.02}, [length] {
    Noise noise(606);
    Oscillator sub(Wave::Sine, kRate), a(Wave::Saw, kRate), b(Wave::Saw, kRate, 0.5);
    Svf low, body;
    OnePoleLowPass rumble;
    rumble.Set(220.0, kRate);
    Samples s = Render(length, [&](double t) {
      double hz = Glide(t, 2.0, 42.0, 92.0);
      low.Set(Glide(t, 2.0, 140.0, 1500.0), 1.1, kRate);
      body.Set(Glide(t, 2.0, 300.0, 560.0), 0.8, kRate);
      float saws = 0.35f * (a.Next(2.0 * hz) + b.Next(2.01 * hz));
      float v = 0.8f * sub.Next(hz) + low.Process(saws).low + kSwellBody * body.Process(saws).band;
      v += 2.5f * rumble.Process(noise.Brown());
      return v * Ease(t, 1.7) * (1.0f - Ease(t - 1.75, 0.5));
    });
    return Audible(std::move(s));
  });
}

kel::AudioClipPtr ContractSound() {
  const size_t length = Count(1.9);
  return Later("contract", length, {0.001, 0.02}, [length] {
    Noise noise(707);
    Oscillator sub(Wave::Sine, kRate), a(Wave::Saw, kRate), b(Wave::Saw, kRate, 0.5);
    Svf low, body;
    OnePoleLowPass rumble;
    rumble.Set(220.0, kRate);
    Samples s = Render(length, [&](double t) {
      double hz = Glide(t, 1.7, 110.0, 40.0);
      low.Set(Glide(t, 1.7, 1600.0, 120.0), 1.1, kRate);
      body.Set(Glide(t, 1.7, 560.0, 300.0), 0.8, kRate);
      float saws = 0.35f * (a.Next(2.0 * hz) + b.Next(2.01 * hz));
      float v = 0.8f * sub.Next(hz) + low.Process(saws).low + kSwellBody * body.Process(saws).band;
      v += 2.5f * rumble.Process(noise.Brown());
      return v * Ease(t, 0.12) * (1.0f - Ease(t - 0.2, 1.65));
    });
    return Audible(std::move(s));
  });
}

kel::AudioClipPtr ShrinkPopSound() {
  const size_t length = Count(0.22);
  return Later("shrinkPop", length, {0.0005, 0.01}, [length] {
    Noise noise(808);
    OnePoleHighPass click;
    click.Set(3000.0, kRate);
    Oscillator body(Wave::Sine, kRate), second(Wave::Sine, kRate);
    return Render(length, [&](double t) {
      double hz = Glide(t, 0.05, 1200.0, 170.0);
      float v = (body.Next(hz) + 0.25f * second.Next(2.0 * hz)) * Decay(t, 0.12);
      v += 0.3f * click.Process(noise.White()) * Decay(t, 0.003);
      return v * Ease(t, 0.0005);
    });
  });
}

kel::AudioClipPtr WhooshSound() {
  const double seconds = 0.85;
  const size_t length = Count(seconds);
  return Later("whoosh", length, {0.001, 0.01}, [seconds, length] {
    Noise noise(909);
    Svf band;
    return Render(length, [&](double t) {
      // Up and down again as the thing flies past.
      double past = std::sin(kPi * t / seconds);
      band.Set(300.0 * std::pow(2500.0 / 300.0, past), 1.0, kRate);
      float v = band.Process(noise.White() + 2.0f * noise.Brown()).band;
      return v * static_cast<float>(past * past);
    });
  });
}

kel::AudioClipPtr BuyYesSound() {
  // A rising fifth, C6 to G6, whose echoes ring on, then the room.
  const size_t note = Count(0.5), fifth = Count(0.11), echoes = Count(0.25), room = Count(0.1);
  const size_t length = std::max(note, fifth + note) + echoes + room;
  return Later("buyYes", length, {0.0005, 0.03}, [note, fifth, echoes, room] {
    auto play = [note](double hz) {
      Oscillator pulse(Wave::Square, kRate), sine(Wave::Sine, kRate);
      pulse.pulseWidth = 0.25f;
      OnePoleLowPass soft;
      soft.Set(4500.0, kRate);
      return Render(note, [&, hz](double t) {
        float v = soft.Process(0.35f * pulse.Next(hz)) + 0.7f * sine.Next(hz);
        return v * Decay(t, 0.4) * Ease(t, 0.002);
      });
    };
    Samples out = play(1046.5);
    MixInto(out, play(1568.0), fifth, 1.0f);
    out.resize(out.size() + echoes, 0.0f);
    Echo echo(Count(0.12), 0.3f, 0.3f);
    for (float& v : out) v += 0.35f * echo.Process(v);
    return WithRoom(std::move(out), 0.15f, 0.4f, room);
  });
}

kel::AudioClipPtr BuyNoSound() {
  // Two thuds, the second before the first has died, in a clip of half a second.
  const size_t thud = Count(0.2), second = Count(0.17), length = Count(0.5);
  return Later("buyNo", length, {0.0005, 0.02}, [thud, second, length] {
    auto play = [thud] {
      Oscillator a(Wave::Square, kRate), b(Wave::Square, kRate), thump(Wave::Sine, kRate);
      Svf low, body;
      low.Set(900.0, 0.8, kRate);
      body.Set(420.0, 1.0, kRate);
      return Render(thud, [&](double t) {
        // Two squares a little apart beat against each other: the buzz of "no". Their overtones
        // around 400 Hz carry that beat to speakers too small for the thud itself.
        float squares = 0.5f * (a.Next(98.0) + b.Next(104.0));
        float buzz = low.Process(squares).low + kBuzzBody * body.Process(squares).band;
        float v =
            buzz * Decay(t, 0.2) + 0.8f * thump.Next(Glide(t, 0.05, 90.0, 50.0)) * Decay(t, 0.12);
        return v * Ease(t, 0.004);
      });
    };
    Samples out = play();
    MixInto(out, play(), second, 1.0f);
    out.resize(length, 0.0f);
    return out;
  });
}

std::vector<kel::AudioClipPtr> SoundBank::all() const {
  std::vector<kel::AudioClipPtr> clips = {menuClickClip, fail,   bing,    bong,
                                          shrinkPop,     expand, contract};
  clips.insert(clips.end(), enemyExplode.begin(), enemyExplode.end());
  for (const auto& c : {whoosh, suckedIn, reverse, buyYes, buyNo, closeCall, pointSound, music1})
    clips.push_back(c);
  return clips;
}

SoundBank MakeSoundBank() {
  SoundBank b;
  b.menuClickClip = MenuClickSound();
  b.fail = FailSound();
  b.bing = BingSound();
  b.bong = BongSound();
  b.shrinkPop = ShrinkPopSound();
  b.expand = ExpandSound();
  b.contract = ContractSound();
  b.enemyExplode = {EnemyExplodePopSound(), EnemyExplodeBoomSound(), EnemyExplodeCrunchSound()};
  b.whoosh = WhooshSound();
  b.suckedIn = SwallowSound();
  b.reverse = ReverseSound();
  b.buyYes = BuyYesSound();
  b.buyNo = BuyNoSound();
  b.closeCall = CloseCallSound();
  b.pointSound = PointSound();
  b.music1 = MusicLoop();
  return b;
}

const SoundBank& GameSounds() {
  static const SoundBank bank = MakeSoundBank();
  return bank;
}

}  // namespace scene
