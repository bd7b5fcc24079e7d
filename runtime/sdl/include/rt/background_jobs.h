// Work made at load on a few threads while the game starts: each job runs once, on a
// worker or, when its result is wanted before a worker took it, on the caller's thread.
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
  explicit BackgroundJobs(std::vector<std::function<Result()>> work) : jobs_(work.size()) {
    for (size_t i = 0; i < work.size(); ++i) jobs_[i].work = std::move(work[i]);
    int threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 1, 6);
    threads = std::min<int>(threads, static_cast<int>(jobs_.size()));
    for (int t = 0; t < threads; ++t) {
      workers_.emplace_back([this] {
        for (size_t i = next_++; i < jobs_.size() && !stop_; i = next_++) run(jobs_[i]);
      });
    }
  }
  ~BackgroundJobs() {
    stop_ = true;  // jobs under way finish; the rest are dropped
    for (std::thread& t : workers_) t.join();
  }
  BackgroundJobs(const BackgroundJobs&) = delete;
  BackgroundJobs& operator=(const BackgroundJobs&) = delete;

  size_t size() const { return jobs_.size(); }
  bool done(size_t i) const { return jobs_[i].state == 2; }
  // The job's result, made here if no worker has taken the job yet; a default result when
  // the job failed.
  Result take(size_t i) {
    Job& job = jobs_[i];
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
  };
  void run(Job& job) {
    int expected = 0;
    if (!job.state.compare_exchange_strong(expected, 1)) return;
    try {
      job.result = job.work();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "zubbo: an asset could not be made: %s\n", e.what());
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      job.state = 2;
    }
    finished_.notify_all();
  }

  std::vector<Job> jobs_;
  std::atomic<size_t> next_{0};
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable finished_;
  std::vector<std::thread> workers_;
};

}  // namespace rt::detail
