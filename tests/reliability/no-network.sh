#!/usr/bin/env bash
# Runs a host that loads both plug-ins, processes audio and opens their
# editors under strace, and fails if anything opens a network socket.
set -euo pipefail
host=$1
trace=$(mktemp)
trap 'rm -f "$trace"' EXIT

# The leak checker cannot run under a tracer.
ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0 strace -f -qq -e trace=socket,connect -o "$trace" \
    "$host" --gtest_filter='*EditorOpensAndClosesWhileAudioRuns*:*RatesAndBlocks*/3:*RatesAndBlocks*/13' \
    >/dev/null

# Local sockets (the X server, the framework's own pipes) are fine; nothing
# may reach for an address of the internet families.
if grep -E 'socket\((AF_INET|AF_INET6|PF_INET|PF_INET6)|connect\(.*(AF_INET|AF_INET6)' "$trace"; then
    echo "network sockets were opened" >&2
    exit 1
fi

echo "no network sockets in $(grep -c . "$trace") traced socket calls"
