// HTTP GET through libcurl against a loopback server run by the test.
#include <httplib.h>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include "rt/sdl_services.h"

namespace {

using namespace std::chrono_literals;

// Runs a real HTTP server on a thread of its own and lets the client under test talk to it over
// loopback. SetUp registers the pages, takes a free port and waits until the server runs; the
// tests build addresses with url() and mostly wait for a reply with answer(), which polls as a
// game would, once a frame. Handlers run on the server's threads, so what they share with the
// tests is behind mutex_ or atomic.
class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Get("/zubbo/version.php", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("101", "text/plain");
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("not here", "text/plain");
    });
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      // Up to 40 x 50 ms, two seconds in all, in short naps so that TearDown need not wait for the
      // rest.
      for (int i = 0; i < 40 && !stopping_; ++i) std::this_thread::sleep_for(50ms);
      res.set_content("late", "text/plain");
    });
    server_.Get("/collect", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mutex_);
      std::string line;
      // The parameters are written in this fixed order, whatever their order in the request, and
      // absent ones are left out, so a test can compare whole lines.
      for (const char* k : {"v", "tid", "t", "cd", "ec", "ea"}) {
        if (req.has_param(k)) line += std::string(k) + "=" + req.get_param_value(k) + " ";
      }
      collected_.push_back(line);
      res.set_content("", "text/plain");
    });
    // Binding comes before the thread starts, so the port is known here and url() can use it.
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
  }
  void TearDown() override {
    // Set before the server is stopped, so that a /slow handler still napping ends early and does
    // not hold up the join.
    stopping_ = true;
    server_.stop();
    // If SetUp gave up before starting the thread, there is nothing to join, and joining anyway
    // would throw.
    if (thread_.joinable()) thread_.join();
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // Polls once a frame until the answer of `id` arrives or five seconds pass.
  static std::optional<rt::AsyncEvent> answer(rt::CurlHttp& http, int id) {
    auto until = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < until) {
      // Events with other ids are passed over and lost to the caller, so a test waiting for
      // several answers polls by itself.
      for (rt::AsyncEvent& e : http.poll()) {
        if (e.id == id) return e;
      }
      std::this_thread::sleep_for(16ms);
    }
    return std::nullopt;
  }

  httplib::Server server_;
  std::thread thread_;
  // Guards collected_, which the /collect handler fills while a test may read it.
  std::mutex mutex_;
  std::vector<std::string> collected_;
  std::atomic<bool> stopping_{false};
  int port_ = 0;
};

TEST_F(HttpTest, AnswersArriveAsEvents) {
  struct Case {
    const char* path;
    int status, http_status;
    const char* body;
  };
  // A complete answer is status 0 whatever its status code; the code comes along.
  const Case cases[] = {
      {"/zubbo/version.php", 0, 200, "101"},
      {"/missing", 0, 404, "not here"},
  };
  rt::CurlHttp http;
  for (const Case& c : cases) {
    int id = http.get(url(c.path));
    auto e = answer(http, id);
    ASSERT_TRUE(e) << c.path;
    EXPECT_EQ(e->kind, rt::AsyncEvent::Kind::Http);
    EXPECT_EQ(e->status, c.status) << c.path;
    EXPECT_EQ(e->http_status, c.http_status) << c.path;
    EXPECT_EQ(e->result, c.body) << c.path;
  }
  EXPECT_EQ(http.pending(), 0);
}

TEST_F(HttpTest, RequestsGetDistinctIdsAndRunSideBySide) {
  rt::CurlHttp http;
  // Both requests are under way before the first poll.
  int a = http.get(url("/zubbo/version.php"));
  int b = http.get(url("/missing"));
  EXPECT_NE(a, b);
  std::map<int, int> codes;
  auto until = std::chrono::steady_clock::now() + 5s;
  while (codes.size() < 2 && std::chrono::steady_clock::now() < until) {
    for (const rt::AsyncEvent& e : http.poll()) codes[e.id] = e.http_status;
    std::this_thread::sleep_for(16ms);
  }
  // If an answer never came, operator[] gives 0 here and the check fails instead of hanging.
  EXPECT_EQ(codes[a], 200);
  EXPECT_EQ(codes[b], 404);
}

TEST_F(HttpTest, RefusedConnectionIsAFailure) {
  // A port that was just free: nothing listens there.
  int port = 0;
  {
    // Binding with port 0 lets the system choose a free one, getsockname tells which, and closing
    // the socket leaves it without a listener.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), len), 0);
    ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len), 0);
    port = ntohs(a.sin_port);
    close(fd);
  }
  rt::CurlHttp http;
  int id = http.get("http://127.0.0.1:" + std::to_string(port) + "/zubbo/version.php");
  auto e = answer(http, id);
  ASSERT_TRUE(e);
  // Negative means that no complete answer came, unlike the 404 above, which is an answer and has
  // status 0.
  EXPECT_LT(e->status, 0);
  EXPECT_TRUE(e->result.empty());
}

TEST_F(HttpTest, SlowAnswerTimesOut) {
  // Short limits in place of the defaults the other tests use, so the request fails before /slow
  // replies.
  rt::CurlHttp http(200, 400);
  int id = http.get(url("/slow"));  // the server answers after two seconds
  auto e = answer(http, id);
  ASSERT_TRUE(e);
  EXPECT_LT(e->status, 0);
  EXPECT_TRUE(e->result.empty());
}

TEST_F(HttpTest, SentRequestsAreNotAnswered) {
  rt::CurlHttp http;
  http.send(url("/zubbo/version.php"));
  int id = http.get(url("/missing"));
  auto e = answer(http, id);
  ASSERT_TRUE(e);
  auto until = std::chrono::steady_clock::now() + 2s;
  // The sent request counts as pending until it is done, so the loop sees it through to its end,
  // and no poll on the way may hand out an event.
  while (http.pending() > 0 && std::chrono::steady_clock::now() < until) {
    EXPECT_TRUE(http.poll().empty());
    std::this_thread::sleep_for(16ms);
  }
  EXPECT_EQ(http.pending(), 0);
}

TEST_F(HttpTest, AnalyticsReportsGoToTheCollector) {
  rt::CurlHttp http;
  rt::Settings settings;
  settings.analytics_collector = url("/collect");
  rt::DesktopPlatform platform(".", settings, &http, nullptr);
  platform.analytics_screen("Before");  // not started: nothing is sent
  platform.analytics_start("ZB-7", false);
  platform.analytics_screen("GameStart");
  // The ampersand has to be escaped in the query, or the server would cut the value to "Music "
  // and take the rest for another parameter.
  platform.analytics_event("Menu", "Music & more");
  auto until = std::chrono::steady_clock::now() + 5s;
  while (http.pending() > 0 && std::chrono::steady_clock::now() < until) {
    http.poll();
    std::this_thread::sleep_for(16ms);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // The two reports are separate requests and may arrive in either order; sorted, "t=event" comes
  // before "t=screenview".
  std::sort(collected_.begin(), collected_.end());
  EXPECT_EQ(collected_, (std::vector<std::string>{"v=1 tid=ZB-7 t=event ec=Menu ea=Music & more ",
                                                  "v=1 tid=ZB-7 t=screenview cd=GameStart "}));
}

}  // namespace
