#include "engine/ContentPainter.h"

#include <algorithm>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sched.h>
#endif

#include "engine/AudioClip.h"
#include "engine/Texture.h"

namespace kel {

namespace {
std::mutex waitingMutex;
std::vector<std::weak_ptr<const Texture>> waitingTextures;
std::vector<std::weak_ptr<const AudioClip>> waitingClips;
std::vector<std::weak_ptr<const Texture>> everyTexture;
std::vector<std::weak_ptr<const AudioClip>> everyClip;
std::atomic<int> running{0};

// Forgets what is made or gone, now and then, so a long run's list stays short.
// Forgets what is gone, whenever the list has doubled.
template <class T>
void Remember(std::vector<std::weak_ptr<const T>>& list, const std::shared_ptr<const T>& piece) {
  if (list.size() >= 256 && (list.size() & (list.size() - 1)) == 0) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const std::weak_ptr<const T>& w) { return w.expired(); }),
               list.end());
  }
  list.push_back(piece);
}

template <class T>
std::vector<std::shared_ptr<const T>> Alive(const std::vector<std::weak_ptr<const T>>& list) {
  std::vector<std::shared_ptr<const T>> alive;
  for (const auto& w : list)
    if (auto p = w.lock()) alive.push_back(std::move(p));
  return alive;
}

template <class T, class Ready>
void Prune(std::vector<std::weak_ptr<const T>>& list, Ready ready) {
  if (list.size() < 256 || (list.size() & (list.size() - 1)) != 0) return;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const std::weak_ptr<const T>& w) {
                              auto p = w.lock();
                              return !p || ready(*p);
                            }),
             list.end());
}
}  // namespace

void ContentPainter::NoteWaiting(const std::shared_ptr<const Texture>& texture) {
  std::lock_guard<std::mutex> lock(waitingMutex);
  Prune(waitingTextures, [](const Texture& t) { return t.painted(); });
  waitingTextures.push_back(texture);
}

void ContentPainter::NoteDeclared(const std::shared_ptr<const Texture>& texture) {
  NoteWaiting(texture);
  std::lock_guard<std::mutex> lock(waitingMutex);
  Remember(everyTexture, texture);
}

void ContentPainter::NoteWaiting(const std::shared_ptr<const AudioClip>& clip) {
  std::lock_guard<std::mutex> lock(waitingMutex);
  Prune(waitingClips, [](const AudioClip& c) { return c.synthesised(); });
  waitingClips.push_back(clip);
}

void ContentPainter::NoteDeclared(const std::shared_ptr<const AudioClip>& clip) {
  NoteWaiting(clip);
  std::lock_guard<std::mutex> lock(waitingMutex);
  Remember(everyClip, clip);
}

std::vector<ContentPainter::Piece> ContentPainter::TakeWaiting() {
  std::lock_guard<std::mutex> lock(waitingMutex);
  std::vector<Piece> pieces;
  // Sounds first: the music is the longest single piece, and starting it early keeps the
  // workers' finish close together.
  for (const auto& c : waitingClips) pieces.push_back({{}, c});
  for (const auto& t : waitingTextures) pieces.push_back({t, {}});
  waitingClips.clear();
  waitingTextures.clear();
  return pieces;
}

size_t ContentPainter::Waiting() {
  std::lock_guard<std::mutex> lock(waitingMutex);
  size_t n = 0;
  for (const auto& w : waitingTextures)
    if (auto t = w.lock(); t && !t->painted()) ++n;
  for (const auto& w : waitingClips)
    if (auto c = w.lock(); c && !c->synthesised()) ++n;
  return n;
}

void ContentPainter::Make(const Piece& piece) {
  if (auto t = piece.texture.lock()) t->Realise();
  if (auto c = piece.clip.lock()) c->Realise();
}

void ContentPainter::MakeAllHere() {
  // Painters may make new pieces of their own; take until none are left.
  for (std::vector<Piece> pieces = TakeWaiting(); !pieces.empty(); pieces = TakeWaiting())
    for (const Piece& piece : pieces) Make(piece);
}

std::vector<std::shared_ptr<const Texture>> ContentPainter::AllPictures() {
  std::lock_guard<std::mutex> lock(waitingMutex);
  return Alive(everyTexture);
}

std::vector<std::shared_ptr<const AudioClip>> ContentPainter::AllSounds() {
  std::lock_guard<std::mutex> lock(waitingMutex);
  return Alive(everyClip);
}

int ContentPainter::DefaultThreads() {
  // Every core but the game's, up to four: more would finish a little sooner and hold a large
  // canvas each while they work.
  int cores = static_cast<int>(std::thread::hardware_concurrency());
#if defined(__linux__)
  // The cores this process may run on, which a container or taskset may hold below the machine's.
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) cores = CPU_COUNT(&allowed);
#endif
  return std::clamp(cores - 1, 1, 4);
}

namespace {
// Painters work on canvases of floats, a few megabytes each. glibc would keep what every worker
// freed in that worker's own arena for the rest of the run; blocks this large are mapped instead
// and go back to the system when freed.
void GiveLargeBlocksBack() {
#if defined(__GLIBC__)
  static std::once_flag once;
  std::call_once(once, [] { mallopt(M_MMAP_THRESHOLD, 256 * 1024); });
#endif
}
}  // namespace

bool ContentPainter::AnyRunning() {
  return running.load() > 0;
}

void ContentPainter::Start(int threads) {
  Stop();
  GiveLargeBlocksBack();
  pieces_ = TakeWaiting();
  next_ = 0;
  stop_ = false;
  finished_ = 0;
  running.fetch_add(1);
  const int count = std::max(1, threads);
  for (int i = 0; i < count; ++i) workers_.emplace_back([this] { Work(); });
}

void ContentPainter::Work() {
  while (!stop_.load()) {
    const size_t i = next_.fetch_add(1);
    if (i >= pieces_.size()) break;
    Make(pieces_[i]);
  }
  finished_.fetch_add(1);
}

void ContentPainter::Wait() {
  for (std::thread& worker : workers_)
    if (worker.joinable()) worker.join();
  if (!workers_.empty()) running.fetch_sub(1);
  workers_.clear();
  // A painter may have made new pieces meanwhile (a picture built on another); they wait for
  // their first use like anything made later.
}

void ContentPainter::Stop() {
  stop_ = true;
  Wait();
}

ContentPainter::~ContentPainter() {
  Stop();
}

}  // namespace kel
