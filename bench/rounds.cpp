/*
 * Rounds::Run hands Google Benchmark one name at a time as a filter, and Collector prints each
 * report while keeping its runs. Run turns the newest into a RoundResult and appends it under its
 * name, so index r of two benchmarks belongs to the same round. Of, Seconds and the statistics
 * work on those stored results afterwards.
 */
#include "rounds.h"

#include <unistd.h>

#include <algorithm>
#include <regex>
#include <stdexcept>

namespace halvane::bench {

namespace {

class Collector : public benchmark::ConsoleReporter {
 public:
  Collector() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_None) {}
  // The machine once: one table for all the rounds.
  bool ReportContext(const Context& context) override {
    // True lets the library go on with the benchmarks; false would stop them.
    if (!header_) return true;
    header_ = false;
    return ConsoleReporter::ReportContext(context);
  }
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) last.push_back(r);
  }
  std::vector<Run> last;

 private:
  bool header_ = true;
};

double ToSeconds(double t, benchmark::TimeUnit unit) {
  switch (unit) {
    case benchmark::kNanosecond: return t * 1e-9;
    case benchmark::kMicrosecond: return t * 1e-6;
    case benchmark::kMillisecond: return t * 1e-3;
    case benchmark::kSecond: return t;
  }
  return t;
}

std::string Escaped(const std::string& name) {
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  return std::regex_replace(name, special, R"(\$&)");
}

}  // namespace

Rounds::Rounds() {
  // Our own flags only: the library's defaults, no command line of its own.
  static bool initialised = false;
  if (!initialised) {
    int argc = 1;
    static char name[] = "halvane-cli";  // the library keeps the pointer
    char* argv[] = {name, nullptr};
    benchmark::Initialize(&argc, argv);
    initialised = true;
  }
}

void Rounds::Run(const std::vector<std::string>& names, int rounds) {
  for (int r = 0; r < rounds; ++r) {
    for (const std::string& name : names) {
      static Collector reporter;
      auto& runs = reporter.last;
      runs.clear();
      // The library adds suffixes such as /iterations:200 to a name, hence the slash or end:
      // save/encode finds save/encode/iterations:200 but not save/encoder.
      benchmark::RunSpecifiedBenchmarks(&reporter, "^" + Escaped(name) + "(/|$)");
      if (runs.empty()) throw std::runtime_error("no benchmark named " + name);
      const auto& run = runs.back();
      RoundResult result;
      // The library gives the time per iteration in the run's own unit, so 250 with kMicrosecond
      // becomes 0.00025 s.
      result.secondsPerIteration = ToSeconds(run.GetAdjustedRealTime(), run.time_unit);
      for (const auto& [key, counter] : run.counters) result.counters[key] = counter.value;
      results_[name].push_back(result);
    }
  }
}

const std::vector<RoundResult>& Rounds::Of(const std::string& name) const {
  // Static, so the reference returned for an unknown name stays valid.
  static const std::vector<RoundResult> none;
  auto it = results_.find(name);
  return it == results_.end() ? none : it->second;
}

// Takes a copy because it sorts: 4, 1, 3, 2 gives (2 + 3) / 2 = 2.5, and no values give 0.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Min(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
double Max(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

std::vector<double> Seconds(const std::vector<RoundResult>& runs) {
  std::vector<double> out;
  for (const RoundResult& r : runs) out.push_back(r.secondsPerIteration);
  return out;
}

}  // namespace halvane::bench
