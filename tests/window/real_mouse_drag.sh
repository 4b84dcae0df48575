#!/usr/bin/env bash
# One drag with a real mouse in the real window: the game runs on its SDL backend under a
# private Xvfb. A press on the speed button dragged over the player's ball must send nothing;
# then xdotool presses 80 % of the drawn radius off the centre of the player's ball,
# moves along a path in steps and lets go 80 % off the centre of the nearest other ball; the
# trace must show the player's node sending. Exits 77 (skipped) when Xvfb or xdotool is missing
# or no display can be made.
#
#   tests/window/real_mouse_drag.sh build/release/bloblands
set -uo pipefail

bin=${1:?usage: real_mouse_drag.sh BLOBLANDS_BINARY}
for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*"
  echo "--- game log"
  tail -n 40 "$work/game.log" 2>/dev/null
  echo "--- trace"
  tail -n 40 "$work/trace.jsonl" 2>/dev/null
  exit 1
}

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local limit=$1
  shift
  local deadline=$((SECONDS + limit))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}

# A screen larger than the window, so the window keeps its 540 x 960 size.
Xvfb -displayfd 3 -screen 0 720x1280x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
if ! wait_for 20 test -s "$work/display"; then
  echo "skipped: Xvfb made no display"
  cat "$work/xvfb.log"
  exit 77
fi
export DISPLAY=":$(head -n 1 "$work/display")"
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
export SDL_AUDIODRIVER=dummy

"$bin" --data-dir "$work/data" --start Gameplay --seed 5 --trace "$work/trace.jsonl" \
  >"$work/game.log" 2>&1 &
game=$!
pids=("$game" "${pids[@]}")

# The balls' screen places are traced once the camera's zoom is over.
has_nodes() { grep -q '"event":"node_on_screen"' "$work/trace.jsonl" 2>/dev/null; }
wait_for 90 has_nodes || fail "no node_on_screen in the trace"
sleep 0.5
kill -0 "$game" 2>/dev/null || fail "the game exited"

field() { sed -n "s/.*\"$1\":\([-0-9.]*\).*/\1/p"; }
mapfile -t nodes < <(grep '"event":"node_on_screen"' "$work/trace.jsonl")
player=""
for line in "${nodes[@]}"; do
  if [ "$(field fraction <<<"$line")" = 0 ]; then
    player=$line
    break
  fi
done
[ -n "$player" ] || fail "no player node on the screen"
px=$(field x <<<"$player") py=$(field y <<<"$player") pr=$(field radius <<<"$player")
pn=$(field node <<<"$player")
# The nearest other ball is the target.
target=$(for line in "${nodes[@]}"; do
  [ "$(field node <<<"$line")" = "$pn" ] && continue
  x=$(field x <<<"$line") y=$(field y <<<"$line") r=$(field radius <<<"$line")
  awk -v x="$x" -v y="$y" -v r="$r" -v px="$px" -v py="$py" \
    'BEGIN { printf "%f %s %s %s\n", (x-px)^2 + (y-py)^2, x, y, r }'
done | sort -n | head -n 1)
read -r _ tx ty tr <<<"$target"
[ -n "$tx" ] || fail "no target node"

window=$(timeout 30 xdotool search --sync --name '^Bloblands$' 2>/dev/null | head -n 1)
[ -n "$window" ] || fail "no Bloblands window"
eval "$(xdotool getwindowgeometry --shell "$window")"
# Logical pixels (540 x 960, origin bottom-left) to the screen, through the letterbox.
to_screen() {
  awk -v x="$1" -v y="$2" -v wx="$X" -v wy="$Y" -v ww="$WIDTH" -v wh="$HEIGHT" 'BEGIN {
    s = ww / 540 < wh / 960 ? ww / 540 : wh / 960
    printf "%d %d\n", wx + (ww - 540 * s) / 2 + x * s, wy + (wh - 960 * s) / 2 + (960 - y) * s }'
}
# Off the centres by 80 % of the drawn radius: the press up and to the right of the source's
# centre, the release down and to the left of the target's.
read -r fx fy < <(awk -v x="$px" -v y="$py" -v r="$pr" \
  'BEGIN { printf "%f %f\n", x + 0.8 * r * 0.7071, y + 0.8 * r * 0.7071 }')
read -r gx gy < <(awk -v x="$tx" -v y="$ty" -v r="$tr" \
  'BEGIN { printf "%f %f\n", x - 0.8 * r * 0.7071, y - 0.8 * r * 0.7071 }')
read -r sx sy < <(to_screen "$fx" "$fy")
read -r ex ey < <(to_screen "$gx" "$gy")
echo "window $WIDTH x $HEIGHT at $X,$Y; node $pn at ($px, $py) r $pr -> ($tx, $ty) r $tr"
echo "mouse from $sx,$sy to $ex,$ey"

sent() { grep '"event":"send"' "$work/trace.jsonl" | grep -q "\"node\":$pn,.*\"fraction\":0"; }

# First a press that begins on the speed button, off its centre, and flicks onto the player's own
# ball within the press's frame, then lets go on the target: it is still the button's and sends
# nothing.
read -r bx by < <(to_screen 452 70)
read -r ox oy < <(to_screen "$px" "$py")
xdotool mousemove "$bx" "$by"
sleep 0.3
# One xdotool call: the press and a flick onto the own ball come within one frame.
xdotool mousedown 1 mousemove "$ox" "$oy"
sleep 0.2
xdotool mousemove "$ex" "$ey"
sleep 0.15
xdotool mouseup 1
sleep 1.5
if sent; then
  fail "a press begun on the speed button sent from node $pn"
fi
echo "a press begun on the speed button sent nothing"

xdotool mousemove "$sx" "$sy"
sleep 0.3
xdotool mousedown 1
sleep 0.15
for i in 1 2 3 4 5 6 7 8; do
  read -r mx my < <(awk -v a="$sx" -v b="$sy" -v c="$ex" -v d="$ey" -v k="$i" \
    'BEGIN { printf "%d %d\n", a + (c - a) * k / 8, b + (d - b) * k / 8 }')
  xdotool mousemove "$mx" "$my"
  sleep 0.05
done
sleep 0.15
xdotool mouseup 1

wait_for 20 sent || fail "the drag sent nothing from node $pn"
echo "sent: $(grep '"event":"send"' "$work/trace.jsonl" | grep "\"node\":$pn," | head -n 1)"
