#!/usr/bin/env bash
# Sets up, builds, starts a throwaway MariaDB holding a demo database, points
# Quillfen at it and at a copy of the sample Firebird database, and starts the
# program. Your own Quillfen settings are not touched: the program runs with a
# settings folder of its own for this session.
#
#   scripts/run.sh                  run until you close the program
#   scripts/run.sh --screenshot F   save a screenshot to F after a few seconds and stop
#   scripts/run.sh copy ARGS...     run `quillfen copy ARGS...` on the demo databases
#                                   (no window), e.g. copy --to-firebird
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUILLFEN_BUILD_DIR:-$root/build}
screenshot=
copy_args=()
if [[ ${1:-} == --screenshot ]]; then
  screenshot=$(realpath -m "${2:?--screenshot needs a file name}")
elif [[ ${1:-} == copy ]]; then
  copy_args=("$@")
fi

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target quillfen

work=$(mktemp -d /tmp/quillfen-demo.XXXXXX)
xvfb_pid=
cleanup() {
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  "$root/scripts/mariadb-server.sh" stop "$work/mariadb" || true
  rm -rf "$work"
}
trap cleanup EXIT

"$root/scripts/mariadb-server.sh" start "$work/mariadb"
# shellcheck disable=SC1091
. "$work/mariadb/env"
mariadb --no-defaults -h "$QF_MYSQL_HOST" -P "$QF_MYSQL_PORT" -u "$QF_MYSQL_USER" \
  -p"$QF_MYSQL_PASSWORD" "$QF_MYSQL_DATABASE" <"$root/resources/demo-mysql.sql"

# A copy of the sample database, so the demo can change it freely.
cp "$build/bin/Samples/sample.fdb" "$work/sample.fdb"

# The program's settings for this session: both demo logins, so it opens
# straight into the transfer window.
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME"
ini_value() { # a value in double quotes, as the settings file reads it
  local v=${1//\\/\\\\}
  printf '"%s"' "${v//\"/\\\"}"
}
{
  echo "[Quillfen]"
  echo "FireBirdDatabase=$(ini_value "$work/sample.fdb")"
  echo "FireBirdUser=$(ini_value SYSDBA)"
  echo "FireBirdPassword=$(ini_value jdhyqsvko)"
  echo "MyServer=$(ini_value "$QF_MYSQL_HOST")"
  echo "MyPort=$(ini_value "$QF_MYSQL_PORT")"
  echo "MyUser=$(ini_value "$QF_MYSQL_USER")"
  echo "MyPassword=$(ini_value "$QF_MYSQL_PASSWORD")"
  echo "MyDatabase=$(ini_value "$QF_MYSQL_DATABASE")"
} >"$XDG_CONFIG_HOME/Tarnwick.conf"
chmod 600 "$XDG_CONFIG_HOME/Tarnwick.conf"

if ((${#copy_args[@]} > 0)); then
  status=0
  "$build/bin/quillfen" "${copy_args[@]}" || status=$?
  exit "$status"
fi

if [[ -z ${DISPLAY:-} ]]; then
  display=:$((90 + RANDOM % 100))
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=$display
  sleep 1
  echo "run: no display found, so Quillfen runs on the virtual display $DISPLAY (Xvfb)."
  echo "run: see it with: DISPLAY=$DISPLAY import -window root shot.png"
fi
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

echo "run: MariaDB demo database '$QF_MYSQL_DATABASE' on $QF_MYSQL_HOST:$QF_MYSQL_PORT; Firebird sample at $work/sample.fdb"
if [[ -n $screenshot ]]; then
  "$build/bin/quillfen" &
  program=$!
  sleep 4
  import -window root "$screenshot"
  # The Firebird engine inside the program takes SIGTERM for itself.
  kill -KILL "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  echo "run: screenshot saved to $screenshot"
else
  "$build/bin/quillfen"
fi
