#!/bin/bash
# Start-up beside a bare SDL window: exec to exit after the first frame, and peak memory.
# Run from the source tree under one X server:
#   xvfb-run -a -s "-screen 0 540x960x24" bench/start_times.sh [runs=5] [other-build-dir]
# Each run times, in turn: the bare window (bench_sdl_window), the game's first start on a fresh
# data folder, a later start on a folder that holds the renderer choice, and, when given, the
# game of another build (e.g. an older one) on a fresh folder.
set -u
runs=${1:-5}
other=${2:-}
build=build/release
# Two folders, named here and removed by their names: one kept over the runs, one made anew.
keep=/tmp/bloblands-start-times-kept
fresh=/tmp/bloblands-start-times-fresh
rm -rf /tmp/bloblands-start-times-kept /tmp/bloblands-start-times-fresh
mkdir -p /tmp/bloblands-start-times-kept
trap 'rm -rf /tmp/bloblands-start-times-kept /tmp/bloblands-start-times-fresh' EXIT
"$build/bloblands" --frames 1 --data-dir "$keep" >/dev/null 2>&1
timed() {
    local label=$1
    shift
    /usr/bin/time -f "$label %e s %M KB" "$@" 2>&1 >/dev/null | tail -1
}
for ((i = 0; i < runs; ++i)); do
    timed bare "$build/bench/bench_sdl_window"
    mkdir -p /tmp/bloblands-start-times-fresh
    timed first-start "$build/bloblands" --frames 1 --data-dir "$fresh"
    rm -rf /tmp/bloblands-start-times-fresh
    timed kept-choice "$build/bloblands" --frames 1 --data-dir "$keep"
    if [ -n "$other" ]; then
        mkdir -p /tmp/bloblands-start-times-fresh
        timed other-build "$other/bloblands" --frames 1 --data-dir "$fresh"
        rm -rf /tmp/bloblands-start-times-fresh
    fi
done | sort
