#include "save_bench.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <random>
#include <string>

#include "persistence/save_file.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;

// A game well under way: a few hundred balls on the field, most stages and cards in use.
PlayerData BenchRecord() {
  PlayerData d;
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

template <class F>
double MicrosecondsPerCall(int iterations, F&& f) {
  for (int i = 0; i < 50; ++i) f();  // warm-up, as the peer does
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < iterations; ++i) f();
  std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count() / iterations;
}

fs::path FindPeer() {
  if (const char* env = std::getenv("HALVANE_NRBF_PEER"); env && *env) return env;
  const fs::path tail = fs::path("shared") / "tools" / "nrbf-peer" / "nrbf-peer";
  std::error_code ec;
  std::vector<fs::path> starts{fs::current_path(ec)};
  if (auto exe = fs::read_symlink("/proc/self/exe", ec); !ec) starts.push_back(exe.parent_path());
  for (fs::path dir : starts) {
    for (int up = 0; up < 6 && !dir.empty(); ++up, dir = dir.parent_path()) {
      if (fs::exists(dir / tail, ec)) return dir / tail;
      if (dir == dir.parent_path()) break;
    }
  }
  return {};
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs "nrbf-peer bench FILE N"; its line is "read_us=R write_us=W".
bool RunPeerBench(const fs::path& peer, const fs::path& file, int iterations, double* readUs, double* writeUs,
                  std::string* problem) {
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
  if (status != 0 || std::sscanf(output.c_str(), "read_us=%lf write_us=%lf", readUs, writeUs) != 2) {
    while (!output.empty() && output.back() == '\n') output.pop_back();
    *problem = output.empty() ? "the peer failed" : output;
    return false;
  }
  return true;
}

}  // namespace

int RunSaveBench(int iterations, std::ostream& out) {
  if (iterations < 1) iterations = 1;
  const PlayerData record = BenchRecord();
  const std::vector<uint8_t> bytes = EncodeSave(record);

  std::size_t sink = 0;
  double encodeUs = MicrosecondsPerCall(iterations, [&] { sink += EncodeSave(record).size(); });
  bool decodedAll = true;
  double decodeUs = MicrosecondsPerCall(iterations, [&] {
    auto result = DecodeSave(bytes);
    decodedAll = decodedAll && result.record.has_value();
    sink += result.record ? static_cast<std::size_t>(result.record->gems) : 0;
  });
  out << fmt::format("save record: {} bytes, {} iterations\n", bytes.size(), iterations);
  out << fmt::format("  ours:      encode {:10.2f} us   decode {:10.2f} us\n", encodeUs, decodeUs);
  if (!decodedAll) {
    out << "  our decoder refused its own file\n";
    return 1;
  }

  fs::path peer = FindPeer();
  if (peer.empty()) {
    out << "  reference: not run (nrbf-peer not found; set HALVANE_NRBF_PEER)\n";
    return 0;
  }
  std::string dirPattern = (fs::temp_directory_path() / "halvane-bench-XXXXXX").string();
  if (::mkdtemp(dirPattern.data()) == nullptr) {
    out << "  reference: not run (no temporary folder)\n";
    return 0;
  }
  const fs::path file = fs::path(dirPattern) / "playerInfo.dat";
  std::string error;
  double readUs = 0, writeUs = 0;
  std::string problem;
  bool ran = WriteFileAtomic(file, bytes, &error) && RunPeerBench(peer, file, iterations, &readUs, &writeUs, &problem);
  std::error_code ec;
  fs::remove_all(dirPattern, ec);
  if (!ran) {
    out << "  reference: not run (" << (error.empty() ? problem : error) << ")\n";
    return 0;
  }
  out << fmt::format("  reference: encode {:10.2f} us   decode {:10.2f} us   (Mono BinaryFormatter)\n", writeUs,
                     readUs);
  out << fmt::format("  ratio reference/ours: encode {:.1f}x   decode {:.1f}x\n", writeUs / encodeUs,
                     readUs / decodeUs);
  return sink == 0 ? 1 : 0;
}

}  // namespace halvane
