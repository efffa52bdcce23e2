// The backend account service: the PlayFab client operations the game calls, POST /Client/{Operation}.
#pragma once

#include <atomic>
#include <string>

#include "outage_log.h"
#include "reply.h"
#include "sessions.h"
#include "storage.h"

namespace halvane::server {

// Statistics only support staff set; a client may only acknowledge (write 0) the first two, and may
// write back a pending value it read, which changes nothing.
inline constexpr const char* kSupportStats[] = {"gemsChange", "prestigeBonusChange", "cheaterBoolChange"};

// Support sets a statistic: its value and a new version, so an acknowledgement made before the
// player read this value cannot clear it.
void SetSupportStat(Tx& tx, int64_t playerSeq, const std::string& stat, int32_t value);
// Bookkeeping kept beside the statistics under names no client can send (they start with a control
// character): never listed to players or operators.
bool IsHiddenStat(const std::string& name);

class BackendService {
 public:
  BackendService(Storage& storage, Sessions& sessions, std::string titleId)
      : storage_(storage), sessions_(sessions), titleId_(std::move(titleId)) {}

  Reply Handle(const std::string& operation, const std::string& body, const std::string& ticket);

 private:
  Reply Answer(const std::string& operation, const std::string& body, const std::string& ticket);
  OutageLog outage_{"backend"};
  Storage& storage_;
  Sessions& sessions_;
  std::string titleId_;
  std::atomic<int64_t> lastPurge_{0};
};

// {"code":..,"status":..,"error":..,"errorCode":..,"errorMessage":..,"errorDetails":{}}
Reply PlayFabError(int http, const std::string& error, int errorCode, const std::string& message);
// Why a display name is refused, or empty when it may be used.
std::string DisplayNameProblem(const std::string& name);

}  // namespace halvane::server
