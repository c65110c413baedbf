#!/usr/bin/env bash
# Copies of a Wine prefix (tools/lib/prefix.sh): a copy shares with its source exactly the
# modules that Wine installed, and every other file is its own; where no hard link can be made,
# a copy holds all of its files; a source named by a symbolic link to its folder is copied as that
# folder and left whole; a source made again, for another Wine, is made anew, so that its copies
# keep the modules they were made with until they are made again themselves or removed, which
# removes each copy of an earlier source and no other, but for one in use, left until it is no
# longer used (the display of the session that uses it does not hold it); a source named by a
# symbolic link and made again is made in place of the link, whose folder keeps its files; the
# record of the shared files names each one written in place or given another mode, and no
# other.
# Driven through stand-ins of Wine on small prefixes; then, where the checkout's prefixes are
# made (after tools/test or tools/play), the same holds for each of them that is a copy of
# build/wine as it is now (one of an earlier build/wine, left by a setup while it was in use, is
# named).
# Usage: prefix_copies_test.sh path/to/tools
set -uo pipefail
export LC_ALL=C  # one order for sort and join
tools=$1
build=$(cd "$tools/.." && pwd)/build
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
. "$tools/lib/wine-env.sh" || exit 1
real_prefix=$WINEPREFIX
. "$tools/lib/i686.sh"
. "$tools/lib/prefix.sh"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Wine as the stand-ins have it: a wineboot that writes its files in place, as Wine's own does
# (it truncates a module that is there and writes it again), and a regedit that does nothing.
export WINEPREFIX=$work/source
wine_inf=$work/wine.inf
: >"$wine_inf"
wine32_installed() { return 1; }
wineserver() { :; }
module() { # path text: a module as Wine installs them, its mark right after the DOS header
  mkdir -p "$(dirname "$1")" && { printf 'MZ%062d' 0; printf 'Wine builtin DLL%s' "$2"; } >"$1"
}
# what, path in the prefix, what the stand-in wineboot writes there, whether a copy shares it.
files=(
  "a 64-bit module|drive_c/windows/system32/kernel32.dll|module|yes"
  "a 32-bit module|drive_c/windows/syswow64/kernel32.dll|module|yes"
  "a side-by-side module|drive_c/windows/winsxs/x86_comctl32/comctl32.dll|module|yes"
  "a module in a folder with blanks|drive_c/Program Files/Internet Explorer/iexplore.exe|module|yes"
  "a code page table|drive_c/windows/system32/c_936.nls|data|no"
  "the profile that programs write|drive_c/windows/win.ini|data|no"
  "a mark further in|drive_c/windows/system32/late.dll|late|no"
  "a file shorter than the mark|drive_c/windows/system32/short.dll|short|no"
  "a module under the user folders|drive_c/users/root/Temp/kept.dll|module|no"
  "the registry|system.reg|data|no"
  "the user's registry|user.reg|data|no"
)
zuriz_wine() {
  [ "$1" = wineboot ] || return 0
  echo made >>"$work/wineboots"
  # A copy of the earlier prefix that stands while the new one is made.
  [ ! -e "${copy:-}" ] || echo "$copy" >>"$work/beside"
  local entry what path kind shared
  for entry in "${files[@]}"; do
    IFS='|' read -r what path kind shared <<<"$entry"
    mkdir -p "$(dirname "$WINEPREFIX/$path")"
    case $kind in
      module) module "$WINEPREFIX/$path" "$wine_version" ;;
      data) echo "$wine_version" >"$WINEPREFIX/$path" ;;
      late) { printf 'MZ%098d' 0; printf 'Wine builtin DLL'; } >"$WINEPREFIX/$path" ;;
      short) printf 'MZ' >"$WINEPREFIX/$path" ;;
    esac
  done
  mkdir -p "$WINEPREFIX/dosdevices" && ln -sfn ../drive_c "$WINEPREFIX/dosdevices/c:"
  echo 1700000000 >"$WINEPREFIX/.update-timestamp"
}
# inode prefix path
inode() { stat -c %i "$1/$2" 2>/dev/null; }
# The copy's entries, other than folders, that are links of one of source's entries.
linked() { # source copy
  join -t $'\t' <(cd "$1" && find . ! -type d -printf '%i\t%P\n' | sort) \
    <(cd "$2" && find . ! -type d -printf '%i\t%P\n' | sort) | awk -F'\t' '$2 == $3 { print $2 }' | sort
}
expected_linked() {
  local entry what path kind shared
  for entry in "${files[@]}"; do
    IFS='|' read -r what path kind shared <<<"$entry"
    [ "$shared" = no ] || echo "$path"
  done | sort
}

# A made prefix and its copy: the same files, and only the modules shared.
wine_version=one
touch -d @1700000000 "$wine_inf"
: >"$work/wineboots"
create_prefix >/dev/null || fail "create_prefix: the stand-in prefix was not made"
[ "$(cat "$WINEPREFIX/.update-timestamp")" = disable ] ||
  fail "create_prefix: Wine's own update is not turned off ('$(cat "$WINEPREFIX/.update-timestamp")')"
copy=$work/copy
# Named from the folder the caller is in.
(cd "$work" && WINEPREFIX=copy copy_prefix source >/dev/null) || fail "copy_prefix: the copy was not made"
diff -r --no-dereference "$WINEPREFIX" "$copy" >/dev/null || fail "copy_prefix: the copy differs from its source"
for entry in "${files[@]}"; do
  IFS='|' read -r what path kind shared <<<"$entry"
  got=no
  [ "$(inode "$WINEPREFIX" "$path")" != "$(inode "$copy" "$path")" ] || got=yes
  [ "$got" = "$shared" ] || fail "copy_prefix, $what ($path): shared '$got', not '$shared'"
done
[ "$(linked "$WINEPREFIX" "$copy")" = "$(expected_linked)" ] ||
  fail "copy_prefix: the copy shares $(linked "$WINEPREFIX" "$copy" | tr '\n' ' ')beyond the modules"

# A filesystem without hard links, as ln and cp have it there (until unset -f ln cp): the copy
# holds all of its files, and a line says so.
without_hard_links() {
  ln() { echo "ln: failed to create hard link: Operation not permitted" >&2; return 1; }
  cp() {
    case " $* " in *" -al "* | *" -l "*) echo "cp: cannot create hard link: Operation not permitted" >&2; return 1 ;; esac
    command cp "$@"
  }
}
without_hard_links
said=$(WINEPREFIX=$work/unlinked copy_prefix "$WINEPREFIX" 2>&1 >/dev/null) || fail "copy_prefix without hard links: no copy ('$said')"
unset -f ln cp
diff -r --no-dereference "$WINEPREFIX" "$work/unlinked" >/dev/null && [ -z "$(linked "$WINEPREFIX" "$work/unlinked")" ] ||
  fail "copy_prefix without hard links: the copy differs from its source or shares $(linked "$WINEPREFIX" "$work/unlinked" | tr '\n' ' ')"
grep -q "no hard link can be made in $work " <<<"$said" || fail "copy_prefix without hard links: it said '$said'"
rm -rf "$work/unlinked"

# A source named by a symbolic link to its folder: the copy is a folder of its own, and the source
# keeps each of its files. What, whether the copy's folder takes hard links.
ln -s source "$work/linked"
entries() { (cd "$1" && find . -printf '%i %y %P\n' | sort); }
for entry in "a copy|yes" "a copy without hard links|no"; do
  IFS='|' read -r what links <<<"$entry"
  what="$what of a source named by a symbolic link"
  entries "$WINEPREFIX" >"$work/before"
  [ "$links" = yes ] || without_hard_links
  WINEPREFIX=$work/of-link copy_prefix "$work/linked" >/dev/null 2>&1 || fail "$what: no copy"
  unset -f ln cp
  entries "$WINEPREFIX" | diff "$work/before" - >/dev/null ||
    fail "$what: the source lost or changed $(entries "$WINEPREFIX" | diff "$work/before" - | grep '^<' | head -3 | tr '\n' ' ')"
  expected=
  [ "$links" = no ] || expected=$(expected_linked)
  [ -d "$work/of-link" ] && [ ! -L "$work/of-link" ] && diff -r --no-dereference "$WINEPREFIX" "$work/of-link" >/dev/null &&
    [ "$(linked "$WINEPREFIX" "$work/of-link")" = "$expected" ] ||
    fail "$what: the copy is $(stat -c %F "$work/of-link") sharing $(linked "$WINEPREFIX" "$work/of-link" | tr '\n' ' ')"
  rm -rf "$work/of-link"
done

# A copy in use, as tools/play holds its own through a session: the test's shell holds its lock
# (descriptor 6) until the source has been made again, and another use of it meanwhile fails.
use_prefix_copy "$WINEPREFIX" "$work/in-use" --no-desktop >/dev/null || fail "use_prefix_copy: no copy"
said=$( (use_prefix_copy "$WINEPREFIX" "$work/in-use") 2>&1) && fail "use_prefix_copy: a copy in use was used again"
grep -qxF "setup: the Wine prefix $work/in-use is in use, by a tools/play session or a wineserver left running in it ('WINEPREFIX=$work/in-use wineserver -k' ends that one)" <<<"$said" ||
  fail "use_prefix_copy of a copy in use: it said '$said'"
# A session's display does not hold the copy: once the session's shell and its Wine have gone,
# the copy is free, though the display still runs (as after a session killed outright, whose
# wineserver is then ended as the refusal says).
(
  . "$tools/lib/xvfb.sh"
  use_prefix_copy "$WINEPREFIX" "$work/with-display" --no-desktop >/dev/null || exit 2
  start_xvfb 16 || exit 2
  exec 6>&-
  (use_prefix_copy "$WINEPREFIX" "$work/with-display") >/dev/null 2>&1
  status=$?
  stop_xvfb
  exit "$status"
)
case $? in
  0) ;;
  2) fail "use_prefix_copy with a display: no copy, or no display" ;;
  *) fail "use_prefix_copy: the session's display holds the copy in use" ;;
esac
# A use whose copy fails holds nothing: the next tools/play is not refused.
(
  use_prefix_copy "$work/never-made-source" "$work/failed" 2>/dev/null && exit 2
  flock -n "$work/failed.lock" true
) || fail "use_prefix_copy: a copy that failed $([ $? -eq 2 ] && echo "was made" || echo "stays in use")"

# Wine changes: the source is made again, anew, and the copy keeps its modules whole until it is
# made again from the new source.
create_prefix >/dev/null && [ "$(wc -l <"$work/wineboots")" -eq 1 ] ||
  fail "create_prefix: a prefix of this Wine was made again"
wine_version=two
touch -d @1700086400 "$wine_inf"
create_prefix >/dev/null && [ "$(wc -l <"$work/wineboots")" -eq 2 ] ||
  fail "create_prefix: a prefix of another Wine was not made again"
for entry in "${files[@]}"; do
  IFS='|' read -r what path kind shared <<<"$entry"
  [ "$kind" = module ] || continue
  grep -q 'Wine builtin DLLone$' "$copy/$path" ||
    fail "a source made again: the copy's $what ($path) reads '$(tail -c 20 "$copy/$path")', not the module it was made with"
done
# The copies, as the source made again finds them: what, the copy, whether it is removed.
(WINEPREFIX=$work/current copy_prefix "$WINEPREFIX" >/dev/null) || fail "copy_prefix: no copy of the source made again"
mkdir -p "$work/made-by-wine" && echo made >"$work/made-by-wine/system.reg"
mkdir -p "$work/interrupted.new"
stale=(
  "a copy of the earlier source|$copy|yes"
  "a copy of the source as made now|$work/current|no"
  "a prefix that Wine made by itself|$work/made-by-wine|yes"
  "what an interrupted copy left|$work/interrupted.new|yes"
  "a copy of the earlier source in use|$work/in-use|no"
)
ready=$(inode "$work/current" .zuriz-ready)
said=$(remove_stale_copies "$WINEPREFIX" "$copy" "$work/current" "$work/made-by-wine" "$work/interrupted" \
  "$work/no-copy" "$work/no-folder/wine" "$work/in-use") || fail "remove_stale_copies failed ($said)"
for entry in "${stale[@]}"; do
  IFS='|' read -r what path removed <<<"$entry"
  got=yes
  [ ! -e "$path" ] || got=no
  [ "$got" = "$removed" ] || fail "remove_stale_copies, $what: removed '$got', not '$removed'"
done
[ "$(inode "$work/current" .zuriz-ready)" = "$ready" ] || fail "remove_stale_copies: the current copy was made again"
[ ! -e "$work/no-copy.lock" ] && [ ! -e "$work/no-folder" ] || fail "remove_stale_copies: it made a lock or folder for no copy"
grep -qxF "setup: removing $copy, which is no copy of the Wine prefix $WINEPREFIX as it is made now" <<<"$said" &&
  grep -qxF "setup: leaving $work/in-use, which is in use and no copy of the Wine prefix $WINEPREFIX as it is made now; the next setup removes it" <<<"$said" ||
  fail "remove_stale_copies: it said '$said'"
# Once it is no longer in use, the next setup removes it, where the source stays as it is.
exec 6>&-
create_prefix "$work/in-use" >/dev/null && [ "$(wc -l <"$work/wineboots")" -eq 2 ] && [ ! -e "$work/in-use" ] ||
  fail "create_prefix: a copy of the earlier source, no longer in use, was left, or the source was made again"
rm -rf "$work/current"
WINEPREFIX=$copy copy_prefix "$WINEPREFIX" >/dev/null || fail "copy_prefix: the copy of the source made again was not made"
grep -q 'Wine builtin DLLtwo$' "$copy/drive_c/windows/system32/kernel32.dll" &&
  [ "$(linked "$WINEPREFIX" "$copy")" = "$(expected_linked)" ] ||
  fail "copy_prefix: the copy of the source made again does not share its new modules"

# The record of the shared files: what, how the copy is changed, the paths named after it, the
# source's name ("linked": the symbolic link to its folder).
changes=(
  "nothing written|none|"
  "a module written in place|append|drive_c/windows/system32/kernel32.dll"
  "a module rewritten to its size with its time put back|same-size|drive_c/windows/syswow64/kernel32.dll"
  "a module's mode changed through the copy|chmod|drive_c/windows/winsxs/x86_comctl32/comctl32.dll"
  "a module written in place, the source named by a symbolic link|append|drive_c/windows/system32/kernel32.dll|linked"
  "the copy's registry written|registry|"
  "a module replaced in the copy|replace|"
)
for entry in "${changes[@]}"; do
  IFS='|' read -r what change path named <<<"$entry"
  source=$WINEPREFIX
  [ "$named" != linked ] || source=$work/linked
  rm -rf "$copy"
  WINEPREFIX=$copy copy_prefix "$WINEPREFIX" >/dev/null || { fail "$what: no copy"; continue; }
  shared_files "$source" "$copy" >"$work/record" || fail "$what: shared_files failed"
  case $change in
    append) echo more >>"$copy/$path" ;;
    chmod) chmod 600 "$copy/$path" ;;
    same-size)
      touch -r "$copy/$path" "$work/time"
      printf 'X' | dd of="$copy/$path" bs=1 seek=2 conv=notrunc status=none
      touch -r "$work/time" "$copy/$path" ;;
    registry) echo written >>"$copy/user.reg" ;;
    replace)
      cp "$WINEPREFIX/drive_c/windows/system32/kernel32.dll" "$work/before"
      rm "$copy/drive_c/windows/system32/kernel32.dll"
      module "$copy/drive_c/windows/system32/kernel32.dll" other
      cmp -s "$work/before" "$WINEPREFIX/drive_c/windows/system32/kernel32.dll" || fail "$what: its source's changed" ;;
  esac
  got=$(shared_files_changed "$work/record" "$source" "$copy")
  got_status=$?
  expected= status=0
  if [ -n "$path" ]; then expected=$(printf '%s\n' "$copy/$path" "$source/$path" | sort) status=1; fi
  [ "$got_status" -eq "$status" ] && [ "$(sort <<<"$got")" = "$expected" ] ||
    fail "shared_files_changed, $what: status $got_status naming '$(tr '\n' ' ' <<<"$got")', not $status naming '$(tr '\n' ' ' <<<"$expected")'"
done

# Wine changes again, and the source is made again with its copies named: they are removed
# before the new one is made, and so is none of them kept beside it.
wine_version=three
touch -d @1700172800 "$wine_inf"
: >"$work/beside"
create_prefix "$copy" "$work/never-made" >/dev/null && [ "$(wc -l <"$work/wineboots")" -eq 3 ] ||
  fail "create_prefix: a prefix of another Wine, with its copies, was not made again"
[ ! -e "$copy" ] && [ ! -s "$work/beside" ] ||
  fail "create_prefix: the copy of the earlier source $([ -e "$copy" ] && echo "is left" || echo "was there while the new one was made")"

# A source named by a symbolic link to its folder, made again for another Wine: it is made as a
# folder in place of the link, and the link's folder, which another checkout may use, keeps
# each of its files as it was.
WINEPREFIX=$work/link-folder create_prefix >/dev/null || fail "create_prefix: the folder of the link was not made"
ln -s link-folder "$work/link-to-folder"
files_of() { (cd "$1" && find . -printf '%i %y %P\n' | sort && find . -type f -exec md5sum {} + | sort); }
files_of "$work/link-folder" >"$work/before"
wine_version=four
touch -d @1700259200 "$wine_inf"
WINEPREFIX=$work/link-to-folder create_prefix >/dev/null || fail "create_prefix: a source named by a symbolic link was not made again"
[ -d "$work/link-to-folder" ] && [ ! -L "$work/link-to-folder" ] && grep -q 'Wine builtin DLLfour$' "$work/link-to-folder/drive_c/windows/system32/kernel32.dll" ||
  fail "create_prefix: a source named by a symbolic link is $(stat -c %F "$work/link-to-folder"), not a folder made again"
files_of "$work/link-folder" | diff "$work/before" - >/dev/null ||
  fail "create_prefix, a source named by a symbolic link: the link's folder lost or changed $(files_of "$work/link-folder" | diff "$work/before" - | grep '^<' | head -3 | tr '\n' ' ')"
unset -f zuriz_wine wineserver wine32_installed

# The checkout's own prefixes, where they are made: each copy shares exactly the source's modules
# (none where build/ takes no hard links), the source and its copies never update themselves,
# and only tools/play's has no desktop.
export WINEPREFIX=$real_prefix
if [ -f "$WINEPREFIX/.zuriz-ready" ]; then
  modules=$(prefix_modules "$WINEPREFIX" | sed 's|^\./||' | sort)
  [ "$(wc -l <<<"$modules")" -gt 100 ] || fail "$WINEPREFIX: only $(wc -l <<<"$modules") modules found"
  # Where build/ takes no hard links, the copies share nothing.
  probe=$(mktemp -u "$build/.link-probe.XXXXXX") linked_modules=$modules
  if ln -T "$WINEPREFIX/.zuriz-ready" "$probe" 2>/dev/null; then rm -f "$probe"; else linked_modules= && echo "build/ takes no hard links"; fi
  copies=()
  for desktop in "${zuriz_desktops[@]:1}"; do copies+=("$(zuriz_prefix_of "$desktop")"); done
  copies+=("$zuriz_play_prefix")
  grep -q '"Desktop"="Default"' "$WINEPREFIX/user.reg" || fail "$WINEPREFIX: no virtual desktop"
  for prefix in "$WINEPREFIX" "${copies[@]}"; do
    [ -f "$prefix/.zuriz-ready" ] || { echo "${prefix#"$build"/} is not made"; continue; }
    # The setup that made build/wine again removed each copy of the earlier one but for one in use
    # then (a tools/play session's), which is left, whether still in use or not, until the next
    # setup removes it.
    if [ "$prefix" != "$WINEPREFIX" ] && ! prefix_copy_current "$WINEPREFIX" "$prefix"; then
      echo "${prefix#"$build"/} is a copy of an earlier build/wine, which the next tools/setup removes"
      continue
    fi
    [ "$(cat "$prefix/.update-timestamp")" = disable ] || fail "${prefix#"$build"/}: Wine's own update is not turned off"
    [ "$prefix" != "$WINEPREFIX" ] || continue
    [ "$(linked "$WINEPREFIX" "$prefix")" = "$linked_modules" ] ||
      fail "${prefix#"$build"/}: shares with build/wine other files than its modules: $(diff <(linked "$WINEPREFIX" "$prefix") <(echo "$linked_modules") | head -5 | tr '\n' ' ')"
    desktop=yes
    grep -q '"Desktop"="Default"' "$prefix/user.reg" || desktop=no
    [ "$desktop" = "$([ "$prefix" = "$zuriz_play_prefix" ] && echo no || echo yes)" ] ||
      fail "${prefix#"$build"/}: virtual desktop '$desktop'"
  done
else
  echo "build/wine is not made: the checkout's prefixes were not looked at"
fi

((failures == 0)) && echo "prefix copies: all as expected" || exit 1
