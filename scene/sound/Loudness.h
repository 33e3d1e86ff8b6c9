#pragma once
// How loud a sound is to the ear, by the broadcast measure (ITU-R BS.1770): each channel through
// the K-weighting filter (a cut below 100 Hz, a 4 dB lift above 2 kHz), its power over 400 ms
// blocks a tenth of a second apart, the blocks gated so silence and quiet tails do not pull the
// reading down. In LUFS: a full-scale 1 kHz sine in one channel reads -3.0, one at -23 dBFS in
// both channels of a stereo pair -23.0.
#include <vector>

#include "engine/AudioClip.h"

namespace scene {

// What silence reads (the absolute gate): nothing quieter counts as sound.
inline constexpr double kSilentLufs = -70.0;

// Samples interleaved when stereo. A sound shorter than one block is measured as one block padded
// with silence: a click held for a tenth of that reads 10 LU below the held tone, which is about
// how much quieter the ear finds it.
double IntegratedLoudness(const std::vector<float>& samples, int channels, double sampleRate);
// The clip as it plays: its samples and its gain. A mono clip counts as one channel (played from
// the middle at equal power it is as loud as this reading).
double IntegratedLoudness(const kel::AudioClip& clip);

}  // namespace scene
