#!/bin/bash
# Start-up beside a bare SDL window: exec to the first frame on screen, exec to exit after it,
# and peak memory. Run from the source tree under one X server:
#   xvfb-run -a -s "-screen 0 540x960x24" bench/start_times.sh [runs=5] [other-build-dir]
# Each run times, in turn: the bare window (bench_sdl_window), the game's first start on a fresh
# data folder, a later start on a folder that holds the renderer choice, and, when given, the
# game of another build (e.g. an older one) on a fresh folder. Prints per start:
#   LABEL FIRST-FRAME-ms WALL-s PEAK-KB
# The first frame's clock comes from build/release/bench/libbench_first_frame.so, preloaded (it
# sees the program's first SDL_RenderPresent return); "-" without it.
set -u
runs=${1:-5}
other=${2:-}
build=build/release
probe=$(realpath "$build/bench/libbench_first_frame.so" 2>/dev/null)
# Folders and files named here, removed by their names.
keep=/tmp/bloblands-start-times-kept
fresh=/tmp/bloblands-start-times-fresh
rm -rf /tmp/bloblands-start-times-kept /tmp/bloblands-start-times-fresh
rm -f /tmp/bloblands-start-times-frame /tmp/bloblands-start-times-time
mkdir -p /tmp/bloblands-start-times-kept
trap 'rm -rf /tmp/bloblands-start-times-kept /tmp/bloblands-start-times-fresh; rm -f /tmp/bloblands-start-times-frame /tmp/bloblands-start-times-time' EXIT
# Three frames: on a software GL the renderers are timed before the second one, and the choice
# is kept in the folder.
"$build/bloblands" --frames 3 --data-dir "$keep" >/dev/null 2>&1
timed() {
    local label=$1
    shift
    rm -f /tmp/bloblands-start-times-frame
    local start
    start=$(date +%s%N)
    BENCH_FIRST_FRAME_FILE=/tmp/bloblands-start-times-frame LD_PRELOAD=${probe:-} \
        /usr/bin/time -o /tmp/bloblands-start-times-time -f "%e %M" "$@" >/dev/null 2>&1
    local frame=-
    if [ -s /tmp/bloblands-start-times-frame ]; then
        frame=$((($(cat /tmp/bloblands-start-times-frame) - start) / 1000000))
    fi
    echo "$label $frame $(tail -1 /tmp/bloblands-start-times-time)"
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
