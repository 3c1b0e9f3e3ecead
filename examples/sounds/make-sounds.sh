#!/usr/bin/env bash
# Makes the sounds of the sounds example with sox and oggenc: a short
# plucked note (RIFF WAVE, 16-bit mono), a drum loop (IFF 8SVX, 8-bit) and
# a piece of music (Ogg Vorbis, stereo).
# Needs: sox, vorbis-tools. Writes next to this script.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A plucked note at 22050 Hz; the applet plays it at other pitches.
sox -D -n -r 22050 -c 1 -b 16 pluck.wav synth 0.6 pluck A3 fade 0 0.6 0.4 vol 0.8

# Half a second of drums (a kick and a hi-hat) to loop.
sox -D -n -r 16000 -c 1 -b 16 "$tmp/kick.wav" synth 0.12 sine 120-40 fade 0 0.12 0.1 vol 0.9
sox -D -n -r 16000 -c 1 -b 16 "$tmp/hat.wav" synth 0.05 noise fade 0 0.05 0.04 highpass 6000 vol 0.4
sox -D "$tmp/kick.wav" "$tmp/hat.wav" "$tmp/kick.wav" "$tmp/hat.wav" "$tmp/beat.wav" pad 0 0.16
sox -D "$tmp/beat.wav" -b 8 drums.8svx trim 0 0.5

# Twelve seconds of chords, for the stream.
sox -D -n -r 44100 -c 2 -b 16 "$tmp/c.wav" synth 3 pluck C3 pluck E3 fade 0 3 1
sox -D -n -r 44100 -c 2 -b 16 "$tmp/f.wav" synth 3 pluck F3 pluck A3 fade 0 3 1
sox -D -n -r 44100 -c 2 -b 16 "$tmp/g.wav" synth 3 pluck G3 pluck B3 fade 0 3 1
sox -D "$tmp/c.wav" "$tmp/f.wav" "$tmp/g.wav" "$tmp/c.wav" "$tmp/music.wav" reverb 40
oggenc -Q -q 2 -o music.ogg "$tmp/music.wav"
