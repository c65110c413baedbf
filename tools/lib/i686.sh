# Sourced by the tools (after wine-env.sh): whether this machine runs the i686 (32-bit)
# programs. Some kernels refuse 32-bit code and some run it, so only running a 32-bit program
# tells; where the kernel runs it and the 32-bit Wine is installed, the i686 programs run.

# kernel_32bit: prints "runs" or "refuses": whether this machine's kernel runs a
# three-instruction 32-bit Linux program made with the host's assembler. "refuses" is only the
# kernel's own refusal: an exec that fails with "Exec format error" (ENOEXEC), or SIGSYS at the
# program's one system call (a seccomp filter that lets only 64-bit system calls through, as
# libseccomp's filters do unless told otherwise, where no 32-bit program can run). A probe that
# cannot be made (mktemp, as or ld failing), or that starts and does not exit 0, tells nothing:
# that is an error, with its reason on standard error and status 1, which the callers fail on.
# It is made in the build folder, as the programs that run are: a temporary folder may forbid
# running programs.
kernel_32bit() {
  local dir status=0 verdict=
  if ! mkdir -p "$zuriz_root/build" || ! dir=$(mktemp -d "$zuriz_root/build/kernel-probe.XXXXXX"); then
    echo "i686: the 32-bit probe program has no folder under $zuriz_root/build" >&2
    return 1
  fi
  printf '.globl _start\n_start:\n  movl $1, %%eax\n  xorl %%ebx, %%ebx\n  int $0x80\n' >"$dir/exit.s"
  if ! as --32 -o "$dir/exit.o" "$dir/exit.s" 2>"$dir/build.log" ||
     ! ld -m elf_i386 -o "$dir/exit" "$dir/exit.o" 2>>"$dir/build.log"; then
    echo "i686: the 32-bit probe program did not build (as --32, ld -m elf_i386): $(cat "$dir/build.log")" >&2
  else
    # The shell reports a failed exec in the C locale's words, with status 126.
    (export LC_ALL=C; exec "$dir/exit") 2>"$dir/run.log" </dev/null >/dev/null || status=$?
    if [ "$status" -eq 0 ]; then
      verdict=runs
    elif [ "$status" -eq 126 ] && grep -q 'Exec format error' "$dir/run.log"; then
      verdict=refuses
    elif [ "$status" -eq $((128 + $(kill -l SYS))) ]; then
      verdict=refuses
    else
      echo "i686: the 32-bit probe program ended with status $status: $(cat "$dir/run.log")" >&2
    fi
  fi
  rm -rf "$dir"
  [ -n "$verdict" ] || return 1
  echo "$verdict"
}

wine32_installed() { dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q 'install ok installed'; }

# i686_runs_here: 0 where the i686 programs run (the kernel runs 32-bit code and the 32-bit
# Wine is installed); 1 where they do not, with i686_not_run_why saying why in a few words;
# 2 when the kernel's probe failed (its reason on standard error, and in i686_not_run_why).
# i686_kernel is the kernel's verdict ("runs", "refuses"; empty after a failed probe): only a
# kernel that refuses excuses a run without the i686 suite.
i686_not_run_why=
i686_kernel=
i686_runs_here() {
  i686_not_run_why=
  if ! i686_kernel=$(kernel_32bit); then
    i686_kernel=
    i686_not_run_why="whether this machine's kernel runs 32-bit code is not known: its probe failed"
    return 2
  fi
  if [ "$i686_kernel" = refuses ]; then
    i686_not_run_why="this machine's kernel refuses 32-bit code"
    return 1
  fi
  wine32_installed && return 0
  i686_not_run_why="the 32-bit Wine (wine32:i386) is not installed"
  return 1
}

# wine_runs_i686: a small i686 Windows program runs under Wine in $WINEPREFIX. It chooses only
# who packs the i686 build's skin, never whether its programs run: a start that Wine refuses
# once under load must not skip them. When it does not run, wine_probe_why says why.
wine_probe_why=
wine_runs_i686() {
  local dir="$zuriz_root/build/i686-probe"
  wine_probe_why=
  mkdir -p "$dir"
  if [ ! -f "$dir/probe.exe" ]; then
    printf 'int main(void) { return sizeof(void *) == 4 ? 0 : 1; }\n' >"$dir/probe.c"
    if ! i686-w64-mingw32-gcc-posix -O2 -o "$dir/probe.exe.part" "$dir/probe.c" 2>"$dir/probe.log"; then
      wine_probe_why="the i686 compiler failed ($dir/probe.log)"
      return 1
    fi
    mv "$dir/probe.exe.part" "$dir/probe.exe"
  fi
  # Bounded: a Wine that cannot start the program must not hold the caller. Its wineserver is
  # let go before the caller starts the persistent one of the prefix.
  local rc=0
  timeout 120 bash -c "$(declare -f zuriz_wine); zuriz_wine \"\$1\"" _ "$dir/probe.exe" </dev/null >/dev/null 2>&1 ||
    rc=$?
  timeout 10 wineserver -w 2>/dev/null || true
  [ "$rc" -ne 0 ] || return 0
  wine_probe_why="a 32-bit program did not run under Wine in $WINEPREFIX (exit code $rc)"
  return 1
}

# benchmark_builds tool: the Windows builds a benchmark measures, in builds: win64, and win32
# where build/win32 is there and this machine runs it; otherwise one line, headed by the tool's
# name, says why the i686 build is not measured. Fails when the kernel's probe failed.
benchmark_builds() {
  builds=(win64)
  local runs=0
  i686_runs_here || runs=$?
  if [ "$runs" -eq 2 ]; then
    echo "$1: $i686_not_run_why" >&2
    return 1
  elif [ ! -f "$zuriz_root/build/win32/build.ninja" ]; then
    echo "$1: the i686 build is not measured: there is no build/win32; run tools/test first"
  elif [ "$runs" -eq 0 ]; then
    builds+=(win32)
  else
    echo "$1: the i686 build is not measured: $i686_not_run_why"
  fi
}
