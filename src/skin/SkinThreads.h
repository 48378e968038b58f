// The deformer's own worker threads: a range of vertices split into one fixed, contiguous chunk per
// thread. Workers touch plain arrays that the calling thread prepared, and the read-only queries of
// curve and surface function sets of their own on geometry data objects, which the host allows on any
// thread; every other host call stays on the calling thread. Each vertex's result depends on that vertex
// alone, so the output is the same whatever the thread count.
#pragma once

#include <cstddef>
#include <functional>

namespace skinthreads {

// The number of threads a pass uses: the value given to setThreadCount, else the environment variable
// KV_SKIN_THREADS, else the machine's hardware concurrency; at least 1.
unsigned threadCount();
// 0 goes back to the environment or the machine's count. For benchmarks and tests.
void setThreadCount(unsigned count);

// Runs body(chunk, begin, end) over [0, n) in `chunks` contiguous ranges, shared by the calling thread
// and up to threadCount() - 1 workers, each taking the next range not yet taken. The ranges depend only
// on n and `chunks`; which thread runs one does not matter. chunkCount gives a few chunks a thread, one
// below `grain` items or with a single thread.
unsigned chunkCount(size_t n, size_t grain = 4096);
void forChunks(size_t n, unsigned chunks, const std::function<void(unsigned, size_t, size_t)>& body);

}  // namespace skinthreads
