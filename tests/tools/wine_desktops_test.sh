#!/usr/bin/env bash
# Under tools/test: each prefix's services and its desktop's explorer run for the whole run,
# started apart from every test, so that none of them holds a test's output open (CTest waits
# for that output to close). Looked at twice, a few seconds apart: a desktop nobody uses closes
# within a second or two. Skipped (77) outside tools/test, whose desktops are not running then.
# Usage: wine_desktops_test.sh path/to/tools
set -uo pipefail
tools=$1
[ -n "${ZURIZ_DISPLAY_24:-}" ] || { echo "not under tools/test: no desktops to look at"; exit 77; }
. "$tools/lib/wine-env.sh" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# holders prefix pattern: "pid fds" of each process of the prefix whose command line matches,
# fds naming any of its standard streams that is a pipe or socket.
holders() {
  local pid fds fd target
  for pid in $(pgrep -f "$2"); do
    { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$1" || continue
    fds=
    for fd in 0 1 2; do
      target=$(readlink "/proc/$pid/fd/$fd" 2>/dev/null) || continue
      case $target in pipe:* | socket:*) fds+=" $fd=$target" ;; esac
    done
    echo "$pid${fds:- -}"
  done
}
for look in first again; do
  [ "$look" = first ] || sleep 3
  for desktop in "${zuriz_desktops[@]}"; do
    prefix=$(zuriz_prefix_of "$desktop") || exit 1
    for program in 'services\.exe' 'explorer\.exe /desktop'; do
      found=$(holders "$prefix" "$program")
      [ -n "$found" ] || { fail "$look look, ${prefix##*/}: no ${program//\\/} is running"; continue; }
      # Started by tools/test, not by a test: no pipe or socket among its standard streams.
      while read -r pid streams; do
        [ "$streams" = - ] || fail "$look look, ${prefix##*/}: ${program//\\/} $pid holds$streams"
      done <<<"$found"
    done
  done
done
((failures == 0)) && echo "wine desktops: all started apart from the tests" || exit 1
