#!/usr/bin/env bash
# The checks that decide whether the i686 programs run here (tools/lib/i686.sh) and whether a
# Wine prefix is made again (tools/lib/prefix.sh), driven through stand-ins of the commands they
# call: only the kernel's own refusal reads as "refuses", a probe that does not build is an
# error, a Wine that refuses its starts never decides that the i686 programs do not run, and a
# prefix is marked as having the 32-bit Wine only when its 32-bit system folder holds
# kernel32.dll, and a copy of a prefix is made again when its source was, and only then, and
# whole or not at all. Usage: i686_checks_test.sh path/to/tools/lib
set -uo pipefail
lib=$1
# In the checkout's build folder, where the probe itself runs programs: a temporary folder may
# forbid running them.
build=$(cd "$lib/../.." && pwd)/build
mkdir -p "$build" && work=$(mktemp -d "$build/i686-checks.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
zuriz_root=$work/checkout
export WINEPREFIX=$work/prefix
mkdir -p "$zuriz_root"
. "$lib/i686.sh"
. "$lib/prefix.sh"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The probe's assembler and linker, and mktemp, as each case has them (functions come before
# the commands of PATH). The "linker" writes the program that the case's kernel would run.
as_mode= ld_mode= mktemp_mode=
as() { [ "$as_mode" = ok ] || { echo "as: stand-in failure" >&2; return 1; }; : >"$3"; }
ld() {
  case $ld_mode in
    fails) echo "ld: stand-in failure" >&2; return 1 ;;
    runs) printf '#!/bin/sh\nexit 0\n' >"$4" ;;
    exits1) printf '#!/bin/sh\nexit 1\n' >"$4" ;;
    refused) printf '\177ELF\1\1\1\0\0\0\0\0\0\0\0\0' >"$4" ;;  # a header no kernel loads: ENOEXEC
    syscall-refused) printf '#!/bin/sh\nkill -SYS $$\n' >"$4" ;;  # as a seccomp filter stops it
    unrunnable) printf '#!/bin/sh\nexit 0\n' >"$4"; chmod -x "$4"; return ;;  # EACCES, also status 126
  esac
  chmod +x "$4"
}
mktemp() { [ "$mktemp_mode" = ok ] || return 1; command mktemp "$@"; }

# what, as, ld, mktemp, the verdict printed ("" for an error), the status.
kernel_cases=(
  "a kernel that runs the program|ok|runs|ok|runs|0"
  "a kernel that refuses the program|ok|refused|ok|refuses|0"
  "a kernel that refuses its 32-bit system call|ok|syscall-refused|ok|refuses|0"
  "a program that starts and exits 1|ok|exits1|ok||1"
  "a program the folder does not let run|ok|unrunnable|ok||1"
  "an assembler that fails|fails|runs|ok||1"
  "a linker that fails|ok|fails|ok||1"
  "mktemp failing|ok|runs|fails||1"
)
for entry in "${kernel_cases[@]}"; do
  IFS='|' read -r what as_mode ld_mode mktemp_mode verdict status <<<"$entry"
  got=$(kernel_32bit 2>"$work/stderr")
  got_status=$?
  [ "$got" = "$verdict" ] && [ "$got_status" -eq "$status" ] ||
    fail "kernel_32bit, $what: printed '$got' with status $got_status, not '$verdict' with $status"
  [ "$status" -eq 0 ] || [ -s "$work/stderr" ] || fail "kernel_32bit, $what: no reason on standard error"
  ! compgen -G "$zuriz_root/build/kernel-probe.*" >/dev/null || fail "kernel_32bit, $what: left its folder"
done
unset -f as ld mktemp
# The real probe builds with the host's binutils and gets a verdict either way.
got=$(kernel_32bit) || fail "kernel_32bit with the host's assembler and linker: no verdict"
case $got in runs | refuses) ;; *) fail "kernel_32bit with the host's tools printed '$got'" ;; esac

# Every Wine start is refused: that must not decide anything below.
zuriz_wine() { return 1; }
wineserver() { :; }
kernel_verdict= wine32=
kernel_32bit() { [ -n "$kernel_verdict" ] || { echo "stand-in probe failure" >&2; return 1; }; echo "$kernel_verdict"; }
wine32_installed() { [ "$wine32" = yes ]; }

# what, kernel verdict ("" for a failed probe), 32-bit Wine installed, status, i686_kernel.
runs_here_cases=(
  "a kernel that runs 32-bit code and the 32-bit Wine|runs|yes|0|runs"
  "no 32-bit Wine (not excused)|runs|no|1|runs"
  "a kernel that refuses (excused)|refuses|yes|1|refuses"
  "a failed kernel probe||yes|2|"
)
for entry in "${runs_here_cases[@]}"; do
  IFS='|' read -r what kernel_verdict wine32 status kernel <<<"$entry"
  got_status=0
  i686_runs_here 2>/dev/null || got_status=$?
  [ "$got_status" -eq "$status" ] && [ "$i686_kernel" = "$kernel" ] ||
    fail "i686_runs_here, $what: status $got_status, kernel '$i686_kernel', not $status, '$kernel'"
  [ "$status" -eq 0 ] || [ -n "$i686_not_run_why" ] || fail "i686_runs_here, $what: no reason given"
done
kernel_verdict= wine32=yes
mkdir -p "$zuriz_root/build/win32" && : >"$zuriz_root/build/win32/build.ninja"
(benchmark_builds bench >/dev/null 2>&1) && fail "benchmark_builds went on after a failed kernel probe"

# Prefixes: wineboot makes the 32-bit system folder with or without kernel32.dll; a made prefix
# is told by its wineboot count.
makes_kernel32=
zuriz_wine() {
  [ "$1" = wineboot ] || return 0
  echo made >>"$work/wineboots"
  mkdir -p "$WINEPREFIX/drive_c/windows/syswow64"
  [ "$makes_kernel32" != yes ] || : >"$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll"
}
# what, the mark of a prefix without system files left by an earlier setup ("-": no prefix),
# 32-bit Wine installed, kernel verdict, wineboot makes kernel32.dll, mark, the second call's
# status, wineboots after two calls.
prefix_cases=(
  "the 32-bit Wine and its system files|-|yes|runs|yes|wine32|0|1"
  "the 32-bit Wine without its system files|-|yes|runs|no||0|2"
  "no 32-bit Wine|-|no|runs|yes||0|1"
  "system files missing where the kernel refuses|-|yes|refuses|no||0|1"
  "system files missing and a failed kernel probe|-|yes||no||1|1"
  "an earlier setup's wine32 mark without system files|wine32|yes|runs|yes|wine32|0|1"
)
for entry in "${prefix_cases[@]}"; do
  IFS='|' read -r what earlier wine32 kernel_verdict makes_kernel32 mark status wineboots <<<"$entry"
  rm -rf "$WINEPREFIX"
  : >"$work/wineboots"
  if [ "$earlier" != - ]; then mkdir -p "$WINEPREFIX" && echo "$earlier" >"$WINEPREFIX/.zuriz-ready"; fi
  create_prefix >/dev/null 2>"$work/stderr" || fail "create_prefix, $what: the first call failed"
  [ "$(cat "$WINEPREFIX/.zuriz-ready")" = "$mark" ] ||
    fail "create_prefix, $what: marked '$(cat "$WINEPREFIX/.zuriz-ready")', not '$mark'"
  [ "$wine32$makes_kernel32" != yesno ] || [ -s "$work/stderr" ] ||
    fail "create_prefix, $what: no warning of the missing system files"
  got_status=0
  create_prefix >/dev/null 2>&1 || got_status=$?
  [ "$got_status" -eq "$status" ] && [ "$(wc -l <"$work/wineboots")" -eq "$wineboots" ] ||
    fail "create_prefix, $what: the second call's status $got_status after $(wc -l <"$work/wineboots") wineboots, not $status after $wineboots"
done

# Copies of a made prefix: a file written into the copy tells a copy kept from one made again.
source=$work/source
copy_fails=
cp() { [ "$copy_fails" != yes ] || { command cp "$@"; echo "cp: stand-in failure" >&2; return 1; }; command cp "$@"; }
# what, how the source stands before the call (made, made-again, remarked, unmade), the copy
# made before it, what an earlier copy cut short left beside it ("-": nothing), the status, the
# copy kept (its written file still there).
copy_cases=(
  "no copy yet|made|no|-|0|no"
  "a copy of the source as it is|made|yes|-|0|yes"
  "a source made again since|made-again|yes|-|0|no"
  "a copy whose mark says otherwise|remarked|yes|-|0|no"
  "a source not made|unmade|no|-|1|no"
  "a copy cut short while copying|made-again|yes|.new|0|no"
  "a copy cut short between its moves|made|no|.new .old|0|no"
  "a whole copy, beside what a copy cut short left|made|yes|.new .old|0|yes"
)
for entry in "${copy_cases[@]}"; do
  IFS='|' read -r what state earlier leftovers status kept <<<"$entry"
  rm -rf "$source" "$WINEPREFIX" "$WINEPREFIX".*
  mkdir -p "$source/drive_c" && echo system >"$source/drive_c/system.reg" && : >"$source/.zuriz-ready"
  touch -d @1767225600 "$source/.zuriz-ready"
  if [ "$earlier" = yes ]; then command cp -a "$source" "$WINEPREFIX" && : >"$WINEPREFIX/written"; fi
  for leftover in ${leftovers#-}; do mkdir -p "$WINEPREFIX$leftover/drive_c" && : >"$WINEPREFIX$leftover/drive_c/partial"; done
  case $state in
    made-again) touch "$source/.zuriz-ready" ;;
    remarked) echo wine32 >"$source/.zuriz-ready" && touch -d @1767225600 "$source/.zuriz-ready" ;;
    unmade) rm "$source/.zuriz-ready" ;;
  esac
  got_status=0
  copy_prefix "$source" >/dev/null 2>&1 || got_status=$?
  [ "$got_status" -eq "$status" ] || fail "copy_prefix, $what: status $got_status, not $status"
  got_kept=no
  [ ! -e "$WINEPREFIX/written" ] || got_kept=yes
  [ "$got_kept" = "$kept" ] || fail "copy_prefix, $what: the copy kept '$got_kept', not '$kept'"
  if [ "$status" -eq 0 ]; then
    diff -r -x written "$source" "$WINEPREFIX" >/dev/null || fail "copy_prefix, $what: the copy differs from its source"
    ! compgen -G "$WINEPREFIX.*" >/dev/null || fail "copy_prefix, $what: left $(compgen -G "$WINEPREFIX.*")"
  else
    [ ! -e "$WINEPREFIX" ] || fail "copy_prefix, $what: a copy was made"
  fi
done
# A copy that fails leaves the old one whole and nothing beside it.
rm -rf "$WINEPREFIX" "$WINEPREFIX".*
command cp -a "$source" "$WINEPREFIX" && : >"$WINEPREFIX/written" && echo wine32 >"$source/.zuriz-ready"
copy_fails=yes
copy_prefix "$source" >/dev/null 2>&1 && fail "copy_prefix, a copy that fails: reported success"
[ -e "$WINEPREFIX/written" ] && [ -e "$WINEPREFIX/drive_c/system.reg" ] || fail "copy_prefix, a copy that fails: the old copy was lost"
! compgen -G "$WINEPREFIX.*" >/dev/null || fail "copy_prefix, a copy that fails: left $(compgen -G "$WINEPREFIX.*")"
unset -f cp

((failures == 0)) && echo "i686 checks: all as expected" || exit 1
