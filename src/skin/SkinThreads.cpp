#include "skin/SkinThreads.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace skinthreads {

namespace {

std::atomic<unsigned> forcedCount{0};
constexpr size_t kChunksPerThread = 4;

// A few threads kept for the life of the program, so that a pass does not pay for starting them.
class Pool {
public:
    ~Pool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    // Runs job(k) for every k in [0, jobs) on this thread and on up to `helpers` workers, each taking
    // the next job not yet taken; returns when all are done.
    void run(unsigned jobs, unsigned helpers, const std::function<void(unsigned)>& job) {
        std::lock_guard<std::mutex> runLock(runMutex_);  // one pass at a time uses the pool
        std::unique_lock<std::mutex> lock(mutex_);
        while (threads_.size() < helpers) threads_.emplace_back([this] { work(); });
        job_ = &job;
        jobCount_ = jobs;
        next_ = 0;
        pending_ = jobs;
        helpers_ = helpers;
        joined_ = 0;
        ++generation_;
        lock.unlock();
        wake_.notify_all();
        lock.lock();
        take(lock);
        done_.wait(lock, [this] { return pending_ == 0; });
        job_ = nullptr;
    }

private:
    // Runs jobs until none is left to take; called and returns with the lock held.
    void take(std::unique_lock<std::mutex>& lock) {
        while (next_ < jobCount_) {
            unsigned k = next_++;
            const std::function<void(unsigned)>* job = job_;
            lock.unlock();
            (*job)(k);
            lock.lock();
            if (--pending_ == 0) done_.notify_one();
        }
    }

    void work() {
        unsigned long seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] {
                return stopping_ || (generation_ != seen && joined_ < helpers_ && next_ < jobCount_);
            });
            if (stopping_) return;
            seen = generation_;
            ++joined_;
            take(lock);
        }
    }

    std::mutex runMutex_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<std::thread> threads_;
    const std::function<void(unsigned)>* job_ = nullptr;
    unsigned jobCount_ = 0;
    unsigned next_ = 0;
    unsigned pending_ = 0;
    unsigned helpers_ = 0;  // how many workers may join the current run
    unsigned joined_ = 0;
    unsigned long generation_ = 0;
    bool stopping_ = false;
};

Pool& pool() {
    static Pool p;
    return p;
}

}  // namespace

unsigned threadCount() {
    unsigned forced = forcedCount.load();
    if (forced > 0) return forced;
    if (const char* text = std::getenv("KV_SKIN_THREADS")) {
        char* end = nullptr;
        long value = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && value > 0)
            return value > 256 ? 256u : static_cast<unsigned>(value);
    }
    unsigned hardware = std::thread::hardware_concurrency();
    return hardware > 0 ? hardware : 1;
}

void setThreadCount(unsigned count) { forcedCount.store(count > 256 ? 256 : count); }

unsigned chunkCount(size_t n, size_t grain) {
    const unsigned threads = threadCount();
    if (n < grain || threads <= 1) return 1;
    const size_t most = n / (grain / 4 > 0 ? grain / 4 : 1);
    // A few chunks a thread: a thread that the machine holds up leaves its later chunks to the others.
    const size_t wanted = size_t(threads) * kChunksPerThread;
    return static_cast<unsigned>(most < wanted ? (most > 0 ? most : 1) : wanted);
}

void forChunks(size_t n, unsigned chunks, const std::function<void(unsigned, size_t, size_t)>& body) {
    if (chunks <= 1 || n == 0) {
        body(0, 0, n);
        return;
    }
    const size_t size = (n + chunks - 1) / chunks;
    const unsigned threads = threadCount();
    const unsigned helpers = (threads < chunks ? threads : chunks) - 1;
    pool().run(chunks, helpers, [&](unsigned k) {
        size_t begin = k * size;
        size_t end = begin + size < n ? begin + size : n;
        if (begin < end) body(k, begin, end);
    });
}

}  // namespace skinthreads
