// The game's ini files in the data folder ("info.ini", "notifications.ini"). Each file is
// read from the disk once, at its first open, and then kept in memory: reads and writes go
// to the copy in memory, and close() renders the whole file and hands it to a FileWriter,
// which replaces the old file atomically (temporary file, sync, rename, sync of the folder)
// and in order, at once or, with set_background(true), on a thread of its own.
//
// A file that cannot be read (a folder, a FIFO, a device, larger than kMaxFileBytes, a
// failed read) gives the defaults and one line on the debug sink, and is kept as it is: it
// is never written over. A file that reads only in part (NUL bytes, lines that are no
// section, key or comment) gives what could be read, and its original bytes are written
// aside ("info.ini.damaged") before its first write. A symlinked file is written through
// to the end of its link. Keys and sections keep the order in which they were first read
// or written.
//
// Shared by every backend: it knows nothing of windows or of the headless recorder.
#pragma once
#include <functional>
#include <map>
#include <string>

#include "rt/file_writer.h"
#include "rt/ini_doc.h"
#include "rt/services.h"

namespace rt {

class IniFile final : public IniStore {
 public:
  using TextSink = std::function<void(const std::string&)>;
  // Called for every value written, with the text that goes into the file.
  using WriteSink =
      std::function<void(const std::string& section, const std::string& key, const std::string& value)>;

  explicit IniFile(std::string data_dir);
  // Finishes every write still queued, then hands on its messages.
  ~IniFile() override;
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  // Another folder: what was read of the old one is forgotten (after its writes finish).
  void set_data_dir(std::string dir);
  const std::string& data_dir() const { return data_dir_; }
  // Takes the debug lines: what could not be read, what could not be written. Messages of
  // the background writer reach it from open(), close(), pump() and flush(), on the
  // caller's thread.
  void set_debug(TextSink sink) { debug_ = std::move(sink); }
  void set_on_write(WriteSink sink) { on_write_ = std::move(sink); }
  // See FileWriter::set_before_rename.
  void set_before_rename(std::function<bool()> hook) { writer_.set_before_rename(std::move(hook)); }
  // Writes go on a thread of their own: close() never waits for the disk.
  void set_background(bool on) { writer_.set_background(on); }
  // Nothing is written to the disk at all (the folder is another game's): writes change
  // the copy in memory and are reported as usual, and close() returns false.
  void set_read_only(bool on) { read_only_ = on; }
  bool read_only() const { return read_only_; }

  // Waits until every write handed over is done; true when all of them since the last
  // flush worked. Hands on the writer's messages.
  bool flush();
  // Hands on the background writer's messages (once a frame does).
  void pump();

  // IniStore. open() of a new file while one is open closes the first one. close()
  // returns false when the file was not written: it cannot be read and is kept, the store
  // is read-only, or (written at once) the write failed.
  void open(const std::string& filename) override;
  std::string read_string(const std::string& section, const std::string& key,
                          const std::string& def) override;
  double read_real(const std::string& section, const std::string& key, double def) override;
  void write_string(const std::string& section, const std::string& key,
                    const std::string& value) override;
  void write_real(const std::string& section, const std::string& key, double value) override;
  bool close() override;

  bool is_open() const { return open_; }
  // The full path of the open (or last opened) file.
  const std::string& path() const { return path_; }
  // The open file's contents; null when none is open.
  const IniDoc* document() const { return open_ ? &current_->doc : nullptr; }
  // Puts `doc` in place of the open file's contents, to be written at close().
  void replace_document(IniDoc doc);

 private:
  struct File {
    IniDoc doc;
    std::string path;    // as the data folder names it
    std::string target;  // where writes go: the path, or the end of its symlink
    bool writable = true;
  };
  File& load(const std::string& filename);
  void debug(const std::string& text) const;

  std::string data_dir_;
  std::map<std::string, File> files_;  // by file name, read once
  File* current_ = nullptr;
  std::string path_;
  bool open_ = false;
  bool dirty_ = false;
  bool read_only_ = false;
  TextSink debug_;
  WriteSink on_write_;
  FileWriter writer_;
};

}  // namespace rt
