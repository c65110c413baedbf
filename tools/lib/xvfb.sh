# Sourced by the tools: starts a private Xvfb on a free display when none is set.
# start_xvfb [depth]  sets DISPLAY and ZURIZ_XVFB_PID; stop_xvfb ends only that server.
ZURIZ_XVFB_PID=
start_xvfb() {
  local depth=${1:-16} n
  for ((n = 90; n < 190; n++)); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    # Xvfb gets none of the caller's descriptors but the standard three: a lock held on one
    # (tools/play's on its prefix, use_prefix_copy) would stay held while the display runs,
    # which outlives a session killed outright.
    (
      for fd in /proc/$BASHPID/fd/*; do
        fd=${fd##*/}
        if [ "$fd" -gt 2 ]; then eval "exec $fd>&-"; fi
      done
      exec Xvfb ":$n" -screen 0 "1024x768x$depth" -nolisten tcp
    ) >/dev/null 2>&1 &
    ZURIZ_XVFB_PID=$!
    local i
    for ((i = 0; i < 100; i++)); do
      kill -0 "$ZURIZ_XVFB_PID" 2>/dev/null || break
      # Another tool may have started a server on the same number at the same moment: the
      # display is ours only when the lock names our server.
      if [ -e "/tmp/.X11-unix/X$n" ] &&
         [ "$(tr -d ' \n' < "/tmp/.X$n-lock" 2>/dev/null)" = "$ZURIZ_XVFB_PID" ]; then
        export DISPLAY=":$n"; return 0
      fi
      sleep 0.05
    done
    kill "$ZURIZ_XVFB_PID" 2>/dev/null; ZURIZ_XVFB_PID=
  done
  echo "xvfb: no free display" >&2
  return 1
}
stop_xvfb() {
  [ -n "$ZURIZ_XVFB_PID" ] || return 0
  kill "$ZURIZ_XVFB_PID" 2>/dev/null
  wait "$ZURIZ_XVFB_PID" 2>/dev/null
  ZURIZ_XVFB_PID=
}
