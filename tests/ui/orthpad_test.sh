#!/usr/bin/env bash
# orthpad as a user meets it, from the Windows folder it ships in: it opens an 8-bit text given on
# its command line, takes typing, saves through File > Save As with the name typed into the save
# dialog, and exits from its menu. Under Wine on a virtual X display of its own.
# usage: orthpad_test.sh WINE DIST-FOLDER DRIVER
set -u
wine=$1 dist=$2 driver=$3
work=$(mktemp -d)
fifo="$work/display"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  [ -n "${pad:-}" ] && kill "$pad" 2>/dev/null
  kill $xvfb 2>/dev/null
  wait $xvfb 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=:$(timeout 30 head -n 1 "$fifo")
export WINEDEBUG=-all
winpath() { echo "Z:$(realpath "$1" | sed 's|/|\\|g')"; }
drive() { timeout 30 "$wine" "$driver" "$@"; }

pass=0 fail=0
check() {  # NAME CONDITION...
  local name=$1; shift
  if "$@"; then pass=$((pass + 1)); else fail=$((fail + 1)); echo "orthpad: $name failed"; fi
}

printf 'Caf\xe9 cr\xe8me\r\nsecond line\r\n' >"$work/in.txt"
timeout 120 "$wine" "$dist/orthpad.exe" -ini "$(winpath "$work")\\orthpad.ini" "$(winpath "$work/in.txt")" &
pad=$!
check "opening the file" drive wait "in.txt - orthpad"
drive text >"$work/shown.txt"
check "the text as read" cmp -s "$work/shown.txt" "$work/in.txt"
check "typing" drive type "New "
check "save as" drive saveas "$(winpath "$work")\\out.txt"
printf 'New Caf\xe9 cr\xe8me\r\nsecond line\r\n' >"$work/expected.txt"
check "the saved bytes" cmp -s "$work/out.txt" "$work/expected.txt"
check "the title names the saved file" drive wait "out.txt - orthpad"
check "settings and user dictionary of a first run" test -f "$work/user.tlx" -a -f "$work/orthpad.ini"
drive command 103 >/dev/null  # File > Exit
for _ in $(seq 50); do kill -0 "$pad" 2>/dev/null || break; sleep 0.2; done
check "exit" bash -c "! kill -0 $pad 2>/dev/null"
echo "orthpad: $pass passed, $fail failed"
[ $fail -eq 0 ]
