#!/usr/bin/env bash
# tools/wine-run --check-gdi (tools/lib/gdi-check.sh) over a program that deletes a bitmap still
# selected into a DC (tests/tools/GdiCheckFixture.cpp): such a program fails, with the program,
# the object's kind and its handle named, also when a child of it deleted the object, and keeps
# its own failure; one that selects the bitmap out first passes, and so does one whose only such
# deletions are Wine's own (CreateCursor, an image list's release); either way its own standard
# error reads as it wrote it, without Wine's trace. Usage: gdi_check_test.sh path/to/tools
# path/to/gdi_check_fixture.exe
set -uo pipefail
tools=$1 fixture=$2
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# Its own lines, as the fixture writes them around the deletion.
own=$'fixture: a whole line\nfixture: a line in two parts'
report='wine-run: GDI objects were deleted while still selected into a device context'

# check what expected-status args...: the status and standard error of a checked run.
check() {
  local what=$1 want=$2 got=0; shift 2
  timeout 60 "$tools/wine-run" --check-gdi "$@" >/dev/null 2>"$work/stderr" || got=$?
  tr -d '\r' <"$work/stderr" >"$work/said"
  [ "$got" -eq "$want" ] || fail "$what: status $got, not $want; it said: $(cat "$work/said")"
  grep -q 'trace:' "$work/said" && fail "$what: Wine's trace reached the standard error"
}
# kept what: the program's own lines reached the standard error whole (a child of it has none:
# it runs without standard handles, as a test's children do).
kept() {
  grep -qxF -- "${own%%$'\n'*}" "$work/said" && grep -qxF -- "${own#*$'\n'}" "$work/said" ||
    fail "$1: the program's own lines were not kept whole: $(cat "$work/said")"
}
# named what name: the report names that program's bitmap, and nothing else.
named() {
  local objects
  objects=$(grep '^  ' "$work/said")
  grep -qF "$report" "$work/said" && [[ $objects =~ ^\ \ $2\ bitmap\ 0x[0-9a-f]+$ ]] ||
    fail "$1: the report does not name one bitmap of $2: $(cat "$work/said")"
}

check "a bitmap selected out before its deletion" 0 "$fixture" deselected
[ "$(cat "$work/said")" = "$own" ] || fail "a clean run: its standard error is not its own lines alone: $(cat "$work/said")"
check "a bitmap deleted while selected" 1 "$fixture" selected
kept "a bitmap deleted while selected"
named "a bitmap deleted while selected" gdi_check_fixture.exe
check "a bitmap deleted while selected, by a program that fails" 3 "$fixture" selected 3
kept "a program that fails"
named "a program that fails" gdi_check_fixture.exe
check "Wine's own CreateCursor and image list release" 0 "$fixture" wine
cp "$fixture" "$work/gdi_check_child.exe" || exit 1
check "a child that deletes a bitmap while selected" 1 "$fixture" child "Z:$work/gdi_check_child.exe" selected
named "a child" gdi_check_child.exe
check "a child that selects its bitmap out" 0 "$fixture" child "Z:$work/gdi_check_child.exe" deselected

[ "$failures" -eq 0 ] && echo "gdi check: all cases passed"
exit $((failures > 0))
