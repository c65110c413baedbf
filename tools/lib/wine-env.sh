# Sourced by the tools: the environment every Windows program of the project runs in.
# ZURIZ_DEPTH=24 selects the 24-bit display (its own prefix and Xvfb); the default is the
# 16-bit desktop the game expects. ZURIZ_DESKTOP=k, from 1 to zuriz_input_desktops, selects
# the k-th input desktop, a 16-bit one with its own prefix and Xvfb, for the tests that drive the
# pointer, focus or clipboard: each runs on one of them, so that they can run beside the others
# (tests/CMakeLists.txt hands them out). tools/test starts its display as ZURIZ_DISPLAY_INPUT_k.
zuriz_input_desktops=3
zuriz_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# Every desktop the tools make and start, as "depth input-desktop" (no input desktop: empty),
# the 16-bit one first.
zuriz_desktops=("16 " "24 ")
for ((zuriz_desktop = 1; zuriz_desktop <= zuriz_input_desktops; zuriz_desktop++)); do zuriz_desktops+=("16 $zuriz_desktop"); done
# tools/play's prefix, the one copy of build/wine that is no desktop's.
zuriz_play_prefix=$zuriz_root/build/play/wine
# zuriz_prefix_of "depth input-desktop": that desktop's prefix.
zuriz_prefix_of() { (export ZURIZ_DEPTH=${1% *} ZURIZ_DESKTOP=${1#* }; . "$zuriz_root/tools/lib/wine-env.sh" && echo "$WINEPREFIX"); }
if [ "${ZURIZ_DEPTH:-16}" = 24 ]; then
  export WINEPREFIX="$zuriz_root/build/wine24"
  if [ -n "${ZURIZ_DISPLAY_24:-}" ]; then export DISPLAY="$ZURIZ_DISPLAY_24"; else unset DISPLAY; fi
elif [ -n "${ZURIZ_DESKTOP:-}" ]; then
  if ! [[ $ZURIZ_DESKTOP =~ ^[1-9][0-9]*$ ]] || ((ZURIZ_DESKTOP > zuriz_input_desktops)); then
    echo "wine-env: ZURIZ_DESKTOP='$ZURIZ_DESKTOP' is not an input desktop (1 to $zuriz_input_desktops)" >&2
    return 1
  fi
  export WINEPREFIX="$zuriz_root/build/wine-input$ZURIZ_DESKTOP"
  zuriz_input_display=ZURIZ_DISPLAY_INPUT_$ZURIZ_DESKTOP
  if [ -n "${!zuriz_input_display:-}" ]; then export DISPLAY="${!zuriz_input_display}"; else unset DISPLAY; fi
else
  export WINEPREFIX="$zuriz_root/build/wine"
fi
export WINEDEBUG=-all
# zuriz_wine args...: Debian's wine launcher tries the 32-bit loader first, which fails where
# the kernel refuses 32-bit code, so the 64-bit loader is called directly; where the 32-bit
# Wine is installed, it starts the 32-bit loader for an i686 program by itself. Only LC_ALL
# makes Wine's ANSI code page 936 (GBK), which the program's texts are in; no glibc locale is
# needed.
zuriz_wine() { LC_ALL=zh_CN.UTF-8 /usr/lib/wine/wine64 "$@"; }
