// Where a run finds its services: settings.json, --server, and a halvane-server of its own.
#include "run/online_services.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/content.h"
#include "support/local_server.h"
#include "support/test_game.h"

namespace halvane::test {
namespace {

// The stream closes on return, so callers can read the file, change its permissions or run it
// straight away.
void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Signal 0 checks for a process without disturbing it. An error other than ESRCH, such as a lack
// of permission, still means that it exists. The pid > 0 guard matters because kill treats 0 and
// -1 as groups of processes. A dead child that has not been waited for still counts as existing.
bool ProcessExists(pid_t pid) { return pid > 0 && (kill(pid, 0) == 0 || errno != ESRCH); }

struct Folder {
  std::string path = MakeTempDir();
  // The error_code overload keeps a failed removal from throwing out of the destructor. Tests
  // declare the folder first, so it is destroyed last, after whatever still uses files in it.
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string Settings(const std::string& text) const {
    WriteFile(path + "/settings.json", text);
    return path + "/settings.json";
  }
};

struct Lines {
  std::vector<std::string> lines;
  // The callback holds a pointer to this object, so the object must stay in place for as long as
  // lines may be logged to it.
  OnlineServices::LogLine Sink() {
    return [this](const std::string& l) { lines.push_back(l); };
  }
  // Counts lines, not occurrences, so a line that holds the text twice counts once.
  int Containing(const std::string& part) const {
    int n = 0;
    for (const auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }
};

// A damaged file names the entry at fault, or "" when the document as a whole is wrong, as with an
// array or cut-off JSON. Unknown keys do not refuse a file; they are listed. A title or a store
// page alone does not count as setting the services.
TEST(OnlineSettingsFile, GoodDamagedAndUnknownEntries) {
  struct Case {
    const char* text;
    const char* damagedEntry;  // nullptr: reads
    bool servicesSet;
    std::vector<std::string> unknown;
  };
  const Case cases[] = {
      {R"({"backendUrl": "http://192.168.1.20:8640", "backendTitleId": "LAN"})", nullptr, true, {}},
      {R"({"storePageUrl": "https://example.org/x"})", nullptr, false, {}},
      {R"({"backendTitleId": "LAN", "colour": "red", "port": 8640})", nullptr, false, {"colour", "port"}},
      {R"({})", nullptr, false, {}},
      {R"({"backendUrl": 8640})", "backendUrl", false, {}},
      {R"({"databaseUrl": "ftp://192.168.1.20/db"})", "databaseUrl", false, {}},
      {R"({"worldTimeUrl": "http://"})", "worldTimeUrl", false, {}},
      {R"({"backendUrl": "http://host name:1"})", "backendUrl", false, {}},
      {R"({"backendTitleId": "LAN", "backendUrl": null})", "backendUrl", false, {}},
      {R"(["http://192.168.1.20:8640"])", "", false, {}},
      {R"({"backendUrl": "http://192.168.1.20:8640",)", "", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Folder dir;
    const std::string path = dir.Settings(c.text);
    BuildSettings s;
    // Kept for the damaged rows. The one with a good title before a null address shows that
    // entries must not be stored until the whole file has been accepted.
    const BuildSettings before = s;
    if (c.damagedEntry) {
      try {
        ReadSettingsFile(path, s);
        ADD_FAILURE() << "a damaged file was read";
      } catch (const ContentError& e) {
        EXPECT_EQ(e.Entry(), c.damagedEntry);
        EXPECT_NE(std::string(e.what()).find("settings.json"), std::string::npos) << e.what();
      }
      // Nothing of a damaged file is taken, not even the entries before the damage.
      EXPECT_EQ(s.backendTitleId, before.backendTitleId);
      EXPECT_EQ(s.backendUrl, before.backendUrl);
      continue;
    }
    SettingsFileResult r = ReadSettingsFile(path, s);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.servicesSet, c.servicesSet);
    EXPECT_EQ(r.unknownKeys, c.unknown);
  }
  BuildSettings s;
  Folder dir;
  dir.Settings(R"({"backendUrl": "http://192.168.1.20:8640", "backendTitleId": "LAN"})");
  ReadSettingsFile(dir.path + "/settings.json", s);
  EXPECT_EQ(s.backendUrl, "http://192.168.1.20:8640");
  EXPECT_EQ(s.backendTitleId, "LAN");
  EXPECT_EQ(s.databaseUrl, BuildSettings{}.databaseUrl);  // left out: the build's own
  // A file that is not there is an ordinary result with found false, not an error that throws.
  EXPECT_FALSE(ReadSettingsFile(dir.path + "/none.json", s).found);
}

// The words are matched by exact case, and an address needs a scheme and a host. The trailing
// slash is dropped, so that joining "/api/timezone/Etc/UTC" to the address does not give a double
// slash.
TEST(OnlineServerChoice, OffEmbeddedOrAnAddress) {
  struct Case {
    const char* text;
    bool ok;
    ServerChoice::Kind kind;
    const char* address;
  };
  using K = ServerChoice::Kind;
  const Case cases[] = {
      {"off", true, K::Off, ""},
      {"embedded", true, K::Embedded, ""},
      {"http://192.168.1.20:8640", true, K::Address, "http://192.168.1.20:8640"},
      {"https://halvane.lan/", true, K::Address, "https://halvane.lan"},
      {"", false, K::Unset, ""},
      {"Off", false, K::Unset, ""},
      {"192.168.1.20:8640", false, K::Unset, ""},
      {"file:///etc/passwd", false, K::Unset, ""},
      {"http://a b", false, K::Unset, ""},
      {"http://:8640", false, K::Unset, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    auto got = ParseServerChoice(c.text, &error);
    ASSERT_EQ(got.has_value(), c.ok);
    // Refused rows stop here: got is empty, so the Unset and "" in the table are fillers and are
    // not compared.
    if (!c.ok) {
      EXPECT_NE(error.find("--server"), std::string::npos);
      continue;
    }
    EXPECT_EQ(got->kind, c.kind);
    EXPECT_EQ(got->address, c.address);
  }
}

// A --server flag wins over settings.json, which wins over the default. The window game falls back
// to the embedded server, even when its settings are damaged, while a simulated run ignores
// settings addresses and stays offline unless the flag asks otherwise.
TEST(OnlineServices, WhereTheServicesAreForARun) {
  struct Case {
    const char* name;
    const char* settingsFile;  // nullptr: none
    const char* flag;          // "": no --server
    bool windowGame;           // embedded by default, settings.json addresses go online
    bool online, embedded;
    const char* backend;  // "embedded": the embedded server's address
  };
  const char* lan = R"({"backendUrl": "http://192.168.1.20:8640", "databaseUrl": "http://192.168.1.20:8640",
                        "worldTimeUrl": "http://192.168.1.20:8640/api/timezone/Etc/UTC"})";
  const Case cases[] = {
      {"window, nothing set", nullptr, "", true, true, true, "embedded"},
      {"window, LAN in settings", lan, "", true, true, false, "http://192.168.1.20:8640"},
      {"window, flag over settings", lan, "http://10.0.0.5:8640", true, true, false, "http://10.0.0.5:8640"},
      {"window, off", lan, "off", true, false, false, nullptr},
      {"window, damaged settings", "{", "", true, true, true, "embedded"},
      {"sim, nothing set", nullptr, "", false, false, false, nullptr},
      {"sim, LAN in settings", lan, "", false, false, false, nullptr},
      {"sim, address", nullptr, "http://10.0.0.5:8640/", false, true, false, "http://10.0.0.5:8640"},
      {"sim, embedded", nullptr, "embedded", false, true, true, "embedded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folder dir;
    if (c.settingsFile) dir.Settings(c.settingsFile);
    OnlineOptions o;
    o.dataDir = dir.path;
    o.embeddedByDefault = c.windowGame;
    o.settingsGoOnline = c.windowGame;
    o.serverExe = HALVANE_SERVER_EXE;
    // An empty flag leaves the choice unset, which is what lets the settings file and the default
    // take part. The flags in the table are all valid, so the result can be dereferenced directly.
    if (*c.flag) o.choice = *ParseServerChoice(c.flag, nullptr);
    Lines log;
    OnlineServices s(o, log.Sink());
    EXPECT_EQ(s.Online(), c.online);
    EXPECT_EQ(s.Embedded(), c.embedded);
    EXPECT_EQ(log.Containing("online: "), c.embedded ? 0 : 1);  // the embedded server speaks when it starts
    if (std::string(c.name).find("damaged") != std::string::npos) {
      EXPECT_EQ(log.Containing("settings.json"), 1);
    }
    if (!c.backend) continue;
    std::string backend = c.backend;
    if (backend == "embedded") {
      // The table cannot know the port, so the address is taken from the object, and the three
      // service addresses are then compared with it.
      backend = s.BaseUrl();
      EXPECT_EQ(backend.rfind("http://127.0.0.1:", 0), 0u) << backend;  // known before the server runs
      EXPECT_EQ(s.ServerFolder(), dir.path + "/server");
      EXPECT_EQ(s.ServerPid(), -1);  // nothing started by deciding
    }
    EXPECT_EQ(s.Settings().backendUrl, backend);
    EXPECT_EQ(s.Settings().databaseUrl, backend);
    EXPECT_EQ(s.Settings().worldTimeUrl, backend + "/api/timezone/Etc/UTC");
  }
}

TEST(OnlineServices, TheEmbeddedServerServesAHeadlessSessionAndGoesWithIt) {
  Folder dir;
  // Declared outside the block so that it can still be checked after the services, and with them
  // the server, have been destroyed.
  pid_t pid = -1;
  {
    std::string error;
    auto online = ScriptedRunServices(dir.path, "embedded", HALVANE_SERVER_EXE, &error);
    ASSERT_TRUE(online) << error;
    ASSERT_TRUE(online->Online());
    pid = online->ServerPid();
    ASSERT_TRUE(ProcessExists(pid));
    SessionOptions o;
    o.dataDir = dir.path;
    o.logToStderr = false;
    o.start = DateTime(2026, 3, 14, 10, 0, 0, DateTimeKind::Local);
    // The session is tied to the server by these three values: the addresses to ask, the server's
    // base address, and the clock file that lets it follow game time. The session is declared
    // after the services, so it is destroyed first and the server is still there while it shuts
    // down.
    o.settings = online->Settings();
    o.serverUrl = online->BaseUrl();
    o.serverClockFile = online->ClockFile();
    HeadlessSession session(o);
    session.Start();
    HttpResponse got;
    HttpRequest time;
    time.url = session.game.platform.settings.worldTimeUrl;
    session.game.Network().Send(time, [&](const HttpResponse& r) { got = r; });
    // One frame of game time is all the request gets, so the headless session must have the
    // server's answer delivered by the end of this step.
    session.Advance(1.0 / 60);
    ASSERT_EQ(got.status, 200) << got.error;
    // The server tells the game's own clock, not the machine's: a scripted week runs in minutes.
    EXPECT_NE(got.body.find("2026-03-14"), std::string::npos) << got.body;
    EXPECT_TRUE(std::filesystem::exists(dir.path + "/server/halvane-server.db"));
  }
  EXPECT_FALSE(ProcessExists(pid)) << "halvane-server " << pid << " outlived its game";
}

TEST(OnlineServices, NoServerToStartPlaysOffline) {
  Folder dir;
  const std::string quits = dir.path + "/quits-at-once";
  WriteFile(quits, "#!/bin/sh\nexit 3\n");
  // The script has to be executable so that it really is started and then exits, which leads to a
  // different message from the rows where there is nothing to start.
  std::filesystem::permissions(quits, std::filesystem::perms::owner_all);
  const std::string notExecutable = dir.path + "/not-executable";
  WriteFile(notExecutable, "not a program");
  struct Case {
    std::string exe;
    const char* logged;
  };
  const Case cases[] = {
      {"/nonexistent/halvane-server", "no halvane-server to start"},
      {notExecutable, "no halvane-server to start"},
      {quits, "did not come up"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exe);
    std::string error;
    auto online = ScriptedRunServices(dir.path, "embedded", c.exe, &error);
    // A server that fails is not a failed setup: the services still come back, just offline, so
    // the run can go on.
    ASSERT_TRUE(online);
    Lines log;
    // The failure has already happened inside ScriptedRunServices, before this sink was set, so
    // the lines logged until then must be kept and handed over here.
    online->SetLog(log.Sink());
    EXPECT_FALSE(online->Online());
    EXPECT_EQ(log.Containing(c.logged), 1);
    EXPECT_EQ(log.Containing("playing offline"), 1);
    EXPECT_EQ(online->ServerPid(), -1);
  }
}

TEST(OnlineServices, APortThatWillNotBindPlaysOffline) {
  Folder dir;
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is left at 0 in the bind, so the system picks a free one, and getsockname then reads
  // which it was. Listening on it keeps the port occupied for the whole test.
  socklen_t len = sizeof addr;
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(fd, 1), 0);
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  OnlineOptions o;
  o.dataDir = dir.path;
  o.choice.kind = ServerChoice::Kind::Embedded;
  o.serverExe = HALVANE_SERVER_EXE;
  o.port = ntohs(addr.sin_port);
  Lines log;
  OnlineServices online(o, log.Sink());
  // Starting succeeds because the process itself can be launched; the taken port shows up only
  // while waiting for it to listen.
  ASSERT_TRUE(online.StartServer());
  // The test's own socket accepts connections on this port, so a mere successful connect would not
  // prove that the server is up. The wait must still report failure.
  EXPECT_FALSE(online.WaitListening(20));
  EXPECT_FALSE(online.Online());
  EXPECT_EQ(log.Containing("did not come up"), 1);
  close(fd);
}

TEST(OnlineServices, AServerThatDiesIsLoggedOnceAndTheGamePlaysOn) {
  Folder dir;
  std::string error;
  auto online = ScriptedRunServices(dir.path, "embedded", HALVANE_SERVER_EXE, &error);
  ASSERT_TRUE(online && online->Online());
  Lines log;
  online->SetLog(log.Sink());
  const pid_t pid = online->ServerPid();
  // With the server alive, a check must log nothing, so the single line counted later can only
  // come from its death.
  online->Check();
  EXPECT_EQ(log.Containing("stopped"), 0);
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  // The system reports the death some time after the signal, so this polls up to 500 times with 2
  // ms between, about a second, and stops as soon as the pid is cleared.
  for (int i = 0; i < 500 && online->ServerPid() != -1; ++i) {
    online->Check();
    usleep(2000);
  }
  // One more check after the death has been noticed: it must not log the same news a second time.
  online->Check();
  EXPECT_FALSE(online->Online());
  EXPECT_EQ(log.Containing("stopped"), 1);
  EXPECT_EQ(log.Containing("playing offline"), 1);
}

TEST(OnlineServices, TheWindowGameGoesOnlineAfterItsFirstFrame) {
  Folder dir;
  OnlineOptions o;
  o.dataDir = dir.path;
  o.embeddedByDefault = true;
  o.serverExe = HALVANE_SERVER_EXE;
  Lines log;
  OnlineServices online(o, log.Sink());
  SessionOptions so;
  so.dataDir = dir.path;
  so.logToStderr = false;
  // The settings already hold the embedded server's address, which is fixed before the server
  // runs, so the session needs no change of address when it goes online.
  so.settings = online.Settings();
  HeadlessSession session(so);  // the window game's shape: no network of its own until told
  session.Start();
  // A request made before the server is up is answered "offline", not left waiting.
  HttpResponse early;
  bool earlyDone = false;
  session.game.Network().Send(HttpRequest{}, [&](const HttpResponse& r) {
    early = r;
    earlyDone = true;
  });
  online.GoOnline(session.game);
  // GoOnline must not carry the early request over to the new server: by now it has been answered
  // with "offline".
  EXPECT_TRUE(earlyDone);
  EXPECT_EQ(early.error, "offline");
  ASSERT_NE(online.ServerPid(), -1);
  ASSERT_NE(session.game.platform.http, nullptr);
  // GoOnline has started the server but need not have waited for it, so the request below is held
  // back until the port is listening.
  ASSERT_TRUE(online.WaitListening(20));
  HttpResponse got;
  HttpRequest time;
  time.url = session.game.platform.settings.worldTimeUrl;
  session.game.Network().Send(time, [&](const HttpResponse& r) { got = r; });
  // No frame is advanced here, so the test itself has to wait for the request to finish and then
  // pump, which delivers the answer into got.
  session.game.Network().WaitAll();
  session.game.Network().Pump();
  EXPECT_EQ(got.status, 200) << got.error;
  EXPECT_EQ(log.Containing("halvane-server embedded at " + online.BaseUrl()), 1);
}

}  // namespace
}  // namespace halvane::test
