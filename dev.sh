#!/usr/bin/env bash
# One entry point for a fresh machine:
#   ./dev.sh run [ARGS...]
#                   install what is missing, build, and start the main program with ARGS (files or
#                   addresses); like every first start, it seeds a missing per-user installation
#                   folder from the build's sample installation and registers the browser plug-in
#   ./dev.sh test   install what is missing, build everything, and run every test
# QUORIN_BUILD_DIR names the build folder (build/ unless set); QUORIN_SANITIZE=ON builds it with
# AddressSanitizer and UndefinedBehaviorSanitizer, without the benchmarks.
set -euo pipefail
cd "$(dirname "$0")"

build_dir=${QUORIN_BUILD_DIR:-build}
sanitize=${QUORIN_SANITIZE:-OFF}
jobs=$(nproc)

configure_and_build() {
    scripts/install-deps.sh
    local benchmarks=ON
    [ "$sanitize" = OFF ] || benchmarks=OFF
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DQUORIN_SANITIZE="$sanitize" -DQUORIN_BUILD_BENCHMARKS="$benchmarks"
    cmake --build "$build_dir" --parallel "$jobs"
}

case "${1:-}" in
run)
    shift
    configure_and_build
    exec "$build_dir/shell/quorin" "$@"
    ;;
test)
    configure_and_build
    ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs" --timeout 300
    ;;
*)
    echo "usage: $0 run [ARGS...] | test" >&2
    exit 2
    ;;
esac
