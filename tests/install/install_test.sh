#!/usr/bin/env bash
# Installs a build into a fresh prefix and uses it as outsiders do: a C host compiled with
# pkg-config, one built with find_package(orth), and the installed tool, which finds its
# dictionaries beside itself.
# usage: install_test.sh BUILD-DIR SOURCE-DIR
set -euo pipefail
build=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
passed=0
failed=0
step() {
  local what=$1; shift
  if "$@" >"$work/step.log" 2>&1; then
    passed=$((passed + 1)); echo "ok: $what"
  else
    failed=$((failed + 1)); echo "FAILED: $what"; sed 's/^/  /' "$work/step.log"
  fi
}

step "cmake --install" cmake --install "$build" --prefix "$prefix"
for f in include/orth.h bin/orth share/orth/ortham2.clx share/orth/ortham.tlx share/man/man1/orth.1; do
  step "installed $f" test -f "$prefix/$f"
done
# The library, the pkg-config file and the package config lie in the lib folder of the prefix
# (lib or lib/<multiarch>, as GNUInstallDirs chooses).
pcdir=$(dirname "$(find "$prefix" -name orth.pc | head -n 1)")
libdir=$(dirname "$(find "$prefix" -name 'liborth.so' | head -n 1)")
step "installed liborth.so and its versioned name" \
  test -f "$libdir/liborth.so.5" -a -L "$libdir/liborth.so"
step "installed pkg-config file" test -f "$libdir/pkgconfig/orth.pc"
step "installed CMake package config" \
  test -f "$libdir/cmake/orth/orthConfig.cmake" -a -f "$libdir/cmake/orth/orthConfigVersion.cmake" \
  -a -f "$libdir/cmake/orth/orthTargets.cmake"

pkg_build() {
  # shellcheck disable=SC2046
  cc -std=c99 -Wall -Werror "$src/tests/install/consumer.c" -DORTH_CONSUMER_DICTIONARY='"unused"' \
    $(PKG_CONFIG_PATH=$pcdir pkg-config --cflags --libs orth) -Wl,-rpath,"$libdir" -o "$work/pc_consumer"
}
step "pkg-config consumer builds" pkg_build
step "pkg-config consumer runs" "$work/pc_consumer" "$prefix/share/orth/ortham2.clx"

cmake_build() {
  cmake -S "$src/tests/install" -B "$work/consumer" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" &&
    cmake --build "$work/consumer"
}
step "find_package consumer builds" cmake_build
step "find_package consumer runs" "$work/consumer/consumer"

tool_check() {
  local out
  out=$(printf 'A sentense.\n' | env -u ORTH_DICT_PATH HOME="$work" "$prefix/bin/orth" check --list) || [ $? -eq 1 ]
  [ "$out" = "sentense" ]
}
step "installed tool finds its dictionary" tool_check

echo "install: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
