// The tournament store: GET/PUT/PATCH/POST/DELETE /<path>.json over the JSON tree.
#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "outage_log.h"
#include "reply.h"
#include "sessions.h"
#include "storage.h"

namespace halvane::server {

struct StoreRequest {
  std::string method;
  std::string target;  // the raw request target, still percent-encoded
  std::string body;
  bool wantETag = false;
  std::optional<std::string> ifMatch;
};

class StoreService {
 public:
  // onPlayerEntry runs after a player's entry write lands in a group (the rivals hook), with the title.
  // micros is the server's clock in unix microseconds (push ids); the rules use the sessions' clock.
  StoreService(Storage& storage, Sessions& sessions, std::function<void(const std::string&)> onPlayerEntry = {},
               std::function<int64_t()> micros = {});

  Reply Handle(const StoreRequest& request);
  // How far from the server's clock a new group's title may be dated.
  void SetTitleSkew(int64_t seconds) { titleSkewSeconds_ = seconds; }

 private:
  std::string PushId();

  Storage& storage_;
  Sessions& sessions_;
  std::function<void(const std::string&)> onPlayerEntry_;
  std::function<int64_t()> micros_;
  int64_t titleSkewSeconds_ = 300;
  OutageLog outage_{"store"};
  std::mutex pushMutex_;
  int64_t lastPushMs_ = 0;
  unsigned char lastRandom_[12] = {};
};

Reply StoreErrorReply(int status, const std::string& message);
// Splits "a=1&b=2" into decoded pairs; false on a malformed escape.
bool ParseQueryString(std::string_view query, std::vector<std::pair<std::string, std::string>>& out);

}  // namespace halvane::server
