/*
 * Decides whether a run is online and which addresses it uses, then keeps that decision true while
 * the run lasts. The constructor weighs the --server choice, settings.json and the caller's
 * defaults, and for an embedded server only prepares its path, port and folder. StartServer
 * launches the child, and GoOnline does so as well before giving the game a network client.
 * Failures in starting or running the child all pass through GoOffline, which is final for the
 * object. Log lines queue until there is a log to take them.
 */
#include "run/online_services.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "game/game.h"
#include "platform/content.h"
#include "platform/curl/curl_http.h"
#include "run/server_child.h"

namespace halvane {

namespace {

// An address a request may go to: a scheme curl speaks, a host, and nothing a shell or a log would misread.
bool IsServiceAddress(const std::string& text) {
  std::string rest;
  if (text.rfind("http://", 0) == 0) rest = text.substr(7);
  else if (text.rfind("https://", 0) == 0) rest = text.substr(8);
  else return false;
  if (rest.empty() || rest[0] == '/' || rest[0] == ':') return false;
  // The bytes are taken as unsigned so that those above 0x7f, as in UTF-8 text, do not turn
  // negative and count as control characters.
  for (unsigned char c : text)
    if (c <= ' ' || c == 0x7f) return false;
  return true;
}

std::string WithoutTrailingSlash(std::string text) {
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// The member pointer ties a JSON name to its setting, so ReadSettingsFile needs no branch for each
// entry. Adding a setting means adding a row to the table below.
struct SettingKey {
  const char* name;
  std::string BuildSettings::*field;
  bool service;  // one of the three online services: must be an address
};

const SettingKey kSettingKeys[] = {
    {"worldTimeUrl", &BuildSettings::worldTimeUrl, true},
    {"databaseUrl", &BuildSettings::databaseUrl, true},
    {"backendUrl", &BuildSettings::backendUrl, true},
    {"backendTitleId", &BuildSettings::backendTitleId, false},
    {"adServiceKey", &BuildSettings::adServiceKey, false},
    {"storePageUrl", &BuildSettings::storePageUrl, false},
    {"quobbleStoreUrl", &BuildSettings::quobbleStoreUrl, false},
    {"dunmereStoreUrl", &BuildSettings::dunmereStoreUrl, false},
    {"korvexStoreUrl", &BuildSettings::korvexStoreUrl, false},
    {"termsPageUrl", &BuildSettings::termsPageUrl, false},
    {"discordUrl", &BuildSettings::discordUrl, false},
    {"musicArtistUrl", &BuildSettings::musicArtistUrl, false},
    {"supportEmail", &BuildSettings::supportEmail, false},
    {"milestoneEventToken", &BuildSettings::milestoneEventToken, false},
    {"milestoneEventKey", &BuildSettings::milestoneEventKey, false},
};

}  // namespace

std::optional<ServerChoice> ParseServerChoice(const std::string& text, std::string* error) {
  ServerChoice c;
  if (text == "off") {
    c.kind = ServerChoice::Kind::Off;
  } else if (text == "embedded") {
    c.kind = ServerChoice::Kind::Embedded;
  } else if (IsServiceAddress(text)) {
    c.kind = ServerChoice::Kind::Address;
    c.address = WithoutTrailingSlash(text);
  } else {
    if (error) *error = "--server takes off, embedded or an address like http://192.168.1.20:8640, not \"" + text + "\"";
    return std::nullopt;
  }
  return c;
}

SettingsFileResult ReadSettingsFile(const std::string& path, BuildSettings& settings) {
  SettingsFileResult result;
  std::error_code ec;
  // An error while looking for the file also counts as no file, since the error code keeps exists
  // from throwing.
  if (!std::filesystem::exists(path, ec)) return result;
  result.found = true;
  ContentFile file = ContentFile::Read(path);
  BuildSettings read = settings;  // all or nothing: a damaged file leaves the settings as they were
  for (const auto& [key, value] : file.Root().Members()) {
    const SettingKey* known = nullptr;
    for (const SettingKey& k : kSettingKeys)
      if (key == k.name) known = &k;
    if (!known) {
      // An unknown entry is set aside before its value is read, so its type does not matter.
      result.unknownKeys.push_back(key);
      continue;
    }
    std::string text = value.String();
    if (known->service) {
      if (!IsServiceAddress(text)) value.Fail("an http:// or https:// address");
      // Set by the presence of a service entry, even if its address equals the one already in the
      // settings.
      result.servicesSet = true;
    }
    read.*(known->field) = std::move(text);
  }
  settings = std::move(read);
  return result;
}

// Binding to port 0 makes the kernel choose, and getsockname reads the choice back. The socket is
// closed before returning, so the port is not reserved: another process can take it before the
// server binds it.
int PickFreeLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  close(fd);
  return port;
}

// The --server choice wins over settings.json, and the file wins over the caller's default. The
// early returns for a missing program, port or folder leave online_ and embedded_ false, so
// StartServer and GoOnline then do nothing.
OnlineServices::OnlineServices(OnlineOptions o, LogLine log) : options_(std::move(o)), log_(std::move(log)) {
  bool fromFile = false;
  if (!options_.dataDir.empty()) {
    const std::string path = options_.dataDir + "/settings.json";
    try {
      SettingsFileResult r = ReadSettingsFile(path, settings_);
      for (const std::string& key : r.unknownKeys) Note("settings.json: unknown entry \"" + key + "\" ignored");
      // Service entries left out keep the build's own addresses.
      fromFile = r.servicesSet && options_.settingsGoOnline;
    } catch (const ContentError& e) {
      // ReadSettingsFile left settings_ untouched, so the run goes on as if there were no file.
      Note(std::string(e.what()) + "; settings.json is ignored");
    }
  }
  using Kind = ServerChoice::Kind;
  Kind kind = options_.choice.kind;
  // From here Unset means "use the addresses in the file". With no flag, a file that sets
  // backendUrl stays Unset if settingsGoOnline is true; if both that and embeddedByDefault are
  // false, the result is Off.
  if (kind == Kind::Unset) kind = fromFile ? Kind::Unset : (options_.embeddedByDefault ? Kind::Embedded : Kind::Off);
  switch (kind) {
    case Kind::Off:
      Note("online: off; playing offline");
      return;
    case Kind::Address:
      baseUrl_ = options_.choice.address;
      settings_.UseServer(baseUrl_);
      online_ = true;
      Note("online: services at " + baseUrl_);
      return;
    case Kind::Unset:
      online_ = true;
      Note("online: services from settings.json: backend " + settings_.backendUrl + ", store " + settings_.databaseUrl +
           ", world time " + settings_.worldTimeUrl);
      return;
    case Kind::Embedded:
      break;
  }
  std::string exe = options_.serverExe.empty() ? FindServerExe() : options_.serverExe;
  if (exe.empty() || access(exe.c_str(), X_OK) != 0) {
    Note("online: no halvane-server to start (" + (exe.empty() ? std::string("none beside the game") : exe) +
         "); playing offline");
    return;
  }
  // Kept so that StartServer launches the very path that was checked here.
  options_.serverExe = exe;
  port_ = options_.port > 0 ? options_.port : PickFreeLoopbackPort();
  if (port_ == 0) {
    Note("online: no free loopback port for halvane-server; playing offline");
    return;
  }
  std::string base = options_.dataDir;
  if (base.empty()) {
    // mkdtemp replaces the X's in place, so it needs a writable string, and tmpl then holds the
    // real folder name.
    std::string tmpl = (std::filesystem::temp_directory_path() / "halvane-server-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
      Note("online: no folder for halvane-server's data; playing offline");
      return;
    }
    // Remembered apart from base because the destructor deletes this folder; a data folder given
    // by the caller must never end up here.
    scratchFolder_ = base = tmpl;
  }
  serverFolder_ = base + "/server";
  if (options_.gameClock) clockFile_ = serverFolder_ + "/clock";
  baseUrl_ = "http://127.0.0.1:" + std::to_string(port_);
  settings_.UseServer(baseUrl_);
  // Set last, once a program, port and folder are known. The run counts as online before the child
  // exists, and GoOffline takes that back if the start fails.
  embedded_ = online_ = true;
}

OnlineServices::~OnlineServices() {
  http_.reset();   // no request of ours is left when the server goes
  child_.reset();  // SIGTERM, and waited for
  std::error_code ec;
  if (!scratchFolder_.empty()) std::filesystem::remove_all(scratchFolder_, ec);
}

// Queued lines go out in the order they were noted. Passing an empty log keeps the queue, and
// later lines join it.
void OnlineServices::SetLog(LogLine log) {
  log_ = std::move(log);
  if (!log_) return;
  for (const std::string& line : pending_) log_(line);
  pending_.clear();
}

void OnlineServices::Note(const std::string& line) {
  if (log_) log_(line);
  else pending_.push_back(line);
}

// childGone_ is never cleared, so the server is not started a second time in this run. embedded_
// stays true: it tells what was chosen, not what is running.
void OnlineServices::GoOffline(const std::string& why) {
  Note(why + "; playing offline");
  online_ = false;
  childGone_ = true;
}

bool OnlineServices::StartServer() {
  // Calling again while the child is held returns true without starting another. After a failure
  // it returns false and logs nothing more.
  if (!embedded_ || child_ || childGone_) return embedded_ && !childGone_;
  std::vector<std::string> args = options_.serverArgs;
  if (!clockFile_.empty()) args.insert(args.end(), {"--clock-file", clockFile_});
  try {
    child_ = std::make_unique<ServerChild>(
        ServerChildOptions{options_.serverExe, serverFolder_, args, "127.0.0.1:" + std::to_string(port_)});
  } catch (const std::exception& e) {
    GoOffline(std::string("online: halvane-server did not start: ") + e.what());
    return false;
  }
  Note("online: halvane-server embedded at " + baseUrl_ + " (pid " + std::to_string(ServerPid()) + "), data in " +
       serverFolder_);
  return true;
}

bool OnlineServices::WaitListening(double seconds) {
  if (!child_ || childGone_) return false;
  if (child_->WaitListening(seconds) > 0) return true;
  // The reason must be read before the reset below, which stops the child and discards it.
  std::string reason = child_->Exited() ? "it stopped" : "it did not listen in time";
  child_.reset();
  GoOffline("online: halvane-server at " + baseUrl_ + " did not come up (" + reason + "; see " + serverFolder_ +
            "/halvane-server.log)");
  return false;
}

void OnlineServices::Check() {
  // childGone_ also keeps the log to one line, since the dead child stays in child_ and would be
  // found again at each request.
  if (!child_ || childGone_) return;
  if (!child_->Exited()) return;
  GoOffline("online: halvane-server at " + baseUrl_ + " stopped (see " + serverFolder_ + "/halvane-server.log)");
}

pid_t OnlineServices::ServerPid() const { return child_ && !childGone_ ? child_->Pid() : -1; }

// Does not wait for the server to listen, so the caller is not held up. A second call does nothing
// once http_ is set.
void OnlineServices::GoOnline(Game& game) {
  if (!online_ || http_) return;
  if (embedded_ && !StartServer()) return;
  http_ = std::make_unique<CurlHttp>();
  // A request is the moment to notice a server that went away; the check costs one waitpid.
  http_->beforeSend = [this](const HttpRequest&) { Check(); };
  // The new client is in place before the pump below, so whatever the game sends through
  // platform.http in reply to those answers goes to the network.
  game.platform.http = http_.get();
  // What was asked of the offline network is answered now, so no rule waits on an answer that never comes.
  game.offlineHttp.Pump();
}

std::unique_ptr<OnlineServices> ScriptedRunServices(const std::string& dataDir, const std::string& serverFlag,
                                                    const std::string& serverExe, std::string* error) {
  OnlineOptions o;
  o.dataDir = dataDir;
  o.embeddedByDefault = false;
  o.settingsGoOnline = false;
  o.gameClock = true;
  o.serverExe = serverExe;
  if (!serverFlag.empty()) {
    auto choice = ParseServerChoice(serverFlag, error);
    if (!choice) return nullptr;
    o.choice = *choice;
  }
  auto services = std::make_unique<OnlineServices>(std::move(o));
  // A server that fails to start or to listen within 20 seconds is no error here: the services are
  // still returned, now offline. Only a bad flag gives null.
  if (services->Embedded() && services->StartServer()) services->WaitListening(20);
  return services;
}

}  // namespace halvane
