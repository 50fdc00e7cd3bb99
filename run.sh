#!/usr/bin/env bash
# Builds, sets up and runs Tarvolin Senet Takip; builds and runs its tests and benchmarks.
#
#   ./run.sh          install what is missing, build, stage build/Tarvolin/, create the database on
#                     the first run (tarvolin-setup) and start the program (under Xvfb without a display)
#   ./run.sh build    install what is missing, build and stage only
#   ./run.sh test     install what is missing, build the test build (ASan + UBSan) and run CTest
#   ./run.sh bench    build the benchmarks (optimised) and print their ratios against the baselines
#   ./run.sh fuzz [SECONDS]   build the fuzz targets with clang and run each for SECONDS (60); with 0,
#                     run each over its seeds and the inputs that once broke it, once each, and stop
#
# The Debian packages the project needs are listed in tools/apt/*.txt; the lists named test-*.txt are
# needed only by the tests, benchmarks and fuzz targets.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$here"
mode=${1:-run}
jobs=$(nproc 2>/dev/null || echo 2)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; elif command -v sudo >/dev/null; then sudo "$@"; else
        echo "run.sh: installing packages needs root (or sudo): $*" >&2; exit 1
    fi
}

install_packages() { # [tests]: also the packages of the tests
    local wanted missing=() lists
    lists=$(ls tools/apt/*.txt | grep -v '/test-' || true)
    [ "${1:-}" = tests ] && lists=$(ls tools/apt/*.txt)
    # shellcheck disable=SC2086
    wanted=$(cat $lists | sed 's/#.*//' | tr -s ' \t' '\n\n' | sed '/^$/d' | sort -u)
    for p in $wanted; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "run.sh: installing ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        as_root apt-get update -qq
        as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
    fi
}

configure_and_build() { # dir, cmake options...
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

run_program() {
    local folder=build/Tarvolin
    if [ ! -f "$folder/database/Tarvolin.mdb" ]; then
        "$folder/tarvolin-setup"
    fi
    if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
        exec "$folder/tarvolin-senet-takip"
    else
        echo "run.sh: no display; starting the program under Xvfb"
        exec xvfb-run -a -s "-screen 0 1600x1000x24 -dpi 96" "$folder/tarvolin-senet-takip"
    fi
}

case "$mode" in
run)
    install_packages
    configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    run_program
    ;;
build)
    install_packages
    configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    ;;
test)
    install_packages tests
    configure_and_build build-test -DCMAKE_BUILD_TYPE=Debug -DTARVOLIN_TESTS=ON -DTARVOLIN_SANITIZE=ON -DBUILD_SHARED_LIBS=ON
    cd build-test
    ctest --output-on-failure -j "$jobs" --timeout 600
    ;;
bench)
    install_packages tests
    configure_and_build build-bench -DCMAKE_BUILD_TYPE=Release -DTARVOLIN_BENCH=ON
    for b in build-bench/bench/bench-*; do
        [ -f "$b" ] && [ -x "$b" ] || continue
        echo "== $(basename "$b")"
        "$b" --benchmark_min_time=0.2 --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
            --benchmark_format=json | tools/bench-ratios.py
    done
    ;;
fuzz)
    install_packages tests
    seconds=${2:-60}
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVOLIN_FUZZ=ON >/dev/null
    targets=$(sed -n 's/^tarvolin_fuzzer(\([^ ]*\) .*/\1/p' fuzz/CMakeLists.txt)
    # shellcheck disable=SC2086
    cmake --build build-fuzz -j "$jobs" --target $targets
    for f in build-fuzz/fuzz/fuzz-*; do
        [ -f "$f" ] && [ -x "$f" ] || continue
        name=$(basename "$f")
        mkdir -p "build-fuzz/corpus/$name" "build-fuzz/crashes/$name"
        # The target's seeds and the inputs that once broke it (kept under tests/ as regression
        # cases), which it reads but never writes.
        inputs=("fuzz/seeds/${name#fuzz-}")
        for d in tests/*/fuzz-regressions/"${name#fuzz-}"; do
            [ -d "$d" ] && inputs+=("$d")
        done
        # An input that takes half a minute is a hang; one that needs 2 GB, runaway memory.
        limits=(-timeout=30 -rss_limit_mb=2048 -artifact_prefix="build-fuzz/crashes/$name/")
        if [ "$seconds" = 0 ]; then
            echo "== $name over its seeds and regression inputs"
            "$f" -runs=0 "${limits[@]}" "${inputs[@]}"
            continue
        fi
        # A target's dictionary (the words of its format) where it has one.
        dict=()
        [ -f "fuzz/dictionaries/${name#fuzz-}.dict" ] && dict=(-dict="fuzz/dictionaries/${name#fuzz-}.dict")
        echo "== $name for ${seconds}s"
        "$f" -max_total_time="$seconds" "${limits[@]}" "${dict[@]}" "build-fuzz/corpus/$name" "${inputs[@]}"
    done
    ;;
*)
    echo "usage: ./run.sh [build|test|bench|fuzz [SECONDS]]" >&2
    exit 2
    ;;
esac
