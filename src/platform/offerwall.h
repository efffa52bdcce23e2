#pragma once
// The outside offerwall service by kind: a placement of offers, and a balance of the currency earned there.
#include <functional>
#include <string>

namespace halvane {

class OfferwallService {
 public:
  using BalanceReply = std::function<void(const std::string& currencyName, int balance)>;
  using SpendReply = std::function<void(bool spent)>;
  virtual ~OfferwallService() = default;

  virtual bool IsConnected() const = 0;
  // The reply comes later, on the main thread (or at once).
  virtual void RequestCurrencyBalance(BalanceReply reply) = 0;
  // Takes `amount` off the balance at the service; `reply` says whether it was taken.
  virtual void SpendCurrency(int amount, SpendReply reply) = 0;
  virtual void CreatePlacement(const std::string& placement) = 0;
  virtual bool IsContentReady(const std::string& placement) const = 0;
  virtual void RequestContent(const std::string& placement) = 0;
  virtual void ShowContent(const std::string& placement) = 0;
};

// Without an account at an outside service: a balance of 0 and no content ever ready.
class LocalOfferwall final : public OfferwallService {
 public:
  bool IsConnected() const override { return true; }
  void RequestCurrencyBalance(BalanceReply reply) override {
    if (reply) reply("gems", 0);
  }
  void SpendCurrency(int, SpendReply reply) override {
    if (reply) reply(false);  // there is nothing here to spend
  }
  void CreatePlacement(const std::string&) override {}
  bool IsContentReady(const std::string&) const override { return false; }
  void RequestContent(const std::string&) override {}
  void ShowContent(const std::string&) override {}
};

}  // namespace halvane
