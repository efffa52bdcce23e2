#pragma once
// Where a run finds its three online services: settings.json in the data folder, the --server flag,
// or a halvane-server of its own, started as a child on a free loopback port.
#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/settings.h"

namespace halvane {

struct Game;
class CurlHttp;
class ServerChild;

// What `--server` asks for.
struct ServerChoice {
  enum class Kind { Unset, Off, Embedded, Address };
  Kind kind = Kind::Unset;
  std::string address;  // Kind::Address: "http(s)://host[:port][/path]", without a trailing slash
};
// "off", "embedded" or an http:// or https:// address; nothing, and `error` says why, for anything else.
std::optional<ServerChoice> ParseServerChoice(const std::string& text, std::string* error);

// What settings.json held.
struct SettingsFileResult {
  bool found = false;
  bool servicesSet = false;              // it set one of the three service addresses
  std::vector<std::string> unknownKeys;  // entries this build does not know (ignored)
};
// Reads the settings file at `path` into `settings`. A missing file changes nothing; a damaged one throws
// ContentError naming the entry, and leaves `settings` as it was.
SettingsFileResult ReadSettingsFile(const std::string& path, BuildSettings& settings);

// A port of 127.0.0.1 that was free a moment ago (the kernel's pick), or 0.
int PickFreeLoopbackPort();

struct OnlineOptions {
  std::string dataDir;  // settings.json is read here; an embedded server keeps its data in <dataDir>/server
  ServerChoice choice;  // from --server
  // With no --server and no address in settings.json: an embedded server (the window game), else offline.
  bool embeddedByDefault = false;
  // Whether addresses in settings.json put the run online (the window game); the scripted runs stay
  // offline unless --server says otherwise, and only take the file's other settings.
  bool settingsGoOnline = true;
  std::vector<std::string> serverArgs = {"--rivals", "30"};  // for the embedded server
  bool gameClock = false;  // the embedded server reads "now" from a clock file the game writes
  std::string serverExe;   // empty: halvane-server beside this program
  int port = 0;            // the embedded server's loopback port; 0: a free one
};

class OnlineServices {
 public:
  using LogLine = std::function<void(const std::string&)>;
  // Decides where the services are, at once: reads settings.json and picks the embedded server's port.
  // Starts nothing. Lines for the log wait until `log` is set.
  explicit OnlineServices(OnlineOptions options, LogLine log = {});
  ~OnlineServices();  // stops the embedded server, after the game that used it
  OnlineServices(const OnlineServices&) = delete;

  void SetLog(LogLine log);

  const BuildSettings& Settings() const { return settings_; }
  bool Online() const { return online_; }
  bool Embedded() const { return embedded_; }
  // The one halvane-server of this run (embedded or from --server), else "".
  const std::string& BaseUrl() const { return baseUrl_; }
  const std::string& ClockFile() const { return clockFile_; }
  const std::string& ServerFolder() const { return serverFolder_; }

  // Starts the embedded server, if this run has one; false, with one log line, when it cannot
  // (then the run plays offline).
  bool StartServer();
  // Waits up to `seconds` for the embedded server to listen; false, with one log line, when it did not.
  bool WaitListening(double seconds);
  // Between frames: one log line, and offline from then on, when the embedded server went away.
  void Check();
  // The embedded server's process id while it runs, else -1.
  pid_t ServerPid() const;

  // The window game, after its first frame: starts the embedded server and hands the game a CurlHttp.
  // Requests made before were answered "offline" and are retried by the rules.
  void GoOnline(Game& game);

 private:
  void Note(const std::string& line);
  void GoOffline(const std::string& why);

  OnlineOptions options_;
  BuildSettings settings_;
  bool online_ = false, embedded_ = false;
  int port_ = 0;
  std::string baseUrl_, clockFile_, serverFolder_, scratchFolder_;
  std::unique_ptr<ServerChild> child_;
  bool childGone_ = false;
  std::unique_ptr<CurlHttp> http_;
  LogLine log_;
  std::vector<std::string> pending_;
};

// halvane-cli sim and shot: offline unless `serverFlag` ("off", "embedded", an address) says otherwise. An
// embedded server is started at once, on the game's clock (a scripted week runs in minutes), and waited
// for. Null, with `error`, for a flag that names nothing.
std::unique_ptr<OnlineServices> ScriptedRunServices(const std::string& dataDir, const std::string& serverFlag,
                                                    const std::string& serverExe, std::string* error);

}  // namespace halvane
