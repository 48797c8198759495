#!/usr/bin/env bash
# Reads the built LV2 bundle's TTL with lilv's lv2info, the way LV2 hosts do,
# and checks the URI, the name, the maker and the ports:
#   lv2-ttl-test.sh BUNDLE URI
set -euo pipefail

bundle=$1
uri=$2

fail() {
  echo "lv2 ttl: $*" >&2
  exit 1
}

# Only this bundle on the search path, so an installed copy cannot answer.
info=$(LV2_PATH="$(dirname "$bundle")" lv2info "$uri") || fail "lv2info does not find $uri"

expect() {
  grep -qE "$1" <<<"$info" || fail "lv2info shows no line matching '$1'"
}

expect "^$uri\$"
expect "^[[:space:]]+Name:[[:space:]]+Mardon QRV\$"
expect "^[[:space:]]+Author:[[:space:]]+Mardon Dot Com\$"
expect "^[[:space:]]+Binary:[[:space:]]+file://.*/libMardon%20QRV\.so\$"
expect "^[[:space:]]+Extension Data:[[:space:]]+http://lv2plug.in/ns/ext/state#interface\$"

# The ports in order: index, symbol, and what kind of port it is.
ports=$(awk '
  /^\tPort [0-9]+:/ { if (index_ != "") print index_, symbol, kinds; index_ = $2; sub(":", "", index_); kinds = ""; symbol = "" }
  /Symbol:/ { symbol = $2 }
  /Type:/ || /^\t\t             http/ { if ($0 ~ /#(AudioPort|AtomPort|ControlPort|InputPort|OutputPort)$/) { k = $NF; sub(/.*#/, "", k); kinds = kinds k } }
  END { if (index_ != "") print index_, symbol, kinds }' <<<"$info")

expected_ports="0 audio_in_1 AudioPortInputPort
1 audio_in_2 AudioPortInputPort
2 audio_out_1 AudioPortOutputPort
3 audio_out_2 AudioPortOutputPort
4 in AtomPortInputPort
5 out AtomPortOutputPort
6 latency ControlPortOutputPort
7 freeWheeling ControlPortInputPort
8 enabled ControlPortInputPort"

if [ "$ports" != "$expected_ports" ]; then
  echo "lv2 ttl: the ports are" >&2
  echo "$ports" >&2
  fail "not the stereo in, stereo out ports expected"
fi

# The one host parameter, reached through the control ports' messages.
grep -q 'rdfs:label "Trigger"' "$bundle/dsp.ttl" || fail "dsp.ttl declares no Trigger parameter"

echo "lv2 ttl: $uri, Mardon QRV by Mardon Dot Com, stereo in and out, Trigger"
