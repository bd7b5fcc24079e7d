// Work made on a few threads while the game runs: each job runs once, when asked for, on
// a worker or, when its result is wanted before a worker took it, on the caller's thread.
#pragma once
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace rt::detail {

template <class Result>
class BackgroundJobs {
 public:
  // Few enough that the work in progress (a painter's canvas is large) stays small.
  static constexpr int kMaxThreads = 2;
  // The jobs wait until asked for: ask() queues one for the workers, take() runs it on the
  // caller when no worker has started it.
  explicit BackgroundJobs(std::vector<std::function<Result()>> work) : jobs_(work.size()) {
    for (size_t i = 0; i < work.size(); ++i) jobs_[i].work = std::move(work[i]);
    int threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 1, kMaxThreads);
    threads = std::min<int>(threads, static_cast<int>(jobs_.size()));
    for (int t = 0; t < threads; ++t) {
      workers_.emplace_back([this] {
        for (;;) {
          size_t i = 0;
          {
            std::unique_lock<std::mutex> lock(mutex_);
            queued_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            i = queue_.back();
            queue_.pop_back();
          }
          run(jobs_[i]);
        }
      });
    }
  }
  ~BackgroundJobs() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;  // jobs under way finish; the rest are dropped
    }
    queued_.notify_all();
    for (std::thread& t : workers_) t.join();
  }
  BackgroundJobs(const BackgroundJobs&) = delete;
  BackgroundJobs& operator=(const BackgroundJobs&) = delete;

  size_t size() const { return jobs_.size(); }
  bool done(size_t i) const { return jobs_[i].state == 2; }
  bool asked(size_t i) const { return jobs_[i].asked; }
  // Queues a job for the workers; the last asked is started first.
  void ask(size_t i) {
    Job& job = jobs_[i];
    if (job.asked.exchange(true)) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back(i);
    }
    queued_.notify_one();
  }
  // The job's result, made here if no worker has taken the job yet; a default result when
  // the job failed.
  Result take(size_t i) {
    Job& job = jobs_[i];
    job.asked = true;
    run(job);
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&] { return job.state == 2; });
    return std::move(job.result);
  }

 private:
  struct Job {
    std::function<Result()> work;
    Result result{};
    std::atomic<int> state{0};  // 0 waiting, 1 running, 2 done
    std::atomic<bool> asked{false};
  };
  void run(Job& job) {
    int expected = 0;
    if (!job.state.compare_exchange_strong(expected, 1)) return;
    try {
      job.result = job.work();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "zubbo: an asset could not be made: %s\n", e.what());
    }
    job.work = nullptr;  // what it held (its inputs) goes too
    {
      std::lock_guard<std::mutex> lock(mutex_);
      job.state = 2;
    }
    finished_.notify_all();
  }

  std::vector<Job> jobs_;
  std::vector<size_t> queue_;
  bool stop_ = false;
  std::mutex mutex_;
  std::condition_variable queued_, finished_;
  std::vector<std::thread> workers_;
};

}  // namespace rt::detail
