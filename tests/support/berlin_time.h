#pragma once
// Runs a test in Berlin time (CET/CEST) and puts the machine's zone back afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace halvane::test {

class BerlinTime : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    hadTz_ = tz != nullptr;
    if (hadTz_) savedTz_ = tz;
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
  }
  void TearDown() override {
    if (hadTz_) setenv("TZ", savedTz_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  bool hadTz_ = false;
  std::string savedTz_;
};

}  // namespace halvane::test
