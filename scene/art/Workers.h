#pragma once
// Painting and synthesis spread over the machine's cores. Each task makes one picture or clip from
// its own inputs (no shared random state), so what comes out is the same for any number of
// threads; only how long it takes changes.
#include <functional>
#include <vector>

namespace scene::art {

// How many threads content is made on: KELVANE_CONTENT_THREADS when it holds a positive number,
// else every core. 1 makes everything on the calling thread.
int ContentThreads();

// Runs every task and returns once all are done; the first exception a task throws is thrown
// here after the others have finished.
// Marks the calling thread as one that makes content, run at a lower priority than the one that
// drives the window.
void BecomeWorker();

void RunTasks(const std::vector<std::function<void()>>& tasks);

}  // namespace scene::art
