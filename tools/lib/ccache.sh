# Sourced by the tools that configure a build: the checkouts of one machine share a compiler
# cache, and with CCACHE_BASEDIR at this checkout's root the paths inside it hash alike. On a miss
# ccache takes the compiler's dependency file (-MD, which CMake's Ninja builds pass) instead of
# running the preprocessor first (CCACHE_DEPEND): a build with an empty cache then costs a few
# hundredths more than one without the cache, not a fifth.
# Sets the array compiler_launcher to CMake's launcher options (empty without ccache).
compiler_launcher=()
if command -v ccache >/dev/null; then
  compiler_launcher_command="env;CCACHE_BASEDIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd);CCACHE_DEPEND=1;ccache"
  compiler_launcher=(-DCMAKE_C_COMPILER_LAUNCHER="$compiler_launcher_command"
    -DCMAKE_CXX_COMPILER_LAUNCHER="$compiler_launcher_command")
fi
