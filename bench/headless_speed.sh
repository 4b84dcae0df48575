#!/bin/bash
# Headless speed as x real time: game seconds played / wall seconds taken, start included.
# Run from the source tree:
#   bench/headless_speed.sh [runs=5] [other-build-dir]
# Each run plays, in turn for this build and (when given) the other one: ten stages with the
# bot (`--autoplay 10 --seed 3` on a fresh data folder, the game seconds summed from its result
# lines) and the largest stage alone (`--simulate-game medium:15:1`). Prefix with
# `taskset -c 0,1` for two cores.
set -u
runs=${1:-5}
other=${2:-}
builds=(build/release)
[ -n "$other" ] && builds+=("$other")
work=/tmp/bloblands-headless-speed
rm -rf /tmp/bloblands-headless-speed
mkdir -p "$work"
for ((i = 0; i < runs; ++i)); do
    for build in "${builds[@]}"; do
        mkdir "$work/data"
        /usr/bin/time -o "$work/time" -f "%e %U" "$build/bloblands" --headless --autoplay 10 \
            --seed 3 --data-dir "$work/data" >"$work/out" 2>/dev/null
        game=$(awk '{for (f = 1; f < NF; ++f) if ($(f + 1) == "s") g += $f} END {print g}' \
            "$work/out")
        read -r wall cpu <"$work/time"
        awk -v b="$build" -v g="$game" -v w="$wall" -v c="$cpu" 'BEGIN {
            printf "%-40s autoplay-10  %7.1f game s  %5.2f s wall  %5.2f s cpu  %6.0fx wall  %6.0fx cpu\n",
                b, g, w, c, g / w, (c > 0 ? g / c : 0) }'
        rm -rf /tmp/bloblands-headless-speed/data
        /usr/bin/time -o "$work/time" -f "%e %U" "$build/bloblands" --simulate-game medium:15:1 \
            >"$work/out" 2>/dev/null
        game=$(cut -d, -f7 "$work/out" | tail -1)
        read -r wall cpu <"$work/time"
        awk -v b="$build" -v g="$game" -v w="$wall" -v c="$cpu" 'BEGIN {
            printf "%-40s stage-15     %7.1f game s  %5.2f s wall  %5.2f s cpu  %6.0fx wall  %6.0fx cpu\n",
                b, g, w, c, g / w, (c > 0 ? g / c : 0) }'
    done
done
rm -rf /tmp/bloblands-headless-speed
