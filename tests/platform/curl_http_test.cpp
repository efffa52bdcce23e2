// The network on libcurl against a loopback server of the test's own: answers, failures below HTTP, order.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "platform/curl/curl_http.h"
#include "support/fault_server.h"

namespace halvane {
namespace {

// Runs an HTTP server on a thread of its own for the length of one test. The tests declare it
// before their CurlHttp, so the client is destroyed first and never outlives the server it talks
// to.
struct LoopbackServer {
  httplib::Server server;
  int port = 0;
  std::thread thread;
  LoopbackServer() {
    server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("X-Kind", "greeting");
      res.set_content("hi", "text/plain");
    });
    server.Patch("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.method + " " + req.body + " " + req.get_header_value("X-Who"), "text/plain");
    });
    server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      res.set_content("late", "text/plain");
    });
    server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(64 * 1024, 'x'), "text/plain");
    });
    server.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    server.set_keep_alive_max_count(1);  // a kept connection would hold one of its few threads
    // Binding comes before the thread starts, so the port the system picked is already known when
    // Url builds an address.
    port = server.bind_to_any_port("127.0.0.1");
    // listen_after_bind blocks until stop, hence the thread. The constructor then polls until the
    // server reports that it is running.
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() {
    // stop must come before join: it makes listen_after_bind return, and without it the join would
    // wait forever.
    server.stop();
    thread.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
};

// The default of 10 seconds lies well above the 1.5 seconds /slow sleeps, so that route times out
// just where a test passes a shorter limit.
HttpRequest Get(std::string url, double timeoutSeconds = 10) {
  HttpRequest r;
  r.url = std::move(url);
  r.timeoutSeconds = timeoutSeconds;
  return r;
}

// Sends one request and hands back its answer the way a frame would see it.
HttpResponse Exchange(CurlHttp& http, HttpRequest request) {
  // Empty until the callback runs, which tells "no answer yet" from an answer with nothing in it.
  std::optional<HttpResponse> got;
  http.Send(std::move(request), [&](const HttpResponse& r) { got = r; });
  EXPECT_EQ(http.InFlight(), 1u);
  // WaitAll lets the transfer finish but must not run the callback; that is left to Pump below.
  http.WaitAll();
  EXPECT_FALSE(got) << "an answer must wait for the main thread's Pump";
  http.Pump();
  EXPECT_TRUE(got);
  EXPECT_EQ(http.InFlight(), 0u);
  return got.value_or(HttpResponse{});
}

TEST(CurlHttp, AnswersReachTheMainThreadOnlyThroughPump) {
  LoopbackServer server;
  CurlHttp http;
  HttpResponse r = Exchange(http, Get(server.Url("/hello")));
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "hi");
  // Sent as X-Kind and looked up as x-kind: the case of a header name must not matter.
  EXPECT_EQ(r.Header("x-kind"), "greeting");

  HttpRequest patch = Get(server.Url("/echo"));
  patch.method = "PATCH";
  patch.headers = {{"X-Who", "me"}};
  patch.body = "{\"a\":1}";
  r = Exchange(http, patch);
  EXPECT_EQ(r.body, "PATCH {\"a\":1} me");

  r = Exchange(http, Get(server.Url("/missing")));
  EXPECT_EQ(r.status, 404);
  // A 404 is still an answer from a server, so it counts as transported though it is not Ok.
  EXPECT_TRUE(r.Transported());
  EXPECT_FALSE(r.Ok());
}

TEST(CurlHttp, FailuresBelowHttpCarryTheirReason) {
  LoopbackServer server;
  CurlHttp http;
  // The /big route sends 65536 bytes, 64 times this limit.
  http.maxReplyBytes = 1024;
  struct Case {
    const char* what;
    HttpRequest request;
    std::string errorHas;
  } cases[] = {
      {"timed out", Get(server.Url("/slow"), 0.2), "timed out"},
      {"too large", Get(server.Url("/big")), "reply too large"},
      {"refused", Get("http://127.0.0.1:1/none"), ""},
      {"not http", Get("file:///etc/passwd"), ""},
  };
  // Each failure must look alike to the caller: status 0, a reason in error and no body, even
  // where the server had already begun a good reply.
  for (const Case& c : cases) {
    HttpResponse r = Exchange(http, c.request);
    EXPECT_EQ(r.status, 0) << c.what;
    EXPECT_FALSE(r.error.empty()) << c.what;
    EXPECT_NE(r.error.find(c.errorHas), std::string::npos) << c.what << ": " << r.error;
    EXPECT_TRUE(r.body.empty()) << c.what;
  }
}

TEST(CurlHttp, ManyAtOnceAllAnswerAndAFastOneIsNotHeldBehindASlowOne) {
  LoopbackServer server;
  CurlHttp http;
  std::vector<std::string> order;
  // The slow request goes first. Answers must be handed over in the order they finish, so it has
  // to come out last, after the twenty quick ones.
  http.Send(Get(server.Url("/slow")), [&](const HttpResponse& r) { order.push_back(r.body); });
  for (int i = 0; i < 20; ++i)
    http.Send(Get(server.Url("/hello")), [&](const HttpResponse& r) { order.push_back(r.body); });
  http.WaitAll();
  http.Pump();
  ASSERT_EQ(order.size(), 21u);
  EXPECT_EQ(order.back(), "late");
  EXPECT_EQ(order.front(), "hi");
}

TEST(CurlHttp, ClosingWithExchangesInFlightRunsNoCallback) {
  LoopbackServer server;
  bool ran = false;
  {
    // The inner scope destroys the client while /slow is still sleeping. The flag lives outside
    // it, so a late callback would still have a live variable to set.
    CurlHttp http;
    http.Send(Get(server.Url("/slow")), [&](const HttpResponse&) { ran = true; });
  }
  EXPECT_FALSE(ran);
}

TEST(CurlHttp, AServerThatAcceptsAndNeverAnswersEndsByTheTimeout) {
  test::SilentServer silent;
  CurlHttp http;
  // The limit of 0.3 seconds has to cover the wait for a reply, not just the connecting.
  HttpResponse r = Exchange(http, Get(silent.Url() + "/api/timezone/Etc/UTC", 0.3));
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
}

TEST(CurlHttp, BadAnswersArriveAsTheyAreForTheRulesToJudge) {
  test::FaultServer faults;
  faults.Answer("/garbage", test::Garbage());
  faults.Answer("/html", test::HtmlErrorPage(502));
  faults.Answer("/busy", {429, "{\"error\":\"slow down\"}", "application/json", 0, {{"Retry-After", "7"}}});
  CurlHttp http;
  HttpResponse r = Exchange(http, Get(faults.Url() + "/garbage"));
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, test::Garbage().body);
  r = Exchange(http, Get(faults.Url() + "/html"));
  EXPECT_EQ(r.status, 502);
  EXPECT_EQ(r.Header("content-type"), "text/html");
  r = Exchange(http, Get(faults.Url() + "/busy"));
  EXPECT_EQ(r.status, 429);
  EXPECT_EQ(r.Header("retry-after"), "7");
  // One hit after a 429 with Retry-After means the client did not retry by itself; that decision
  // is left to its caller.
  EXPECT_EQ(faults.Hits("/busy"), 1);
}

}  // namespace
}  // namespace halvane
