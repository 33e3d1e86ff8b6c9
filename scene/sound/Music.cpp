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

// The music: 24 bars at 90 beats a minute (64 s), 2 bars a chord, three times round the chords.
// Bars 0-7 are pads and a long bass with the arpeggio coming in at bar 4; bars 8-15 add the
// drums and a pulsing bass; bars 16-23 add a bell melody, and the last bar thins out to lead
// back to the start. Everything is rendered past the end and the overhang (long releases, echoes,
// the room) is folded back onto the start, so the loop plays as if it had always been playing.
namespace song {

constexpr double kBeat = 60.0 / 90.0;
constexpr double kBar = 4.0 * kBeat;
constexpr int kBars = 24;
constexpr double kLoop = kBars * kBar;
constexpr double kOverhang = 6.0;

struct Chord {
  int bass;
  std::array<int, 4> pad;
  std::array<int, 4> arp;
};

// Am9, Fmaj9, Cadd9, G6: close voicings that share most of their notes, so the pads drift
// rather than jump.
constexpr Chord kChords[4] = {
    {45, {60, 64, 67, 71}, {69, 72, 76, 79}},
    {41, {57, 60, 64, 67}, {65, 69, 72, 76}},
    {48, {55, 60, 62, 64}, {67, 72, 74, 76}},
    {43, {55, 59, 62, 64}, {67, 71, 74, 79}},
};

const Chord& ChordAtBar(int bar) {
  return kChords[(bar / 2) % 4];
}

int Section(int bar) {
  return bar / 8;
}

// The stereo mix, a send to the room and a send to the echoes.
struct Bus {
  // `loopFrames`: the loop's length at this rate, which the overhang folds back into.
  Bus(double sampleRate, size_t loopFrames)
      : rate(sampleRate),
        loop(loopFrames),
        left(Count(kLoop + kOverhang, sampleRate), 0.0f),
        right(left.size(), 0.0f),
        room(left.size(), 0.0f),
        echo(left.size(), 0.0f) {}

  size_t At(double seconds) const { return Count(seconds, rate); }

  void Add(const Samples& mono, double start, float gain, float pan, float toRoom, float toEcho) {
    // Equal-power panning, -1 left … 1 right.
    double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * kPi / 4.0;
    float l = gain * static_cast<float>(std::cos(angle));
    float r = gain * static_cast<float>(std::sin(angle));
    size_t at = At(start);
    size_t n = std::min(mono.size(), left.size() - std::min(at, left.size()));
    for (size_t i = 0; i < n; ++i) {
      float v = mono[i];
      left[at + i] += v * l;
      right[at + i] += v * r;
      room[at + i] += v * gain * toRoom;
      echo[at + i] += v * gain * toEcho;
    }
  }

  double rate;
  size_t loop;
  Samples left, right, room, echo;
};

template <class F>
Samples RenderAt(double rate, double seconds, F&& sample) {
  Samples out(Count(seconds, rate));
  for (size_t i = 0; i < out.size(); ++i) out[i] = sample(static_cast<double>(i) / rate);
  return out;
}

// How open the pads are over the song: closing back at the end so the loop meets its start.
double PadCutoff(double t) {
  struct Point {
    double bar, hz;
  };
  const Point points[] = {{0, 1000}, {8, 1900}, {16, 2500}, {22, 2500}, {24, 1000}};
  double bar = t / kBar;
  double hz = points[0].hz;
  for (size_t i = 0; i + 1 < std::size(points); ++i) {
    if (bar >= points[i].bar && bar <= points[i + 1].bar) {
      double u = (bar - points[i].bar) / (points[i + 1].bar - points[i].bar);
      hz = points[i].hz * std::pow(points[i + 1].hz / points[i].hz, u);
    }
  }
  // A slow breath, four bars long, which goes evenly into the loop.
  return hz * (1.0 + 0.25 * std::sin(kTwoPi * t / (4.0 * kBar)));
}

void Pads(Bus& bus) {
  const double rate = bus.rate;
  const double held = 2.0 * kBar;
  const double attack = 1.4, release = 2.6;
  Samples padL(bus.left.size(), 0.0f), padR(bus.left.size(), 0.0f);
  Noise phases(1234);
  const double detune[3] = {-8.0, 0.0, 8.0};
  const float panL[3] = {0.92f, 0.7f, 0.38f};
  const float panR[3] = {0.38f, 0.7f, 0.92f};
  // Every note of the pad shares one envelope: worked out once, not per voice and sample.
  const size_t length = Count(held + release, rate);
  Samples envelope(length);
  for (size_t i = 0; i < length; ++i) {
    double t = static_cast<double>(i) / rate;
    envelope[i] = Ease(t, attack) * (1.0f - Ease(t - held, release));
  }
  // Each chord sounds the same every time round (the filter after it is what changes), so each
  // is made once and laid down three times.
  Samples chordL[4], chordR[4];
  for (int c = 0; c < 4; ++c) {
    chordL[c].assign(length, 0.0f);
    chordR[c].assign(length, 0.0f);
    for (int note : kChords[c].pad) {
      for (int v = 0; v < 3; ++v) {
        // A band-limited saw written out here: this loop is most of the music's cost.
        const double dt = NoteHz(note + detune[v] / 100.0) / rate;
        double phase = 0.5 * (phases.White() + 1.0);
        const float l = panL[v], r = panR[v];
        for (size_t i = 0; i < length; ++i) {
          float s = static_cast<float>(2.0 * phase - 1.0 - Blep(phase, dt)) * envelope[i];
          chordL[c][i] += s * l;
          chordR[c][i] += s * r;
          phase += dt;
          if (phase >= 1.0) phase -= 1.0;
        }
      }
    }
  }
  for (int slot = 0; slot < kBars / 2; ++slot) {
    float gain = 0.1f;
    size_t start = bus.At(slot * held);
    MixInto(padL, chordL[slot % 4], start, gain);
    MixInto(padR, chordR[slot % 4], start, gain);
  }
  // One filter over the whole pad, moved every 32 samples: slow enough not to be heard stepping.
  Svf filterL, filterR;
  for (size_t i = 0; i < padL.size(); ++i) {
    if (i % 32 == 0) {
      double hz = PadCutoff(static_cast<double>(i) / rate);
      filterL.Set(hz, 0.8, rate);
      filterR.Set(hz, 0.8, rate);
    }
    float l = filterL.Process(padL[i]).low;
    float r = filterR.Process(padR[i]).low;
    bus.left[i] += l;
    bus.right[i] += r;
    bus.room[i] += 0.35f * 0.5f * (l + r);
  }
}

Samples LongBass(double rate, int midi, double held, double release) {
  Oscillator sine(Wave::Sine, rate), saw(Wave::Saw, rate);
  OnePoleLowPass soft;
  soft.Set(400.0, rate);
  double hz = NoteHz(midi);
  return RenderAt(rate, held + release, [&](double t) {
    float v = soft.Process(sine.Next(hz) + 0.3f * saw.Next(hz));
    return v * Ease(t, 0.25) * (1.0f - Ease(t - held, release));
  });
}

Samples PulseBass(double rate, int midi) {
  Oscillator saw(Wave::Saw, rate), sine(Wave::Sine, rate);
  Svf low;
  double hz = NoteHz(midi);
  return RenderAt(rate, 0.3, [&](double t) {
    low.Set(Glide(t, 0.12, 1400.0, 280.0), 1.3, rate);
    float v = low.Process(saw.Next(hz)).low + 0.6f * sine.Next(hz);
    return v * Ease(t, 0.004) * (1.0f - Ease(t - 0.22, 0.06));
  });
}

void Bass(Bus& bus) {
  const double rate = bus.rate;
  std::map<int, Samples> pulses;
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& chord = ChordAtBar(bar);
    double start = bar * kBar;
    if (Section(bar) == 0) {
      if (bar % 2 == 0)
        bus.Add(LongBass(rate, chord.bass, 2.0 * kBar - 0.1, 0.8), start, 0.26f, 0, 0.05f, 0);
    } else if (bar == kBars - 1) {
      // The last bar lets go: one long note that has faded before the start comes round, so
      // the loop begins without a low note already sounding.
      bus.Add(LongBass(rate, chord.bass, 1.2, 1.3), start, 0.26f, 0, 0.05f, 0);
    } else {
      for (int e = 0; e < 8; ++e) {
        // The fifth on the last eighth of each chord's second bar pulls to the next chord.
        int midi = (bar % 2 == 1 && e == 7) ? chord.bass + 7 : chord.bass;
        auto found = pulses.find(midi);
        if (found == pulses.end()) found = pulses.emplace(midi, PulseBass(rate, midi)).first;
        float accent = e % 2 == 0 ? 0.34f : 0.24f;
        bus.Add(found->second, start + e * kBeat / 2.0, accent, 0, 0.04f, 0);
      }
    }
  }
}

Samples Pluck(double rate, int midi, double brightness) {
  Oscillator saw(Wave::Saw, rate), square(Wave::Square, rate);
  square.pulseWidth = 0.3f;
  Svf low;
  double hz = NoteHz(midi);
  return RenderAt(rate, 0.55, [&](double t) {
    low.Set(Glide(t, 0.2, brightness * 3.0, brightness), 1.5, rate);
    float v = low.Process(0.6f * saw.Next(hz) + 0.4f * square.Next(hz)).low;
    return v * Decay(t, 0.5) * Ease(t, 0.002);
  });
}

void Arpeggio(Bus& bus) {
  const int firstBar[8] = {0, 1, 2, 3, 2, 1, 2, 3};
  const int secondBar[8] = {0, 1, 2, 3, 4, 3, 2, 1};  // 4: the lowest note an octave up
  const double brightness[3] = {700.0, 1100.0, 1500.0};
  const float gain[3] = {0.18f, 0.24f, 0.26f};
  std::map<std::pair<int, int>, Samples> plucks;
  for (int bar = 4; bar < kBars; ++bar) {
    const Chord& chord = ChordAtBar(bar);
    int section = Section(bar);
    // The last bar plays half its notes, leaving room for the start.
    int count = bar == kBars - 1 ? 4 : 8;
    for (int e = 0; e < count; ++e) {
      int step = bar % 2 == 0 ? firstBar[e] : secondBar[e];
      int midi = step == 4 ? chord.arp[0] + 12 : chord.arp[step];
      auto key = std::make_pair(midi, section);
      auto found = plucks.find(key);
      if (found == plucks.end())
        found = plucks.emplace(key, Pluck(bus.rate, midi, brightness[section])).first;
      float pan = e % 2 == 0 ? -0.35f : 0.35f;
      // Bars 4-7 come in gently.
      float swell = section == 0 ? 0.5f + 0.5f * (bar - 4) / 3.0f : 1.0f;
      bus.Add(found->second, bar * kBar + e * kBeat / 2.0, gain[section] * swell, pan, 0.25f,
              0.45f);
    }
  }
}

struct Kit {
  Samples kick, snare, hat, swell;
};

Kit MakeKit(double rate) {
  Noise noise(4242);
  Kit kit;
  {
    Oscillator body(Wave::Sine, rate);
    OnePoleHighPass click;
    click.Set(3000.0, rate);
    kit.kick = RenderAt(rate, 0.45, [&](double t) {
      float v = body.Next(Glide(t, 0.1, 120.0, 46.0)) * Decay(t, 0.42);
      v += 0.25f * click.Process(noise.White()) * Decay(t, 0.004);
      return v * Ease(t, 0.001);
    });
  }
  {
    Svf band;
    band.Set(1900.0, 0.7, rate);
    Oscillator tone(Wave::Sine, rate);
    kit.snare = RenderAt(rate, 0.35, [&](double t) {
      float v = 1.5f * band.Process(noise.White()).band * Decay(t, 0.22);
      v += 0.5f * tone.Next(185.0) * Decay(t, 0.09);
      return v * Ease(t, 0.001);
    });
  }
  {
    Svf high;
    high.Set(7000.0, 0.7, rate);
    kit.hat = RenderAt(rate, 0.09, [&](double t) {
      return high.Process(noise.White()).high * Decay(t, 0.05) * Ease(t, 0.0005);
    });
  }
  {
    // A cymbal played backwards, rising into a new section.
    OnePoleHighPass air;
    air.Set(3000.0, rate);
    const double length = 2.0 * kBeat;
    kit.swell = RenderAt(rate, length, [&](double t) {
      float rise = Ease(t, length);
      return air.Process(noise.White()) * rise * rise * (1.0f - Ease(t - length + 0.02, 0.02));
    });
  }
  return kit;
}

void Drums(Bus& bus) {
  Kit kit = MakeKit(bus.rate);
  for (int bar = 8; bar < kBars; ++bar) {
    double start = bar * kBar;
    auto at = [&](double beat) { return start + beat * kBeat; };
    bool last = bar == kBars - 1;
    if (!last) {
      bus.Add(kit.kick, at(0), 0.55f, 0, 0.05f, 0);
      bus.Add(kit.kick, at(2), 0.5f, 0, 0.05f, 0);
      if (Section(bar) == 2 && bar % 2 == 1) bus.Add(kit.kick, at(2.5), 0.35f, 0, 0.05f, 0);
      if (bar >= 10) {
        bus.Add(kit.snare, at(1), 0.22f, 0.05f, 0.5f, 0);
        bus.Add(kit.snare, at(3), 0.22f, 0.05f, 0.5f, 0);
      }
    }
    for (int e = 0; e < 8; ++e) {
      bool offbeat = e % 2 == 1;
      if (!offbeat && (Section(bar) < 2 || last)) continue;
      // The last bar's hats fade out towards the start.
      float fade = last ? 1.0f - e / 8.0f : 1.0f;
      bus.Add(kit.hat, at(e / 2.0), (offbeat ? 0.08f : 0.04f) * fade, 0.25f, 0.1f, 0);
    }
    if (Section(bar) == 2 && !last) bus.Add(kit.hat, at(3.75), 0.03f, -0.25f, 0.1f, 0);
  }
  // Swells into the drums' entry and into the melody.
  bus.Add(kit.swell, 8 * kBar - 2.0 * kBeat, 0.08f, 0, 0.3f, 0);
  bus.Add(kit.swell, 16 * kBar - 2.0 * kBeat, 0.08f, 0, 0.3f, 0);
}

constexpr double kBellRing = 1.8;  // how long a bell rings on once let go

size_t BellLength(double rate, double held) {
  return Count(held + kBellRing, rate);
}

// How every bell fades, whatever its note, sample by sample for as long as the longest rings:
// worked out once for all of them.
struct BellFades {
  BellFades(double rate, size_t length) {
    for (size_t i = 0; i < length; ++i) {
      double t = static_cast<double>(i) / rate;
      brightness.push_back(Decay(t, 1.0));
      shimmer.push_back(Decay(t, 0.3));
      level.push_back(Decay(t, 2.2));
      strike.push_back(Ease(t, 0.004));
    }
  }
  Samples brightness, shimmer, level, strike;
};

// `fades` reaches at least as far as the bell rings.
Samples Bell(double rate, int midi, double held, const BellFades& fades) {
  Fm glass(rate, 2.0), shimmer(rate, 3.5);
  double hz = NoteHz(midi);
  Samples out(BellLength(rate, held));
  for (size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / rate;
    float v = glass.Next(hz, 2.5 * fades.brightness[i]);
    if (t < 0.4) v += 0.15f * shimmer.Next(2.0 * hz, 1.0) * fades.shimmer[i];
    float off = 1.0f - Ease(t - held, kBellRing);
    out[i] = v * fades.level[i] * fades.strike[i] * off;
  }
  return out;
}

void Melody(Bus& bus) {
  struct Note {
    double beat, beats;
    int midi;
  };
  // In beats from bar 16: a falling phrase on each chord, left hanging on the 9th of G so that
  // the loop's Am answers it.
  const Note notes[] = {{0, 2, 76},  {2, 1, 74},  {3, 1, 72},  {4, 4, 71},
                        {8, 2, 72},  {10, 1, 69}, {11, 1, 67}, {12, 4, 69},
                        {16, 2, 67}, {18, 1, 76}, {19, 1, 74}, {20, 4, 76},
                        {24, 2, 74}, {26, 1, 71}, {27, 1, 67}, {28, 4, 69}};
  size_t longest = 0;
  for (const Note& n : notes) longest = std::max(longest, BellLength(bus.rate, n.beats * kBeat));
  const BellFades fades(bus.rate, longest);
  // A note held as long as before sounds the same again.
  std::map<std::pair<int, double>, Samples> bells;
  for (const Note& n : notes) {
    auto key = std::make_pair(n.midi, n.beats);
    auto found = bells.find(key);
    if (found == bells.end())
      found = bells.emplace(key, Bell(bus.rate, n.midi, n.beats * kBeat, fades)).first;
    bus.Add(found->second, 16 * kBar + n.beat * kBeat, 0.2f, 0.1f, 0.5f, 0.35f);
  }
}

}  // namespace song

// The whole mix as interleaved stereo, `loop` frames long (the overhang folded back into it). The
// bus goes with it, before the mix is measured for loudness.
Samples MixMusic(size_t loop) {
  using namespace song;
  const double rate = kMusicRate;
  Bus bus(rate, loop);
  Pads(bus);
  Bass(bus);
  Arpeggio(bus);
  Drums(bus);
  Melody(bus);

  // Echoes a dotted eighth and a dotted quarter apart, left and right; they feed the room too.
  Echo echoL(Count(0.5, rate), 0.35f, 0.35f), echoR(Count(0.75, rate), 0.35f, 0.35f);
  for (size_t i = 0; i < bus.left.size(); ++i) {
    float l = echoL.Process(bus.echo[i]);
    float r = echoR.Process(bus.echo[i]);
    bus.left[i] += 0.6f * l;
    bus.right[i] += 0.6f * r;
    bus.room[i] += 0.3f * 0.5f * (l + r);
  }
  Reverb roomL(rate, 0.85f, 0.45f, 0), roomR(rate, 0.85f, 0.45f, 23);
  OnePoleHighPass dcL, dcR;
  dcL.Set(25.0, rate);
  dcR.Set(25.0, rate);
  for (size_t i = 0; i < bus.left.size(); ++i) {
    bus.left[i] = dcL.Process(bus.left[i] + 0.8f * roomL.Process(bus.room[i]));
    bus.right[i] = dcR.Process(bus.right[i] + 0.8f * roomR.Process(bus.room[i]));
  }
  // The room and the echo are in the mix now; the stereo copy below need not sit beside them.
  Samples().swap(bus.room);
  Samples().swap(bus.echo);

  // Fold the overhang onto the start: what rings past the end is heard again as the loop begins.
  for (size_t i = loop; i < bus.left.size(); ++i) {
    bus.left[i - loop] += bus.left[i];
    bus.right[i - loop] += bus.right[i];
  }
  // A loop that is started cold should not click either: begin it on its quietest sample of the
  // first 30 ms (any turn of a loop is still the same loop).
  size_t first = 0;
  float quietest = 1e9f;
  for (size_t i = 0; i < Count(0.03, rate); ++i) {
    float level = std::abs(bus.left[i]) + std::abs(bus.right[i]);
    if (level < quietest) {
      quietest = level;
      first = i;
    }
  }
  Samples stereo(2 * loop);
  for (size_t i = 0; i < loop; ++i) {
    size_t from = (first + i) % loop;
    stereo[2 * i] = bus.left[from];
    stereo[2 * i + 1] = bus.right[from];
  }
  return stereo;
}

kel::AudioClipPtr SynthesiseMusic(const char* name, size_t loop) {
  Samples stereo = MixMusic(loop);
  Normalize(stereo, kPeak);
  return AtKindLoudness(kel::AudioClip::FromSamples(name, std::move(stereo), kMusicRate, 2));
}

}  // namespace

kel::AudioClipPtr MusicLoop() {
  const char* name = "music1";
  const size_t loop = synth::Count(song::kLoop, kMusicRate);
  return kel::AudioClip::Later(name, loop, kMusicRate, 2,
                               [name, loop] { return SynthesiseMusic(name, loop); });
}

}  // namespace scene
