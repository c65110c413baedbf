# Sourced by the tools: whether this machine runs the i686 (32-bit) programs. Some kernels
# refuse 32-bit code and some run it, so only running a 32-bit program tells.

# kernel_runs_32bit: a three-instruction 32-bit Linux program, made with the host's assembler,
# runs and exits 0. Where it does, the 32-bit Wine is installed and the i686 suite must run.
# It is made in the build folder, as the programs that run are: a temporary folder may forbid
# running programs.
kernel_runs_32bit() {
  local dir rc=1
  mkdir -p "$zuriz_root/build" && dir=$(mktemp -d "$zuriz_root/build/kernel-probe.XXXXXX") || return 1
  printf '.globl _start\n_start:\n  movl $1, %%eax\n  xorl %%ebx, %%ebx\n  int $0x80\n' >"$dir/exit.s"
  if as --32 -o "$dir/exit.o" "$dir/exit.s" 2>/dev/null && ld -m elf_i386 -o "$dir/exit" "$dir/exit.o" 2>/dev/null; then
    "$dir/exit" 2>/dev/null && rc=0
  fi
  rm -rf "$dir"
  return $rc
}

wine32_installed() { dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q 'install ok installed'; }

# wine_runs_i686: a small i686 Windows program runs under Wine in $WINEPREFIX (wine-env.sh
# sourced). When it does not, i686_not_run_why says why, in a few words.
i686_not_run_why=
wine_runs_i686() {
  local dir="$zuriz_root/build/i686-probe"
  i686_not_run_why=
  mkdir -p "$dir"
  if [ ! -f "$dir/probe.exe" ]; then
    printf 'int main(void) { return sizeof(void *) == 4 ? 0 : 1; }\n' >"$dir/probe.c"
    if ! i686-w64-mingw32-gcc-posix -O2 -o "$dir/probe.exe.part" "$dir/probe.c" 2>"$dir/probe.log"; then
      i686_not_run_why="the i686 compiler failed ($dir/probe.log)"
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
  if ! kernel_runs_32bit; then
    i686_not_run_why="this machine's kernel refuses 32-bit programs"
  elif ! wine32_installed; then
    i686_not_run_why="the 32-bit Wine (wine32:i386) is not installed"
  else
    i686_not_run_why="a 32-bit program did not run under Wine in $WINEPREFIX"
  fi
  return 1
}

# benchmark_builds tool: the Windows builds a benchmark measures, in builds: win64, and win32
# where build/win32 is there and this machine runs it; otherwise one line, headed by the tool's
# name, says why the i686 build is not measured.
benchmark_builds() {
  builds=(win64)
  if [ ! -f "$zuriz_root/build/win32/build.ninja" ]; then
    echo "$1: the i686 build is not measured: there is no build/win32; run tools/test first"
  elif wine_runs_i686; then
    builds+=(win32)
  else
    echo "$1: the i686 build is not measured: $i686_not_run_why"
  fi
}
