/*
 * Declares the bench command with its six scenarios and hands the options of each to the function
 * that runs it. Option values live in shared pointers: CLI11 writes through the references bound
 * here, and the callback's captured copy keeps that storage alive after AddBenchCommand has
 * returned. During the parse in main the checks see the text first, then the chosen scenario's
 * callback runs the whole bench and stores its result in ExitCode, which main returns once parsing
 * is over.
 */
#include <iostream>

#include "checks.h"
#include "commands.h"
#include "frame_bench.h"
#include "playfield_bench.h"
#include "pool_bench.h"
#include "save_bench.h"
#include "swarm_bench.h"
#include "window_bench.h"

namespace halvane::cli {

std::optional<DateTime> ParseStart(const std::string& text);  // sim's --start

void AddBenchCommand(CLI::App& app) {
  auto* bench = app.add_subcommand("bench", "performance scenarios");
  // One scenario has to be named: a bare bench ends as a parse error and no callback runs.
  bench->require_subcommand(1);
  auto* save = bench->add_subcommand("save", "write and read the save record, next to the reference peer");
  auto iterations = std::make_shared<int>(2000);
  save->add_option("--iterations", *iterations, "records written and read")->check(WholeRange(1, 10'000'000));
  auto saveRounds = std::make_shared<int>(5);
  save->add_option("--rounds", *saveRounds, "rounds; each runs ours and the reference in turn")->check(WholeRange(1, 100));
  save->callback([iterations, saveRounds] { ExitCode() = RunSaveBench(*iterations, std::cout, *saveRounds); });
  auto* playfield = bench->add_subcommand(
      "playfield", "50 and 1200 balls: the game's step against a fresh bare copy of its scene, and game seconds per wall second");
  auto rounds = std::make_shared<int>(5);
  playfield->add_option("--rounds", *rounds, "rounds; each runs the game, then the bare copy, in turn")
      ->check(WholeRange(1, 100));
  // These two counts stand only while --balls is absent; given values replace the list. The check
  // is applied to each value by itself, so 50 1300 is refused for its second count.
  auto balls = std::make_shared<std::vector<int>>(std::vector<int>{50, 1200});
  playfield->add_option("--balls", *balls, "ball counts to run")
      ->check(WholeRange(1, 1200));
  playfield->callback([rounds, balls] { ExitCode() = RunPlayfieldBench(std::cout, *rounds, *balls); });
  auto* frame = bench->add_subcommand("frame", "a full frame with 1200 balls drawn offscreen and on the window's renderer");
  auto frameRounds = std::make_shared<int>(5);
  frame->add_option("--rounds", *frameRounds, "rounds; each runs the four timings in turn")->check(WholeRange(1, 100));
  frame->callback([frameRounds] { ExitCode() = RunFrameBench(std::cout, *frameRounds); });
  auto* pool = bench->add_subcommand("pool", "ways to keep free pool balls out of the physics step, weighed in turn");
  auto poolRounds = std::make_shared<int>(5);
  pool->add_option("--rounds", *poolRounds, "rounds; each runs the three ways in turn")->check(WholeRange(1, 100));
  pool->callback([poolRounds] { ExitCode() = RunPoolBench(std::cout, *poolRounds); });
  auto* window = bench->add_subcommand("window", "the window game offscreen under each frame cap: CPU time and peak memory");
  auto windowSeconds = std::make_shared<double>(5);
  window->add_option("--seconds", *windowSeconds, "seconds the game runs under each cap")->check(FiniteRange(1, 600));
  window->callback([windowSeconds] { ExitCode() = RunWindowBench(std::cout, *windowSeconds); });
  auto* swarm = bench->add_subcommand(
      "swarm", "headless games against one halvane-server through a simulated day: requests, rates and answer times");
  auto so = std::make_shared<SwarmOptions>();
  auto swarmStart = std::make_shared<std::string>();
  swarm->add_option("--clients", so->clients, "games played at once")->check(WholeRange(1, 10000))->capture_default_str();
  // Fractions count: 0.001 hours is 3.6 game seconds, and the cap of 24 * 14 is 336 hours, two
  // weeks.
  swarm->add_option("--hours", so->hours, "game hours simulated")->check(FiniteRange(0.001, 24 * 14))->capture_default_str();
  swarm->add_option("--fps", so->fps, "frames per game second of each game")->check(FiniteRange(0.1, 60))->capture_default_str();
  swarm->add_option("--start", *swarmStart, "device local time at start, e.g. 2026-05-02T09:00:00; default: the machine's now");
  swarm->add_option("--script", so->script, "script every game runs before the day (e.g. joining)")->check(CLI::ExistingFile);
  swarm->add_option("--server-exe", so->serverExe, "halvane-server to start (default: beside halvane-cli)");
  // The = form ties a value that begins with dashes to this option; after a space, CLI11 would
  // read --rivals as an option in its own right.
  swarm->add_option("--server-arg", so->serverArgs, "an option for the server, e.g. --server-arg=--rivals --server-arg=30");
  swarm->add_option("--seed", so->seed, "random seed of the first game; the others follow");
  swarm->callback([so, swarmStart] {
    // Empty text means --start was left out, so so->start keeps its initial value.
    if (!swarmStart->empty()) {
      so->start = ParseStart(*swarmStart);
      // The date is parsed here and not in a check, so a refusal is no parse error: it sets status
      // 2 itself and returns before the bench runs.
      if (!so->start) {
        std::cerr << "bench swarm: --start is not a date-time: " << *swarmStart << '\n';
        ExitCode() = 2;
        return;
      }
    }
    ExitCode() = RunSwarmBench(*so, std::cout);
  });
}

}  // namespace halvane::cli
