#!/bin/sh
# need-tools.sh TOOL... -- COMMAND [ARGUMENT]...
# Runs COMMAND when every TOOL is found on the PATH; ctest runs the tests that are no gtest programs through it. A
# missing tool is a missing peer, as for the gtest programs (support/RequirePeer.h): where KESTRIX_REQUIRE_PEERS is
# set, as the test command sets it, the test fails naming it; elsewhere it skips (status 77, the tests'
# SKIP_RETURN_CODE).
missing=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    command -v "$1" >/dev/null 2>&1 || missing="$missing $1"
    shift
done
[ $# -gt 0 ] && shift
if [ $# -eq 0 ]; then
    echo "usage: need-tools.sh TOOL... -- COMMAND [ARGUMENT]..." >&2
    exit 2
fi
if [ -n "$missing" ]; then
    for tool in $missing; do
        echo "$tool is not installed or did not start" >&2
    done
    if [ -n "${KESTRIX_REQUIRE_PEERS:-}" ] && [ "$KESTRIX_REQUIRE_PEERS" != "0" ]; then
        echo "KESTRIX_REQUIRE_PEERS is set: the test command needs every peer" >&2
        exit 1
    fi
    exit 77
fi
exec "$@"
