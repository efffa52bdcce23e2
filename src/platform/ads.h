#pragma once
// The rewarded-video ad service by kind. The game sets it up and tells it of pauses; it never shows an ad.
#include <functional>
#include <string>

namespace halvane {

class AdService {
 public:
  using AvailabilityHandler = std::function<void(bool available)>;
  virtual ~AdService() = default;

  // False when the service could not be set up; nothing in the game waits on it.
  virtual bool Init(const std::string& appKey, const std::string& adUnit) = 0;
  virtual void ValidateIntegration() = 0;
  virtual void OnApplicationPause(bool paused) = 0;
  virtual void SetAvailabilityHandler(AvailabilityHandler handler) = 0;
};

// No ad network on this machine: set-up succeeds and no video is ever available.
class LocalAdService final : public AdService {
 public:
  bool Init(const std::string& appKey, const std::string& adUnit) override {
    initialised_ = true;
    return true;
  }
  void ValidateIntegration() override {}
  void OnApplicationPause(bool paused) override { paused_ = paused; }
  void SetAvailabilityHandler(AvailabilityHandler handler) override {
    if (handler) handler(false);
  }
  bool Initialised() const { return initialised_; }
  bool Paused() const { return paused_; }

 private:
  bool initialised_ = false;
  bool paused_ = false;
};

}  // namespace halvane
