// The game's ini files: read once, kept in memory, written whole by a FileWriter.
#include "rt/ini_file.h"

#include <filesystem>

#include "rt/num.h"

namespace rt {

// Serves one open file at a time from documents cached by name in files_. open() points current_
// at a cached or newly loaded document, reads and writes work on it, and close() submits its full
// text to writer_ if dirty_ was set since the open. Closing does not drop the document, so a later
// open() of the same name sees the values in memory and not the disk.
IniFile::IniFile(std::string data_dir) : data_dir_(std::move(data_dir)) {}

IniFile::~IniFile() { flush(); }

void IniFile::debug(const std::string& text) const {
  if (debug_) debug_(text);
}

void IniFile::pump() {
  for (const std::string& m : writer_.take_messages()) debug(m);
}

bool IniFile::flush() {
  const bool ok = writer_.flush();
  pump();
  return ok;
}

void IniFile::set_data_dir(std::string dir) {
  // The order matters: close() still needs current_, which points into files_, and flush() lets
  // the writes to the old folder finish before the cache is dropped.
  if (open_) close();
  flush();
  files_.clear();
  current_ = nullptr;
  data_dir_ = std::move(dir);
}

IniFile::File& IniFile::load(const std::string& filename) {
  auto found = files_.find(filename);
  if (found != files_.end()) return found->second;
  // The entry is made before the read, so a missing or refused file is cached as well and is not
  // tried again. A missing one passes both branches below, with an empty document that stays
  // writable.
  File& f = files_[filename];
  f.path = (std::filesystem::path(data_dir_) / filename).string();
  f.target = write_target(f.path);
  FileRead r = read_regular_file(f.path);
  if (r.status == FileRead::Status::Refused) {
    f.writable = false;
    debug("ini: cannot read " + f.path + ": " + r.why +
          "; going on with the defaults, and the file is kept as it is, never written");
  } else if (r.status == FileRead::Status::Read) {
    const IniDoc::ReadReport rep = f.doc.parse(r.bytes);
    if (rep.damaged()) {
      std::string what;
      if (rep.nul_bytes > 0) what = std::to_string(rep.nul_bytes) + (rep.nul_bytes == 1 ? " NUL byte" : " NUL bytes");
      if (rep.skipped_lines > 0) {
        if (!what.empty()) what += ", ";
        what += std::to_string(rep.skipped_lines) + (rep.skipped_lines == 1 ? " line" : " lines") +
                " that could not be read";
      }
      debug("ini: " + f.path + " is damaged (" + what +
            "); going on with what could be read, and a copy is kept before it is written");
      // The document holds its own strings by now, so the original bytes can be moved away. This
      // runs during the load, ahead of any submit() for the file.
      writer_.keep_copy_before_writing(f.target, f.path, std::move(r.bytes));
    }
  }
  return f;
}

void IniFile::open(const std::string& filename) {
  if (open_) close();
  pump();
  // A std::map does not move its elements when others are added, so this pointer survives later
  // loads. Only clearing files_ ends it.
  current_ = &load(filename);
  path_ = current_->path;
  open_ = true;
  dirty_ = false;
}

std::string IniFile::read_string(const std::string& section, const std::string& key,
                                 const std::string& def) {
  if (!open_) return def;
  const std::string* v = current_->doc.find(section, key);
  return v ? *v : def;
}

double IniFile::read_real(const std::string& section, const std::string& key, double def) {
  if (!open_) return def;
  const std::string* v = current_->doc.find(section, key);
  if (!v) return def;
  // Text that is no number counts as absent and gives the default.
  return text_to_num(*v).value_or(def);
}

void IniFile::write_string(const std::string& section, const std::string& key,
                           const std::string& value) {
  if (!open_) {
    debug("ini: write of " + section + "/" + key + " with no file open");
    return;
  }
  // A refused name changes nothing, so the file is not marked dirty and on_write_ is not called.
  if (!current_->doc.set(section, key, value)) {
    debug("ini: " + section + "/" + key + " is no name an ini file can hold");
    return;
  }
  dirty_ = true;
  if (on_write_) on_write_(section, key, value);
}

void IniFile::write_real(const std::string& section, const std::string& key, double value) {
  write_string(section, key, num_to_text(value));
}

void IniFile::replace_document(IniDoc doc) {
  if (!open_) return;
  current_->doc = std::move(doc);
  dirty_ = true;
}

bool IniFile::close() {
  if (!open_) return true;
  // Both flags drop before the outcome is known: a write that is refused or fails is not tried
  // again by the next close(). The values stay in memory and go out with the next change.
  open_ = false;
  if (!dirty_) return true;
  dirty_ = false;
  const File& f = *current_;
  if (read_only_ || !f.writable) return false;
  // render() makes a separate text, so later changes to the document do not touch a write still
  // queued.
  const bool ok = writer_.submit(FileWriter::Job{f.target, f.path, f.doc.render()});
  pump();
  return ok;
}

}  // namespace rt
