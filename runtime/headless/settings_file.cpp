// The settings file.
#include "rt/settings_file.h"

#include <filesystem>
#include <ostream>

#include "rt/file_writer.h"
#include "rt/ini_doc.h"

namespace rt {

// Builds the settings from ini text, starting from the defaults and replacing what the "settings"
// section gives. The addresses are checked after all keys are read, and a refused one is put back
// to its default or cleared. load_settings() reads the file and passes its text here, or returns
// plain defaults when there is none to pass.
Settings parse_settings(std::string_view text, const std::string& shown, std::ostream& err) {
  Settings s;
  IniDoc ini;
  ini.parse(text);
  bool section = false;
  for (const IniDoc::Section& sec : ini.sections()) section = section || sec.name == "settings";
  if (!section) {
    err << "zubbo: " << shown << " has no readable [settings] section, using the default settings\n";
    return s;
  }
  // A missing key leaves the default, but a key with an empty value replaces it.
  auto read = [&](const char* key, std::string& into) {
    if (const std::string* v = ini.find("settings", key)) into = *v;
  };
  const Settings def;
  read("version_host", s.version_host);
  read("store_link", s.store_link);
  read("analytics_id", s.analytics_id);
  read("analytics_collector", s.analytics_collector);
  auto https = [](const std::string& v) { return v.rfind("https://", 0) == 0 && v.size() > 8; };
  // Version answers and analytics go only over checked HTTPS.
  if (!https(s.version_host)) {
    err << "zubbo: version_host must be an https address, using " << def.version_host << "\n";
    s.version_host = def.version_host;
  }
  // Empty is a valid choice here and gives no message, unlike an empty version_host.
  if (!s.analytics_collector.empty() && !https(s.analytics_collector)) {
    err << "zubbo: analytics_collector must be an https address, writing analytics to analytics.log\n";
    s.analytics_collector.clear();
  }
  return s;
}

Settings load_settings(const std::string& data_dir, std::ostream& err) {
  const std::string file = (std::filesystem::path(data_dir) / "settings.ini").string();
  const FileRead r = read_regular_file(file);
  // A missing file is told apart from one that cannot be read only in the message; both give the
  // defaults.
  if (r.status == FileRead::Status::Missing) {
    err << "zubbo: no " << file << ", using the default settings\n";
    return Settings{};
  }
  if (r.status == FileRead::Status::Refused) {
    err << "zubbo: cannot read " << file << ": " << r.why << ", using the default settings\n";
    return Settings{};
  }
  return parse_settings(r.bytes, file, err);
}

}  // namespace rt
