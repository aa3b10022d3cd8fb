#!/usr/bin/env bash
# The demo's opening played headless: its two-second film runs in its frame (240 x 180 at 30, 145)
# above the title, showing other pictures as it goes, and is gone at its end or after a click on
# it, leaving the sky; the MIDI music is heard in --audio-out from the start.
set -uo pipefail
source "$(dirname "$0")/e2e_lib.sh" "$@"

[ -d "$build/demo" ] || { fail "build the demo first"; finish; exit; }
command -v ffmpeg > /dev/null || { fail "ffmpeg is missing (scripts/install-deps.sh)"; finish; exit; }
cp -r "$build/demo" "$work/demo"

# shoot NAME TICKS [OPTIONS...]: plays the demo and keeps its last frame as raw RGB in NAME.rgb.
shoot() {
  local name=$1 ticks=$2
  shift 2
  "$player" --headless --ticks "$ticks" --screenshot "$work/$name.png" "$@" "$work/demo" \
    2> "$work/err" || fail "$name: the demo did not close normally: $(cat "$work/err")"
  ffmpeg -v error -y -i "$work/$name.png" -f rawvideo -pix_fmt rgb24 "$work/$name.rgb" ||
    fail "$name: ffmpeg could not read the screenshot"
}

# The film started in tick 1 and lasts 2000 ms, 134 ticks of 15 ms.
shoot early 20
shoot later 80
shoot after 160 --audio-out "$work/sound.wav"
printf '30 click 150 235 left\n' > "$work/input"
shoot skipped 80 --input "$work/input"

# For each shot: the share of the frame's pixels that differ from the first shot's, and whether
# the frame shows the sky (each of its rows above the water, which starts at y 282, the colour of
# the sky left of it, at x 10).
python3 - "$work" early later after skipped > "$work/frames" <<'PY'
import sys
folder, names = sys.argv[1], sys.argv[2:]
W, x0, y0, w, h = 640, 30, 145, 240, 180
sky_rows = 282 - y0
def frame(name):
    shot = open(f'{folder}/{name}.rgb', 'rb').read()
    return [[shot[((y0 + y) * W + x) * 3:((y0 + y) * W + x) * 3 + 3] for x in range(x0, x0 + w)]
            for y in range(h)], [shot[((y0 + y) * W + 10) * 3:((y0 + y) * W + 10) * 3 + 3]
                                 for y in range(h)]
first, _ = frame(names[0])
for name in names:
    pixels, sky = frame(name)
    changed = sum(a != b for row, row0 in zip(pixels, first) for a, b in zip(row, row0))
    sky_shows = all(p == sky[y] for y, row in enumerate(pixels[:sky_rows]) for p in row)
    print(name, round(100 * changed / (w * h)), int(sky_shows))
PY
while read -r name changed sky; do
  case $name in
    early) [ "$sky" = 0 ] || fail "after 20 ticks the film does not show in its frame" ;;
    later)
      [ "$sky" = 0 ] || fail "after 80 ticks the film does not show in its frame"
      [ "$changed" -ge 20 ] || fail "the film shows the same picture at ticks 20 and 80" ;;
    after) [ "$sky" = 1 ] || fail "after its end the film's frame does not show the sky" ;;
    skipped) [ "$sky" = 1 ] || fail "a click on the film did not end it" ;;
  esac
done < "$work/frames"
[ "$(wc -l < "$work/frames")" = 4 ] || fail "the frames could not be compared"

# The music: RMS of the samples in half-second windows from 0.3 s on; every window is heard
# (the synthesizer's level: about 500 to 800 for this tune, 0 for silence).
python3 - "$work/sound.wav" > "$work/rms" <<'PY'
import math, struct, sys, wave
w = wave.open(sys.argv[1])
data = w.readframes(w.getnframes())
samples = struct.unpack('<%dh' % (len(data) // 2), data)
for start in (300, 800, 1300, 1800):
    part = samples[start * 441 // 10 * 2:(start + 500) * 441 // 10 * 2]
    print(start, round(math.sqrt(sum(s * s for s in part) / max(len(part), 1))))
PY
while read -r start rms; do
  [ "$rms" -gt 250 ] || fail "no music at $start ms: RMS $rms"
done < "$work/rms"
[ "$(wc -l < "$work/rms")" = 4 ] || fail "the sound could not be measured"

finish
