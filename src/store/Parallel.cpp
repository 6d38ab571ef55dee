/*
 * Spreads work over threads, with the caller taking a share, and holds back a task's exception
 * until every thread has been joined.
 */
#include "store/Parallel.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace brelova::store {

void inParallel(int count, const std::function<void(int)>& task)
{
    std::exception_ptr failure;
    std::mutex failureLock;
    // An exception leaving a thread's function would end the program, so each is caught here and
    // only the first is kept.
    const auto guarded = [&](int k) {
        try {
            task(k);
        } catch (...) {
            const std::lock_guard<std::mutex> hold(failureLock);
            if (!failure)
                failure = std::current_exception();
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(size_t(std::max(0, count - 1)));
    for (int k = 1; k < count; ++k) {
        try {
            pool.emplace_back(guarded, k);
        } catch (const std::system_error&) {
            guarded(k); // no thread to be had: the work still gets done
        }
    }
    if (count > 0)
        guarded(0);
    for (std::thread& t : pool)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
}

int threadsFor(qint64 items, qint64 perThread, int limit)
{
    const qint64 cores = std::max(1u, std::thread::hardware_concurrency());
    // With 2500 items, 1000 per thread, 8 cores and limit 4 this gives 2; 500 items give 0, raised
    // to 1.
    return int(std::max<qint64>(
        1, std::min({items / std::max<qint64>(1, perThread), cores, qint64(limit)})));
}

} // namespace brelova::store
