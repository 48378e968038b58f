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

    // Runs job(k) for k in 1 .. jobs - 1 on the workers and job(0) here; returns when all are done.
    void run(unsigned jobs, const std::function<void(unsigned)>& job) {
        std::lock_guard<std::mutex> runLock(runMutex_);  // one pass at a time uses the pool
        {
            std::lock_guard<std::mutex> lock(mutex_);
            while (threads_.size() + 1 < jobs) threads_.emplace_back([this] { work(); });
            job_ = &job;
            jobCount_ = jobs;
            next_ = 1;
            pending_ = jobs - 1;
            ++generation_;
        }
        wake_.notify_all();
        job(0);
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return pending_ == 0; });
        job_ = nullptr;
    }

private:
    void work() {
        unsigned long seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || (generation_ != seen && next_ < jobCount_); });
            if (stopping_) return;
            while (next_ < jobCount_) {
                unsigned k = next_++;
                const std::function<void(unsigned)>* job = job_;
                lock.unlock();
                (*job)(k);
                lock.lock();
                if (--pending_ == 0) done_.notify_one();
            }
            seen = generation_;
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
    if (n < grain) return 1;
    size_t most = n / (grain / 4 > 0 ? grain / 4 : 1);
    unsigned threads = threadCount();
    return static_cast<unsigned>(most < threads ? (most > 0 ? most : 1) : threads);
}

void forChunks(size_t n, unsigned chunks, const std::function<void(unsigned, size_t, size_t)>& body) {
    if (chunks <= 1 || n == 0) {
        body(0, 0, n);
        return;
    }
    const size_t size = (n + chunks - 1) / chunks;
    pool().run(chunks, [&](unsigned k) {
        size_t begin = k * size;
        size_t end = begin + size < n ? begin + size : n;
        if (begin < end) body(k, begin, end);
    });
}

}  // namespace skinthreads
