// The save file: an ini file in the data folder, read and written through SimpleIni.
// Writes are held in memory; close() renders the whole file and replaces the old one
// atomically: a uniquely named temporary file in the same folder is written, flushed and
// synced, renamed over the file, and the folder is synced. If any step fails the old file
// stays as it was, the failure goes to the debug sink and close() returns false.
// Keys and sections keep the order in which they were first written (or loaded).
// Shared by every backend: it knows nothing of windows or of the headless recorder.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "rt/services.h"

namespace rt {

class IniFile final : public IniStore {
 public:
  using TextSink = std::function<void(const std::string&)>;
  // Called for every value written, with the text that goes into the file.
  using WriteSink =
      std::function<void(const std::string& section, const std::string& key, const std::string& value)>;

  explicit IniFile(std::string data_dir);
  ~IniFile() override;
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  void set_data_dir(std::string dir) { data_dir_ = std::move(dir); }
  const std::string& data_dir() const { return data_dir_; }
  void set_debug(TextSink sink) { debug_ = std::move(sink); }
  void set_on_write(WriteSink sink) { on_write_ = std::move(sink); }
  // Test hook, run after the temporary file is written and synced and before the rename.
  // Returning false abandons the write there, as a crash at that moment would: the
  // temporary file stays behind, the old file is untouched and close() returns false.
  void set_before_rename(std::function<bool()> hook) { before_rename_ = std::move(hook); }

  // IniStore. open() of a new file while one is open closes the first one.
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

 private:
  void debug(const std::string& text) const;
  bool write_atomically(const std::string& content);

  struct Doc;
  std::unique_ptr<Doc> doc_;
  std::string data_dir_;
  std::string path_;
  bool open_ = false;
  bool dirty_ = false;
  TextSink debug_;
  WriteSink on_write_;
  std::function<bool()> before_rename_;
};

}  // namespace rt
