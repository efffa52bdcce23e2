#pragma once
// A private D-Bus session bus for a test, and a small notification service on it that records what
// arrives. The bus is the test's own: started here, stopped by the destructor, never the machine's.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace halvane::test {

class PrivateBus {
 public:
  explicit PrivateBus(const std::string& dir) {
    // A session bus of our own configuration: no service directories, so nothing is ever started by it.
    const std::string config = dir + "/bus.conf";
    if (FILE* f = std::fopen(config.c_str(), "w")) {
      std::fprintf(f,
                   "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig><type>session</type><listen>unix:dir=%s</listen><auth>EXTERNAL</auth>"
                   "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                   "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n",
                   dir.c_str());
      std::fclose(f);
    }
    int out[2];
    if (::pipe(out) != 0) return;
    const std::string configArg = "--config-file=" + config;
    const std::string printTo = "--print-address=" + std::to_string(out[1]);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(out[0]);
      // As root it says it cannot raise its file limit, which does not matter to a test.
      if (int quiet = ::open("/dev/null", O_WRONLY); quiet >= 0) ::dup2(quiet, STDERR_FILENO);
      ::execlp("dbus-daemon", "dbus-daemon", configArg.c_str(), "--nofork", "--nopidfile", printTo.c_str(),
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n') address_ += c;
    ::close(out[0]);
  }
  ~PrivateBus() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  PrivateBus(const PrivateBus&) = delete;
  const std::string& Address() const { return address_; }

 private:
  pid_t pid_ = -1;
  std::string address_;
};

struct ReceivedNotification {
  std::string app, title, text;
  int gameId = -1;  // the game's own id, from the "x-halvane-id" hint
  uint32_t replaces = 0;
};

// Owns org.freedesktop.Notifications on the bus and answers on a thread of its own. A Notify call
// is recorded before its reply goes out, so what a caller sent is here when its call returns.
class NotificationListener {
 public:
  explicit NotificationListener(const std::string& address) {
    if (sd_bus_new(&bus_) < 0) return;
    if (sd_bus_set_address(bus_, address.c_str()) < 0 || sd_bus_set_bus_client(bus_, 1) < 0 || sd_bus_start(bus_) < 0)
      return;
    if (sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                 kVtable, this) < 0)
      return;
    if (sd_bus_request_name(bus_, "org.freedesktop.Notifications", 0) < 0) return;
    ready_ = true;
    thread_ = std::thread([this] {
      while (!stop_) {
        int r = sd_bus_process(bus_, nullptr);
        if (r < 0) break;
        if (r == 0) sd_bus_wait(bus_, 20'000);
      }
    });
  }
  ~NotificationListener() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (bus_) sd_bus_flush_close_unref(bus_);
  }
  bool Ready() const { return ready_; }
  std::vector<ReceivedNotification> Received() const {
    std::lock_guard lock(mutex_);
    return received_;
  }
  int Closed() const { return closed_; }

 private:
  static int Notify(sd_bus_message* m, void* self, sd_bus_error*) {
    auto* l = static_cast<NotificationListener*>(self);
    const char *app = nullptr, *icon = nullptr, *title = nullptr, *text = nullptr;
    ReceivedNotification n;
    if (sd_bus_message_read(m, "susss", &app, &n.replaces, &icon, &title, &text) < 0) return -EINVAL;
    n.app = app, n.title = title, n.text = text;
    sd_bus_message_skip(m, "as");
    sd_bus_message_enter_container(m, 'a', "{sv}");
    while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
      const char* key = nullptr;
      sd_bus_message_read(m, "s", &key);
      if (std::string(key) == "x-halvane-id") sd_bus_message_read(m, "v", "i", &n.gameId);
      else sd_bus_message_skip(m, "v");
      sd_bus_message_exit_container(m);
    }
    sd_bus_message_exit_container(m);
    uint32_t given;
    {
      std::lock_guard lock(l->mutex_);
      l->received_.push_back(n);
      given = static_cast<uint32_t>(l->received_.size());
    }
    return sd_bus_reply_method_return(m, "u", given);
  }
  static int Close(sd_bus_message* m, void* self, sd_bus_error*) {
    ++static_cast<NotificationListener*>(self)->closed_;
    return sd_bus_reply_method_return(m, "");
  }
  inline static const sd_bus_vtable kVtable[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", Notify, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("CloseNotification", "u", "", Close, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_VTABLE_END};

  sd_bus* bus_ = nullptr;
  bool ready_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<int> closed_{0};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<ReceivedNotification> received_;
};

}  // namespace halvane::test
