#!/usr/bin/env bash
# The list of skipped cases that tools/test and tools/native-test end with
# (tools/lib/skipped-cases.sh): every test of a Windows program writes its own GoogleTest record
# where the list looks, and a CTest run of a program whose cases skip (tests/tools/SkipFixture.cpp,
# under Wine) lists each skipped case with its reason, the tests that CTest skipped with theirs,
# a program that ended before its record, and none of an earlier run's, also after a
# tools/native-test that stopped early; CTest's log of a run holds each of its tests, and the
# check of it names those of a run whose log a test wrote afresh. Usage:
# skipped_cases_test.sh path/to/tools path/to/the/x86-64/build path/to/skip_fixture.exe
set -uo pipefail
tools=$1 build=$2 fixture=$3
. "$tools/lib/skipped-cases.sh"
mkdir -p "$build" && work=$(mktemp -d "$build/skipped-cases.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Each test that runs a Windows program has its record in the build's results, under its name,
# as Wine names the host's files. CTest reads the build's test files from a copy of them: even a
# ctest -N writes the log of its run afresh where it runs, and in the build that is the log of
# the suite this test runs in.
tests=$work/tests
mkdir -p "$tests" && (cd "$build" && find . -path "./${work##*/}" -prune -o -name CTestTestfile.cmake \
  -exec cp --parents -t "$tests" {} +) || fail "the test files of $build could not be copied"
ctest --test-dir "$tests" -N -V >"$work/tests.txt" 2>&1 || fail "ctest -N -V of $build's tests failed"
awk -v want="xml:Z:$build/test-results/gtest/" '
  / Test command: .*\.exe"/ { n = $1; program[n] = 1 }
  /^[0-9]+:  GTEST_OUTPUT=/ { n = $1; output[n] = substr($0, index($0, "=") + 1) }
  /^  Test +#[0-9]+: / {
    n = $0; sub(/^  Test +#/, "", n); sub(/:.*/, "", n); n = n ":"
    name = $NF
    if (program[n]) {
      programs++
      if (output[n] != want name ".xml") print "  " name ": " (output[n] == "" ? "no GTEST_OUTPUT" : output[n])
    }
  }
  END { if (programs < 20) print "  only " programs + 0 " tests of Windows programs found" }
' "$work/tests.txt" >"$work/unrecorded.txt"
[ ! -s "$work/unrecorded.txt" ] || fail "tests without their own record:"$'\n'"$(cat "$work/unrecorded.txt")"

# A suite of the fixture's runs: all its cases; all with the AVX2 case running; one case that
# ends the program; a test that CTest skips by its exit code; a test that skips nothing.
suite=$work/suite
mkdir -p "$suite"
record() { echo "GTEST_OUTPUT=xml:Z:$suite/test-results/gtest/$1.xml"; }
cat >"$suite/CTestTestfile.cmake" <<EOF
add_test(fixture "$tools/wine-run" "$fixture")
set_tests_properties(fixture PROPERTIES ENVIRONMENT "$(record fixture)")
add_test(fixture_avx2 "$tools/wine-run" "$fixture")
set_tests_properties(fixture_avx2 PROPERTIES ENVIRONMENT "SKIP_FIXTURE_AVX2=runs;$(record fixture_avx2)")
add_test(ends_early "$tools/wine-run" "$fixture")
set_tests_properties(ends_early PROPERTIES ENVIRONMENT "SKIP_FIXTURE_EXIT=1;GTEST_FILTER=SkipFixture.EndsTheProgram;$(record ends_early)")
add_test(skipped_by_ctest sh -c "echo starting; echo 'no peer to talk to'; exit 77")
set_tests_properties(skipped_by_ctest PROPERTIES SKIP_RETURN_CODE 77)
add_test(plain sh -c "exit 0")
add_test(rewrites_the_log sh -c "ctest --test-dir '$suite' -N >/dev/null")
EOF
run() { # ctest -R regex; sets report and note (note_status: that of skipped_cases_avx2_note)
  skipped_cases_start "$suite"
  ctest --test-dir "$suite" --output-junit "$skipped_cases_junit" -R "$1" >"$work/ctest.log" 2>&1 ||
    fail "ctest -R '$1' failed: $(cat "$work/ctest.log")"
  report=$(skipped_cases_report suite "$suite")
  note_status=0
  note=$(skipped_cases_avx2_note "$suite") || note_status=$?
}
has() { grep -qxF -- "$2" <<<"$report" || fail "$1: no line '$2' in"$'\n'"$report"; }
lacks() { ! grep -qF -- "$2" <<<"$report" || fail "$1: '$2' is in"$'\n'"$report"; }

run '^(fixture|ends_early|skipped_by_ctest|plain)$'
what="the fixture's cases"
has "$what" "Skipped test cases, per suite (CTest counts them as passed):"
has "$what" "  suite (4 tests, 7 cases): 5 skipped, 1 without a record; its AVX2 cases did not run"
has "$what" '    fixture  SkipFixture.SkipsWithItsReason: needs "a <thing>" & more than one line'
has "$what" "    fixture  SkipFixture.SkipsInTheCodePage: 没有声卡"
has "$what" "    fixture  Paths/SkipFixturePath.Decodes/AVX2: no AVX2 path here"
has "$what" "    skipped_by_ctest  (the whole test): no peer to talk to"
has "$what" "    ends_early: a GoogleTest program that left no record of its cases (it ended early)"
grep -qE '^    fixture  SkipFixture\.SkipsWithoutAReason: no reason given \(.*SkipFixture\.cpp:[0-9]+\)$' <<<"$report" ||
  fail "$what: the skip without a reason is not listed with its place"$'\n'"$report"
for passed in SkipFixture.Passes Decodes/SSE2 EndsTheProgram plain; do lacks "$what" "$passed"; done
[ "$note_status" -ne 0 ] && [ "$note" = "all 1 skipped" ] || fail "$what: the AVX2 note said '$note' ($note_status)"

run '^fixture_avx2$'
what="a run with the AVX2 case running, after one that skipped more"
has "$what" "  suite (1 test, 7 cases): 3 skipped"
for earlier in "    fixture  " skipped_by_ctest ends_early Decodes/AVX2 "did not run"; do lacks "$what" "$earlier"; done
[ "$note_status" -eq 0 ] && [ -z "$note" ] || fail "$what: the AVX2 note said '$note' ($note_status)"

run '^plain$'
what="a run that skips nothing"
[ "$report" = "Skipped test cases: none (suite: 1 test, 0 cases)" ] || fail "$what: the list is"$'\n'"$report"

# The check of CTest's log after each suite: what, the tests run, the tests it names.
logs=(
  "the log of a run;^(fixture|ends_early|skipped_by_ctest|plain)$;"
  "the log of a run whose test ran CTest in it;^(plain|rewrites_the_log)$;plain rewrites_the_log"
)
for entry in "${logs[@]}"; do
  IFS=';' read -r what tests expected <<<"$entry"
  run "$tests"
  got=$(skipped_cases_unlogged "$suite" | sort | tr '\n' ' ')
  [ "$got" = "${expected:+$expected }" ] || fail "$what: the check names '$got', not '$expected'"
done

skipped_cases_forget "$suite"
report=$(skipped_cases_report suite "$suite" other "$work/none")
what="suites that did not run"
[ "$report" = "Skipped test cases: none (suite: did not run; other: did not run)" ] || fail "$what: the list is"$'\n'"$report"
note=$(skipped_cases_avx2_note "$suite") && fail "$what: no AVX2 note"
[ "$note" = "the suite did not run" ] || fail "$what: the AVX2 note said '$note'"

# tools/native-test stopping at its setup, in a checkout of the scripts whose native builds hold
# an earlier run's records: none of them is left for the lists.
checkout=$work/checkout
mkdir -p "$checkout/tools/lib" "$checkout/build/native/test-results/gtest" "$checkout/build/native-gcc/test-results" &&
  cp "$tools/native-test" "$checkout/tools/" && cp "$tools/lib/"{skipped-cases.sh,skipped-cases.awk,ccache.sh} "$checkout/tools/lib/" &&
  printf '#!/bin/sh\necho "setup: stopped" >&2\nexit 1\n' >"$checkout/tools/setup" && chmod +x "$checkout/tools/setup" &&
  : >"$checkout/build/native/test-results/gtest/earlier.xml" && : >"$checkout/build/native-gcc/test-results/ctest.xml" ||
  fail "the checkout of tools/native-test could not be made"
out=$(cd "$work" && timeout 60 bash "$checkout/tools/native-test" 2>&1) && fail "native-test: a failed setup passed: $out"
left=$(cd "$checkout/build" && find . -path '*/test-results*')
[ -z "$left" ] || fail "native-test stopping at its setup left an earlier run's records:"$'\n'"$left"

((failures == 0)) && echo "skipped cases: listed" || exit 1
