#!/usr/bin/env bash
# Sets up, builds, starts throwaway servers, runs every test, stops the servers
# and exits with the tests' status.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUILLFEN_BUILD_DIR:-$root/build}
configure=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
# QUILLFEN_SANITIZE=1: the same suite built with AddressSanitizer and
# UndefinedBehaviorSanitizer in a folder of its own; the first finding, a leak
# included, fails the test it happens in.
if [[ ${QUILLFEN_SANITIZE:-0} == 1 ]]; then
  build=${QUILLFEN_BUILD_DIR:-$root/build-sanitize}
  configure+=(-DQUILLFEN_SANITIZE=ON)
fi

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" "${configure[@]}"
cmake --build "$build" -j"$(nproc)"

if [[ ${QUILLFEN_SANITIZE:-0} == 1 ]]; then
  # Freed memory waits in a quarantine so that a late use of it is caught;
  # ASan's default of 256 MB keeps the rows a streamed read has finished with
  # resident, which the tests that check a read's memory rightly refuse.
  # __tls_get_addr is not intercepted: with it, the sanitizer's record of the
  # thread-local blocks of libraries loaded later (Firebird's engine and
  # character sets) now and then holds a bogus range, and LeakSanitizer's
  # thread that scans it at exit crashes ("Tracer caught signal 11"). Those
  # blocks are then scanned as the heap blocks they are.
  export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:quarantine_size_mb=16:intercept_tls_get_addr=0"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
  # Each test program prints the suppressions that matched when it ends; the
  # run sums them up. (The programs the tests start do not print them:
  # tests/support/QtTestMain.cpp.)
  export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=1"
fi

work=$(mktemp -d /tmp/quillfen-test.XXXXXX)
cleanup() {
  "$root/scripts/mariadb-server.sh" stop "$work/mariadb" || true
  "$root/scripts/firebird-server.sh" stop "$work/firebird" || true
  rm -rf "$work"
}
trap cleanup EXIT

"$root/scripts/mariadb-server.sh" start "$work/mariadb"
# shellcheck disable=SC1091
. "$work/mariadb/env"
"$root/scripts/firebird-server.sh" start "$work/firebird"
# shellcheck disable=SC1091
. "$work/firebird/env"

# Firebird databases of the tests live here; the tests open each either
# directly through the embedded engine or through the Firebird server.
export QF_TEST_TMP="$work/tmp"
# Windows are tested without a screen, and settings never touch the user's own.
export QT_QPA_PLATFORM=offscreen
export XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$QF_TEST_TMP" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

status=0
junit=()
[[ ${QUILLFEN_SANITIZE:-0} == 1 ]] && junit=(--output-junit "$work/junit.xml")
ctest --test-dir "$build" --output-on-failure --output-log "$work/ctest.log" "${junit[@]}" "$@" ||
  status=$?
# LeakSanitizer stops every thread at exit to look for leaks, and the thread
# that does so may still crash itself ("Tracer caught signal 11", a fault of
# the sanitizer, not of the test). When that is the only thing that went
# wrong, the tests it hit run once more; any other failure stands.
failures=$build/Testing/Temporary/LastTestsFailed.log
if ((status != 0)) && [[ ${QUILLFEN_SANITIZE:-0} == 1 && -f $failures ]]; then
  failed=$(wc -l <"$failures")
  tracer=$(grep -c "LeakSanitizer has encountered a fatal error" "$work/ctest.log" || true)
  if ((failed == tracer)) && ! grep -qE "ERROR: (Address|Leak)Sanitizer:|runtime error:|: Failure$" \
    "$work/ctest.log"; then
    echo "test: LeakSanitizer's own tracer crashed in $failed test(s); running them again" >&2
    status=0
    ctest --test-dir "$build" --output-on-failure --rerun-failed || status=$?
  fi
fi
# How many leaks the suppressions hid, by the line of scripts/lsan.supp that
# hid them: a count that grows is worth a look.
if [[ ${QUILLFEN_SANITIZE:-0} == 1 && -f $work/junit.xml ]]; then
  awk '/Suppressions used:/ { table = 1; next }
       table && /^ *count/ { next }
       table && /^ *[0-9]+ +[0-9]+ / { count[$3] += $1; bytes[$3] += $2; next }
       { table = 0 }
       END {
         if (length(count) == 0) { print "test: LeakSanitizer suppressions matched nothing" }
         for (t in count)
           printf "test: LeakSanitizer suppression %s matched %d leaks (%d bytes) in all\n", t, count[t], bytes[t]
       }' "$work/junit.xml"
fi
exit "$status"
