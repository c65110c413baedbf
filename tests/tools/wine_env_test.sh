#!/usr/bin/env bash
# The prefix and display that tools/lib/wine-env.sh gives each display depth and input desktop,
# its refusal of a desktop that is none, and tools/wine-run stopping on such a one, or on an
# input desktop whose prefix is not made, before any Wine starts, and making the 24-bit prefix,
# a copy of build/wine, when it is missing, once for programs starting at once. Usage:
# wine_env_test.sh path/to/tools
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

# The 24-bit prefix missing, as after tools/setup alone, and programs of it starting at once: the
# first makes it a copy of build/wine, and the others wait for it and use that copy. A stand-in
# Wine makes a missing prefix by itself, as Wine does, without the project's settings, and a
# slow ln gives the others time to find the copy missing too.
cp "$tools/lib/prefix.sh" "$tools/lib/i686.sh" "$work/tools/lib/" || exit 1
cat >>"$work/tools/lib/wine-env.sh" <<'EOF'
zuriz_wine() {
  [ -d "$WINEPREFIX" ] || { mkdir -p "$WINEPREFIX" && echo made by Wine >"$WINEPREFIX/system.reg"; }
  [ "$1" = cmd ] || echo "$WINEPREFIX $*" >>"${WINEPREFIX%/*}/programs"
}
EOF
mkdir -p "$work/build/wine/drive_c/windows/system32" "$work/bin" &&
  { printf 'MZ%062d' 0; printf 'Wine builtin DLL'; } >"$work/build/wine/drive_c/windows/system32/kernel32.dll" &&
  echo "the project's" >"$work/build/wine/system.reg" &&
  printf '#!/bin/sh\nsleep 1\nexec /bin/ln "$@"\n' >"$work/bin/ln" && chmod +x "$work/bin/ln" || exit 1
starts=4 pids=()
for ((i = 0; i < starts; i++)); do
  PATH=$work/bin:$PATH ZURIZ_DEPTH=24 timeout 60 bash "$work/tools/wine-run" probe.exe $i >"$work/start$i" 2>&1 &
  pids+=($!)
done
for ((i = 0; i < starts; i++)); do
  wait "${pids[i]}" || fail "wine-run, the 24-bit prefix missing: start $i ended with $?: $(cat "$work/start$i")"
done
copied=$(cat "$work"/start* | grep -c "^setup: copying the Wine prefix $work/build/wine to $work/build/wine24$")
[ "$copied" -eq 1 ] || fail "wine-run, the 24-bit prefix missing: copied $copied times: $(cat "$work"/start*)"
[ "$(cat "$work/build/wine24/system.reg" 2>/dev/null)" = "the project's" ] && cmp -s "$work/build/wine/.zuriz-ready" "$work/build/wine24/.zuriz-ready" &&
  [ "$(stat -c %i "$work/build/wine/drive_c/windows/system32/kernel32.dll")" = "$(stat -c %i "$work/build/wine24/drive_c/windows/system32/kernel32.dll" 2>/dev/null)" ] ||
  fail "wine-run, the 24-bit prefix missing: build/wine24 is no copy of build/wine (its registry: '$(cat "$work/build/wine24/system.reg" 2>/dev/null)')"
ran=$(grep -c "^$work/build/wine24 probe.exe [0-9]$" "$work/build/programs" 2>/dev/null)
[ "$ran" -eq "$starts" ] || fail "wine-run, the 24-bit prefix missing: $ran of $starts programs ran in build/wine24"

((failures == 0)) && echo "wine env: all as expected" || exit 1
