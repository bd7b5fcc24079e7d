// The data folder of a running game or simulator: who may write to it, and what a killed
// save left behind in it.
#pragma once
#include <string>

namespace rt {

inline constexpr const char* kLockFile = "zubbo.lock";

// An advisory lock on a data folder (on the file "zubbo.lock" in it), held for as long as
// the object lives, so that a second game on the same folder never writes over the
// saves of the first. The system drops it with the process, however that ends.
class DataFolderLock {
 public:
  enum class State {
    Held,         // ours
    Busy,         // another process holds it
    Unavailable,  // no lock can be had here (a read-only folder without the file, ...)
  };
  explicit DataFolderLock(const std::string& dir);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  State state() const { return state_; }
  const std::string& why() const { return why_; }  // Unavailable: what stood in the way

 private:
  int fd_ = -1;
  State state_ = State::Unavailable;
  std::string why_;
};

// Removes the temporary files that a save cut off by a kill left in `dir`: regular files
// named ".info.ini.XXXXXX" or ".notifications.ini.XXXXXX" (six letters or digits, as the
// saves name them), and nothing else. Only while holding the folder's lock: another game's
// save may be under way otherwise. Returns how many went.
int remove_stale_temporaries(const std::string& dir);

}  // namespace rt
