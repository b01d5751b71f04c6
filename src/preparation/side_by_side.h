#pragma once
/// Independent pieces of work spread over a few threads.

#include <functional>

namespace qv {

/// Calls work(i) for every i from 0 to n - 1, on up to jobs threads (this one among them),
/// and returns once all calls have returned. The first exception a call raises is raised
/// again here, after the others have finished.
void RunSideBySide(int n, int jobs, const std::function<void(int)>& work);

}  // namespace qv
