// The game's pictures and sounds are declared while the scene is built and made later, on worker
// threads while the splash shows or on first use: building the scene makes none of them, and what
// the workers make is the same, pixel for pixel and sample for sample, as what one thread makes.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/ContentPainter.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/StateRegistry.h"
#include "engine/Texture.h"
#include "scene/GameScene.h"

namespace {

struct Piece {
  std::string name;
  uint64_t digest;
  bool operator==(const Piece&) const = default;
};

uint64_t Fnv(const void* data, size_t bytes, uint64_t h = 1469598103934665603ull) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// Every piece alive, in the order it was declared, by name, shape and a digest of its content.
std::vector<Piece> Digests() {
  std::vector<Piece> pieces;
  for (const auto& t : kel::ContentPainter::AllPictures()) {
    const std::vector<uint8_t>& px = t->pixels();
    pieces.push_back(
        {t->name() + " " + std::to_string(t->width()) + "x" + std::to_string(t->height()),
         Fnv(px.data(), px.size())});
  }
  for (const auto& c : kel::ContentPainter::AllSounds()) {
    const std::vector<float>& s = c->samples();
    const float gain = c->gain();
    pieces.push_back(
        {c->name() + " " + std::to_string(c->frames()) + "x" + std::to_string(c->channels()),
         Fnv(&gain, sizeof gain, Fnv(s.data(), s.size() * sizeof(float)))});
  }
  return pieces;
}

// Frees what was made and puts it back on the workers' list.
void ForgetEverythingMade() {
  for (const auto& t : kel::ContentPainter::AllPictures()) {
    t->ReleasePixels();
    kel::ContentPainter::NoteWaiting(t);
  }
  for (const auto& c : kel::ContentPainter::AllSounds()) {
    c->ReleaseSamples();
    kel::ContentPainter::NoteWaiting(c);
  }
}

size_t Unmade() {
  size_t n = 0;
  for (const auto& t : kel::ContentPainter::AllPictures()) n += t->painted() ? 0 : 1;
  for (const auto& c : kel::ContentPainter::AllSounds()) n += c->synthesised() ? 0 : 1;
  return n;
}

class GameContent : public ::testing::Test {
 protected:
  void SetUp() override {
    kel::StateRegistry::ResetAll();
    scene.SetPlatform(&platform);
  }
  kel::Platform platform;
  kel::Scene scene;
};

TEST_F(GameContent, BuildingTheSceneMakesNoPictureOrSound) {
  // Art made by an earlier test in this process was declared then; what matters is that the
  // build itself paints nothing new.
  std::set<const void*> madeBefore;
  for (const auto& t : kel::ContentPainter::AllPictures())
    if (t->painted()) madeBefore.insert(t.get());
  for (const auto& c : kel::ContentPainter::AllSounds())
    if (c->synthesised()) madeBefore.insert(c.get());

  scene::BuildGameScene(scene);

  std::vector<std::string> made;
  for (const auto& t : kel::ContentPainter::AllPictures())
    if (t->painted() && !madeBefore.count(t.get())) made.push_back(t->name());
  for (const auto& c : kel::ContentPainter::AllSounds())
    if (c->synthesised() && !madeBefore.count(c.get())) made.push_back(c->name());
  EXPECT_TRUE(made.empty()) << made.size() << " pieces were made while the scene was built, "
                            << "the first: " << made.front();
  EXPECT_GT(kel::ContentPainter::AllPictures().size(), 300u);
  EXPECT_GE(kel::ContentPainter::AllSounds().size(), 15u);
}

TEST_F(GameContent, WorkerThreadsMakeExactlyWhatOneThreadMakes) {
  scene::BuildGameScene(scene);
  ForgetEverythingMade();
  {
    kel::ContentPainter painter;
    painter.Start(6);
    painter.Wait();
  }
  ASSERT_EQ(Unmade(), 0u) << "the workers left pieces for the main thread";
  const std::vector<Piece> parallel = Digests();

  ForgetEverythingMade();
  ASSERT_GT(Unmade(), 300u);
  kel::ContentPainter::MakeAllHere();
  const std::vector<Piece> oneThread = Digests();

  ASSERT_EQ(parallel.size(), oneThread.size());
  for (size_t i = 0; i < parallel.size(); ++i)
    EXPECT_EQ(parallel[i], oneThread[i]) << "piece " << i << ": " << parallel[i].name;
}

}  // namespace
