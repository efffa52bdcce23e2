// A database that stops answering costs a line or two in the log, not one line a request.
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <sstream>

#include "admin.h"
#include "backend_service.h"
#include "server_fixture.h"
#include "sessions.h"
#include "store_service.h"

namespace halvane::server::testing {
namespace {

// The SQLite store, with a switch that makes every read and write fail as a lost connection does.
class FlakyStorage : public Storage {
 public:
  explicit FlakyStorage(const std::string& file) : inner_(OpenSqliteStorage(file)) {}
  bool down = false;
  bool writesDown = false;  // reads still answer
  void Read(const std::function<void(Tx&)>& fn) override {
    if (down) throw std::runtime_error("connection to server on socket failed: Connection refused");
    inner_->Read(fn);
  }
  void Write(const std::function<void(Tx&)>& fn) override {
    if (down || writesDown) throw std::runtime_error("connection to server on socket failed: Connection refused");
    inner_->Write(fn);
  }
  std::string Describe() const override { return "flaky " + inner_->Describe(); }

 private:
  std::unique_ptr<Storage> inner_;
};

// The log's lines for the life of the object.
class CapturedLog {
 public:
  CapturedLog() : previous_(spdlog::default_logger()) {
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(text_);
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("captured", sink));
  }
  ~CapturedLog() { spdlog::set_default_logger(previous_); }
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    std::istringstream in(text_.str());
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }

 private:
  std::shared_ptr<spdlog::logger> previous_;
  std::ostringstream text_;
};

TEST(ServerOutage, RepeatedFailuresAreOneLineThenACountThenTheReturn) {
  TempDir dir;
  FlakyStorage storage(dir.File("s.db"));
  const std::string key = "outage-operator-key-0123456789";
  Sessions sessions(storage, 3600, key);
  StoreService store(storage, sessions);
  BackendService backend(storage, sessions, "HALVANE");
  StoreRequest get{"GET", "/Tournaments.json?auth=" + key, "", false, std::nullopt};
  StoreRequest put{"PUT", "/Tournaments/x.json?auth=" + key, "1", false, std::nullopt};
  const std::string login = R"({"TitleId":"HALVANE","AndroidDeviceId":"d","CreateAccount":true})";

  CapturedLog log;
  ASSERT_EQ(store.Handle(get).status, 200);
  storage.down = true;
  for (int i = 0; i < 500; ++i) {
    EXPECT_EQ(store.Handle(i % 2 ? get : put).status, 503);
    EXPECT_EQ(backend.Handle("LoginWithAndroidDeviceID", login, "").status, 503);
  }
  auto during = log.Lines();
  ASSERT_EQ(during.size(), 2u) << "one line for the store, one for the backend";
  EXPECT_NE(during[0].find("Connection refused"), std::string::npos) << during[0];
  storage.down = false;
  EXPECT_EQ(store.Handle(put).status, 200);
  EXPECT_EQ(store.Handle(get).status, 200);
  EXPECT_EQ(backend.Handle("LoginWithAndroidDeviceID", login, "").status, 200);
  auto after = log.Lines();
  ASSERT_EQ(after.size(), 4u);
  EXPECT_NE(after[2].find("answering again"), std::string::npos) << after[2];
  EXPECT_NE(after[2].find("500 requests failed"), std::string::npos) << after[2];
  EXPECT_NE(after[3].find("500 requests failed"), std::string::npos) << after[3];

  // A second outage is reported afresh.
  storage.down = true;
  EXPECT_EQ(store.Handle(get).status, 503);
  EXPECT_EQ(log.Lines().size(), 5u);
}

// A pending adjustment is answered only once the server has noted that the player saw it: else
// the acknowledging 0 would not clear it and the game would apply it again at its next start.
TEST(ServerOutage, APendingAdjustmentIsNotAnsweredUnnoted) {
  TempDir dir;
  FlakyStorage storage(dir.File("s.db"));
  Sessions sessions(storage, 3600, "");
  BackendService backend(storage, sessions, "HALVANE");
  Reply login = backend.Handle("LoginWithAndroidDeviceID", R"({"TitleId":"HALVANE","AndroidDeviceId":"d","CreateAccount":true})", "");
  json data = json::parse(login.body)["data"];
  const std::string ticket = data["SessionTicket"];
  ASSERT_EQ(backend.Handle("UpdatePlayerStatistics", R"({"Statistics":[{"StatisticName":"Gems","Value":5}]})", ticket).status, 200);

  storage.writesDown = true;
  EXPECT_EQ(backend.Handle("GetPlayerStatistics", "{}", ticket).status, 200);  // nothing pending: a plain read
  storage.writesDown = false;
  AdminSetSupportStat(storage, data["PlayFabId"], "gemsChange", 500);
  storage.writesDown = true;
  EXPECT_EQ(backend.Handle("GetPlayerStatistics", "{}", ticket).status, 503);
  storage.writesDown = false;
  Reply read = backend.Handle("GetPlayerStatistics", "{}", ticket);
  ASSERT_EQ(read.status, 200);
  EXPECT_NE(read.body.find("\"gemsChange\",\"Value\":500"), std::string::npos) << read.body;
  ASSERT_EQ(backend.Handle("UpdatePlayerStatistics", R"({"Statistics":[{"StatisticName":"gemsChange","Value":0}]})", ticket).status, 200);
  EXPECT_NE(backend.Handle("GetPlayerStatistics", "{}", ticket).body.find("\"gemsChange\",\"Value\":0"), std::string::npos);
}

}  // namespace
}  // namespace halvane::server::testing
