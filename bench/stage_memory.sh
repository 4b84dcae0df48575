#!/bin/bash
# Window memory after the largest stage beside a bare SDL GL window's own peak. Run from the
# source tree under one X server:
#   xvfb-run -a -s "-screen 0 540x960x24" bench/stage_memory.sh [runs=3] [level=15] [other-build-dir]
# Each run measures, in turn, with /usr/bin/time: the bare window (bench_sdl_window), the game
# in its window playing the level to its end with the bot (--autoplay 1, the data folder set at
# that level and holding the renderer choice the game made on this machine before) and, when
# given, the game of another build the same way. Prints the peak resident memory of each.
# RENDERER=gl or software forces one (BLOBLANDS_RENDERER) instead.
set -u
runs=${1:-3}
level=${2:-15}
other=${3:-}
build=build/release
timed() {
    local label=$1
    shift
    /usr/bin/time -f "$label %e s %M KB" "$@" 2>&1 >/dev/null | tail -1
}
at_level() {
    # One folder, named here, made anew for each run and removed by its name.
    rm -rf /tmp/bloblands-stage-memory
    mkdir -p /tmp/bloblands-stage-memory
    printf '{"keys":{"Level":{"int":%d}},"version":1}\n' $((level - 1)) >/tmp/bloblands-stage-memory/prefs.json
    # Three frames of the menu: on a software GL the renderers are timed and the choice kept.
    "$1/bloblands" --frames 3 --data-dir /tmp/bloblands-stage-memory >/dev/null 2>&1
    echo /tmp/bloblands-stage-memory
}
for ((i = 0; i < runs; ++i)); do
    timed bare "$build/bench/bench_sdl_window"
    for game in "$build" ${other:+"$other"}; do
        dir=$(at_level "$game")
        label=$([ "$game" = "$build" ] && echo this-build || echo other-build)
        BLOBLANDS_RENDERER=${RENDERER:-} timed "$label" "$game/bloblands" --start Gameplay --autoplay 1 \
            --seed 5 --data-dir "$dir"
        rm -rf /tmp/bloblands-stage-memory
    done
done
