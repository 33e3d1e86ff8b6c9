// The content painted and synthesised on many threads is the same, pixel for pixel and sample for
// sample, as that made on one. Each run happens in a fresh child process, since every picture is
// painted once per process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/AudioClip.h"
#include "engine/AudioDevice.h"
#include "engine/AudioSource.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/StateRegistry.h"
#include "scene/GameScene.h"
#include "scene/art/ArenaArt.h"
#include "scene/art/PlanetArt.h"
#include "scene/sound/Sounds.h"

namespace {

uint64_t Fnv(const void* data, size_t bytes, uint64_t h = 1469598103934665603ull) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// Every picture and clip the game scene holds, by name and address-free order, with a hash of
// its pixels or samples.
std::map<std::string, uint64_t> ContentHashes() {
  kel::StateRegistry::ResetAll();
  auto audio = kel::MakeNullAudioDevice();
  kel::Platform platform;
  platform.audio = audio.get();
  kel::Scene scene;
  scene.SetPlatform(&platform);
  scene::BuildGameScene(scene);
  std::map<std::string, uint64_t> hashes;
  auto addPicture = [&](const kel::TexturePtr& t) {
    if (!t) return;
    uint64_t h = Fnv(t->pixels().data(), t->pixels().size());
    std::string key = "picture " + t->name() + " " + std::to_string(t->width()) + "x" +
                      std::to_string(t->height());
    hashes[key] ^= h;  // pictures that share a name and size still count each
    hashes[key + " count"] += 1;
  };
  auto addClip = [&](const kel::AudioClipPtr& c) {
    if (!c) return;
    hashes["clip " + c->name()] =
        Fnv(c->samples().data(), c->samples().size() * sizeof(float), c->frames());
  };
  std::map<const void*, bool> seen;
  auto once = [&](const void* p) { return seen.emplace(p, true).second; };
  for (const kel::TexturePtr& t : scene::art::Everything())
    if (once(t.get())) addPicture(t);
  for (int n = 1; n <= 21; ++n)
    for (const kel::TexturePtr& t : scene::planets::Body(n))
      if (once(t.get())) addPicture(t);
  scene.ForEachObject([&](kel::Object& o) {
    if (auto* s = o.Get<kel::SpriteRenderer>(); s && once(s->texture.get())) addPicture(s->texture);
    if (auto* a = o.Get<kel::AudioSource>(); a && once(a->clip.get())) addClip(a->clip);
  });
  for (const kel::AudioClipPtr& c : scene::GameSounds().all()) addClip(c);
  return hashes;
}

// The hashes from a child process that builds the scene on `threads` threads.
std::map<std::string, uint64_t> HashesOnThreads(int threads) {
  char path[] = "/tmp/kelvane-content-XXXXXX";
  int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  close(fd);
  pid_t child = fork();
  if (child == 0) {
    setenv("KELVANE_CONTENT_THREADS", std::to_string(threads).c_str(), 1);
    std::ofstream out(path);
    for (const auto& [key, hash] : ContentHashes()) out << key << '\t' << hash << '\n';
    out.close();
    _exit(out ? 0 : 3);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "threads " << threads;
  std::map<std::string, uint64_t> hashes;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    size_t tab = line.rfind('\t');
    hashes[line.substr(0, tab)] = std::stoull(line.substr(tab + 1));
  }
  unlink(path);
  return hashes;
}

TEST(ParallelContent, ManyThreadsMakeWhatOneThreadMakes) {
  const auto one = HashesOnThreads(1);
  // The planets, the sky and the sound bank, at least.
  ASSERT_GT(one.size(), 100u);
  size_t clips = 0;
  for (const auto& entry : one) clips += entry.first.rfind("clip ", 0) == 0 ? 1 : 0;
  EXPECT_GE(clips, 18u);
  for (int threads : {2, 16}) {
    const auto many = HashesOnThreads(threads);
    EXPECT_EQ(many.size(), one.size()) << threads << " threads";
    for (const auto& [key, hash] : one) {
      auto found = many.find(key);
      ASSERT_NE(found, many.end()) << key << " missing with " << threads << " threads";
      EXPECT_EQ(found->second, hash) << key << " differs with " << threads << " threads";
    }
  }
}

}  // namespace
