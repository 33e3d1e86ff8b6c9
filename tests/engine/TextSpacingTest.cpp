// Small text set as the font designs it: letters of a word placed where the design puts them
// (scaled down), so no gap between two letters of one word opens wider than the others, and the
// offscreen picture keeps every stroke of text drawn a little smaller or larger than its picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/DrawList.h"
#include "engine/Fonts.h"
#include "engine/Renderer.h"

namespace kel {
namespace {

// Alpha summed down each column of a text picture.
std::vector<double> ColumnInk(const Texture& t) {
  std::vector<double> ink(static_cast<size_t>(t.width()), 0.0);
  for (int y = 0; y < t.height(); ++y) {
    for (int x = 0; x < t.width(); ++x) {
      ink[static_cast<size_t>(x)] += t.pixels()[(static_cast<size_t>(y) * t.width() + x) * 4 + 3];
    }
  }
  return ink;
}

// Where the ink of a line reaches each twentieth of its total, in pixels from the first of them.
// A letter pushed out of place moves every point past it; uneven gaps move some and not others.
std::vector<double> InkQuantiles(const std::vector<double>& ink, double scale) {
  double total = 0.0;
  for (double v : ink) total += v;
  std::vector<double> at;
  double sum = 0.0;
  size_t x = 0;
  double first = -1.0;
  for (int q = 1; q < 20; ++q) {
    const double want = total * q / 20.0;
    while (x < ink.size() && sum + ink[x] < want) sum += ink[x++];
    double within = x < ink.size() && ink[x] > 0.0 ? (want - sum) / ink[x] : 0.0;
    double pos = (static_cast<double>(x) + within) / scale;
    if (first < 0.0) first = pos;
    at.push_back(pos - first);
  }
  return at;
}

// The largest distance, in pixels of the small picture, between where its ink falls and where
// the same words drawn eight times as large put it.
double WorstShift(std::string_view words, int lineHeight) {
  constexpr int kLarge = 8;
  TextImage small = Fonts::RenderUncached(words, Fonts::Default(), lineHeight);
  TextImage large = Fonts::RenderUncached(words, Fonts::Default(), lineHeight * kLarge);
  if (!small.texture || !large.texture) return 1e9;
  std::vector<double> a = InkQuantiles(ColumnInk(*small.texture), 1.0);
  std::vector<double> b = InkQuantiles(ColumnInk(*large.texture), kLarge);
  // The two sizes differ a little from exactly eight to one (point sizes are whole numbers):
  // the large line is brought to the small one's length, so only misplaced letters remain.
  const double fit = b.back() > 0.0 ? a.back() / b.back() : 1.0;
  double worst = 0.0;
  for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i] * fit));
  return worst;
}

TEST(TextSpacingTest, LettersOfSmallTextSitWhereTheFontPutsThem) {
  // Words the players read in the tutorial's and the controls panel's small lines, at the sizes
  // those lines are drawn at on small and large windows.
  for (const char* words : {"holepulls", "The nearer the planet", "Tap anywhere to turn",
                            "Keyboard, mouse and touch", "minimum illumination"}) {
    for (int h : {14, 15, 17, 20, 24}) {
      EXPECT_LT(WorstShift(words, h), 0.75) << '"' << words << "\" at " << h << " px";
    }
  }
}

// Gaps between the strokes of a run of one letter: each advance is the same, so no two gaps may
// differ by a pixel or more, and every stroke comes after the one before it.
TEST(TextSpacingTest, ARunOfOneLetterIsEvenlySpaced) {
  for (int h : {14, 15, 16, 19, 23}) {
    TextImage image = Fonts::RenderUncached("llllllllllllllll", Fonts::Default(), h);
    ASSERT_TRUE(image.texture);
    std::vector<double> ink = ColumnInk(*image.texture);
    double peak = *std::max_element(ink.begin(), ink.end());
    // Each stroke's centre of ink, strokes split at the faintest column between two of them.
    std::vector<double> centres;
    double mass = 0.0, moment = 0.0;
    for (size_t x = 0; x <= ink.size(); ++x) {
      double v = x < ink.size() ? ink[x] : 0.0;
      const bool valley = x == ink.size() || (x > 0 && x + 1 < ink.size() && v <= ink[x - 1] &&
                                              v < ink[x + 1] && v < peak * 0.8);
      if (valley && mass > peak * 0.5) {
        centres.push_back(moment / mass);
        mass = moment = 0.0;
      }
      mass += v;
      moment += v * static_cast<double>(x);
    }
    ASSERT_EQ(centres.size(), 16u) << h << " px";
    double lo = 1e9, hi = -1e9;
    for (size_t i = 1; i < centres.size(); ++i) {
      double gap = centres[i] - centres[i - 1];
      EXPECT_GT(gap, 0.0);
      lo = std::min(lo, gap);
      hi = std::max(hi, gap);
    }
    EXPECT_LT(hi - lo, 1.0) << h << " px: gaps from " << lo << " to " << hi;
  }
}

// One-pixel strokes every third column, drawn at 0.8 to 1.2 times their size: the offscreen
// picture shows every stroke (nearest-texel sampling drops whole columns when it shrinks them).
TEST(TextSpacingTest, OffscreenPicturesKeepEveryStrokeOfScaledText) {
  constexpr int kStrokes = 30;
  auto bars = std::make_shared<Texture>("bars", kStrokes * 3, 8);
  for (int x = 0; x < bars->width(); ++x) {
    for (int y = 0; y < bars->height(); ++y) {
      bars->SetPixel(x, y, glm::vec4(1.0f, 1.0f, 1.0f, x % 3 == 1 ? 1.0f : 0.0f));
    }
  }
  for (float scale : {0.8f, 0.87f, 0.93f, 0.97f, 1.0f, 1.04f, 1.13f, 1.2f}) {
    auto renderer = Renderer::CreateOffscreen(160, 24);
    ASSERT_TRUE(renderer);
    renderer->Clear(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    DrawList list;
    const float w = static_cast<float>(bars->width()) * scale;
    const float x0 = 3.3f, y0 = 4.0f, y1 = 12.0f;
    const glm::vec2 corners[4] = {{x0, y0}, {x0 + w, y0}, {x0 + w, y1}, {x0, y1}};
    list.AddQuad(DrawKey{0, 0, bars.get(), BlendMode::Alpha}, corners, glm::vec4(1.0f));
    renderer->Draw(list, glm::mat3(1.0f));
    auto picture = renderer->Capture();
    ASSERT_TRUE(picture);
    // Light along the middle row; each stroke is a peak above its neighbours.
    std::vector<float> row;
    for (int x = 0; x < picture->width(); ++x) row.push_back(picture->GetPixel(x, 8).r);
    int peaks = 0;
    for (size_t x = 1; x + 1 < row.size(); ++x) {
      if (row[x] > 0.2f && row[x] >= row[x - 1] && row[x] > row[x + 1]) ++peaks;
    }
    EXPECT_EQ(peaks, kStrokes) << "at " << scale;
  }
}

}  // namespace
}  // namespace kel
