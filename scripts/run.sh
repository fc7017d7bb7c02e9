#!/usr/bin/env bash
# Sets up, builds, starts a throwaway MariaDB holding a demo database, points
# Quillfen at it and at a copy of the sample Firebird database, and starts the
# program. Your own Quillfen settings are not touched: the program runs with a
# settings folder of its own for this session.
#
#   scripts/run.sh [--firebird-server] [--screenshot F]
#   scripts/run.sh [--firebird-server] copy|drop|rename ARGS...
#
#   (nothing)           run until you close the program
#   --screenshot F      save a screenshot to F after a few seconds and stop
#   copy|drop|rename    run `quillfen copy|drop|rename ARGS...` on the demo
#                       databases (no window), e.g. copy --to-firebird
#   --firebird-server   the sample Firebird database is served by a throwaway
#                       Firebird server on 127.0.0.1 (scripts/firebird-server.sh),
#                       and the program logs in to it over the network as
#                       127.0.0.1/PORT:PATH with the server's SYSDBA password,
#                       instead of opening the file directly
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUILLFEN_BUILD_DIR:-$root/build}

usage() {
  sed -n '/^#   scripts/,/^#   *instead of opening/s/^# \{0,1\}//p' "${BASH_SOURCE[0]}" >&2
  exit 2
}

firebird_server=0
screenshot=
command_args=()
while (($# > 0)); do
  case $1 in
    --firebird-server)
      firebird_server=1
      shift
      ;;
    --screenshot)
      [[ -n ${2:-} ]] || usage
      screenshot=$(realpath -m "$2")
      shift 2
      ;;
    copy | drop | rename)
      command_args=("$@")
      break
      ;;
    *) usage ;;
  esac
done
# A shell command opens no window, so there is nothing to take a picture of.
[[ -z $screenshot || ${#command_args[@]} -eq 0 ]] || usage

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target quillfen

work=$(mktemp -d /tmp/quillfen-demo.XXXXXX)
xvfb_pid=
cleanup() {
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
  fi
  "$root/scripts/firebird-server.sh" stop "$work/firebird" || true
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
# The Firebird login: the file itself, opened directly by the embedded engine
# (which takes any password), or the same file through a server of its own.
fb_database=$work/sample.fdb
fb_password=jdhyqsvko
fb_shown="the sample at $work/sample.fdb"
if ((firebird_server)); then
  "$root/scripts/firebird-server.sh" start "$work/firebird"
  # shellcheck disable=SC1091
  . "$work/firebird/env"
  fb_database=$QF_FIREBIRD_HOST/$QF_FIREBIRD_PORT:$work/sample.fdb
  fb_password=$QF_FIREBIRD_PASSWORD
  fb_shown="the sample served as $fb_database (SYSDBA's password: $fb_password)"
fi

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
  echo "FireBirdDatabase=$(ini_value "$fb_database")"
  echo "FireBirdUser=$(ini_value SYSDBA)"
  echo "FireBirdPassword=$(ini_value "$fb_password")"
  echo "MyServer=$(ini_value "$QF_MYSQL_HOST")"
  echo "MyPort=$(ini_value "$QF_MYSQL_PORT")"
  echo "MyUser=$(ini_value "$QF_MYSQL_USER")"
  echo "MyPassword=$(ini_value "$QF_MYSQL_PASSWORD")"
  echo "MyDatabase=$(ini_value "$QF_MYSQL_DATABASE")"
} >"$XDG_CONFIG_HOME/Tarnwick.conf"
chmod 600 "$XDG_CONFIG_HOME/Tarnwick.conf"

if ((${#command_args[@]} > 0)); then
  status=0
  "$build/bin/quillfen" "${command_args[@]}" || status=$?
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
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

echo "run: MariaDB demo database '$QF_MYSQL_DATABASE' on $QF_MYSQL_HOST:$QF_MYSQL_PORT; Firebird: $fb_shown"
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
