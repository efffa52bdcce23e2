/*
 * Trades the device id for a session ticket over HTTP. Callers that ask while a login is out join
 * a waiting list, and its one answer completes them all with the same result. A failed login
 * clears the pending mark, so the next call sends a new one.
 */
#include "online/tournament/store_login.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "game/game.h"

namespace halvane {

std::string StoreLogin::DeviceId() {
  Prefs& prefs = game.platform.prefs;
  std::string id = prefs.GetString("storeDeviceId", "");
  // Any other length, the empty default included, is replaced by a new id of four 8-digit hex
  // parts.
  if (id.size() == 32) return id;
  // A random id, made once for this device and kept.
  id.clear();
  for (int i = 0; i < 4; ++i) {
    char part[9];
    std::snprintf(part, sizeof part, "%08x", game.platform.random.NextU32());
    id += part;
  }
  prefs.SetString("storeDeviceId", id);
  return id;
}

AsyncResult<bool> StoreLogin::EnsureLoggedIn() {
  AsyncResult<bool> result;
  if (LoggedIn()) {
    result.Complete(true);
    return result;
  }
  waiting_.push_back(result);
  if (pending_) return result;
  pending_ = true;
  HttpRequest req;
  req.method = "POST";
  req.url = game.platform.settings.backendUrl + "/Client/LoginWithAndroidDeviceID";
  req.headers = {{"Content-Type", "application/json"}};
  req.body = nlohmann::json{{"TitleId", game.platform.settings.backendTitleId},
                            {"AndroidDeviceId", DeviceId()},
                            {"CreateAccount", true}}
                 .dump();
  req.timeoutSeconds = timeoutSeconds;
  game.Network().Send(std::move(req), [this](const HttpResponse& r) {
    pending_ = false;
    bool ok = false;
    if (r.Ok()) {
      const auto reply = nlohmann::json::parse(r.body, nullptr, false);
      // A body that is not JSON parses to a discarded value, which is no object, so it ends as a
      // failed login.
      if (reply.is_object() && !reply.contains("error") && reply.contains("data") && reply["data"].is_object()) {
        const auto& data = reply["data"];
        if (data.contains("SessionTicket") && data["SessionTicket"].is_string()) {
          ticket_ = data["SessionTicket"].get<std::string>();
          ok = !ticket_.empty();
          if (data.contains("PlayFabId") && data["PlayFabId"].is_string() && game.playfabMisc.MyPlayfabID.empty())
            game.playfabMisc.MyPlayfabID = data["PlayFabId"].get<std::string>();
        }
      }
    }
    // Emptied before the completions run, so a waiter that asks again cannot change the list being
    // walked.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& w : waiting) w.Complete(ok);
  });
  return result;
}

}  // namespace halvane
