#!/usr/bin/env bash
# tools/fuzz refuses what is not a number of seconds (a target named first would otherwise run
# every target without a time limit), with its usage and exit code 2, before building or
# fuzzing anything. Usage: fuzz_arguments_test.sh path/to/tools/fuzz
set -uo pipefail
fuzz=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

failures=0
check() { # what expected-output env... -- args...
  local what=$1 envs=() output status
  shift
  while [ "$1" != -- ]; do envs+=("$1"); shift; done
  shift
  output=$(env FUZZ_OUT="$out" "${envs[@]}" timeout 60 "$fuzz" "$@" 2>&1)
  status=$?
  if [ "$status" -ne 2 ] || ! grep -q '^Usage: tools/fuzz' <<<"$output" || grep -q 'targets for' <<<"$output"; then
    echo "FAIL: $what: exit $status"
    echo "$output" | sed 's/^/    /'
    failures=$((failures + 1))
  fi
}

check "a target name where the seconds go" -- gif_reader_fuzz
check "a target name before the seconds" -- gif_reader_fuzz 20
check "no seconds at all" -- 0
check "negative seconds" -- -5
check "a fraction" -- 1.5
check "a unit" -- 20s
check "an empty argument" -- ""
check "jobs that are not a number" FUZZ_JOBS=four -- 20

((failures == 0)) && echo "fuzz arguments: all refused" || exit 1
