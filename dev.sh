#!/usr/bin/env bash
# One entry point for a fresh machine:
#   ./dev.sh run [ARGS...]
#                   install what is missing, build, seed the per-user installation folder from the
#                   sample installation, and start the main program with ARGS (files or addresses)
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

# The per-user installation folder, by the rule of the programs (platform/base/files/Path.h):
# $QUORIN_HOME, else $XDG_DATA_HOME/quorin when that is absolute, else ~/.local/share/quorin.
installation_folder() {
    if [ -n "${QUORIN_HOME:-}" ]; then
        echo "$QUORIN_HOME"
    elif [[ "${XDG_DATA_HOME:-}" == /* ]]; then
        echo "$XDG_DATA_HOME/quorin"
    else
        echo "${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}/.local/share/quorin"
    fi
}

# Copies the build's sample installation to the installation folder when that does not exist yet.
# An existing folder is the user's and is never touched. The copy is made beside the folder and
# renamed into place, so that an interrupted copy leaves no half installation behind.
seed_installation() {
    local sample="$build_dir/sample" target
    target=$(installation_folder)
    target=${target%/}
    if [ -e "$target" ]; then
        echo "Installation folder: $target (kept as it is; remove it to start again from the sample)"
        return
    fi
    mkdir -p "$(dirname "$target")"
    local partial
    partial=$(mktemp -d "$target.seeding.XXXXXX")
    cp -R "$sample/." "$partial"
    if ! mv -T -n "$partial" "$target" || [ -e "$partial" ]; then
        rm -rf "$partial"
        echo "Installation folder: $target (created meanwhile by someone else; kept as it is)"
        return
    fi
    echo "Installation folder: $target (new, a copy of the sample installation in $sample)"
}

case "${1:-}" in
run)
    shift
    configure_and_build
    seed_installation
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
