#!/usr/bin/env bash
# How many fuzz targets tools/fuzz runs at once (tools/lib/fuzz-jobs.sh): one a core (four at
# least) or FUZZ_JOBS, never more than the memory available holds at each target's RSS limit,
# one at least, and the reason names what decided; and the memory available as /proc/meminfo
# tells it, or nothing where it does not. Usage: fuzz_jobs_test.sh path/to/tools/lib
set -uo pipefail
. "$1/fuzz-jobs.sh"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

gb=$((1024 * 1024))  # in kB
# what, cores, MemAvailable in kB ("" unknown), RSS limit in MB, FUZZ_JOBS, jobs, words of the reason.
cases=(
  "16 cores, 24 GB available|16|$((24 * gb))|2048||12|24576 MB available hold 12 at the RSS limit of 2048 MB each; one a core of 16 would be 16"
  "16 cores, 17.4 GB available|16|18205200|2048||8|17778 MB available hold 8"
  "16 cores, 64 GB available|16|$((64 * gb))|2048||16|one a core of 16; 65536 MB available hold 32"
  "2 cores, 64 GB available|2|$((64 * gb))|2048||4|four at least, with 2 cores"
  "2 cores, 3 GB available|2|$((3 * gb))|2048||1|3072 MB available hold 1 at the RSS limit of 2048 MB each; four at least, with 2 cores would be 4"
  "1 GB available, less than one limit|16|$gb|2048||1|one at least: 1024 MB available hold 0"
  "exactly four limits available|16|$((8 * gb))|2048||4|8192 MB available hold 4"
  "FUZZ_JOBS within the memory|16|$((64 * gb))|2048|20|20|FUZZ_JOBS=20; 65536 MB"
  "FUZZ_JOBS beyond the memory|16|$((8 * gb))|2048|20|4|FUZZ_JOBS=20 would be 20"
  "a smaller RSS limit|16|$((8 * gb))|512||16|one a core of 16; 8192 MB available hold 16 at the RSS limit of 512 MB each"
  "memory unknown|16||2048||16|one a core of 16; the memory available is unknown"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r what cores available limit requested jobs words <<<"$entry"
  fuzz_jobs "$cores" "$available" "$limit" "$requested"
  [ "$fuzz_jobs" = "$jobs" ] || fail "$what: $fuzz_jobs jobs, not $jobs ($fuzz_jobs_why)"
  [[ $fuzz_jobs_why == *"$words"* ]] || fail "$what: the reason '$fuzz_jobs_why' does not say '$words'"
  # The bound itself: what the jobs may take fits in what is available, unless one alone does not.
  [ -z "$available" ] || ((fuzz_jobs == 1 || fuzz_jobs * limit * 1024 <= available)) ||
    fail "$what: $fuzz_jobs jobs of $limit MB exceed $available kB"
done

# The memory available as /proc/meminfo tells it; nothing from a kernel that does not, nor from
# a line whose value is no number.
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
printf 'MemTotal:       24576000 kB\nMemFree:         1024000 kB\nMemAvailable:   18205200 kB\n' >"$work/with"
printf 'MemTotal:       24576000 kB\nMemFree:         1024000 kB\n' >"$work/without"
printf 'MemTotal:       24576000 kB\nMemAvailable:   unknown kB\n' >"$work/garbled"
for entry in "with|18205200" "without|" "missing|" "garbled|"; do
  IFS='|' read -r file expected <<<"$entry"
  available=$(fuzz_memory_available_kb "$work/$file")
  [ "$available" = "$expected" ] || fail "MemAvailable of the meminfo '$file' read as '$available', not '$expected'"
done
if grep -q '^MemAvailable:' /proc/meminfo 2>/dev/null; then
  available=$(fuzz_memory_available_kb)
  [[ $available =~ ^[0-9]+$ ]] || fail "MemAvailable of /proc/meminfo read as '$available'"
fi

((failures == 0)) && echo "fuzz jobs: bounded" || exit 1
