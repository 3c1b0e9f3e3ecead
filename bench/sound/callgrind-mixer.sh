#!/usr/bin/env bash
# Instruction counts (valgrind callgrind) of the mixer playing eight
# pitched, panned 16-bit samples into 48 kHz stereo:
#  1. through the player: an applet plays them looped for two seconds on
#     the headless backend; callgrind counts the mixer's render calls and
#     the recording says how many frames they made;
#  2. beside SDL2_mixer playing the same eight files (looped and panned;
#     it resamples once when loading and cannot pitch) on SDL's audio
#     thread with the disk driver: the whole program's instructions for
#     two lengths of playing, so that loading and set-up cancel out.
# And the latency from PlaySample to the first audible frame handed to
# the device, on SDL's disk driver in real time.
# Usage: callgrind-mixer.sh BUILD_DIR
set -euo pipefail
bin="$(cd "${1:-build}" && pwd)/bin"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

rates=(22050 44100 32000 11025 48000 16000 24000 8000)
files=()
for i in 0 1 2 3 4 5 6 7; do
  sox -D -n -r "${rates[$i]}" -c $((i % 2 + 1)) -b 16 "s$i.wav" synth 1 sine $((200 + i * 50)) vol 0.3
  files+=("$dir/s$i.wav")
done

# 1. The player path.
{
  for i in 0 1 2 3 4 5 6 7; do
    echo "LoadSample($((i + 1)), \"s$i.wav\")"
    echo "SetPanning($((i + 1)), $((16 + i * 32)))"
    echo "SetPitch($((i + 1)), $(( rates[i] + rates[i] * (i % 5 - 2) / 10 )))"
  done
  echo "PlaySample(1, 0, 2, 0, 3, 0, 4, 0)"
  echo "PlaySample(5, 0, 6, 0, 7, 0, 8, 0)"
  echo "Wait(100)"
} > main.kls
"$bin/kalimbra" build main.kls > /dev/null
ir=$(KALIMBRA_BACKEND=headless KALIMBRA_AUDIO_OUT="$dir/out.wav" \
       valgrind --tool=callgrind --callgrind-out-file="$dir/player.cg" --collect-atstart=no \
       --toggle-collect='*MixerRender*' "$bin/kalimbra-player" main.kla -QUIET 2>&1 |
       sed -n 's/.*Collected : //p')
frames=$(( ($(stat -c %s out.wav) - 44) / 4 ))
awk -v ir="$ir" -v f="$frames" \
  'BEGIN { printf "player   %d frames, mixer %.1f instructions per frame\n", f, ir / f }'

# 2. Beside SDL2_mixer, on SDL's audio thread.
total() {
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null SDL_DISKAUDIODELAY=0 \
    valgrind --tool=callgrind --callgrind-out-file="$dir/cg.out" "$bin/mixer_bench" "$1" "$2" "${files[@]}" 2>&1 |
    sed -n 's/.*Collected : //p'
}
short=48000
long=528000
for mode in ours sdlmixer; do
  a=$(total "$mode" "$short")
  b=$(total "$mode" "$long")
  per=$(awk -v a="$a" -v b="$b" -v s="$short" -v l="$long" 'BEGIN { printf "%.1f", (b - a) / (l - s) }')
  eval "per_$mode=$per"
  echo "thread   $mode: $per instructions per frame (audio thread, callback and driver included)"
done
awk -v o="$per_ours" -v m="$per_sdlmixer" 'BEGIN { printf "ratio    ours / SDL2_mixer %.3f\n", o / m }'
# The same with the portable kernels (what a processor without AVX2 runs).
a=$(KALIMBRA_MIX_KERNELS=portable total ours "$short")
b=$(KALIMBRA_MIX_KERNELS=portable total ours "$long")
awk -v a="$a" -v b="$b" -v s="$short" -v l="$long" \
  'BEGIN { printf "thread   ours, portable kernels: %.1f instructions per frame\n", (b - a) / (l - s) }'

# 3. Latency, in real time, with a sound whose first frame is not silent.
sox -D -n -r 48000 -c 1 -b 16 click.wav synth 0.05 sine 1000 vol 0.3 dcshift 0.2
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null "$bin/mixer_bench" latency "$dir/click.wav"
