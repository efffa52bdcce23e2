// The HTTP front: one listener (plain or TLS) routing to the three services.
#pragma once

#include <memory>
#include <string>

#include "config.h"
#include "storage.h"

namespace halvane::server {

class HttpFront {
 public:
  // Loads the schedule into the store and prepares the services; throws on a bad setting.
  HttpFront(const Config& config, Storage& storage);
  ~HttpFront();

  // Binds config.host:config.port (0 picks a free port) and answers the bound port; throws on failure.
  int Bind();
  // Serves until Stop().
  void Run();
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace halvane::server
