#!/bin/bash
# Makes the game's two sounds with sox: the button click and the background loop (16 s, Am-F-C-G).
# Run from the repository root: tools/make_sounds.sh  (needs Debian's sox and libsox-fmt-all)
set -euo pipefail
out=assets/sounds
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
R="-r 44100"

# The click: a short falling tick, soft at the end.
sox -n $R -c 1 "$work/click.wav" synth 0.045 sine 1900-700 fade q 0.001 0.045 0.04 vol 0.6
sox "$work/click.wav" -C 3 "$out/click.ogg"

# The loop: per chord a soft pad and a plucked arpeggio, four seconds each.
chords=("A3 C4 E4" "F3 A3 C4" "C4 E4 G4" "G3 B3 D4")
arps=("A4 C5 E5 C5 A4 E5 C5 E5" "F4 A4 C5 A4 F4 C5 A4 C5" "C5 E5 G5 E5 C5 G5 E5 G5" "G4 B4 D5 B4 G4 D5 B4 D5")
roots=("A2" "F2" "C3" "G2")
parts=()
for i in 0 1 2 3; do
  read -r a b c <<<"${chords[$i]}"
  sox -n $R -c 1 "$work/pad$i.wav" synth 4 sine "$a" sine "$b" sine "$c" sine "${roots[$i]}" channels 1 \
    fade t 0.6 4 0.8 vol 0.5
  notes=()
  for n in ${arps[$i]}; do
    sox -n $R -c 1 "$work/n$i-${#notes[@]}.wav" synth 0.5 pluck "$n" fade q 0.005 0.5 0.3 vol 0.35
    notes+=("$work/n$i-${#notes[@]}.wav")
  done
  sox "${notes[@]}" "$work/arp$i.wav"
  sox -m "$work/pad$i.wav" "$work/arp$i.wav" "$work/chord$i.wav"
  parts+=("$work/chord$i.wav")
done
sox "${parts[@]}" "$work/loop.wav" reverb 40 50 60 norm -3 fade q 0.02 16 0.05
sox "$work/loop.wav" -C 2 "$out/music.ogg"
