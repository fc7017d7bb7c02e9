#!/usr/bin/env bash
# Throwaway Firebird server on 127.0.0.1 for tests, the benchmark and the demo.
#
#   firebird-server.sh start DIR   makes DIR/root (the server's own root folder),
#                                  DIR/firebird.conf on a free port and DIR's own
#                                  security database, starts the server and
#                                  writes DIR/env (shell assignments to source)
#   firebird-server.sh stop DIR    stops the server started in DIR
#   firebird-server.sh resume DIR  starts the server of DIR again on the port
#                                  it had (after it was killed, say)
#
# SYSDBA's password holds ';', a quote and a blank on purpose: logins with such
# passwords must work through the program's connection strings. The server
# checks passwords, unlike a database file opened directly.
set -euo pipefail

cmd=${1:?usage: firebird-server.sh start|stop|resume DIR}
dir=${2:?usage: firebird-server.sh start|stop|resume DIR}

fb_password="fb;q'pw 2"
fb_server=/usr/sbin/firebird
fb_lib=/usr/lib/x86_64-linux-gnu/firebird/3.0
fb_security=/var/lib/firebird/3.0/system/security3.fdb

port_is_free() {
  ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# Ports below the kernel's ephemeral range (32768 and up here), so that no
# outgoing connection of the machine holds the port the server is to listen on:
# Firebird retries a bind that finds its port taken for about a minute before
# it gives up, and the start would wait for nothing.
pick_free_port() {
  local p
  for _ in $(seq 1 200); do
    p=$((20000 + RANDOM % 12000))
    if port_is_free "$p"; then
      echo "$p"
      return 0
    fi
  done
  echo "firebird-server: no free port found" >&2
  return 1
}

# The server's root folder: the package's files, but a firebird.conf of its
# own and a real intl/ folder. Through a linked intl/ the server finds none of
# the character sets beyond the built-in ones ("not installed").
make_root() {
  local root="$dir/root" entry name
  rm -rf "$root"
  mkdir -p "$root/intl"
  for entry in "$fb_lib"/*; do
    name=$(basename "$entry")
    [[ $name == firebird.conf || $name == intl ]] && continue
    ln -s "$(readlink -f "$entry")" "$root/$name"
  done
  cp -L "$fb_lib/intl/libfbintl.so" "$fb_lib/intl/fbintl.conf" "$root/intl/"
}

write_conf() {
  local port=$1
  cat >"$dir/root/firebird.conf" <<CONF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $dir/security3.fdb
UdfAccess = None
CONF
}

# Starts the server on the root of DIR and waits until its port answers.
run_server() {
  local port=$1 tries=${2:-120}
  mkdir -p "$dir/lock"
  FIREBIRD="$dir/root" FIREBIRD_LOCK="$dir/lock" FIREBIRD_TMP="$dir/lock" \
    "$fb_server" >"$dir/server.log" 2>&1 &
  echo $! >"$dir/firebird.pid"
  for _ in $(seq 1 "$tries"); do
    if ! port_is_free "$port"; then
      return 0
    fi
    if ! kill -0 "$(cat "$dir/firebird.pid")" 2>/dev/null; then
      break
    fi
    sleep 0.25
  done
  stop_server
  echo "firebird-server: server did not start on port $port; its logs follow" >&2
  cat "$dir/server.log" "$dir/root/firebird.log" >&2 2>/dev/null || true
  return 1
}

resume() {
  dir=$(cd "$dir" && pwd)
  # shellcheck disable=SC1091
  . "$dir/env"
  run_server "$QF_FIREBIRD_PORT"
}

start() {
  [[ -x $fb_server ]] || {
    echo "firebird-server: $fb_server is missing: scripts/setup.sh installs firebird3.0-server" >&2
    return 1
  }
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  make_root
  cp "$fb_security" "$dir/security3.fdb"
  local port closed_port attempt

  # SYSDBA's password, set in the copy of the security database opened
  # directly (no server is running on it yet). The root's firebird.conf must
  # name that copy first: without it, the statement changes the security
  # database the package installed, not ours.
  port=$(pick_free_port)
  write_conf "$port"
  local sql_password=${fb_password//\'/\'\'}
  FIREBIRD="$dir/root" FIREBIRD_LOCK="$dir/lock" isql-fb -q -user SYSDBA "$dir/security3.fdb" \
    >"$dir/isql.log" 2>&1 <<SQL || {
create or alter user SYSDBA password '$sql_password' using plugin Srp;
commit;
SQL
    cat "$dir/isql.log" >&2
    return 1
  }

  # A port free when it was picked can be taken before the server binds it
  # (a test's own connections, another server starting): then another port.
  for attempt in 1 2 3; do
    if ((attempt > 1)); then
      port=$(pick_free_port)
      write_conf "$port"
    fi
    run_server "$port" 60 && break
    [[ $attempt == 3 ]] && return 1
  done

  closed_port=$(pick_free_port)
  {
    printf 'QF_FIREBIRD_HOST=%q\n' 127.0.0.1
    printf 'QF_FIREBIRD_PORT=%q\n' "$port"
    printf 'QF_FIREBIRD_USER=%q\n' SYSDBA
    printf 'QF_FIREBIRD_PASSWORD=%q\n' "$fb_password"
    printf 'QF_FIREBIRD_PID=%q\n' "$(cat "$dir/firebird.pid")"
    printf 'QF_FIREBIRD_SERVER_DIR=%q\n' "$dir"
    printf 'QF_FIREBIRD_CLOSED_PORT=%q\n' "$closed_port"
    printf 'export QF_FIREBIRD_HOST QF_FIREBIRD_PORT QF_FIREBIRD_USER QF_FIREBIRD_PASSWORD QF_FIREBIRD_PID QF_FIREBIRD_SERVER_DIR QF_FIREBIRD_CLOSED_PORT\n'
  } >"$dir/env"
  echo "firebird-server: listening on 127.0.0.1:$port"
}

stop() {
  [[ -d "$dir" ]] || return 0
  stop_server
}

stop_server() {
  [[ -f "$dir/firebird.pid" ]] || return 0
  local pid
  pid=$(cat "$dir/firebird.pid")
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 1 40); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.25
  done
  kill -9 "$pid" 2>/dev/null || true
  rm -f "$dir/firebird.pid"
}

case "$cmd" in
  start) start ;;
  stop) stop ;;
  resume) resume ;;
  *)
    echo "usage: firebird-server.sh start|stop|resume DIR" >&2
    exit 2
    ;;
esac
