# Sourced by the tools that build what they run: quiet_build runs cmake --build with the given
# arguments and shows the build's output only when it fails, so that a compiler error is seen.
quiet_build() {
  local log
  log=$(cmake --build "$@" 2>&1) && return 0
  printf '%s\n' "$log" >&2
  echo "$(basename "$0"): the build failed: cmake --build $*" >&2
  return 1
}
