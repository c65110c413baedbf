# Sourced by the tools: create_prefix makes the Wine prefix $WINEPREFIX once (fonts, the
# virtual desktop unless ZURIZ_NO_DESKTOP is set, no crash dialog), and copy_prefix makes it a
# copy of one so made. Needs wine-env.sh and
# i686.sh. The prefix is made once, single-threaded: parallel tests racing to create it fail.
# A prefix whose 32-bit system folder lacks kernel32.dll (made before the 32-bit Wine was
# installed, or by a wineboot that left it out) starts no i686 program: its ready mark says
# "wine32" only when that file was there, and where the i686 programs can run, a prefix
# without that mark or without that file is made again (earlier setups marked prefixes
# without looking for it). Fails when it cannot make the prefix or the kernel's probe fails.
create_prefix() {
  local kernel32="$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll"
  if [ -f "$WINEPREFIX/.zuriz-ready" ]; then
    if { grep -qx wine32 "$WINEPREFIX/.zuriz-ready" && [ -f "$kernel32" ]; } || ! wine32_installed; then return 0; fi
    local kernel
    kernel=$(kernel_32bit) || return 1
    [ "$kernel" = runs ] || return 0
    echo "setup: the Wine prefix $WINEPREFIX has no 32-bit system files"
  fi
  echo "setup: creating the Wine prefix $WINEPREFIX"
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  # No Mono or Gecko installer dialogs: nothing here uses them.
  local log="$WINEPREFIX.wineboot.log"
  if ! WINEDLLOVERRIDES="mscoree,mshtml=" zuriz_wine wineboot -i >"$log" 2>&1; then
    cat "$log" >&2
    echo "setup: wineboot failed to create $WINEPREFIX (its output above)" >&2
    return 1
  fi
  wineserver -w
  local reg="$WINEPREFIX/zuriz-setup.reg"
  # regedit reads UTF-16 files, which carries the Chinese font name through unchanged.
  {
    printf 'Windows Registry Editor Version 5.00\n\n'
    [ -n "${ZURIZ_NO_DESKTOP:-}" ] || cat <<'REG'
[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="1024x768"

REG
    cat <<'REG'
[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"宋体"="WenQuanYi Micro Hei"
"SimSun"="WenQuanYi Micro Hei"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000
REG
  } | iconv -f UTF-8 -t UTF-16 >"$reg"
  zuriz_wine regedit /S "$reg" >/dev/null 2>&1
  wineserver -w
  if wine32_installed && [ -f "$kernel32" ]; then
    echo wine32 >"$WINEPREFIX/.zuriz-ready"
  else
    if wine32_installed; then
      echo "setup: wineboot left the 32-bit system files out of $WINEPREFIX; i686 programs will not start in it, and where the kernel runs 32-bit code the next setup makes it again" >&2
    fi
    : >"$WINEPREFIX/.zuriz-ready"
  fi
}

# copy_prefix source: makes $WINEPREFIX a copy of the made prefix source, which is far quicker
# than making it, and makes it again whenever source was made after it or its ready mark says
# otherwise. The caller holds both prefixes' locks. The copy is written whole beside the old one
# and then takes its place.
copy_prefix() {
  local source=$1 mark=$1/.zuriz-ready
  [ -f "$mark" ] || { echo "setup: the Wine prefix $source is not made, so it cannot be copied" >&2; return 1; }
  if [ -f "$WINEPREFIX/.zuriz-ready" ] && ! [ "$mark" -nt "$WINEPREFIX/.zuriz-ready" ] &&
     cmp -s "$mark" "$WINEPREFIX/.zuriz-ready"; then
    return 0
  fi
  echo "setup: copying the Wine prefix $source to $WINEPREFIX"
  rm -rf "$WINEPREFIX.new" "$WINEPREFIX.old"
  cp -a "$source" "$WINEPREFIX.new" || { rm -rf "$WINEPREFIX.new"; return 1; }
  if [ -e "$WINEPREFIX" ]; then mv "$WINEPREFIX" "$WINEPREFIX.old"; fi
  mv "$WINEPREFIX.new" "$WINEPREFIX"
  rm -rf "$WINEPREFIX.old"
}
