#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each from its seeds in
# fuzz/corpus/<target>/. A crash, undefined behaviour, a leak or a broken
# property ends the run with status 1; the input that did it is saved in the
# work folder the run names.
#
#   scripts/fuzz.sh [TARGET]... [-- LIBFUZZER-OPTION...]
#
#   TARGET      connection_strings, quoting, value_rendering or settings
#               (default: all four)
#   -- OPTIONS  passed to every fuzzer in place of the default -runs=N
#               (200,000 inputs; value_rendering 500,000, settings 2,000),
#               for example -- -max_total_time=600
#               for a longer hunt
#
# The default is a short, repeatable run: a fixed number of inputs from a
# fixed random seed. Inputs a run finds worth keeping go to its work folder,
# never into the checked-in seeds; a run with options keeps that folder, and
# the fuzzer's -merge=1 takes the useful ones into the seeds.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUILLFEN_FUZZ_BUILD_DIR:-$root/build-fuzz}

all=(connection_strings quoting value_rendering settings)
targets=()
options=()
while (($#)); do
  case $1 in
    --) shift; options=("$@"); break ;;
    connection_strings | quoting | value_rendering | settings) targets+=("$1"); shift ;;
    *) sed -n '/^#   scripts/,/^#   *for a longer hunt/s/^# \{0,1\}//p' "${BASH_SOURCE[0]}" >&2; exit 2 ;;
  esac
done
((${#targets[@]})) || targets=("${all[@]}")

"$root/scripts/setup.sh"
# -O1 with line tables only: the sanitizers' reports keep their file and
# line, and the build is much quicker than with -O2 -g.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLFEN_FUZZ=ON \
  -DBUILD_TESTING=OFF -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG"
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export ASAN_SYMBOLIZER_PATH=/usr/bin/llvm-symbolizer-14
work=$(mktemp -d /tmp/quillfen-fuzz.XXXXXX)
status=0
for target in "${targets[@]}"; do
  mkdir -p "$work/$target/found"
  dict=()
  [[ -f $root/fuzz/dict/$target.dict ]] && dict=(-dict="$root/fuzz/dict/$target.dict")
  run=("${options[@]}")
  if ((${#run[@]} == 0)); then
    # About ten seconds each here. Each settings case writes and reads files
    # through Qt, a thousand times slower than the others' cases.
    case $target in
      connection_strings | quoting) runs=200000 ;;
      value_rendering) runs=500000 ;;
      settings) runs=2000 ;;
    esac
    run=(-runs=$runs -seed=1)
  fi
  echo "fuzz: $target"
  # Any single input that takes more than 10 s counts as a hang.
  if ! "$build/fuzz/fuzz_$target" -timeout=10 -artifact_prefix="$work/$target/" "${dict[@]}" \
    "${run[@]}" "$work/$target/found" "$root/fuzz/corpus/$target" \
    >"$work/$target/log" 2>&1; then
    tail -n 40 "$work/$target/log" >&2
    echo "fuzz: $target failed; its log and input are in $work/$target" >&2
    status=1
  else
    tail -n 1 "$work/$target/log"
  fi
done
# The brief default run keeps nothing when it passes; a hunt keeps what it
# found for merging.
if ((status == 0 && ${#options[@]} == 0)); then
  rm -rf "$work"
elif ((status == 0)); then
  echo "fuzz: the inputs found are in $work/<target>/found"
fi
exit "$status"
