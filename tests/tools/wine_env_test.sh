#!/usr/bin/env bash
# The prefix and display that tools/lib/wine-env.sh gives each display depth and input desktop,
# its refusal of a desktop that is none, and tools/wine-run stopping on such a one, or on an
# input desktop whose prefix is not made, before any Wine starts. Usage: wine_env_test.sh
# path/to/tools
set -uo pipefail
tools=$1
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
# A checkout of the scripts alone, whose build folder holds the 16-bit prefix's ready mark only.
mkdir -p "$work/tools/lib" "$work/build/wine" && : >"$work/build/wine/.zuriz-ready" &&
  cp "$tools/wine-run" "$work/tools/" && cp "$tools/lib/wine-env.sh" "$tools/lib/xvfb.sh" "$work/tools/lib/" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# As under tools/test: the displays it started, and the 16-bit prefix in the environment.
export DISPLAY=:16 ZURIZ_DISPLAY_24=:24 ZURIZ_DISPLAY_INPUT_1=:31 WINEPREFIX=$work/build/wine
last=$(sed -n 's/^zuriz_input_desktops=\([0-9]*\)$/\1/p' "$tools/lib/wine-env.sh")
((last >= 2)) || { echo "FAIL: wine-env.sh names $last input desktops, fewer than these cases need"; exit 1; }
unset ZURIZ_DISPLAY_INPUT_2 "ZURIZ_DISPLAY_INPUT_$last"

# what, ZURIZ_DEPTH, ZURIZ_DESKTOP, the prefix under build/ ("" where refused), the display
# ("-": none, so wine-run starts a private Xvfb).
cases=(
  "the 16-bit desktop|||wine|:16"
  "the 24-bit desktop|24||wine24|:24"
  "the 24-bit desktop of an input test's rerun|24|1|wine24|:24"
  "an input desktop that tools/test started|16|1|wine-input1|:31"
  "an input desktop without a display|16|2|wine-input2|-"
  "the last input desktop|16|$last|wine-input$last|-"
  "desktop 0|16|0||"
  "one desktop too many|16|$((last + 1))||"
  "a leading zero|16|01||"
  "a name|16|one||"
  "a blank after the number|16|1 ||"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r what depth desktop prefix display <<<"$entry"
  got=$(exec 2>"$work/stderr"
    export ZURIZ_DEPTH=$depth ZURIZ_DESKTOP=$desktop
    . "$work/tools/lib/wine-env.sh" || exit 1
    echo "$WINEPREFIX ${DISPLAY--}")
  got_status=$?
  refusal="wine-env: ZURIZ_DESKTOP='$desktop' is not an input desktop (1 to $last)"
  if [ -n "$prefix" ]; then
    [ "$got_status" -eq 0 ] && [ "$got" = "$work/build/$prefix $display" ] ||
      fail "wine-env, $what: '$got' with status $got_status, not '$work/build/$prefix $display'"
    continue
  fi
  [ "$got_status" -eq 1 ] && [ "$(cat "$work/stderr")" = "$refusal" ] ||
    fail "wine-env, $what: status $got_status and '$(cat "$work/stderr")', not refused"
  # wine-run stops with that one line, where going on would call a Wine it has not defined.
  out=$(ZURIZ_DEPTH=$depth ZURIZ_DESKTOP=$desktop timeout 20 bash "$work/tools/wine-run" probe.exe 2>&1)
  got_status=$?
  [ "$got_status" -eq 1 ] && [ "$out" = "$refusal" ] ||
    fail "wine-run, $what: status $got_status and '$out', not 1 and the refusal alone"
done
out=$(ZURIZ_DEPTH=16 ZURIZ_DESKTOP=1 timeout 20 bash "$work/tools/wine-run" probe.exe 2>&1)
got_status=$?
[ "$got_status" -eq 1 ] && [ "$out" = "wine-run: the Wine prefix $work/build/wine-input1 is not made (tools/test makes it)" ] ||
  fail "wine-run, an input desktop whose prefix is not made: status $got_status and '$out'"

((failures == 0)) && echo "wine env: all as expected" || exit 1
