#!/usr/bin/env bash
# The layer check passes on the tree as it is and fails on a copy of it with
# an include planted that points up the layers, naming the file and line.
#
#   CheckLayersTest.sh SOURCE_DIR
set -euo pipefail
source_dir=${1:?usage: CheckLayersTest.sh SOURCE_DIR}
check=$source_dir/scripts/check-layers.sh
work=$(mktemp -d /tmp/quillfen-layers.XXXXXX)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAILED: $*" >&2
  failed=1
}

bash "$check" "$source_dir" >/dev/null || fail "the tree itself has an include that points up"

# A fresh copy of the layers' sources, then one planted line; the check's
# status and what it names.
plant() { # FILE LINE
  rm -rf "$work/tree"
  mkdir -p "$work/tree"
  for layer in ado engine app connections transfer program; do
    cp -r "$source_dir/$layer" "$work/tree/$layer"
  done
  printf '%s\n' "$2" >>"$work/tree/$1"
  local status=0
  bash "$check" "$work/tree" >"$work/out" 2>&1 || status=$?
  echo "$status"
}

cases=(
  "1|engine/RowPump.cpp|#include \"program/WindowFlow.h\""
  "1|ado/Connection.h|#  include \"engine/Dialect.h\""
  "1|connections/LoginSource.h|#include \"transfer/TransferHost.h\""
  "0|program/main.cpp|#include \"ado/Connection.h\""
  "0|engine/Dialect.h|#include <QString>"
  "0|transfer/ListBox.h|#include \"ListBox.h\""
)
for c in "${cases[@]}"; do
  IFS='|' read -r want file line <<<"$c"
  got=$(plant "$file" "$line")
  [[ $got == "$want" ]] || fail "$file + '$line': status $got, not $want: $(cat "$work/out")"
  if [[ $want == 1 ]] && ! grep -q "^$file:[0-9]*: " "$work/out"; then
    fail "$file + '$line': the report does not name the file and line: $(cat "$work/out")"
  fi
done
exit "$failed"
