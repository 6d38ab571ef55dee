#pragma once

#include <QtGlobal>

#include <functional>

namespace brelova::store {

// Runs task(0) .. task(count - 1) at once, task(0) on the calling thread and each other one on
// a thread of its own, and returns when all have ended. The first exception a task threw is
// thrown again here.
void inParallel(int count, const std::function<void(int)>& task);

// How many threads `items` of work are worth when each should get at least `perThread` of
// them: at least 1, at most the machine's cores and `limit`.
int threadsFor(qint64 items, qint64 perThread, int limit);

} // namespace brelova::store
