/*
 * Builds one fixed record, registers encode and decode benchmarks on it, and lets bench::Rounds
 * run them in turns with an external peer program if one is found. The peer gets the same encoded
 * bytes as a file, is run through the shell and reports its own two times, which travel as
 * benchmark counters. Whatever goes wrong with the peer ends up as text in peerProblem, which
 * drops the comparison but not our figures. The lambdas work on locals of RunSaveBench, so they
 * must run before it returns.
 */
#include "save_bench.h"

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <random>
#include <string>

#include "persistence/save_file.h"
#include "rounds.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;

// A game well under way: a few hundred balls on the field, most stages and cards in use.
PlayerData BenchRecord() {
  PlayerData d;
  // A fixed seed and date give the same record on each run of one build. Numbers are drawn in
  // sequence, so an added draw changes the random values after it.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> x(-2.6f, 2.6f), y(-4.5f, 4.5f);
  std::uniform_real_distribution<double> value(1.0, 1e9);
  const DateTime now(638'700'000'000'000'000, DateTimeKind::Local);
  d.cash = 8.25e14;
  d.gems = 1250;
  d.ballsSpawnedTotal = 2.4e6f;
  for (int i = 0; i < 20; ++i) {
    d.cashEarnedFromBallThisWorld[i] = value(rng);
    d.ballSpecificSpawnedThisWorld[i] = static_cast<float>(i * 1000);
    d.ballValueLevel[i] = 40 + i;
    d.ballTimeLevel[i] = 20 + i;
    d.ballUnlocked[i] = i < 16;
    d.stageUnlocked[i] = i < 12;
    d.stageUpgradeLevel[i] = 30 - i;
    d.cashEarnedFromStageThisWorld[i] = value(rng);
  }
  // Every third slot of 1200 is filled, which makes 400 balls; the 40 whose slot divides by 30 are
  // VIP.
  for (int slot = 0; slot < 1200; slot += 3) {
    d.ballPositionX[slot] = x(rng);
    d.ballPositionY[slot] = y(rng);
    d.ballValue[slot] = value(rng);
    d.ballColorInt[slot] = slot % 16;
    d.ballActive[slot] = true;
    d.vipBallBool[slot] = slot % 30 == 0;
  }
  for (auto& date : d.boostStartDate) date = now.AddMinutes(-30);
  for (int c = 0; c < 30; ++c) {
    d.cardLevel[c] = c % 7;
    d.cardCount[c] = 3 * c;
    d.cardUnlocked[c] = true;
  }
  d.gameStartDate = now.AddDays(-90);
  d.worldStartedDate = now.AddHours(-6);
  d.oldDate = now;
  d.versionNumber = 169;
  d.username = "BenchPlayer";
  return d;
}

// A non-empty environment variable wins and is returned without a look at the disk. Otherwise the
// working folder and then the executable's are searched, each with up to five folders above it; an
// empty path means nothing was found.
fs::path FindPeer() {
  if (const char* env = std::getenv("HALVANE_NRBF_PEER"); env && *env) return env;
  const fs::path tail = fs::path("shared") / "tools" / "nrbf-peer" / "nrbf-peer";
  std::error_code ec;
  std::vector<fs::path> starts{fs::current_path(ec)};
  if (auto exe = fs::read_symlink("/proc/self/exe", ec); !ec) starts.push_back(exe.parent_path());
  for (fs::path dir : starts) {
    for (int up = 0; up < 6 && !dir.empty(); ++up, dir = dir.parent_path()) {
      if (fs::exists(dir / tail, ec)) return dir / tail;
      // The parent of the root is the root itself, so the climb has to stop here.
      if (dir == dir.parent_path()) break;
    }
  }
  return {};
}

// Makes one shell word: a quote inside closes the string, adds an escaped quote and opens it
// again, so it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs "nrbf-peer bench FILE N"; its line is "read_us=R write_us=W".
bool RunPeerBench(const fs::path& peer, const fs::path& file, int iterations, double* readUs, double* writeUs,
                  std::string* problem) {
  // Standard error joins the pipe so that a failing peer's message can become the problem text.
  std::string command = Quote(peer.string()) + " bench " + Quote(file.string()) + " " + std::to_string(iterations) + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) {
    *problem = "cannot run " + peer.string();
    return false;
  }
  std::string output;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  int status = ::pclose(pipe);
  // Both a zero exit status and two parsed numbers are needed; otherwise the output, less its last
  // newlines, is the reason given.
  if (status != 0 || std::sscanf(output.c_str(), "read_us=%lf write_us=%lf", readUs, writeUs) != 2) {
    while (!output.empty() && output.back() == '\n') output.pop_back();
    *problem = output.empty() ? "the peer failed" : output;
    return false;
  }
  return true;
}

// The file the peer reads, in a folder of its own for the length of the run.
struct PeerFile {
  fs::path dir, file;
  std::string error;
  explicit PeerFile(const std::vector<uint8_t>& bytes) {
    std::string pattern = (fs::temp_directory_path() / "halvane-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      error = "no temporary folder";
      return;
    }
    // Set only once the folder exists, so the destructor removes nothing when mkdtemp failed.
    dir = pattern;
    file = dir / "playerInfo.dat";
    if (!WriteFileAtomic(file, bytes, &error)) file.clear();
  }
  ~PeerFile() {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
};

}  // namespace

int RunSaveBench(int iterations, std::ostream& out, int rounds) {
  if (iterations < 1) iterations = 1;
  const PlayerData record = BenchRecord();
  const std::vector<uint8_t> bytes = EncodeSave(record);
  out << fmt::format("bench save: a record of {} bytes, {} calls a run, {} rounds taken in turns\n", bytes.size(),
                     iterations, rounds);

  // Summing sizes and gems gives the results a use, so the optimiser can't drop the calls; a sum
  // of 0 at the end, as with 0 rounds, returns 1.
  std::size_t sink = 0;
  bool decodedAll = true;
  benchmark::RegisterBenchmark("save/encode", [&](benchmark::State& state) {
    for (auto _ : state) sink += EncodeSave(record).size();
  })->Iterations(iterations)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("save/decode", [&](benchmark::State& state) {
    for (auto _ : state) {
      auto result = DecodeSave(bytes);
      decodedAll = decodedAll && result.record.has_value();
      sink += result.record ? static_cast<std::size_t>(result.record->gems) : 0;
    }
  })->Iterations(iterations)->Unit(benchmark::kMicrosecond);
  std::vector<std::string> order{"save/encode", "save/decode"};

  // The reference peer times its own calls; a run of it is one iteration carrying its two figures.
  fs::path peer = FindPeer();
  PeerFile peerFile(bytes);
  std::string peerProblem = peer.empty() ? "nrbf-peer not found; set HALVANE_NRBF_PEER" : peerFile.error;
  if (peerProblem.empty()) {
    benchmark::RegisterBenchmark("save/reference", [&](benchmark::State& state) {
      for (auto _ : state) {
        double readUs = 0, writeUs = 0;
        std::string problem;
        if (!RunPeerBench(peer, peerFile.file, iterations, &readUs, &writeUs, &problem)) {
          // SkipWithError does not leave the loop, so the break must. peerProblem then stays set
          // even if a later round succeeds.
          state.SkipWithError(problem.c_str());
          peerProblem = problem;
          break;
        }
        // Manual time is in seconds: 30 us reading and 20 us writing are set as 0.00005.
        state.SetIterationTime((readUs + writeUs) * 1e-6);
        state.counters["encode_us"] = writeUs;
        state.counters["decode_us"] = readUs;
      }
    })->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
    order.push_back("save/reference");
  }

  bench::Rounds runs;
  try {
    runs.Run(order, rounds);
  } catch (const std::exception& e) {
    // Rounds::Run throws when a name matches no benchmark; a peer problem already noted is kept.
    if (peerProblem.empty()) peerProblem = e.what();
  }
  if (!decodedAll) {
    out << "  our decoder refused its own file\n";
    return 1;
  }
  auto us = [](const std::vector<bench::RoundResult>& r) {
    std::vector<double> v = bench::Seconds(r);
    for (double& x : v) x *= 1e6;
    return v;
  };
  std::vector<double> enc = us(runs.Of("save/encode")), dec = us(runs.Of("save/decode"));
  out << "\nverdict (median over the rounds; range in brackets):\n";
  out << fmt::format("  ours:      encode {:9.2f} us [{:.2f}-{:.2f}]   decode {:9.2f} us [{:.2f}-{:.2f}]\n",
                     bench::Median(enc), bench::Min(enc), bench::Max(enc), bench::Median(dec), bench::Min(dec),
                     bench::Max(dec));
  const auto& ref = runs.Of("save/reference");
  // The ratios pair the two lists by index, so they need equal lengths.
  if (!peerProblem.empty() || ref.size() != enc.size()) {
    out << "  reference: not run (" << (peerProblem.empty() ? "the peer failed" : peerProblem) << ")\n";
    return sink == 0 ? 1 : 0;
  }
  std::vector<double> refEnc, refDec, ratioEnc, ratioDec;
  for (size_t r = 0; r < ref.size(); ++r) {
    refEnc.push_back(ref[r].counters.at("encode_us"));
    refDec.push_back(ref[r].counters.at("decode_us"));
    // Above 1 means ours is faster: 60 us against 12 us gives 5.
    ratioEnc.push_back(refEnc.back() / enc[r]);
    ratioDec.push_back(refDec.back() / dec[r]);
  }
  out << fmt::format("  reference: encode {:9.2f} us [{:.2f}-{:.2f}]   decode {:9.2f} us [{:.2f}-{:.2f}]   (Mono BinaryFormatter)\n",
                     bench::Median(refEnc), bench::Min(refEnc), bench::Max(refEnc), bench::Median(refDec),
                     bench::Min(refDec), bench::Max(refDec));
  out << fmt::format("  ratio reference/ours, round by round: encode {:.1f}x [{:.1f}-{:.1f}]   decode {:.1f}x [{:.1f}-{:.1f}]\n",
                     bench::Median(ratioEnc), bench::Min(ratioEnc), bench::Max(ratioEnc), bench::Median(ratioDec),
                     bench::Min(ratioDec), bench::Max(ratioDec));
  return sink == 0 ? 1 : 0;
}

}  // namespace halvane
