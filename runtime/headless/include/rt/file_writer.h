// The game's own small files on the disk: reading one safely, and replacing one whole, in
// one step, on the caller's thread or on a thread of its own so that play never waits.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rt {

// The most the game reads of a file it keeps: its saves are a few kilobytes.
inline constexpr std::size_t kMaxFileBytes = 1 << 20;

struct FileRead {
  enum class Status { Read, Missing, Refused } status = Status::Missing;
  std::string bytes;  // Read: the whole file
  std::string why;    // Refused: what stood in the way, as a reader would say it
};
// Reads a regular file (a symlink to one is followed) of at most `limit` bytes. Missing
// when nothing is there (a dangling symlink included); Refused, with the reason, for a
// folder, a FIFO, a device, a file above the limit or a failed read. Never blocks on a FIFO
// and never reads more than limit + 1 bytes.
FileRead read_regular_file(const std::string& path, std::size_t limit = kMaxFileBytes);

// Where a write to `path` has to go so that a symlink stays a symlink: the end of its
// chain of links (which need not exist yet), or `path` itself.
std::string write_target(const std::string& path);

// Writes whole files in the order they are handed over, each atomically: a uniquely named
// temporary file beside the target (".NAME.XXXXXX"), written, flushed and synced, renamed
// over the target, then the folder synced. A failed write leaves the old file as it was.
//
// Failures are told once per file and cause ("cannot write F: rename: No space left on
// device; the old file is kept"), and again only after a write of that file has worked
// (which is told too). Messages queue up until take_messages(), so that whoever owns the
// writer hands them on from its own thread.
//
// In the background a thread of its own does the writing; a job still queued when a newer
// one for the same file arrives is dropped, since the newer holds everything it held. The
// destructor finishes every queued job.
class FileWriter {
 public:
  struct Job {
    std::string target;   // the file to replace (see write_target)
    std::string shown;    // its name in messages
    std::string content;  // the whole new file
  };

  FileWriter() = default;
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Off (the default): submit() writes before it returns.
  void set_background(bool on);
  bool background() const { return background_; }
  // Before the next write of `target` the original bytes of the file are written aside as
  // "<copy_base>.damaged" (or ".damaged-2" ... ".damaged-99", the first that is free); the
  // write waits for that copy and fails without it.
  void keep_copy_before_writing(const std::string& target, const std::string& copy_base, std::string bytes);
  // Test hook, run after the temporary file is written and synced and before the rename.
  // Returning false abandons the write there, as a crash at that moment would: the
  // temporary file stays behind and the old file is untouched.
  void set_before_rename(std::function<bool()> hook);

  // Writes, or queues, a job. False when it was written here and failed.
  bool submit(Job job);
  // Waits until every job handed over is done. True when all of them since the last
  // flush worked (a job dropped for a newer one counts as done).
  bool flush();
  std::vector<std::string> take_messages();
  long long written() const;  // files replaced so far

 private:
  struct Copy {
    std::string base, bytes;
  };
  bool write(const Job& job);
  bool keep_copy(const Job& job, const Copy& copy);
  void failed(const Job& job, const std::string& cause);
  void worked(const Job& job);
  void say(std::string text);
  void run();

  bool background_ = false;
  std::function<bool()> before_rename_;
  mutable std::mutex m_;
  std::condition_variable wake_, done_;
  std::deque<Job> queue_;
  bool busy_ = false, stop_ = false, all_ok_ = true;
  long long written_ = 0;
  std::map<std::string, Copy> copies_;       // by target: the copy to make first
  std::map<std::string, std::string> said_;  // by target: the failure last told
  std::vector<std::string> messages_;
  std::thread thread_;
};

}  // namespace rt
