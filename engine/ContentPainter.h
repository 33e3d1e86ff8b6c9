#pragma once
// Paints the pictures and synthesises the sounds made with Later ahead of their first use, on
// worker threads, while the start-up splash is on screen. Painters depend on nothing but what they
// captured, so the content is the same, pixel for pixel and sample for sample, whichever thread
// makes it and however many there are.
#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

namespace kel {

class Texture;
class AudioClip;

class ContentPainter {
 public:
  ContentPainter() = default;
  ContentPainter(const ContentPainter&) = delete;
  ContentPainter& operator=(const ContentPainter&) = delete;
  // Stops: each worker finishes the piece in hand and quits.
  ~ContentPainter();

  // Starts `threads` workers (at least one) on everything waiting now.
  void Start(int threads);
  // Every piece that was waiting at Start is made (or gone: nobody held it any more).
  bool done() const { return finished_.load() >= workers_.size(); }
  // Until done.
  void Wait();
  void Stop();
  // True while any painter runs its workers: a picture's pixels may not be freed then, since a
  // painter may be reading them.
  static bool AnyRunning();

  // Called by Texture::Later and AudioClip::Later: listed, and waiting to be made.
  static void NoteDeclared(const std::shared_ptr<const Texture>& texture);
  static void NoteDeclared(const std::shared_ptr<const AudioClip>& clip);
  // Puts a piece (back) on the workers' list, say once its content was let go.
  static void NoteWaiting(const std::shared_ptr<const Texture>& texture);
  static void NoteWaiting(const std::shared_ptr<const AudioClip>& clip);
  // Pieces made with Later that are still alive and not made yet.
  static size_t Waiting();
  // Makes everything waiting on the calling thread.
  static void MakeAllHere();
  // Every piece made with Later that is still alive, made or not, in the order it was declared.
  static std::vector<std::shared_ptr<const Texture>> AllPictures();
  static std::vector<std::shared_ptr<const AudioClip>> AllSounds();
  // The worker count for this machine: the cores but the one that runs the game, one to four.
  static int DefaultThreads();

 private:
  struct Piece {
    std::weak_ptr<const Texture> texture;
    std::weak_ptr<const AudioClip> clip;
  };
  static std::vector<Piece> TakeWaiting();
  static void Make(const Piece& piece);
  void Work();

  std::vector<Piece> pieces_;
  std::atomic<size_t> next_{0};
  std::atomic<bool> stop_{false};
  std::atomic<size_t> finished_{0};
  std::vector<std::thread> workers_;
};

}  // namespace kel
