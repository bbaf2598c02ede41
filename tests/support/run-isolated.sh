#!/bin/sh
# Runs one test program in folders of its own: HOME, the XDG folders and the runtime folder live
# in a fresh temporary folder that is removed afterwards, so that no test sees the user's files,
# settings or fonts, or what another test left.
folder=$(mktemp -d "${TMPDIR:-/tmp}/quorin-run-XXXXXX") || exit 70
mkdir -p "$folder/home" "$folder/config" "$folder/data" "$folder/cache" "$folder/runtime"
chmod 700 "$folder/runtime"
# The program's own overrides come from the tests that need them, never from the caller.
unset QUORIN_HOME QUORIN_CONFIG_DIR QUORIN_RUNTIME_DIR
# A program linked a moment ago can still be open for writing in a process that forked
# meanwhile, and then cannot be started ("Text file busy", status 126): try again shortly.
for attempt in 1 2 3 4 5; do
    HOME="$folder/home" \
    XDG_CONFIG_HOME="$folder/config" \
    XDG_DATA_HOME="$folder/data" \
    XDG_CACHE_HOME="$folder/cache" \
    XDG_RUNTIME_DIR="$folder/runtime" \
        "$@"
    status=$?
    [ $status -eq 126 ] && [ $attempt -lt 5 ] || break
    sleep 1
done
rm -rf "$folder"
exit $status
