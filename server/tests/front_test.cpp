// The front: idle and half-sent sockets cannot keep others out, and pipelined requests are all answered in order.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "idle_clients.h"
#include "server_fixture.h"

namespace halvane::server::testing {
namespace {

// Sends bytes in one write, then reads until want answers have come (or 5 s pass); answers them in order.
std::vector<std::pair<int, std::string>> Pipelined(int port, const std::string& bytes, size_t want) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::vector<std::pair<int, std::string>> answers;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return answers;
  }
  (void)!send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  std::string buf;
  while (answers.size() < want) {
    size_t head = buf.find("\r\n\r\n");
    if (head != std::string::npos) {
      size_t at = buf.find("Content-Length: ");
      size_t length = at < head ? std::strtoul(buf.c_str() + at + 16, nullptr, 10) : 0;
      if (buf.size() >= head + 4 + length) {
        answers.emplace_back(std::atoi(buf.c_str() + 9), buf.substr(head + 4, length));
        buf.erase(0, head + 4 + length);
        continue;
      }
    }
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 5000) != 1) break;
    char chunk[8192];
    ssize_t n = recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) break;
    buf.append(chunk, static_cast<size_t>(n));
  }
  close(fd);
  return answers;
}

std::string Patch(const std::string& target, const std::string& body) {
  return "PATCH " + target + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST(ServerFront, PipelinedRequestsAreAllAnsweredInOrder) {
  LiveServer server;
  Account ann = server.Join("ann", "Ann");
  const std::string entry = GroupOpenedNow("Ann") + "/Ann.json?auth=" + ann.ticket;
  std::string bytes;
  for (int level = 1; level <= 5; ++level)
    bytes += Patch(entry, json{{"name", "Ann"}, {"playerID", ann.id}, {"level", level}}.dump());
  bytes += "GET " + entry + " HTTP/1.1\r\nHost: x\r\n\r\n";
  bytes += "GET /time HTTP/1.1\r\nHost: x\r\n\r\n";
  // A chunked write between them, as some clients send a body.
  bytes += "PATCH " + entry + " HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n4\r\n{\"le\r\n9\r\nvel\":6.5}\r\n0\r\n\r\n";
  bytes += "GET " + entry + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
  auto answers = Pipelined(server.port(), bytes, 9);
  ASSERT_EQ(answers.size(), 9u);
  for (const auto& [status, body] : answers) EXPECT_EQ(status, 200) << body;
  for (int level = 1; level <= 5; ++level) EXPECT_EQ(json::parse(answers[static_cast<size_t>(level - 1)].second)["level"], level);
  EXPECT_EQ(json::parse(answers[5].second)["level"], 5);
  EXPECT_TRUE(json::parse(answers[6].second).contains("datetime"));
  EXPECT_EQ(json::parse(answers[8].second)["level"], 6.5);
}

// A refusal found inside the shared write, the requests behind it and a write whose connection
// asked to close: each answered in its place, and the closing write kept.
TEST(ServerFront, WritesInAPipelineKeepTheirOrderRefusalsAndClose) {
  LiveServer server;
  Account ann = server.Join("ann", "Ann");
  const std::string entry = GroupOpenedNow("Ann") + "/Ann.json?auth=" + ann.ticket;
  const std::string body = json{{"name", "Ann"}, {"playerID", ann.id}, {"level", 3}}.dump();
  std::string bytes;
  // A group dated years back may not be opened: the rules say so inside the write.
  bytes += Patch("/Tournaments/tournament_2020_01_04_09_00_00_Ann_2_417/Ann.json?auth=" + ann.ticket, body);
  bytes += Patch(entry, body);
  bytes += "GET " + entry + " HTTP/1.1\r\nHost: x\r\n\r\n";
  const std::string last = R"({"level":4})";
  bytes += "PATCH " + entry + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: " +
           std::to_string(last.size()) + "\r\n\r\n" + last;
  bytes += "GET /time HTTP/1.1\r\nHost: x\r\n\r\n";  // after the close: never answered
  auto answers = Pipelined(server.port(), bytes, 5);
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_EQ(answers[0].first, 401) << answers[0].second;
  EXPECT_EQ(answers[1].first, 200);
  EXPECT_EQ(json::parse(answers[2].second)["level"], 3);
  EXPECT_EQ(answers[3].first, 200);
  EXPECT_EQ(json::parse(answers[3].second)["level"], 4);
  // The write is in, though its connection is gone.
  EXPECT_EQ(json::parse(server.Store("GET", entry.substr(0, entry.find(".json")), ann.ticket)->body)["level"], 4);
}

TEST(ServerFront, ABadRequestInAPipelineEndsItAfterTheGoodOnesBefore) {
  LiveServer server;
  std::string bytes = "GET /time HTTP/1.1\r\nHost: x\r\n\r\nGARBAGE\r\n\r\nGET /time HTTP/1.1\r\nHost: x\r\n\r\n";
  auto answers = Pipelined(server.port(), bytes, 3);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0].first, 200);
  EXPECT_EQ(answers[1].first, 400);
}

TEST(ServerFront, IdleAndHalfSentConnectionsDoNotKeepAPlayerOut) {
  long limit = RaiseDescriptorLimit();
  // Both ends live in this process: each held connection costs up to two descriptors.
  int fromOne = 10000, spread = 2000;
  if (limit < fromOne + spread + 4000) GTEST_SKIP() << "descriptor limit " << limit << " is too low for this test";
  LiveServer server;
  IdleClients one, many;
  EXPECT_EQ(one.Open(server.port(), "127.0.0.1", fromOne), fromOne);
  int opened = 0;
  for (int a = 0; a < 100; ++a) opened += many.Open(server.port(), "127.0.0." + std::to_string(a + 2), spread / 100);
  EXPECT_EQ(opened, spread);
  double waited = TimeOneRequest(server.port(), "127.0.2.1");
  EXPECT_GE(waited, 0) << "the normal client was not answered";
  EXPECT_LT(waited, 1.0);
  // One address holds no more than its share; the rest were shut at once.
  for (int i = 0; i < 50 && one.ClosedByServer() < fromOne - LiveServer::QuietConfig().maxConnectionsPerAddress; ++i)
    usleep(20000);
  EXPECT_EQ(one.ClosedByServer(), fromOne - LiveServer::QuietConfig().maxConnectionsPerAddress);
  EXPECT_EQ(many.ClosedByServer(), 0);
  // The one address still gets answers once its idle sockets go.
  one.CloseAll();
  for (int i = 0; i < 50 && TimeOneRequest(server.port(), "127.0.0.1") < 0; ++i) usleep(20000);
  EXPECT_GE(TimeOneRequest(server.port(), "127.0.0.1"), 0);
}

TEST(ServerFront, SilentConnectionsAreClosedAfterTheHeaderTimeout) {
  Config c = LiveServer::QuietConfig();
  c.headerTimeoutSeconds = 1;
  LiveServer server(c);
  IdleClients idle;
  ASSERT_EQ(idle.Open(server.port(), "127.0.0.1", 10), 10);
  for (int i = 0; i < 100 && idle.ClosedByServer() < 10; ++i) usleep(50000);
  EXPECT_EQ(idle.ClosedByServer(), 10);
}

}  // namespace
}  // namespace halvane::server::testing
