#pragma once
// Http on libcurl: one worker thread runs every exchange; finished ones wait for the main thread's Pump.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/curl/curl_library.h"
#include "platform/http.h"

namespace halvane {

class CurlHttp final : public Http {
 public:
  // Without a loaded `curl` every request answers at the next Pump with status 0 and the reason.
  explicit CurlHttp(const CurlLibrary& curl = Curl());
  ~CurlHttp() override;  // abandons what is still in flight; no `done` runs after this
  CurlHttp(const CurlHttp&) = delete;

  void Send(HttpRequest request, Done done) override;
  void Pump() override;
  size_t InFlight() const override { return inFlight_; }
  void WaitAll() override;

  // Runs on the main thread just before a request goes out (the simulator writes its clock for the server).
  std::function<void(const HttpRequest&)> beforeSend;
  // The largest reply body kept; a longer one fails the exchange ("reply too large").
  size_t maxReplyBytes = 8 << 20;

  struct Job;

 private:
  void Run();

  const CurlLibrary& curl_;
  mutable std::mutex mutex_;
  std::condition_variable finishedCv_;
  std::deque<std::unique_ptr<Job>> incoming_;
  std::deque<std::unique_ptr<Job>> finished_;
  size_t unfinished_ = 0;  // sent and not yet finished by the worker (under mutex_)
  size_t inFlight_ = 0;    // sent and not yet handed over (main thread only)
  bool stopping_ = false;
  void* multi_ = nullptr;  // CURLM*
  std::thread worker_;
};

}  // namespace halvane
