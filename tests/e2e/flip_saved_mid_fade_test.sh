#!/usr/bin/env bash
# A game saved in the middle of a fade and loaded by a second run: the fade goes on from where
# it was, so the screenshots after the load equal those of a run that never saved, tick for
# tick, and so do the variables at the end. The save is made by a timer's handler while the
# Flip waits for its transition, and the Flip carries a box to the new screen (mode 0), so the
# outgoing screen shows only as the Flip's picture of it.
set -uo pipefail
source "$(dirname "$0")/e2e_lib.sh" "$@"

command -v compare > /dev/null || { echo "skipped: no ImageMagick"; exit 0; }

scene() {
  make_game "$1"
  [ -n "${2:-}" ] && echo x > "$work/$1/src/$2"
  page "$1" main <<'PAGE'
Jump "loader.nsb" if=`FileExists("load.txt")`
VarNew "hits" type=int
VarNew "after" type=int
SetProp `""` `8` `255`
BoxNew PR_NAME=`"a"` PR_LEFT=`40` PR_TOP=`30` PR_WIDTH=`100` PR_HEIGHT=`60` PR_COLOR=`65280`
Timer PR_NAME=`"t"` PR_ONNOTIFY=`"tick.nsb"` PR_DELAY=`120`
Flip kind=`1` duration=`300` mode=`0`
Calc `after = 1`
Wait time=`100000`
PAGE
  page "$1" tick <<'PAGE'
Calc `hits = hits + 1`
If `FileExists("save.txt")`
  GameSave `3` caption=`"mid-fade"`
PAGE
  page "$1" loader <<'PAGE'
GameLoad `3`
Wait time=`100000`
PAGE
}

# The saver stops before the timer fires a second time: slot 3 is saved once.
scene saver save.txt
play_ok saver 12
[ -f "$work/saver/game/save.dat" ] || fail "no save.dat was written"
save_clock=$(grep -m1 'tick.nsb(3)' "$work/saver/trace" | cut -d' ' -f1)
[ -n "$save_clock" ] || fail "the handler did not save: $(cat "$work/saver/trace")"
save_tick=$((16#${save_clock:-0} / 15))

# The fade runs from the second tick for 300 ms: the save is in its middle.
((save_tick > 3 && save_tick < 20)) || fail "the save at tick $save_tick is not mid-fade"

scene plain
scene loader load.txt
"$tool" build "$work/loader/src" -o "$work/loader/game" > /dev/null || fail "loader: build"
cp "$work/saver/game/save.dat" "$work/loader/game/save.dat"
for after in 1 2 6 11 25; do
  play_ok plain $((save_tick + after)) --screenshot "$work/plain/shot$after.png"
  # The loader's first tick loads (it is not drawn); its tick 1 + n is the saver's tick + n.
  play_ok loader $((1 + after)) --screenshot "$work/loader/shot$after.png"
  diff=$(compare -metric AE "$work/plain/shot$after.png" "$work/loader/shot$after.png" null: 2>&1)
  [ "$diff" = 0 ] || fail "$after ticks after the save the screens differ in $diff pixels"
done
# The last pair shows the end, with the variables of a game that never saved.
diff "$work/plain/vars" "$work/loader/vars" > "$work/diff" ||
  fail "the loaded game's variables differ: $(cat "$work/diff")"
grep -q '"after".*"1"' "$work/loader/vars" || fail "the Flip did not end: $(cat "$work/loader/vars")"

# Mid-fade means a blend: the red of the outgoing screen is partly gone at the corner.
red=$(convert "$work/loader/shot2.png" -format '%[fx:int(255*p{2,2}.r)]' info:)
((red > 0 && red < 255)) || fail "two ticks after the save the corner is not a blend: red $red"

finish
