// Safe reads and atomic, ordered, optionally background writes of the game's own files.
#include "rt/file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace rt {

namespace {

namespace fs = std::filesystem;

std::string errno_text(int err) { return std::strerror(err); }

// A write may take fewer bytes than asked, so the loop goes on from `done`. On false, errno still
// holds the cause for the caller.
bool write_all(int fd, const std::string& s) {
  std::size_t done = 0;
  while (done < s.size()) {
    const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

FileRead read_regular_file(const std::string& path, std::size_t limit) {
  FileRead r;
  // O_NONBLOCK keeps the open from hanging on a named pipe that has no writer; the type checks
  // below then refuse it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // A file that does not exist is no refusal: the result goes back with its initial status and
    // no reason.
    if (errno == ENOENT) return r;
    r.status = FileRead::Status::Refused;
    r.why = errno_text(errno);
    return r;
  }
  // Callers build the reason before the close in here, so closing cannot change the errno they
  // report. Bytes read so far are dropped.
  auto refuse = [&](std::string why) {
    ::close(fd);
    r.status = FileRead::Status::Refused;
    r.bytes.clear();
    r.why = std::move(why);
    return r;
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) return refuse(errno_text(errno));
  if (S_ISDIR(st.st_mode)) return refuse("it is a folder");
  if (!S_ISREG(st.st_mode)) return refuse("it is not a regular file");
  const std::string too_big = "it is larger than " + std::to_string(limit) + " bytes";
  if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > limit) return refuse(too_big);
  char buf[1 << 16];
  while (r.bytes.size() <= limit) {
    // Asks for at most one byte beyond the limit: with a limit of 10, an 11th byte proves the file
    // too large without reading the rest.
    const std::size_t want = std::min(sizeof buf, limit + 1 - r.bytes.size());
    const ssize_t n = ::read(fd, buf, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      return refuse(errno_text(errno));
    }
    if (n == 0) break;
    r.bytes.append(buf, static_cast<std::size_t>(n));
  }
  if (r.bytes.size() > limit) return refuse(too_big);  // it grew while we read
  ::close(fd);
  r.status = FileRead::Status::Read;
  return r;
}

// Follows symbolic links to the final file, because renaming onto a link would replace the link
// itself. A relative link counts from its own folder: "/a/x" pointing to "../b/y" gives "/b/y". A
// name that does not exist yet is returned as it stands, and after 40 hops a loop of links ends.
std::string write_target(const std::string& path) {
  std::string at = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(at.c_str(), buf, sizeof buf - 1);
    if (n <= 0) return at;
    fs::path next(std::string(buf, static_cast<std::size_t>(n)));
    if (next.is_relative()) next = fs::path(at).parent_path() / next;
    at = next.lexically_normal().string();
  }
  return at;
}

// ---- the writer ----

FileWriter::~FileWriter() {
  {
    std::lock_guard<std::mutex> lock(m_);
    stop_ = true;
  }
  wake_.notify_all();
  // The worker leaves only once the queue is empty, so jobs already submitted are still written
  // before the join returns.
  if (thread_.joinable()) thread_.join();
}

void FileWriter::set_background(bool on) {
  if (on == background_) return;
  if (!on && thread_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(m_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
    // Cleared so that a thread started by a later `submit` does not stop as soon as its queue runs
    // empty.
    stop_ = false;
  }
  background_ = on;
}

void FileWriter::set_before_rename(std::function<bool()> hook) {
  std::lock_guard<std::mutex> lock(m_);
  before_rename_ = std::move(hook);
}

void FileWriter::keep_copy_before_writing(const std::string& target, const std::string& copy_base,
                                          std::string bytes) {
  std::lock_guard<std::mutex> lock(m_);
  // The key must equal the job's `target`. A second call for the same target replaces the bytes
  // still waiting.
  copies_[target] = Copy{copy_base, std::move(bytes)};
}

// In the foreground the answer is the result of the write; in the background true means only that
// the job is queued, and a failure shows up in `flush` and the messages.
bool FileWriter::submit(Job job) {
  if (!background_) return write(job);
  {
    std::lock_guard<std::mutex> lock(m_);
    if (!thread_.joinable()) thread_ = std::thread(&FileWriter::run, this);
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
  return true;
}

bool FileWriter::flush() {
  std::unique_lock<std::mutex> lock(m_);
  // `busy_` covers the job already taken off the queue but not yet on the disk.
  done_.wait(lock, [this] { return queue_.empty() && !busy_; });
  const bool ok = all_ok_;
  // Each flush answers for the writes since the one before it, so a failure is reported once.
  all_ok_ = true;
  return ok;
}

std::vector<std::string> FileWriter::take_messages() {
  std::lock_guard<std::mutex> lock(m_);
  std::vector<std::string> out;
  out.swap(messages_);
  return out;
}

long long FileWriter::written() const {
  std::lock_guard<std::mutex> lock(m_);
  return written_;
}

void FileWriter::run() {
  std::unique_lock<std::mutex> lock(m_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and nothing left to write
    Job job = std::move(queue_.front());
    queue_.pop_front();
    // Only the newest content for a target matters: with A1, B1, A2 queued, A1 is skipped, then B1
    // and A2 are written.
    const bool newer = std::any_of(queue_.begin(), queue_.end(),
                                   [&](const Job& j) { return j.target == job.target; });
    if (newer) continue;
    busy_ = true;
    // `write` and its helpers take `m_` themselves, and other threads can submit during the slow
    // disk work.
    lock.unlock();
    write(job);
    lock.lock();
    busy_ = false;
    done_.notify_all();
  }
}

// The caller must hold `m_`.
void FileWriter::say(std::string text) { messages_.push_back(std::move(text)); }

void FileWriter::failed(const Job& job, const std::string& cause) {
  std::lock_guard<std::mutex> lock(m_);
  all_ok_ = false;
  std::string& last = said_[job.target];
  // A failure repeated with the same cause gives one message; a different cause, or a failure
  // after a success, is told again.
  if (last == cause) return;
  last = cause;
  say("ini: cannot write " + job.shown + ": " + cause + "; the old file is kept");
}

void FileWriter::worked(const Job& job) {
  std::lock_guard<std::mutex> lock(m_);
  ++written_;
  auto it = said_.find(job.target);
  if (it == said_.end()) return;
  said_.erase(it);
  say("ini: " + job.shown + " is written again");
}

// Called without `m_` held. Until the copy is on the disk its entry stays in `copies_`, so every
// later write to that target tries again first.
bool FileWriter::keep_copy(const Job& job, const Copy& copy) {
  for (int n = 1; n < 100; ++n) {
    const std::string name = copy.base + ".damaged" + (n > 1 ? "-" + std::to_string(n) : "");
    // O_EXCL never overwrites an earlier copy: ".damaged" is tried first, then ".damaged-2" up to
    // ".damaged-99".
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      failed(job, "keeping a copy of the damaged file: " + errno_text(errno));
      return false;
    }
    const bool ok = write_all(fd, copy.bytes) && ::fsync(fd) == 0;
    // Saved because the close below may change errno; when the write and sync went well, the
    // close's own error is reported instead.
    const int err = errno;
    if (::close(fd) != 0 || !ok) {
      failed(job, "keeping a copy of the damaged file: " + errno_text(ok ? errno : err));
      ::unlink(name.c_str());
      return false;
    }
    std::lock_guard<std::mutex> lock(m_);
    copies_.erase(job.target);
    say("ini: the damaged " + job.shown + " is kept as " + name);
    return true;
  }
  failed(job, "no free name for a copy of the damaged file");
  return false;
}

bool FileWriter::write(const Job& job) {
  std::function<bool()> hook;
  bool copy_first = false;
  Copy copy;
  {
    std::lock_guard<std::mutex> lock(m_);
    hook = before_rename_;
    auto it = copies_.find(job.target);
    if (it != copies_.end()) {
      copy_first = true;
      copy = it->second;
    }
  }
  // Without the copy the target is left untouched, since the rename would destroy the damaged
  // original.
  if (copy_first && !keep_copy(job, copy)) return false;

  const fs::path target(job.target);
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // The temporary file lies in the target's own folder, because a rename is atomic only within one
  // file system. mkostemp replaces the six X's, giving the name pattern that
  // `remove_stale_temporaries` looks for.
  std::string tmp = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) {
    failed(job, "making a temporary file: " + errno_text(errno));
    return false;
  }
  // The descriptor must be closed before this runs; it only reports and removes the temporary
  // file.
  auto fail = [&](const char* what, int err) {
    failed(job, std::string(what) + ": " + errno_text(err));
    ::unlink(tmp.c_str());
    return false;
  };
  ::fchmod(fd, 0644);
  if (!write_all(fd, job.content)) {
    const int err = errno;
    ::close(fd);
    return fail("write", err);
  }
  // The content must reach the disk before the rename, or a power cut could leave the target's
  // name on an incomplete file.
  if (::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    return fail("sync", err);
  }
  if (::close(fd) != 0) return fail("close", errno);
  if (hook && !hook()) {
    failed(job, "stopped before the rename");
    return false;
  }
  // Readers see either the whole old file or the whole new one.
  if (::rename(tmp.c_str(), job.target.c_str()) != 0) return fail("rename", errno);
  // The rename is on the disk only once the folder is: a folder that cannot be synced
  // (some file systems say so) still has the new file.
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  worked(job);
  return true;
}

}  // namespace rt
