#!/bin/bash
# Game seconds per wall second of a real game's playfield (bench/scripts/real_game_50.txt, then 1800 game
# seconds at 60 fps), this build's halvane-cli against another's, the two taking turns round after round.
#   bench/against_build.sh OTHER/halvane-cli [THIS/halvane-cli] [ROUNDS] [GAME_SECONDS]
# Each figure is wall time of the whole `sim` run, start-up and the final save included.
set -euo pipefail
other=${1:?usage: $0 OTHER/halvane-cli [THIS/halvane-cli] [ROUNDS] [GAME_SECONDS]}
here=$(cd "$(dirname "$0")/.." && pwd)
this=${2:-$here/build/halvane-cli}
rounds=${3:-5}
seconds=${4:-1800}
script=$here/bench/scripts/real_game_50.txt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() {  # prints the wall seconds of one sim run
  local cli=$1 dir=$work/$RANDOM$RANDOM
  mkdir -p "$dir"
  local t0 t1
  t0=$(date +%s.%N)
  "$cli" sim --data-dir "$dir" --seed 3 --start 2026-05-01T09:30:00 --script "$script" --seconds "$seconds" >"$dir/out" 2>/dev/null
  t1=$(date +%s.%N)
  grep -q "ballsOnScreen = 50" "$dir/out" || { echo "against_build: $cli did not reach 50 balls" >&2; exit 1; }
  echo "$t1 - $t0" | bc -l
}

echo "against_build: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); $rounds rounds of $seconds game s (+30 s of script)"
thisRuns=() otherRuns=()
for ((r = 0; r < rounds; r++)); do
  a=$(run "$other"); b=$(run "$this")
  otherRuns+=("$a"); thisRuns+=("$b")
  printf 'round %d: other %.2f s, this %.2f s\n' "$r" "$a" "$b"
done
python3 - "$seconds" "${otherRuns[*]}" "${thisRuns[*]}" <<'PY'
import statistics, sys
game = float(sys.argv[1]) + 30
other = [game / float(x) for x in sys.argv[2].split()]
this = [game / float(x) for x in sys.argv[3].split()]
ratio = [b / a for a, b in zip(other, this)]
f = lambda v: "%.1f [%.1f-%.1f]" % (statistics.median(v), min(v), max(v))
print("game s per wall s: other %s, this %s" % (f(other), f(this)))
print("this / other: %.2f [%.2f-%.2f] (goal at least 1.3: %s)" % (statistics.median(ratio), min(ratio), max(ratio),
      "met" if statistics.median(ratio) >= 1.3 else "not met"))
PY
echo "against_build: load after $(cut -d' ' -f1-3 /proc/loadavg)"
