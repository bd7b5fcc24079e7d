/*
 * Reads settings.ini from a data directory through SimpleIni and lays the keys it finds over the
 * built-in defaults. A missing file or section returns the plain defaults with a message, and an
 * absent key keeps its default. The two address fields are checked only after reading, so a
 * refused value falls back instead of being returned.
 */
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION  // the template bodies, instantiated where used
#include <SimpleIni.h>

#include <filesystem>
#include <ostream>

#include "rt/sdl_services.h"

namespace rt {

Settings load_settings(const std::string& data_dir, std::ostream& err) {
  Settings s;
  std::filesystem::path file = std::filesystem::path(data_dir) / "settings.ini";
  // With an error code passed in, a failing file query counts as "no such file" instead of
  // throwing.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    err << "zubbo: no " << file.string() << ", using the default settings\n";
    return s;
  }
  CSimpleIniA ini;
  ini.SetUnicode(true);
  if (ini.LoadFile(file.c_str()) < 0 || !ini.GetSection("settings")) {
    err << "zubbo: " << file.string() << " has no readable [settings] section, using the default settings\n";
    return s;
  }
  auto read = [&](const char* key, std::string& into) {
    if (const char* v = ini.GetValue("settings", key, nullptr)) into = v;
  };
  Settings def;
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
  if (!s.analytics_collector.empty() && !https(s.analytics_collector)) {
    err << "zubbo: analytics_collector must be an https address, writing analytics to analytics.log\n";
    s.analytics_collector.clear();
  }
  return s;
}

}  // namespace rt
