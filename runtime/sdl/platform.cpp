/*
 * Carries out the game's platform calls on the desktop through SDL, the clipboard, standard error
 * and HTTP. Analytics reports pass through one function, which sends them to the collector or
 * appends them to a log in the data folder; they are dropped until analytics_start has been
 * called. Failures to open something or to show a message box end up as debug text and do not
 * reach the caller.
 */
#include <curl/curl.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "rt/sdl_services.h"

namespace rt {
namespace {

std::string escape(const std::string& s) {
  char* e = curl_easy_escape(nullptr, s.c_str(), static_cast<int>(s.size()));
  std::string out = e ? e : "";
  curl_free(e);
  return out;
}

// A path as a file URL, every byte but the unreserved ones and '/' percent-encoded.
std::string file_url(const std::string& path) {
  std::string out = "file://";
  // The byte must be unsigned: isalnum is undefined for the negative values a plain char can give
  // for non-ASCII text.
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      // Room for '%', two hex digits and the closing null; a space becomes %20.
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

}  // namespace

DesktopPlatform::DesktopPlatform(std::string data_dir, const Settings& settings, CurlHttp* http, SDL_Window* window)
    : dir_(std::move(data_dir)), collector_(settings.analytics_collector), http_(http), window_(window) {}

void DesktopPlatform::open_url(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) != 0) debug("cannot open " + url + ": " + SDL_GetError());
}

void DesktopPlatform::share(const std::string& image_file, const std::string& url, const std::string& text,
                            double, double, double, double) {
  // The desktop has no share sheet: the text and the link go to the clipboard, and the
  // picture's folder opens for the player to pick it up.
  std::string clip = text.empty() ? url : url.empty() ? text : text + " " + url;
  SDL_SetClipboardText(clip.c_str());
  if (image_file.empty()) return;
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path p(image_file);
  // A relative picture path is taken from the data folder, not from the directory the game was
  // started in.
  if (p.is_relative()) p = fs::path(dir_) / p;
  fs::path folder = fs::absolute(p, ec).parent_path();
  if (ec) return;
  if (SDL_OpenURL(file_url(folder.string()).c_str()) != 0) debug(std::string("cannot open the folder: ") + SDL_GetError());
}

void DesktopPlatform::analytics(const std::string& what,
                                const std::vector<std::pair<std::string, std::string>>& params) {
  if (!started_) return;
  if (!collector_.empty() && !dry_run_ && http_) {
    if (what == "start") return;  // the collector hears of the client with its first report
    // A collector address that already carries a query is continued with '&', otherwise the query
    // starts here.
    std::string url = collector_ + (collector_.find('?') == std::string::npos ? "?" : "&");
    url += "v=1&tid=" + escape(tracking_id_) + "&t=" + escape(what);
    // Only the values are escaped; the keys are the plain literals passed by the callers below.
    for (const auto& [k, v] : params) url += "&" + k + "=" + escape(v);
    http_->send(url);
    return;
  }
  // No collector (or a dry run): one line per report in analytics.log.
  std::ofstream log(std::filesystem::path(dir_) / "analytics.log", std::ios::app);
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &tm);
  log << stamp << ' ' << tracking_id_ << (dry_run_ ? " dry-run " : " ") << what;
  for (const auto& [k, v] : params) log << ' ' << k << '=' << v;
  log << '\n';
}

void DesktopPlatform::analytics_start(const std::string& tracking_id, bool dry_run) {
  tracking_id_ = tracking_id;
  dry_run_ = dry_run;
  started_ = true;
  // Comes last because analytics checks started_ and dry_run_ and writes the tracking id set
  // above.
  analytics("start", {});
}

void DesktopPlatform::analytics_screen(const std::string& name) { analytics("screenview", {{"cd", name}}); }

void DesktopPlatform::analytics_event(const std::string& category, const std::string& action) {
  analytics("event", {{"ec", category}, {"ea", action}});
}

void DesktopPlatform::message(const std::string& text) {
  // A message that arrives while a box is still open is dropped, not queued.
  if (box_open_) return;  // one box at a time
  box_open_ = true;
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Zubbo", text.c_str(), window_) != 0) {
    debug("message: " + text);
  }
  box_open_ = false;
  // Runs even when the box could not be shown.
  if (on_modal_closed) on_modal_closed();
}

void DesktopPlatform::debug(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

double DesktopPlatform::display_width() const {
  SDL_DisplayMode m{};
  // SDL answers a negative index on failure; that, like having no window, falls back to display 0.
  // If its mode cannot be read either, the width is 1280.
  int d = window_ ? std::max(0, SDL_GetWindowDisplayIndex(window_)) : 0;
  return SDL_GetCurrentDisplayMode(d, &m) == 0 ? m.w : 1280;
}

double DesktopPlatform::display_height() const {
  SDL_DisplayMode m{};
  int d = window_ ? std::max(0, SDL_GetWindowDisplayIndex(window_)) : 0;
  return SDL_GetCurrentDisplayMode(d, &m) == 0 ? m.h : 720;
}

// Takes the leading letters in lower case and keeps two: "ru_RU.UTF-8" gives "ru". "C.UTF-8" stops
// at "c" and "POSIX" gives "posix"; both name no language and become "en", as does an empty
// locale.
std::string DesktopPlatform::language_of(const std::string& locale) {
  std::string code;
  for (char c : locale) {
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (code.size() < 2 || code == "c" || code == "posix") return "en";
  return code.substr(0, 2);
}

std::string DesktopPlatform::language() const {
  if (SDL_Locale* list = SDL_GetPreferredLocales()) {
    std::string first = list[0].language ? list[0].language : "";
    // The language strings lie in the same allocation as the list, so the first is copied before
    // the free.
    SDL_free(list);
    if (!first.empty()) return language_of(first);
  }
  // The environment is asked only when SDL names no language, in the usual order of precedence; a
  // variable set to nothing counts as unset.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return language_of(v);
  }
  return "en";
}

}  // namespace rt
