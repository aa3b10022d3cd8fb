#!/usr/bin/env bash
# A wave made by WaveNew over a picture of upright stripes, played headless: in a screenshot its
# rows are shifted by different amounts, the shifts move on between two ticks, and a picture
# beside the wave stays as it was drawn.
set -uo pipefail
source "$(dirname "$0")/e2e_lib.sh" "$@"
command -v convert >/dev/null || { echo "skipped: ImageMagick's convert is needed"; exit 0; }

src="$work/src"
mkdir -p "$src" "$work/png"
# Stripes 4 pixels wide in four colours: every row alike, so only a shift tells rows apart.
convert -size 4x24 xc:red xc:lime xc:blue xc:white +append "$work/png/band.png"
convert "$work/png/band.png" "$work/png/band.png" "$work/png/band.png" "$work/png/band.png" \
  +append "$work/png/stripes.png"
"$tool" image "$work/png/stripes.png" "$src/stripes.fip" >/dev/null

cat >"$src/project.txt" <<'PROJECT'
version 114
title "E2E wave"
screen 160 120
start_page "main.nsb"
PROJECT
cat >"$src/main.nst" <<'PAGE'
WaveNew PR_NAME=`"wave"` PR_LEFT=`0` PR_TOP=`0` PR_WIDTH=`64` PR_HEIGHT=`24` PR_AMP=`4` PR_WAVELEN=`12` PR_DELAY=`600`
ImgNew PR_NAME=`"waved"` PR_PARENT=`"wave"` PR_SOURCE=`"stripes.fip"`
ImgNew PR_NAME=`"still"` PR_SOURCE=`"stripes.fip"` PR_LEFT=`80`
idle:
While `TRUE` exit=@end
  Wait time=`1000` stop
WhileLoop loop=@idle
end:
PAGE
"$tool" build "$src" -o "$work/game" >/dev/null || { echo "FAIL: build"; exit 1; }

# shot TICKS: plays the game and leaves $work/shot-TICKS.png.
shot() {
  "$player" --headless --ticks "$1" --screenshot "$work/shot-$1.png" "$work/game" 2>"$work/err" ||
    fail "the run of $1 ticks failed: $(cat "$work/err")"
}
# row SHOT X Y: a signature of the 64 pixels from (X, Y) rightwards.
row() { convert "$1" -crop "64x1+$2+$3" +repage -depth 8 rgb:- | od -An -tx1 | tr -d ' \n'; }

shot 5
shot 20
early="$work/shot-5.png"
late="$work/shot-20.png"
# A quarter wavelength apart, rows sit at different points of the sine.
[ "$(row "$early" 0 0)" != "$(row "$early" 0 3)" ] || fail "rows 0 and 3 are shifted alike"
[ "$(row "$early" 0 3)" != "$(row "$early" 0 9)" ] || fail "rows 3 and 9 are shifted alike"
# A wavelength apart, they are shifted alike.
[ "$(row "$early" 0 2)" = "$(row "$early" 0 14)" ] || fail "rows 2 and 14 are shifted differently"
# The wave moves on with time.
[ "$(row "$early" 0 3)" != "$(row "$late" 0 3)" ] || fail "row 3 did not move between the ticks"
# The picture beside the wave keeps its stripes straight.
[ "$(row "$late" 80 0)" = "$(row "$late" 80 3)" ] || fail "the picture outside the wave moved"
[ "$(row "$late" 80 3)" = "$(row "$early" 80 3)" ] || fail "the picture outside the wave changed"

finish
