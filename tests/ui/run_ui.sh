#!/usr/bin/env bash
# Runs a Windows program under Wine on a virtual X display of its own, and stops the display
# afterwards whatever happens. usage: run_ui.sh WINE PROGRAM ARGS...
set -u
wine=$1; shift
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -f "$fifo"' EXIT
display=$(timeout 30 head -n 1 "$fifo")
if [ -z "$display" ]; then
  echo "run_ui: the virtual display did not start"
  exit 2
fi
export DISPLAY=:$display
export WINEDEBUG=${WINEDEBUG:--all}
# Top-level windows live in a Wine desktop of their own: with no window manager on the display,
# Wine would otherwise wait for one each time a dialog closes.
# The desktop is named for this run: one made earlier, on another display, would not serve.
desktop=orthui$$
"$wine" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d $desktop /f >/dev/null 2>&1
"$wine" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v $desktop /d 1024x768 /f >/dev/null 2>&1
# The program's own watchdog ends a step that hangs; this one ends the whole run if even that fails.
timeout --kill-after=10 540 "$wine" "$@"
