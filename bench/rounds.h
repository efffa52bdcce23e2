#pragma once
// Google Benchmark runs taken in turns: every round runs each benchmark once (A B A B ...), so a machine
// that drifts (a turbo clock, a neighbour's build) weighs on all of them alike. Results are kept per round
// for paired ratios and medians.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace halvane::bench {

struct RoundResult {
  double secondsPerIteration = 0;   // wall (or manual) time of one iteration
  std::map<std::string, double> counters;
};

class Rounds {
 public:
  // Prints each run as Google Benchmark's console does, and keeps it.
  Rounds();
  // Runs the registered benchmarks whose names are given, in that order, `rounds` times over.
  void Run(const std::vector<std::string>& names, int rounds);
  // Every round's result of one benchmark, in round order.
  const std::vector<RoundResult>& Of(const std::string& name) const;

 private:
  std::map<std::string, std::vector<RoundResult>> results_;
};

double Median(std::vector<double> v);
double Min(const std::vector<double>& v);
double Max(const std::vector<double>& v);
std::vector<double> Seconds(const std::vector<RoundResult>& runs);

}  // namespace halvane::bench
