#!/usr/bin/env bash
# Measures the figures that the README and the manual quote (how wide a range
# of thresholds splits each recorded drum track, how close the stems start to
# their hits) through the built plug-ins, and writes them into
# docs/measured.md, the one place they live. Run after a build.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${MQRV_BUILD_DIR:-build}
cmake --build "$build" --target mqrv_plugin_host_tests mqrv_devset_tests >/dev/null

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
sweep=$(HOME="$home" XDG_CONFIG_HOME="$home/.config" \
    "$build/tests/plugin/mqrv_plugin_host_tests" --gtest_filter='DrumSplitSweep.*' |
    sed -n '/^track /,/^\[/p' | sed '$d')

# The development set by the split rule, through the VST3 at 44.1 and at
# 96 kHz: one line a track and rate (the polarities and LV2 score the same
# today; the devset tests print them all).
devset_at() {
    HOME="$home" XDG_CONFIG_HOME="$home/.config" \
        "$build/tests/plugin/mqrv_devset_tests" --gtest_filter="*DevSetSplit*/VST3$1" |
        sed -n '/^track /,/^\[/p' | sed '$d' | grep -v ' devices: '
}
devset=$(devset_at 44100)
devset96=$(devset_at 96000 | tail -n +2)
devset=$(printf '%s\n%s' "$devset" "$devset96")
devset_passing=$(grep -c ' pass' <<<"$devset" || true)
devset_tracks=$(($(wc -l <<<"$devset") - 1))

# One line of the sweep: track, detector, then the range or "none"; the
# median start closes it.
summary=$(awk '
  $2 == "Drums" && $3 != "none;" {
    for (i = 1; i <= NF; ++i) if ($i == "dB" && $(i - 1) ~ /^[0-9]+$/) width = $(i - 1)
    if (low == "" || width + 0 < low + 0) low = width
    if (high == "" || width + 0 > high + 0) high = width
  }
  $2 ~ /^(Classic|Drums)$/ {
    start = $(NF - 1); sub(/^\+/, "", start)
    if ($2 == "Drums") { if (dmax == "" || start + 0 > dmax + 0) dmax = start }
    else if (start + 0 > 0) {
      if (cmin == "" || start + 0 < cmin + 0) cmin = start
      if (cmax == "" || start + 0 > cmax + 0) cmax = start
    }
  }
  END {
    printf "- Drums splits every track one hit to a stem over %s to %s dB of threshold.\n", low, high
    printf "- With Drums the median stem starts within %s ms of its hit'"'"'s first sample.\n", dmax
    printf "- With Classic the median stem starts %s to %s ms after it.\n", cmin, cmax
  }' <<<"$sweep")

cat > docs/measured.md <<MARKDOWN
# Measured figures

Made by \`tools/measure-figures.sh\` from the built plug-ins (VST3, two devices, 44.1 kHz,
\`Fwrd\`, lookahead \`10ms\`, 256-sample blocks), on the drum tracks that the tests build from
Debian's \`hydrogen-drumkits\`, thresholds swept in 1 dB steps of the level. A track splits at a
threshold when every hit lands in exactly one stem, in order, keeping at least 95 % of its first
10 ms, and nothing else opens; \`-48 dB\` is the sweep's lowest step.

$summary

\`\`\`
$sweep
\`\`\`

## The development set

The split rule of \`tests/support/SplitRule.h\` on the development set (docs/testing.md), through
the VST3 at 44.1 kHz (@44) and at 96 kHz (@96): 2 and 3 devices, \`Fwrd\`, lookahead \`10ms\`, 512-sample blocks, the
envelope 60 % of the track's shortest gap with attack and decay at their least. A track passes
when a run of at least 6 dB of 1 dB steps splits it at both device counts. The range is the
widest such run; kept is the least share of a hit's first 10 ms that its stem keeps, median and
p90 the stems' starts after their hits, in ms, at the range's middle (or where fewest errors).
$devset_passing of $devset_tracks tracks and rates pass.

\`\`\`
$devset
\`\`\`
MARKDOWN
echo docs/measured.md
