# Sourced by tools/fuzz: how many fuzz targets run at once. One a core (four at least), or
# FUZZ_JOBS, and never more than the memory available holds at each target's RSS limit, one at
# least: thirteen sanitizer-built targets of 2048 MB each could ask 26 GB of a machine of 24.
# fuzz_jobs cores available_kb rss_limit_mb [requested]: sets fuzz_jobs to the number and
# fuzz_jobs_why to the reason, in words. available_kb is MemAvailable of /proc/meminfo, empty
# where that is unknown (then the cores alone decide).
fuzz_jobs() {
  local cores=$1 available_kb=$2 limit_mb=$3 requested=${4:-} wanted why available_mb fit held
  if [ -n "$requested" ]; then
    wanted=$requested why="FUZZ_JOBS=$requested"
  elif ((cores >= 4)); then
    wanted=$cores why="one a core of $cores"
  else
    wanted=4 why="four at least, with $cores cores"
  fi
  if [ -z "$available_kb" ]; then
    fuzz_jobs=$wanted
    fuzz_jobs_why="$why; the memory available is unknown"
    return
  fi
  available_mb=$((available_kb / 1024))
  fit=$((available_mb / limit_mb))
  held="$available_mb MB available hold $fit at the RSS limit of $limit_mb MB each"
  if ((fit >= wanted)); then
    fuzz_jobs=$wanted fuzz_jobs_why="$why; $held"
  elif ((fit >= 1)); then
    fuzz_jobs=$fit fuzz_jobs_why="$held; $why would be $wanted"
  else
    fuzz_jobs=1 fuzz_jobs_why="one at least: $held; $why would be $wanted"
  fi
}

# fuzz_memory_available_kb [meminfo]: MemAvailable of /proc/meminfo (or of the file named) in
# kB, or nothing where the file or the line is missing or the line holds no number.
fuzz_memory_available_kb() {
  awk '$1 == "MemAvailable:" && $2 ~ /^[0-9]+$/ { print $2; exit }' "${1:-/proc/meminfo}" 2>/dev/null || true
}
