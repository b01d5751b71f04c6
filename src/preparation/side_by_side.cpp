/*
 * Threads draw their indexes from one shared atomic counter, so whichever is free takes the next
 * piece. A failure does not stop the remaining pieces.
 */
#include "preparation/side_by_side.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace qv {

void RunSideBySide(int n, int jobs, const std::function<void(int)>& work) {
  std::atomic<int> next = 0;
  std::exception_ptr failure;
  std::mutex failureMutex;
  const auto run = [&] {
    for (int i; (i = next++) < n;) {
      try {
        work(i);
      } catch (...) {
        const std::lock_guard<std::mutex> lock(failureMutex);
        if (!failure) failure = std::current_exception();
      }
    }
  };
  std::vector<std::thread> threads;
  // Starts at 1 because the calling thread works too: 4 jobs for 3 pieces start two threads.
  for (int t = 1; t < std::min(jobs, n); ++t) threads.emplace_back(run);
  run();
  for (std::thread& thread : threads) thread.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace qv
