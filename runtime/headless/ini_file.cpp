// The save file through SimpleIni, replaced atomically at close.
#include "rt/ini_file.h"

// Plain char strings, stored as UTF-8 as they come: no conversion library needed.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION  // the template bodies, instantiated here
#include <SimpleIni.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "rt/num.h"

namespace rt {

struct IniFile::Doc {
  CSimpleIniA ini{true, false, false};
};

IniFile::IniFile(std::string data_dir) : data_dir_(std::move(data_dir)) {}

IniFile::~IniFile() = default;

void IniFile::debug(const std::string& text) const {
  if (debug_) debug_(text);
}

void IniFile::open(const std::string& filename) {
  if (open_) close();
  path_ = (std::filesystem::path(data_dir_) / filename).string();
  doc_ = std::make_unique<Doc>();
  open_ = true;
  dirty_ = false;
  std::error_code ec;
  if (!std::filesystem::exists(path_, ec)) return;
  std::ifstream f(path_, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (!f.good() && !f.eof()) {
    debug("ini: cannot read " + path_);
    return;
  }
  if (doc_->ini.LoadData(text) < 0) debug("ini: cannot parse " + path_);
}

std::string IniFile::read_string(const std::string& section, const std::string& key,
                                 const std::string& def) {
  if (!open_) return def;
  const char* v = doc_->ini.GetValue(section.c_str(), key.c_str(), nullptr);
  return v ? std::string(v) : def;
}

double IniFile::read_real(const std::string& section, const std::string& key, double def) {
  if (!open_) return def;
  const char* v = doc_->ini.GetValue(section.c_str(), key.c_str(), nullptr);
  if (!v) return def;
  return text_to_num(v).value_or(def);
}

void IniFile::write_string(const std::string& section, const std::string& key,
                           const std::string& value) {
  if (!open_) {
    debug("ini: write of " + section + "/" + key + " with no file open");
    return;
  }
  doc_->ini.SetValue(section.c_str(), key.c_str(), value.c_str());
  dirty_ = true;
  if (on_write_) on_write_(section, key, value);
}

void IniFile::write_real(const std::string& section, const std::string& key, double value) {
  write_string(section, key, num_to_text(value));
}

bool IniFile::close() {
  if (!open_) return true;
  open_ = false;
  bool ok = true;
  if (dirty_) {
    std::string content;
    if (doc_->ini.Save(content) < 0) {
      debug("ini: cannot render " + path_);
      ok = false;
    } else {
      ok = write_atomically(content);
    }
  }
  doc_.reset();
  dirty_ = false;
  return ok;
}

namespace {

bool write_all(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool IniFile::write_atomically(const std::string& content) {
  const std::filesystem::path target(path_);
  const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : ".";
  std::string tmpl = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) {
    debug("ini: cannot write " + path_ + ": " + std::strerror(errno));
    return false;
  }
  auto fail = [&](const char* what, int err) {
    debug(std::string("ini: cannot write ") + path_ + ": " + what + ": " + std::strerror(err));
    ::unlink(tmpl.c_str());
    return false;
  };
  ::fchmod(fd, 0644);
  if (!write_all(fd, content)) {
    const int err = errno;
    ::close(fd);
    return fail("write", err);
  }
  if (::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    return fail("sync", err);
  }
  if (::close(fd) != 0) return fail("close", errno);
  if (before_rename_ && !before_rename_()) {
    debug("ini: write of " + path_ + " stopped before the rename");
    return false;
  }
  if (::rename(tmpl.c_str(), path_.c_str()) != 0) return fail("rename", errno);
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    if (::fsync(dfd) != 0) debug("ini: cannot sync folder of " + path_ + ": " + std::strerror(errno));
    ::close(dfd);
  }
  return true;
}

}  // namespace rt
