/*
 * Runs HTTP requests through one libcurl multi handle without blocking the caller for a reply.
 * start only sets a transfer up; it moves forward when poll is called, so poll has to be called
 * regularly. Finished get requests come back from poll as events carrying the id that get
 * returned, while finished send requests are dropped silently.
 */
#include <curl/curl.h>

#include <algorithm>
#include <cstdio>

#include "rt/sdl_services.h"

namespace rt {

// Held by pointer because libcurl keeps the addresses of the transfer and its body, which must not
// move when the list grows.
struct CurlHttp::Transfer {
  CURL* easy = nullptr;
  int id = 0;
  bool answer = true;
  std::string body;
};

namespace {
size_t collect(char* data, size_t size, size_t n, void* user) {
  static_cast<std::string*>(user)->append(data, size * n);
  // Returning any other count would make libcurl abort the transfer.
  return size * n;
}
}  // namespace

CurlHttp::CurlHttp(long connect_timeout_ms, long total_timeout_ms)
    : connect_ms_(connect_timeout_ms), total_ms_(total_timeout_ms) {
  // A static local, so libcurl's global setup runs once however many objects are made.
  static const bool inited = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)inited;
  multi_ = curl_multi_init();
}

CurlHttp::~CurlHttp() {
  for (auto& t : transfers_) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
    curl_easy_cleanup(t->easy);
  }
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

int CurlHttp::start(const std::string& url, bool answer) {
  auto t = std::make_unique<Transfer>();
  t->id = next_id_++;
  t->answer = answer;
  t->easy = curl_easy_init();
  int id = t->id;
  if (!t->easy) return id;  // never answered
  CURL* e = t->easy;
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  // Timeouts must not use signals in a program with several threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, connect_ms_);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, total_ms_);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(e, CURLOPT_USERAGENT, "zubbo/1");
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t->body);
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  curl_multi_add_handle(static_cast<CURLM*>(multi_), e);
  transfers_.push_back(std::move(t));
  return id;
}

int CurlHttp::get(const std::string& url) { return start(url, true); }

void CurlHttp::send(const std::string& url) { start(url, false); }

int CurlHttp::pending() const { return static_cast<int>(transfers_.size()); }

std::vector<AsyncEvent> CurlHttp::poll() {
  std::vector<AsyncEvent> out;
  if (transfers_.empty()) return out;
  auto* m = static_cast<CURLM*>(multi_);
  int running = 0;
  curl_multi_perform(m, &running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(m, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    CURL* e = msg->easy_handle;
    Transfer* t = nullptr;
    curl_easy_getinfo(e, CURLINFO_PRIVATE, &t);
    if (t && t->answer) {
      AsyncEvent ev;
      ev.kind = AsyncEvent::Kind::Http;
      ev.id = t->id;
      long code = 0;
      curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &code);
      ev.http_status = static_cast<int>(code);
      // A 404 reply gives status 0, http_status 404 and its body; a timeout before any reply gives
      // status -1 and http_status 0.
      if (msg->data.result == CURLE_OK) {
        ev.status = 0;  // complete, whatever the status code says
        ev.result = std::move(t->body);
      } else {
        ev.status = -1;
      }
      out.push_back(std::move(ev));
    }
    // Removing the handle invalidates msg, so its result is read before this. The transfer is
    // erased last, since the easy handle points into it until cleaned up.
    curl_multi_remove_handle(m, e);
    curl_easy_cleanup(e);
    transfers_.erase(std::remove_if(transfers_.begin(), transfers_.end(),
                                    [&](const std::unique_ptr<Transfer>& p) { return p.get() == t; }),
                     transfers_.end());
  }
  return out;
}

}  // namespace rt
