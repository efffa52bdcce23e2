// Faults the server must survive: garbage, wrong types, truncated requests, path tricks, floods.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

#include "server_fixture.h"

namespace halvane::server::testing {
namespace {

// Built once at program start, so the tests using it write to the same path. It has to be a group
// the rules still let a player open; one dated years back is refused.
const std::string kGroup = GroupOpenedNow("Ann");

// Sends raw bytes on a fresh connection and reads whatever comes back until the server closes or 2 s pass.
std::string RawExchange(int port, const std::string& bytes, bool halfClose = true) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return "<no connection>";
  }
  // The limit holds for each read: one that waits 2 s fails with -1 and ends the loop below, so a
  // server that stays silent can't hang the test.
  timeval tv{2, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  (void)!write(fd, bytes.data(), bytes.size());
  // Closes only the sending side. The server sees the end of the input and knows that a cut
  // request won't be completed, while its answer can still be read.
  if (halfClose) shutdown(fd, SHUT_WR);
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  close(fd);
  return out;
}

class ServerFaults : public ::testing::Test {
 protected:
  LiveServer server;
  // Members are initialised in the order they are declared: joining needs the running server, and
  // good needs the id from the join. Reordering them would break this.
  Account ann = server.Join("ann-device", "Ann");
  json good = {{"name", "Ann"}, {"playerID", ann.id}, {"level", 12345.5}};

  // Stores the entry that ExpectEntryIntact later compares. If this fails, gtest skips the test
  // body.
  void SetUp() override { ASSERT_EQ(server.Store("PATCH", kGroup + "/Ann", ann.ticket, good.dump())->status, 200); }
  // Reads the whole group, not just Ann's entry, so a stray sibling left by a bad request fails
  // the check as well as a changed field.
  void ExpectEntryIntact() {
    auto r = server.Store("GET", kGroup, ann.ticket);
    ASSERT_TRUE(r) << "the server stopped answering";
    EXPECT_EQ(json::parse(r->body), (json{{"Ann", good}}));
  }
};

TEST_F(ServerFaults, GarbageBodiesAndWrongTypesAre400) {
  // Besides broken JSON there are valid bodies with unusable content: values that aren't objects,
  // bad keys, and "Ann" next to "Ann/level", where one path holds the other. The 60000 brackets
  // are balanced, so depth is what rules them out.
  struct Case {
    std::string method, path, body;
  } cases[] = {
      {"PATCH", kGroup + "/Ann", "{{{"},
      {"PATCH", kGroup + "/Ann", ""},
      {"PATCH", kGroup + "/Ann", std::string("\x00\xff\xfe garbage", 12)},
      {"PATCH", kGroup + "/Ann", "[1,2,3]"},
      {"PATCH", kGroup + "/Ann", "\"just a string\""},
      {"PUT", kGroup + "/Ann", "{\"level\": 1,"},
      {"PATCH", kGroup, R"({"Ann/": 1})"},
      {"PATCH", kGroup, R"({"": 1})"},
      {"PATCH", kGroup, R"({"Ann/le.vel": 1})"},
      {"PATCH", kGroup, R"({"Ann": 1, "Ann/level": 2})"},
      {"PUT", kGroup + "/Ann", std::string(60000, '[') + std::string(60000, ']')},  // far deeper than 32 levels
      {"PATCH", kGroup + "/Ann", "{\"level\":" + std::string(60000, '[') + std::string(60000, ']') + "}"},
  };
  for (const auto& c : cases) {
    auto r = server.Store(c.method, c.path, ann.ticket, c.body);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 400) << c.method << " " << c.body << " -> " << r->body;
    // Parsing without exceptions gives a discarded value for a body that isn't JSON; contains is
    // then false, and the check fails without a throw.
    EXPECT_TRUE(json::parse(r->body, nullptr, false).contains("error"));
  }
  // Apart from the first, these bodies are valid JSON with a wrong type somewhere, such as an
  // array for the body or "0" for a number.
  struct Call {
    std::string op, body;
  } calls[] = {
      {"LoginWithAndroidDeviceID", "not json"},
      {"LoginWithAndroidDeviceID", "[]"},
      {"LoginWithAndroidDeviceID", R"({"TitleId": 5, "AndroidDeviceId": "d"})"},
      {"LoginWithAndroidDeviceID", R"({"TitleId": "HALVANE", "AndroidDeviceId": "d", "CreateAccount": "yes"})"},
      {"UpdatePlayerStatistics", R"({"Statistics": {"StatisticName": "Gems"}})"},
      {"GetLeaderboard", R"({"StatisticName": "Gems", "StartPosition": "0"})"},
      {"UpdateUserTitleDisplayName", R"({"DisplayName": ["Ann"]})"},
  };
  auto c = server.Client();
  for (const auto& call : calls) {
    auto r = c.Post(("/Client/" + call.op).c_str(), {{"X-Authorization", ann.ticket}}, call.body, "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 400) << call.op << " " << call.body;
    EXPECT_EQ(json::parse(r->body)["errorCode"], 1000) << r->body;
  }
  ExpectEntryIntact();
}

TEST_F(ServerFaults, PathTricksAreRefused) {
  const std::string auth = "?auth=" + ann.ticket;
  // Encoded slashes and dots, a zero byte, an empty segment, broken percent escapes, and the
  // forbidden [ and $ in encoded form. Encoding must not carry a character past the path rules.
  for (const char* target :
       {"/Tournaments/../Tournaments/g/Ann.json", "/Tournaments%2Fg%2FAnn.json", "/Tournaments/g%2fAnn.json",
        "/Tournaments/g/Ann%00.json", "/Tournaments/g/%2E%2E/Ann.json", "/Tournaments//Ann.json",
        "/Tournaments/g/Ann%.json", "/Tournaments/g/Ann%ZZ.json", "/Tournaments/g/A%5Bnn.json", "/Tournaments/g/%24Ann.json"}) {
    auto r = server.Client().Put((std::string(target) + auth).c_str(), good.dump(), "application/json");
    ASSERT_TRUE(r) << target;
    EXPECT_EQ(r->status, 400) << target;
  }
  // The zero byte follows a valid ticket. The answer must be 401: the ticket is compared in full
  // and not cut off at the zero.
  auto r = server.Client().Get(("/Tournaments.json?auth=" + ann.ticket + "%00").c_str());
  EXPECT_EQ(r->status, 401);
  ExpectEntryIntact();
}

TEST_F(ServerFaults, TruncatedAndBrokenRequestsLeaveTheServerUp) {
  const std::string target = kGroup + "/Ann.json?auth=" + ann.ticket;
  std::string cases[] = {
      "PATCH " + target + " HTTP/1.1\r\nHost: x\r\nContent-Length: 200\r\n\r\n{\"level\": 1",  // body cut short
      "PATCH " + target + " HTTP/1.1\r\nHost: x\r\nContent-Len",                               // headers cut short
      "PATCH " + target,                                                                        // request line only
      "GARBAGE\r\n\r\n",
      "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03",  // a TLS hello on the plain port
      "PATCH " + target + " HTTP/1.1\r\nHost: x\r\nContent-Length: -5\r\n\r\n{}",
      "PATCH " + target + " HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nZZZ\r\n{}\r\n",
  };
  // The answers are ignored, as some of these requests may get none. What counts is that the
  // server still replies afterwards and that the cut body with level 1 has not been stored.
  for (const auto& bytes : cases) RawExchange(server.port(), bytes);
  ExpectEntryIntact();
}

TEST_F(ServerFaults, TenThousandMalformedRequestsInARow) {
  const std::string auth = "?auth=" + ann.ticket;
  // Each kind fails for a different reason: an encoded slash, bad JSON, a forged ticket, an
  // unknown query, another player's entry and a path without .json.
  const std::vector<std::pair<std::string, std::string>> kinds = {
      {"/Tournaments/x%2Fy.json" + auth, "{}"},
      {kGroup + "/Ann.json" + auth, "{not json"},
      {kGroup + "/Ann.json?auth=forged", good.dump()},
      {kGroup + "/Ann.json" + auth + "&orderBy=bad", "{}"},
      {kGroup + "/Bob.json" + auth, good.dump()},
      {"/no-suffix" + auth, "{}"},
  };
  std::atomic<int> answered{0}, wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      auto c = server.Client();
      c.set_keep_alive(true);
      for (int i = 0; i < 2500; ++i) {
        // Adding t starts each thread at a different kind, so different refusals run side by side.
        const auto& [target, body] = kinds[static_cast<size_t>(i + t) % kinds.size()];
        auto r = c.Patch(target.c_str(), body, "application/json");
        // A request without an answer isn't counted, so a dropped connection shows up as a total
        // below 4 × 2500 = 10000.
        if (!r) continue;
        ++answered;
        // Only 4xx is right here: a success would mean a bad request was taken, a 5xx that it
        // upset the server.
        if (r->status < 400 || r->status >= 500) ++wrong;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(answered.load(), 10000);
  EXPECT_EQ(wrong.load(), 0);
  ExpectEntryIntact();
}

TEST(ServerLimits, BodiesOverTheLimitAreRefused) {
  Config c = LiveServer::QuietConfig();
  // The padding alone is 2000 bytes, so the body is over this limit whatever the rest adds. The
  // config has to be changed before the server is built from it.
  c.maxBodyBytes = 1024;
  LiveServer server(c);
  Account a = server.Join("limit-device", "Lim");
  std::string big = json{{"name", "Lim"}, {"playerID", a.id}, {"level", 1}, {"pad", std::string(2000, 'x')}}.dump();
  auto r = server.Store("PATCH", "/Tournaments/g/Lim", a.ticket, big);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 413);
  // "null" is how an empty path reads, so nothing of the refused body was stored.
  EXPECT_EQ(server.Store("GET", "/Tournaments/g/Lim", a.ticket)->body, "null");
}

TEST(ServerLimits, AFloodFromOneClientIsAnswered429WithRetryAfter) {
  Config c = LiveServer::QuietConfig();
  c.rateLimit = 1;
  // The join takes one of the five, which leaves four reads answered with 200 out of the ten; the
  // last read must be a 429.
  c.rateBurst = 5;
  LiveServer server(c);
  Account a = server.Join("flood-device");  // one request of the five
  int ok = 0, lastStatus = 0;
  std::string retryAfter;
  for (int i = 0; i < 10; ++i) {
    auto r = server.Store("GET", "/Tournaments", a.ticket);
    ASSERT_TRUE(r);
    if (r->status == 200) ++ok;
    lastStatus = r->status;
    // Overwritten on each round, so after the loop it belongs to the last answer, the refused one.
    retryAfter = r->get_header_value("Retry-After");
  }
  EXPECT_EQ(ok, 4);
  EXPECT_EQ(lastStatus, 429);
  ASSERT_FALSE(retryAfter.empty());
  EXPECT_GE(std::stoi(retryAfter), 1);
  int status = 0;
  // The account calls draw on the same allowance as the store, but report the refusal in their own
  // error format.
  json backend = server.Call("GetAccountInfo", json::object(), a.ticket, &status);
  EXPECT_EQ(status, 429);
  EXPECT_EQ(backend["errorCode"], 1199);
  EXPECT_EQ(backend["error"], "APIClientRequestRateLimitExceeded");
}

}  // namespace
}  // namespace halvane::server::testing
