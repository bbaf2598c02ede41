#!/usr/bin/env bash
# One entry point for a fresh machine:
#   ./dev.sh run    install what is missing, build, and start the main program on the sample installation
#   ./dev.sh test   install what is missing, build everything, and run every test
set -euo pipefail
cd "$(dirname "$0")"

build_dir=${QUORIN_BUILD_DIR:-build}
jobs=$(nproc)

configure_and_build() {
    scripts/install-deps.sh
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$build_dir" --parallel "$jobs"
}

case "${1:-}" in
run)
    configure_and_build
    echo "The build is complete. The programs and the sample installation come with later work;"
    echo "until then './dev.sh test' shows what is built."
    ;;
test)
    configure_and_build
    ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs" --timeout 300
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
