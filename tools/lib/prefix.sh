# Sourced by the tools: create_prefix makes the Wine prefix $WINEPREFIX once (fonts, the
# virtual desktop unless ZURIZ_NO_DESKTOP is set, no crash dialog). Needs wine-env.sh and
# i686.sh. The prefix is made once, single-threaded: parallel tests racing to create it fail.
# A prefix made before the 32-bit Wine was installed has an empty 32-bit system folder, in
# which no i686 program starts: where they can run, it is made again, once (its ready mark says
# whether the 32-bit Wine was there when it was made).
create_prefix() {
  if [ -f "$WINEPREFIX/.zuriz-ready" ]; then
    if grep -qx wine32 "$WINEPREFIX/.zuriz-ready" || ! wine32_installed || ! kernel_runs_32bit; then return 0; fi
    echo "setup: the Wine prefix $WINEPREFIX was made without the 32-bit Wine"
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
  if wine32_installed; then
    [ -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ] ||
      echo "setup: the Wine prefix $WINEPREFIX has no 32-bit system files; i686 programs will not start in it" >&2
    echo wine32 >"$WINEPREFIX/.zuriz-ready"
  else
    : >"$WINEPREFIX/.zuriz-ready"
  fi
}
