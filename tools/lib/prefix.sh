# Sourced by the tools: create_prefix makes the Wine prefix $WINEPREFIX once (fonts, the
# virtual desktop, no crash dialog), and copy_prefix makes it a copy of one so made, sharing with
# it the files that Wine never writes (use_prefix_copy: and holds it while in use), and
# remove_stale_copies removes the copies of an earlier one; shared_files and
# shared_files_changed tell whether any of those shared files changed. Needs wine-env.sh and
# i686.sh. The prefix is made once, single-threaded: parallel tests racing to create it fail.
# A prefix whose 32-bit system folder lacks kernel32.dll (made before the 32-bit Wine was
# installed, or by a wineboot that left it out) starts no i686 program: its ready mark says
# "wine32" only when that file was there, and where the i686 programs can run, a prefix
# without that mark or without that file is made again (earlier setups marked prefixes
# without looking for it). A prefix made by another Wine than the installed one is made again
# too: Wine's own update of a prefix rewrites the modules in its system folders in place, which
# every copy shares, so that update is turned off (.update-timestamp says "disable") and
# .zuriz-wine keeps the time of the wine.inf that the prefix was made from, which is the time
# Wine's update would compare. create_prefix copy...: a prefix made again is removed first, and
# so are these copies of it but for one in use (remove_stale_copies), which would otherwise keep
# its modules on the disk beside the new ones; where the prefix stays, any of them that is no copy
# of it as it is now is removed as well (what an earlier setup left in use, or interrupted).
# Fails when it cannot make the prefix or the kernel's probe fails.
wine_inf=/usr/share/wine/wine.inf
create_prefix() {
  local kernel32="$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" wine
  wine=$(stat -c %Y "$wine_inf" 2>/dev/null) || wine=none
  if [ -f "$WINEPREFIX/.zuriz-ready" ]; then
    if [ "$(cat "$WINEPREFIX/.zuriz-wine" 2>/dev/null)" != "$wine" ]; then
      echo "setup: the Wine prefix $WINEPREFIX was made by another Wine than this one"
    elif { grep -qx wine32 "$WINEPREFIX/.zuriz-ready" && [ -f "$kernel32" ]; } || ! wine32_installed; then
      remove_stale_copies "$WINEPREFIX" "$@"
      return
    else
      local kernel
      kernel=$(kernel_32bit) || return 1
      if [ "$kernel" != runs ]; then
        remove_stale_copies "$WINEPREFIX" "$@"
        return
      fi
      echo "setup: the Wine prefix $WINEPREFIX has no 32-bit system files"
    fi
  fi
  echo "setup: creating the Wine prefix $WINEPREFIX"
  # Made anew, never over the old files: a copy still holds the old modules (copy_prefix). Every
  # copy is then one of an earlier prefix.
  rm -rf "$WINEPREFIX"
  remove_stale_copies "$WINEPREFIX" "$@" || return 1
  mkdir -p "$WINEPREFIX"
  # No Mono or Gecko installer dialogs: nothing here uses them.
  local log="$WINEPREFIX.wineboot.log"
  if ! WINEDLLOVERRIDES="mscoree,mshtml=" zuriz_wine wineboot -i >"$log" 2>&1; then
    cat "$log" >&2
    echo "setup: wineboot failed to create $WINEPREFIX (its output above)" >&2
    return 1
  fi
  wineserver -w
  prefix_settings <<'REG'
[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="1024x768"

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"宋体"="WenQuanYi Micro Hei"
"SimSun"="WenQuanYi Micro Hei"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000
REG
  echo disable >"$WINEPREFIX/.update-timestamp"
  echo "$wine" >"$WINEPREFIX/.zuriz-wine"
  if wine32_installed && [ -f "$kernel32" ]; then
    echo wine32 >"$WINEPREFIX/.zuriz-ready"
  else
    if wine32_installed; then
      echo "setup: wineboot left the 32-bit system files out of $WINEPREFIX; i686 programs will not start in it, and where the kernel runs 32-bit code the next setup makes it again" >&2
    fi
    : >"$WINEPREFIX/.zuriz-ready"
  fi
}

# prefix_settings: writes the registry entries on standard input into $WINEPREFIX with regedit,
# and waits for its wineserver. regedit reads UTF-16 files, which carries the Chinese font name
# through unchanged.
prefix_settings() {
  local reg="$WINEPREFIX/zuriz-setup.reg"
  { printf 'Windows Registry Editor Version 5.00\n\n'; cat; } | iconv -f UTF-8 -t UTF-16 >"$reg" || return 1
  zuriz_wine regedit /S "$reg" >/dev/null 2>&1
  wineserver -w
}

# prefix_modules prefix: the modules that Wine installed into the prefix from its own library
# folder (builtin DLLs and programs, marked "Wine builtin DLL" right after their DOS header), as
# paths from the prefix ("./drive_c/..."), one a line. Only wineboot writes them, when it makes
# the prefix or updates it; Wine loads its builtins from its library folder and no program here
# writes them (tools/test checks that, and a tools/play round was seen to leave every file under
# drive_c as it was). Nothing under drive_c/users is one, whatever it holds.
prefix_modules() {
  [ -d "$1/drive_c" ] || return 0
  (cd "$1" && find ./drive_c -path ./drive_c/users -prune -o -type f -print0 |
    { LC_ALL=C xargs -0 -r grep -HobUaF -m1 'Wine builtin DLL' || true; } |
    sed -n 's/^\(.*\):64:Wine builtin DLL$/\1/p')
}

# copy_prefix source [--no-desktop]: makes $WINEPREFIX a copy of the made prefix source, which
# is far quicker than making it, and makes it again whenever source was made after it or its
# ready mark says otherwise. The copy's modules (prefix_modules) are hard links to source's, so
# that every copy holds only its own registry, user folders and the few other files; a source
# made again is made anew (create_prefix), so a copy's links keep the modules it was made with
# until it is made again itself. --no-desktop removes the virtual desktop from the copy, whose
# programs then open their windows on the display itself. The caller holds both prefixes' locks.
# The copy is written whole beside the old one and then takes its place.
copy_prefix() {
  local source=$1 desktop=${2:-} new=$WINEPREFIX.new
  [ -f "$source/.zuriz-ready" ] || { echo "setup: the Wine prefix $source is not made, so it cannot be copied" >&2; return 1; }
  # What an interrupted copy left, even beside a copy that is whole: its links would keep the
  # modules of an earlier source on the disk.
  rm -rf "$new" "$WINEPREFIX.old"
  ! prefix_copy_current "$source" "$WINEPREFIX" || return 0
  echo "setup: copying the Wine prefix $source to $WINEPREFIX"
  if ! link_prefix "$source" "$new" || { [ "$desktop" = --no-desktop ] && ! WINEPREFIX=$new remove_desktop; }; then
    rm -rf "$new"
    return 1
  fi
  if [ -e "$WINEPREFIX" ]; then mv "$WINEPREFIX" "$WINEPREFIX.old"; fi
  mv "$new" "$WINEPREFIX"
  rm -rf "$WINEPREFIX.old"
}

# prefix_copy_current source copy: whether copy is a copy of the prefix source as source is made
# now; copy_prefix makes any other copy again.
prefix_copy_current() {
  [ -f "$2/.zuriz-ready" ] && ! [ "$1/.zuriz-ready" -nt "$2/.zuriz-ready" ] && cmp -s "$1/.zuriz-ready" "$2/.zuriz-ready"
}

# make_prefix_copy source copy [--no-desktop]: copy_prefix into copy under both prefixes' locks,
# the source's first, as tools/setup takes it to make the source.
make_prefix_copy() {
  (
    exec 8>"$1.lock" 9>"$2.lock"
    flock 8
    flock 9
    WINEPREFIX=$2 copy_prefix "$1" "${@:3}"
  )
}

# use_prefix_copy source copy [--no-desktop]: make_prefix_copy, and copy's lock then stays held,
# shared, on descriptor 6 of the calling shell and of what it starts (but an Xvfb of
# start_xvfb), until all of them close it: while it is held a setup that makes source again
# leaves copy in place (remove_stale_copies), where it would remove the prefix of a program
# still running in it. Fails, saying so, when another holds copy so (a tools/play round, or a
# wineserver that it left running).
use_prefix_copy() {
  exec 6>"$2.lock" || return 1
  if ! (
    exec 8>"$1.lock"
    flock 8
    flock -n 6 || { echo "setup: the Wine prefix $2 is in use, by a tools/play session or a wineserver left running in it ('WINEPREFIX=$2 wineserver -k' ends that one)" >&2; exit 1; }
    # Made shared while source's lock is still held, so that no setup comes between.
    WINEPREFIX=$2 copy_prefix "$1" "${@:3}" && flock -s 6
  ); then
    exec 6>&-
    return 1
  fi
}

# remove_stale_copies source copy...: removes each copy that is not one of the prefix source as
# source is made now (prefix_copy_current), with what an interrupted copy of it left, each under
# its lock; the caller holds source's. A copy of an earlier source holds that one's modules,
# another 1.3 GB on the disk, until it is made again; removed, it is made again from source by
# the next tool that needs it. A copy in use (use_prefix_copy) is left, and a line says so: the
# next setup removes it.
remove_stale_copies() {
  local source=$1 copy
  shift
  for copy in "$@"; do
    # A current copy is left alone, without its lock: a tool may be using it.
    prefix_copy_current "$source" "$copy" && ! [ -e "$copy.new" ] && ! [ -e "$copy.old" ] && continue
    [ -e "$copy" ] || [ -L "$copy" ] || [ -e "$copy.new" ] || [ -e "$copy.old" ] || continue
    (
      exec 7>"$copy.lock"
      # Only a user of the copy holds its lock while the caller holds source's.
      if ! flock -n 7; then
        echo "setup: leaving $copy, which is in use and no copy of the Wine prefix $source as it is made now; the next setup removes it"
        exit 0
      fi
      if { [ -e "$copy" ] || [ -L "$copy" ]; } && ! prefix_copy_current "$source" "$copy"; then
        echo "setup: removing $copy, which is no copy of the Wine prefix $source as it is made now"
        rm -rf "$copy"
      fi
      rm -rf "$copy.new" "$copy.old"
    ) || return 1
  done
}

# remove_desktop: takes the virtual desktop out of $WINEPREFIX.
remove_desktop() {
  prefix_settings <<'REG'
[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"=-

[-HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
REG
}

# link_prefix source copy: copy, a new name, becomes the made prefix source with its modules
# linked and every other file copied. All is linked first, and each file that is no module is
# then copied over its link, which leaves source's file as it was. Where copy's folder takes no
# hard links (a filesystem without them), copy holds all its files, and a line says so.
link_prefix() {
  local source copy lists why status=0
  # The folder itself where source is a symbolic link to it: cp copies a link as a link, and the
  # copy's own files would be removed, and written, through it in source.
  source=$(cd "$1" && pwd -P) || return 1
  # Named from source's folder below.
  copy=$(cd "$(dirname "$2")" && pwd)/$(basename "$2") || return 1
  # The probe's link takes copy's name, which is free until the copy is made.
  if ! why=$(ln -T "$source/.zuriz-ready" "$copy" 2>&1); then
    echo "setup: no hard link can be made in $(dirname "$copy") ($why), so the copy $copy holds all of its files" >&2
    cp -a "$source" "$copy"
    return
  fi
  rm -f "$copy"
  lists=$(mktemp -d) || return 1
  # A file left out of the own list by a failing step would stay linked: each step must succeed.
  prefix_modules "$source" >"$lists/modules" &&
    (cd "$source" && find . -mindepth 1 ! -type d) >"$lists/all" || status=1
  if [ "$status" -eq 0 ]; then grep -vxFf "$lists/modules" "$lists/all" >"$lists/own" || [ $? -eq 1 ] || status=1; fi
  if [ "$status" -eq 0 ]; then
    # Removed before they are copied: cp keeps a link to a symbolic link in place of copying it.
    cp -al "$source" "$copy" && (cd "$copy" && xargs -r -d '\n' rm -f <"$lists/own") &&
      (cd "$source" && xargs -r -d '\n' cp -a --parents -t "$copy" <"$lists/own") || status=1
  fi
  rm -rf "$lists"
  return "$status"
}

# shared_files prefix...: each file of these prefixes that has more than one link, as "inode,
# mode and owner, size, modification time, MD5 sum, path", tab-separated, one a line. Each inode
# is read once. A prefix may be a symbolic link to its folder. The caller stops the prefixes'
# wineservers first (tools/test): a registry save's temporary file, gone between find's reading
# of the folder and its look at the file, fails the read.
shared_files() {
  local lists status=0
  lists=$(mktemp -d) || return 1
  # The sums are taken in parallel, each batch into a file of its own: lines that several
  # processes write into one file can interleave.
  find -H "$@" -type f -links +1 -printf '%i\t%m %U:%G\t%s\t%T@\t%p\n' >"$lists/files" &&
    awk -F'\t' '!seen[$1]++ { print $5 }' "$lists/files" |
    xargs -r -d '\n' -P "$(nproc)" -n 100 sh -c 'md5sum "$@" >"$0.$$"' "$lists/sums" || status=1
  # md5sum's lines: the sum, two blanks, the path.
  [ "$status" -ne 0 ] || ! [ -s "$lists/files" ] ||
    awk -F'\t' 'NR == FNR { sum[substr($0, 35)] = substr($0, 1, 32); next }
      !($1 in first) { first[$1] = $5 }
      { print $1 FS $2 FS $3 FS $4 FS sum[first[$1]] FS $5 }' <(cat "$lists"/sums.*) "$lists/files" || status=1
  rm -rf "$lists"
  return "$status"
}
# shared_files_changed record prefix...: the paths in record (shared_files) whose file is still
# the same inode with another mode, owner, size, modification time or sum, that is, written in
# place, one a line; status 1 when there are any, 2 when the files could not be read. A path that
# now names another file (replaced, not written through) changed no file that another prefix
# holds.
shared_files_changed() {
  local record=$1 now status=0
  shift
  [ -s "$record" ] || return 0
  now=$(mktemp) || return 2
  shared_files "$@" >"$now" || status=2
  [ "$status" -ne 0 ] ||
    awk -F'\t' 'NR == FNR { was[$6] = $0; next }
      ($6 in was) { split(was[$6], w, FS) }
      ($6 in was) && w[1] == $1 && (w[2] != $2 || w[3] != $3 || w[4] != $4 || w[5] != $5) { print $6; changed = 1 }
      END { exit changed }' "$record" "$now" || status=1
  rm -f "$now"
  return "$status"
}
