#pragma once
// Desktop notifications over the session bus (org.freedesktop.Notifications), with sd-bus.
#include <map>
#include <string>

#include "platform/notifications.h"

struct sd_bus;

namespace halvane::dbus {

struct SystemdLibrary;

class DbusNotifier final : public DesktopNotifier {
 public:
  // An empty address is the session bus of the environment (DBUS_SESSION_BUS_ADDRESS).
  // `systemd`: the libsystemd to talk through; the process's, opened at the first Connect, when none.
  explicit DbusNotifier(std::string address = {}, std::string appName = "Halvane",
                        const SystemdLibrary* systemd = nullptr);
  ~DbusNotifier() override;
  DbusNotifier(const DbusNotifier&) = delete;
  DbusNotifier& operator=(const DbusNotifier&) = delete;

  bool Connect() override;
  bool Show(int id, const std::string& title, const std::string& text) override;
  void CloseAll() override;
  std::string Error() const override { return error_; }

 private:
  std::string address_, appName_, error_;
  const SystemdLibrary* sd_;
  sd_bus* bus_ = nullptr;
  std::map<int, uint32_t> shown_;  // the game's id to the id the service gave it
};

}  // namespace halvane::dbus
