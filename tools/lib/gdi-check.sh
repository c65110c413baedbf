# Sourced by tools/wine-run: the check that no GDI object is deleted while a DC still holds it.
# Windows refuses such a DeleteObject and the object stays for the life of the process; Wine
# deletes it once the DC lets go, so only its gdi channel shows the deletion.
# gdi_checked wine program args...: runs the program by the command wine, with the gdi,
# process, imagelist and cursor channels traced and its standard error through tools/lib/gdi-check.awk, which takes
# the trace out. Returns the program's status, or 1 in place of 0 when one of its processes
# (the program or a child) deleted an object still selected; each such object is named on
# standard error.
gdi_check_lib=$(dirname "${BASH_SOURCE[0]}")
gdi_checked() {
  local found filter status i
  found=$(mktemp) || return 1
  WINEDEBUG=-all,trace+gdi,trace+process,trace+imagelist,trace+cursor,+pid "$@" \
    2> >(exec awk -v found="$found" -v program="$(basename "$2")" -f "$gdi_check_lib/gdi-check.awk")
  status=$?
  filter=$!
  # The filter ends when the last writer of the pipe has gone; a helper that Wine started with
  # the program's standard error could hold it longer, and only the program's deletions count.
  for ((i = 0; i < 100; i++)); do kill -0 "$filter" 2>/dev/null || break; sleep 0.05; done
  kill "$filter" 2>/dev/null
  if [ -s "$found" ]; then
    echo "wine-run: GDI objects were deleted while still selected into a device context (Windows refuses to delete them, and they stay for the life of the process); program, kind, handle:" >&2
    sed 's/^/  /' "$found" >&2
    [ "$status" -ne 0 ] || status=1
  fi
  rm -f "$found"
  return "$status"
}
