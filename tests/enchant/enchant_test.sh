#!/usr/bin/env bash
# orth as enchant-2's provider, shown with the broker's own clients: `cmake --install` into a
# staging tree and into another prefix, then the module installed into the broker's system
# folder with its ordering lines for the run (both put back as they were afterwards), the
# enchant-lsmod-2 and enchant-2 programs, pyenchant, and a gspell window under Xvfb.
# usage: enchant_test.sh BUILD-DIR SOURCE-DIR MODULE-DIR CONFIG-DIR
set -uo pipefail
build=$1
src=$2
module_dir=$3
config_dir=$4
here=$src/tests/enchant
python=/usr/bin/python3  # Debian's, which has pyenchant and the GObject bindings
work=$(mktemp -d)
passed=0
failed=0

ok() { passed=$((passed + 1)); echo "ok: $1"; }
bad() { failed=$((failed + 1)); echo "FAILED: $1"; [ -s "$work/out" ] && sed 's/^/  /' "$work/out" | head -n 40; }
# step WHAT COMMAND...: passes when the command succeeds (its output in $work/out)
step() {
  local what=$1; shift
  if "$@" >"$work/out" 2>&1; then ok "$what"; else bad "$what"; fi
}
# same WHAT EXPECTED FILE: passes when the file holds exactly the expected text
same() {
  if [ "$(cat "$3")" = "$2" ]; then ok "$1"; else cp "$3" "$work/out"; bad "$1 (expected: $2)"; fi
}
# script WHAT COMMAND...: a script that prints ok:/FAILED: lines, counted one by one
script() {
  local what=$1; shift
  "$@" >"$work/script.log" 2>"$work/script.err"
  local rc=$? p f
  p=$(grep -c '^ok: ' "$work/script.log")
  f=$(grep -c '^FAILED: ' "$work/script.log")
  sed "s/^/  $what| /" "$work/script.log"
  if [ "$rc" -ne 0 ] && [ "$f" -eq 0 ]; then f=1; echo "FAILED: $what exited with $rc"; fi
  [ "$f" -eq 0 ] || sed "s/^/  $what stderr| /" "$work/script.err" | head -n 20
  passed=$((passed + p))
  failed=$((failed + f))
}

xvfb_pid=""
installed_module=$module_dir/enchant_orth.so
installed_ordering=$config_dir/enchant.ordering
restore() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  if [ -e "$work/saved-module" ]; then cp "$work/saved-module" "$installed_module"; else rm -f "$installed_module"; fi
  if [ -e "$work/saved-ordering" ]; then
    cp "$work/saved-ordering" "$installed_ordering"
  else
    rm -f "$installed_ordering"
    [ -e "$work/made-config-dir" ] && rmdir "$config_dir" 2>/dev/null
  fi
  rm -rf "$work"
}

# ---- what cmake --install writes -----------------------------------------------------------
step "cmake --install into a staging tree (DESTDIR)" env DESTDIR="$work/stage" cmake --install "$build"
staged_module=$work/stage$module_dir/enchant_orth.so
staged_ordering=$work/stage$config_dir/enchant.ordering
step "the module lies in the broker's folder of the tree" test -f "$staged_module"
step "every ordering line puts orth first for one tag" \
  bash -c "grep -q '^en_US:orth$' '$staged_ordering' && ! grep -qv '^[A-Za-z_]*:orth$' '$staged_ordering'"

step "cmake --install into another prefix" cmake --install "$build" --prefix "$work/prefix"
step "that prefix gets the module and the ordering in the broker's layout" \
  bash -c "find '$work/prefix' -path '*/enchant-2/enchant_orth.so' | grep -q . &&
           test -f '$work/prefix/etc/enchant/enchant.ordering'"

# The broker's file may hold an administrator's lines: those for other tags stay.
printf 'en_US:aspell,hunspell\nxx_XX:hunspell\n' >"$work/merged"
step "installing merges the ordering lines" \
  cmake -DORDERING_SOURCE="$staged_ordering" -DORDERING_TARGET="$work/merged" -P "$src/tools/enchant/merge_ordering.cmake"
step "merged: orth first for en_US, other tags kept" \
  bash -c "grep -qx 'en_US:orth' '$work/merged' && grep -qx 'xx_XX:hunspell' '$work/merged' &&
           ! grep -q aspell '$work/merged'"

if [ ! -f "$staged_module" ] || ! touch "$module_dir/.orth-test" 2>/dev/null; then
  echo "enchant: cannot write $module_dir (the test needs root); the broker's clients are not run"
  echo "enchant: $passed passed, $((failed + 1)) failed"
  rm -rf "$work"
  exit 1
fi
rm -f "$module_dir/.orth-test"

# ---- installed for the run -----------------------------------------------------------------
trap restore EXIT
[ -e "$installed_module" ] && cp "$installed_module" "$work/saved-module"
[ -e "$installed_ordering" ] && cp "$installed_ordering" "$work/saved-ordering"
[ -d "$config_dir" ] || { mkdir -p "$config_dir" && touch "$work/made-config-dir"; }
cp "$staged_module" "$installed_module"

# A user of their own: no enchant settings, an orth dictionary with one word only orth knows.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$HOME"
unset ENCHANT_CONFIG_DIR
export ORTH_DICT_PATH=$build/dict
# The module found the library it was built with through its run path; this build's comes first.
export LD_LIBRARY_PATH=$build${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
"$build/orth" lex "$HOME/.orth.tlx" add zorblax >/dev/null
# The tool's current personal dictionary, where orth adds new words now.
mkdir -p "$XDG_CONFIG_HOME/orth"
"$build/orth" lex "$XDG_CONFIG_HOME/orth/personal.tlx" add quixbar >/dev/null

enchant-lsmod-2 >"$work/lsmod" 2>&1
step "enchant-lsmod-2 lists orth" grep -q '^orth (' "$work/lsmod"
# Without the ordering lines the system file decides who serves en_US.
rm -f "$installed_ordering"
[ -e "$work/saved-ordering" ] && cp "$work/saved-ordering" "$installed_ordering"
enchant-lsmod-2 -lang en_US >"$work/before" 2>&1
cmake -DORDERING_SOURCE="$staged_ordering" -DORDERING_TARGET="$installed_ordering" \
  -P "$src/tools/enchant/merge_ordering.cmake" >/dev/null
enchant-lsmod-2 -lang en_US >"$work/lang" 2>&1
same "enchant-lsmod-2 -lang en_US names orth once ordered (before: $(cat "$work/before"))" "en_US (orth)" "$work/lang"

echo "recieve teh cœur" | enchant-2 -d en_US -l >"$work/list" 2>&1
same "enchant-2 -d en_US -l lists the misspellings" "$(printf 'recieve\nteh\ncœur')" "$work/list"
echo "zorblax quixbar zzqx" | enchant-2 -d en_US -l >"$work/personal" 2>&1
same "the words of both personal dictionaries of the tool are correct" "zzqx" "$work/personal"

printf 'bonjour bonjuor élève\nl’été aujourd’hui\n' | enchant-2 -a -d fr_FR >"$work/pipe" 2>&1
step "enchant-2 -a: the version line" grep -q '^@(#) International Ispell' "$work/pipe"
step "enchant-2 -a: a correct word is *" test "$(sed -n 2p "$work/pipe")" = "*"
step "enchant-2 -a: a misspelled word with its suggestions, bonjour first" \
  grep -qE '^& bonjuor [0-9]+ 8: bonjour, ' "$work/pipe"
step "enchant-2 -a: accented and apostrophed words are correct" \
  test "$(grep -c '^\*$' "$work/pipe")" -eq 4

script pyenchant "$python" "$here/broker_test.py" "$src/tools/enchant/tags.txt" "$build/dict" "$work"

# A window of a program nobody here wrote, gspell, on a display of its own.
exec 8>"$work/display"
Xvfb -displayfd 8 -screen 0 720x440x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 8>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
if [ -s "$work/display" ]; then
  export DISPLAY=:$(cat "$work/display")
  script gspell timeout 90 "$python" "$here/gspell_window.py" "$build/enchant-gspell.png"
else
  cp "$work/xvfb.log" "$work/out"
  bad "Xvfb started"
fi

echo "enchant: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
