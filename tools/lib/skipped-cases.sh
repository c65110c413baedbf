# Sourced by tools/test and tools/native-test: the test cases that their CTest runs skipped, and
# why. A GoogleTest case that calls GTEST_SKIP leaves its program's exit code 0, so CTest counts
# the program as passed; so each test writes GoogleTest's record of its cases into
# <build>/test-results/gtest (tests/TestResults.cmake), CTest writes its own record of the run
# (with the tests that it skipped itself, by SKIP_RETURN_CODE) into <build>/test-results/ctest.xml,
# and skipped_cases_report lists what they say (tools/lib/skipped-cases.awk reads them).
# skipped_cases_unlogged tells which tests of the run CTest's own log of it lacks.

skipped_cases_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# skipped_cases_forget build...: the builds' records of earlier runs are gone, so that a suite
# that does not run this time reads as not run.
skipped_cases_forget() {
  local build
  for build in "$@"; do rm -rf "$build/test-results"; done
}

# skipped_cases_start build: just before a CTest run of the build, which takes
# --output-junit "$skipped_cases_junit". Only the tests of that run leave records then.
skipped_cases_start() {
  skipped_cases_forget "$1"
  mkdir -p "$1/test-results/gtest"
  skipped_cases_junit=$(cd "$1" && pwd)/test-results/ctest.xml
}

# The records of the build's last run, as the lines of skipped-cases.awk.
skipped_cases_read() { # build
  local record
  for record in "$1"/test-results/gtest/*.xml; do
    [ -f "$record" ] || continue
    printf '\001record %s\n' "$(basename "$record" .xml)"
    # The Windows programs write their texts in the ANSI code page (GBK); the native ones UTF-8.
    if iconv -f UTF-8 -t UTF-8 "$record" >/dev/null 2>&1; then
      cat "$record"
    else
      iconv -f GBK -t UTF-8 -c "$record" 2>/dev/null || true
    fi
    echo
  done | awk -v junit="$1/test-results/ctest.xml" -v root="$(cd "$skipped_cases_lib/../.." && pwd)" \
    -f "$skipped_cases_lib/skipped-cases.awk"
}

# skipped_cases_avx2_note build: when none of the AVX2 cases of the build's last run ran, prints
# why and fails; prints nothing when one ran.
skipped_cases_avx2_note() {
  local kind ran skipped records
  records=$(skipped_cases_read "$1") || { echo "its records could not be read"; return 1; }
  while IFS=$'\037' read -r kind ran skipped; do
    [ "$kind" = avx2 ] || continue
    ((ran == 0)) || return 0
    if ((skipped > 0)); then echo "all $skipped skipped"; else echo "the run has none"; fi
    return 1
  done <<<"$records"
  echo "the suite did not run"
  return 1
}

# skipped_cases_unlogged build: the tests of the build's last run (its CTest record) that the run's
# log, <build>/Testing/Temporary/LastTest.log with the output of each test, does not hold, one a
# line; status 1 when there are any, 2 when the record or the log cannot be read. A test that runs
# CTest in the build it runs in, even ctest -N, has CTest write that log afresh, with none of
# the run's tests in it.
skipped_cases_unlogged() {
  local log=$1/Testing/Temporary/LastTest.log junit=$1/test-results/ctest.xml
  [ -r "$log" ] && [ -r "$junit" ] || return 2
  awk 'function unescaped(s) {
         gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s); gsub(/&apos;/, "\047", s)
         gsub(/&amp;/, "\\&", s)
         return s
       }
       FILENAME == ARGV[1] {
         if (match($0, /^[0-9]+\/[0-9]+ Test: /)) logged[substr($0, RLENGTH + 1)] = 1
         next
       }
       match($0, /<testcase name="[^"]*"/) {
         name = unescaped(substr($0, RSTART + 16, RLENGTH - 17))
         if (!(name in logged)) { print name; lacks = 1 }
       }
       END { exit lacks }' "$log" "$junit"
}

skipped_cases_count() { # number noun: "1 test", "2 tests"
  if (($1 == 1)); then echo "1 $2"; else echo "$1 $2s"; fi
}

# skipped_cases_report label build [label build]...: the list of every skipped case of each
# suite with its reason, and the programs that left no record of their cases; one line when
# nothing was skipped.
skipped_cases_report() {
  local label build kind test name reason lines=() summary=() any=0 count ran avx2
  while (($# >= 2)); do
    label=$1 build=$2
    shift 2
    local entries=() missing=() records
    ran= avx2=
    if ! records=$(skipped_cases_read "$build"); then
      lines+=("  $label: its records could not be read (above)")
      any=1
      continue
    fi
    while IFS=$'\037' read -r kind test name reason; do
      case $kind in
        run) ran="$(skipped_cases_count "$test" test), $(skipped_cases_count "$name" case)" ;;
        avx2) ((test > 0 || name == 0)) || avx2="; its AVX2 cases did not run" ;;
        skip) entries+=("    $test  ${name:-(the whole test)}: $reason") ;;
        norecord) missing+=("    $test: a GoogleTest program that left no record of its cases (it ended early)") ;;
      esac
    done <<<"$records"
    if [ -z "$ran" ]; then
      lines+=("  $label: did not run")
      summary+=("$label: did not run")
      continue
    fi
    count=${#entries[@]}
    if ((count == 0 && ${#missing[@]} == 0)); then
      lines+=("  $label ($ran): none skipped")
      summary+=("$label: $ran")
      continue
    fi
    any=1
    count="$count skipped"
    ((${#missing[@]} == 0)) || count+=", ${#missing[@]} without a record"
    lines+=("  $label ($ran): $count$avx2" "${entries[@]}" "${missing[@]}")
  done
  if ((any == 0)); then
    local IFS=$'\t'
    echo "Skipped test cases: none (${summary[*]})" | sed 's/\t/; /g'
    return 0
  fi
  echo "Skipped test cases, per suite (CTest counts them as passed):"
  printf '%s\n' "${lines[@]}"
}
