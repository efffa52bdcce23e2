// An HTTP answer as the services build it, before the front end sends it.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace halvane::server {

struct Reply {
  int status = 200;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string contentType = "application/json";
};

}  // namespace halvane::server
