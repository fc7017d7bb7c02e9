#!/usr/bin/env bash
# Fails when a source file includes a file of a layer above its own: every
# include points down the layers, or stays in its own folder.
#
#   scripts/check-layers.sh [ROOT]   checks the tree at ROOT (default: this one)
#
# The layers, bottom first. Each folder may include its own files and those of
# the folders before it in this list, never those after it. bench/, fuzz/ and
# tests/ stand beside the layers and may include any of them.
layers=(ado engine app connections transfer program)
set -euo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}

rank_of() {
  local i
  for i in "${!layers[@]}"; do
    [[ ${layers[$i]} == "$1" ]] && echo "$i" && return 0
  done
  return 1
}

faults=0
for layer in "${layers[@]}"; do
  [[ -d $root/$layer ]] || {
    echo "check-layers: no folder $layer/ in $root" >&2
    exit 2
  }
  own=$(rank_of "$layer")
  while IFS=: read -r file line include; do
    folder=${include%%/*}
    rank=$(rank_of "$folder") || continue # a file of the folder itself, or a library's
    if ((rank > own)); then
      echo "${file#"$root"/}:$line: $layer/ includes $include, of the layer $folder/ above it" >&2
      faults=$((faults + 1))
    fi
  done < <(grep -rnoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' \
    --include='*.h' --include='*.cpp' "$root/$layer" |
    sed -E 's/:[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)"$/:\1/')
done
if ((faults > 0)); then
  echo "check-layers: $faults include(s) point up the layers (${layers[*]}, bottom first)" >&2
  exit 1
fi
echo "check-layers: every include points down the layers (${layers[*]})"
