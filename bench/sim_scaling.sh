#!/bin/bash
# The balance simulator's scaling over cores: the same plan on 1 job and on more, each timed by
# hyperfine, and the share of J cores it used: T1 / (J x TJ), from the best (min) and the median
# run; beside the CPU time, its ratio to the first job count's (what more workers cost, whatever
# the load). The CSV of every job count must be the one job's, byte for byte (checked, a difference
# fails the script). Run from the source tree:
#   bench/sim_scaling.sh [build-dir=build/release] [jobs="1 2 4 15"] [runs=5]
# Two plans: levels 1-20 x 2 seeds with the default players (160 single games and four careers
# to level 20, the careers being chains of 20 stages each), and the same levels without the
# careers (idle, slow, medium, fast, strong). Prefix with `taskset -c 11-14` to hold it on four
# cores; say the load (uptime) beside the figures.
set -u
build=${1:-build/release}
jobs=${2:-1 2 4 15}
runs=${3:-5}
program=$(realpath "$build/bloblands") || exit 1
work=/tmp/bloblands-sim-scaling
rm -rf /tmp/bloblands-sim-scaling
mkdir -p "$work"
status=0
declare -A plans=(
    [default]="--levels 1-20 --seeds 2"
    [singles]="--levels 1-20 --seeds 2 --players idle,slow,medium,fast,strong"
)
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for plan in default singles; do
    for j in $jobs; do
        # Warm-up: also writes the CSV compared below.
        "$program" --simulate ${plans[$plan]} --jobs "$j" --out "$work/$plan-$j" \
            >/dev/null 2>&1 || { echo "$plan: the run on $j jobs failed"; status=1; continue; }
        if [ "$j" != "${jobs%% *}" ] &&
            ! cmp -s "$work/$plan-${jobs%% *}/simulation.csv" "$work/$plan-$j/simulation.csv"; then
            echo "$plan: the CSV on $j jobs differs from the one on ${jobs%% *}"
            status=1
        fi
        hyperfine --style none --runs "$runs" --export-csv "$work/$plan-$j.csv" -n "$j" \
            "$program --simulate ${plans[$plan]} --jobs $j --out $work/$plan-$j" \
            >/dev/null 2>&1 || { echo "$plan: hyperfine on $j jobs failed"; status=1; }
    done
    # hyperfine's CSV: command,mean,stddev,median,user,system,min,max
    for j in $jobs; do
        [ -f "$work/$plan-$j.csv" ] && tail -1 "$work/$plan-$j.csv"
    done | awk -F, -v plan="$plan" '
        NR == 1 { min1 = $7; med1 = $4; jobs1 = $1; cpu1 = $5 + $6 }
        { printf "%-8s %3d jobs: min %6.2f s  median %6.2f s  CPU %6.2f s (x %4.2f)  share of %2d cores: min %4.0f %%  median %4.0f %%\n",
                 plan, $1, $7, $4, $5 + $6, ($5 + $6) / cpu1, $1, 100 * min1 * jobs1 / ($1 * $7),
                 100 * med1 * jobs1 / ($1 * $4) }'
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
rm -rf /tmp/bloblands-sim-scaling
exit $status
