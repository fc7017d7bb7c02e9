#!/usr/bin/env bash
# Sets up, builds, starts throwaway servers, runs every test, stops the servers
# and exits with the tests' status.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUILLFEN_BUILD_DIR:-$root/build}

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)"

work=$(mktemp -d /tmp/quillfen-test.XXXXXX)
cleanup() {
  "$root/scripts/mariadb-server.sh" stop "$work/mariadb" || true
  rm -rf "$work"
}
trap cleanup EXIT

"$root/scripts/mariadb-server.sh" start "$work/mariadb"
# shellcheck disable=SC1091
. "$work/mariadb/env"

# Firebird databases of the tests live here; the embedded engine opens them.
export QF_TEST_TMP="$work/tmp"
# Windows are tested without a screen, and settings never touch the user's own.
export QT_QPA_PLATFORM=offscreen
export XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$QF_TEST_TMP" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

status=0
ctest --test-dir "$build" --output-on-failure "$@" || status=$?
exit "$status"
