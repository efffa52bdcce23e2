#pragma once
// The store's session ticket until the backend account's login is in the game: one login by a device id
// kept in the preferences, shared by every store request, and a new one when the ticket expired.
#include <string>
#include <vector>

#include "platform/routines.h"

namespace halvane {

struct Game;

class StoreLogin {
 public:
  explicit StoreLogin(Game& game) : game(game) {}
  Game& game;
  double timeoutSeconds = 10;

  const std::string& SessionTicket() const { return ticket_; }
  bool LoggedIn() const { return !ticket_.empty(); }
  // The store said the ticket expired: the next request logs in again.
  void TicketExpired() { ticket_.clear(); }
  // Completes true once a ticket is at hand (at once when it already is), false when the login failed.
  AsyncResult<bool> EnsureLoggedIn();

 private:
  std::string DeviceId();
  std::string ticket_;
  bool pending_ = false;
  std::vector<AsyncResult<bool>> waiting_;
};

}  // namespace halvane
