#!/usr/bin/env bash
# Runs the provider interface test with its own HOME, whose orth dictionary changes "teh".
# usage: run_abi_test.sh TEST MODULE ORTH-TOOL DICT-DIR
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$3" lex "$work/.orth.tlx" add --action auto --other the teh >/dev/null
HOME=$work ORTH_DICT_PATH=$4 "$1" "$2"
