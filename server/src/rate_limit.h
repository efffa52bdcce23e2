// A token bucket per client address: a flood is answered 429 with Retry-After, others go on.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace halvane::server {

class RateLimiter {
 public:
  RateLimiter(double perSecond, double burst) : rate_(perSecond), burst_(burst) {}
  // True when the request may go ahead; otherwise retryAfter holds the whole seconds to wait (at least 1).
  bool Allow(const std::string& client, int& retryAfter);
  bool enabled() const { return rate_ > 0; }

 private:
  struct Bucket {
    double tokens;
    std::chrono::steady_clock::time_point at;
  };
  double rate_, burst_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace halvane::server
