// The data folder's lock and its clean-up.
#include "rt/data_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace rt {

namespace {

namespace fs = std::filesystem;

// A name a save gives its temporary file: "." + the file's name + "." + six letters or
// digits.
bool temporary_name(const std::string& name) {
  for (const std::string file : {"info.ini", "notifications.ini"}) {
    const std::string prefix = "." + file + ".";
    // The suffix must be exactly six characters: ".info.ini.aB3xY9" is 10 + 6 = 16 long and
    // passes, while "info.ini" itself never does.
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    bool ours = true;
    for (std::size_t i = prefix.size(); i < name.size(); ++i)
      ours = ours && std::isalnum(static_cast<unsigned char>(name[i])) != 0;
    if (ours) return true;
  }
  return false;
}

}  // namespace

DataFolderLock::DataFolderLock(const std::string& dir) {
  const std::string file = (fs::path(dir) / kLockFile).string();
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // Locking needs only an open descriptor, so a folder or file that refuses writing is tried again
  // read-only; without O_CREAT the lock file must then already exist.
  if (fd_ < 0 && (errno == EROFS || errno == EACCES)) fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    why_ = std::strerror(errno);
    return;
  }
  // LOCK_NB makes a lock held elsewhere answer at once with EWOULDBLOCK, kept apart from real
  // errors, which fill `why_`.
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    state_ = State::Held;
  } else if (errno == EWOULDBLOCK) {
    state_ = State::Busy;
  } else {
    why_ = std::strerror(errno);
  }
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);  // and with it the lock
}

// A temporary file still being written matches too, so call this before any writer is at work.
int remove_stale_temporaries(const std::string& dir) {
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!temporary_name(it->path().filename().string())) continue;
    std::error_code e;
    // The link itself is examined, not its target, so a symbolic link with a matching name stays.
    if (it->symlink_status(e).type() != fs::file_type::regular) continue;
    if (fs::remove(it->path(), e)) ++removed;
  }
  return removed;
}

}  // namespace rt
