#!/usr/bin/env bash
# The tool's look-ups under valgrind's memory checker, which sees reads of uninitialised memory
# that the sanitizer builds cannot. Made-up words (three letters and "zq") take the searches to
# the far ends of many segments' jumps. Quick: about half a second.
# usage: memcheck.sh VALGRIND ORTH DICTIONARY
set -euo pipefail
valgrind=$1
orth=$2
dict=$3
words=$(for a in {a..z}; do for b in {a..z}; do for c in a e i o u; do printf '%s ' "$a$b${c}zq"; done; done; done)
status=0
echo "$words" | "$valgrind" -q --error-exitcode=99 "$orth" check --list --no-personal --dict "$dict" >/dev/null ||
  status=$?
# The tool exits 1 for the words it lists; valgrind's own code marks a fault in memory.
if [ "$status" -ne 1 ]; then
  echo "memcheck: exit status $status (99: valgrind found errors)"
  exit 1
fi
echo "memcheck: no errors"
