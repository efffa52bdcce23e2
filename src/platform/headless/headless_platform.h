#pragma once
// The headless platform: a manual device clock, the log, preferences and analytics in a data folder.
#include <memory>
#include <string>

#include "platform/ads.h"
#include "platform/analytics.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/offerwall.h"
#include "platform/prefs.h"
#include "platform/random.h"

namespace halvane {

struct HeadlessPlatform {
  // dataDir is created if missing; an empty dataDir keeps everything in memory (tests).
  HeadlessPlatform(std::string dataDir, DateTime startLocal, uint32_t seed, bool logToStderr = true);
  std::string dataDir;
  ManualClock clock;
  Log log;
  Random random;
  Prefs prefs;
  RecordingAnalyticsSink analytics;
  LocalOfferwall offerwall;
  LocalAdService ads;
};

}  // namespace halvane
