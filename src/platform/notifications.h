#pragma once
// The desktop's notification service by kind: shows a notification at once, or takes it back.
#include <string>

namespace halvane {

class DesktopNotifier {
 public:
  virtual ~DesktopNotifier() = default;
  // False when there is no service to talk to; the game then only logs what it would have shown.
  virtual bool Connect() = 0;
  // `id` is the game's own number: showing the same id again replaces the earlier one.
  virtual bool Show(int id, const std::string& title, const std::string& text) = 0;
  virtual void CloseAll() = 0;  // takes back every notification this game has shown
  virtual std::string Error() const = 0;
};

}  // namespace halvane
