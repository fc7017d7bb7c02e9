#!/usr/bin/env bash
# Throwaway MariaDB server on 127.0.0.1 for tests and the demo.
#
#   mariadb-server.sh start DIR   creates DIR/data, starts mariadbd on a free
#                                 port, creates the test user and database and
#                                 writes DIR/env (shell assignments to source)
#   mariadb-server.sh stop DIR    stops the server started in DIR
#   mariadb-server.sh resume DIR  starts the server of DIR again on the data
#                                 and port it had (after it was killed, say)
#
# The test user's password holds ';' and a quote on purpose: logins with such
# passwords must work through the program's connection strings.
set -euo pipefail

cmd=${1:?usage: mariadb-server.sh start|stop|resume DIR}
dir=${2:?usage: mariadb-server.sh start|stop|resume DIR}

db_user=quillfen
db_password="q;f'pw 1"
db_name=quillfen_test

port_is_free() {
  ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# Ports below the kernel's ephemeral range (32768 and up here): no outgoing
# connection of the machine can be holding the port picked.
pick_free_port() {
  local p
  for _ in $(seq 1 200); do
    p=$((20000 + RANDOM % 12000))
    if port_is_free "$p"; then
      echo "$p"
      return 0
    fi
  done
  echo "mariadb-server: no free port found" >&2
  return 1
}

# Starts mariadbd on DIR/data at the given port and waits until it answers.
run_server() {
  local port=$1 data="$dir/data" sock="$dir/mysqld.sock"
  local as_user=()
  [[ $(id -u) -eq 0 ]] && as_user=(--user=root)
  mariadbd --no-defaults --datadir="$data" --socket="$sock" --port="$port" \
    --bind-address=127.0.0.1 --pid-file="$dir/mysqld.pid" --log-error="$dir/error.log" \
    --innodb-buffer-pool-size=64M "${as_user[@]}" >/dev/null 2>&1 &
  echo $! >"$dir/mariadbd.launcher.pid"

  for _ in $(seq 1 120); do
    if mariadb-admin --no-defaults --socket="$sock" -uroot ping >/dev/null 2>&1; then
      return 0
    fi
    sleep 0.5
  done
  echo "mariadb-server: server did not start; its log follows" >&2
  cat "$dir/error.log" >&2 || true
  return 1
}

resume() {
  dir=$(cd "$dir" && pwd)
  # shellcheck disable=SC1091
  . "$dir/env"
  run_server "$QF_MYSQL_PORT"
}

start() {
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  local data="$dir/data" sock="$dir/mysqld.sock" port closed_port
  local as_user=()
  [[ $(id -u) -eq 0 ]] && as_user=(--user=root)

  rm -rf "$data"
  mariadb-install-db --no-defaults --datadir="$data" "${as_user[@]}" \
    --auth-root-authentication-method=normal --skip-test-db >"$dir/install.log" 2>&1 || {
    cat "$dir/install.log" >&2
    return 1
  }

  port=$(pick_free_port)
  run_server "$port" || return 1

  # The fresh data directory holds anonymous accounts that would shadow a
  # user@'%' connecting to "localhost"; drop them and create the user for
  # every host form a login may use.
  local sql_password=${db_password//\'/\'\'}
  mariadb --no-defaults --socket="$sock" -uroot <<SQL
DELETE FROM mysql.global_priv WHERE User='';
FLUSH PRIVILEGES;
CREATE DATABASE IF NOT EXISTS \`$db_name\` CHARACTER SET utf8mb4;
CREATE USER '$db_user'@'localhost' IDENTIFIED BY '$sql_password';
CREATE USER '$db_user'@'127.0.0.1' IDENTIFIED BY '$sql_password';
CREATE USER '$db_user'@'%' IDENTIFIED BY '$sql_password';
GRANT ALL PRIVILEGES ON *.* TO '$db_user'@'localhost' WITH GRANT OPTION;
GRANT ALL PRIVILEGES ON *.* TO '$db_user'@'127.0.0.1' WITH GRANT OPTION;
GRANT ALL PRIVILEGES ON *.* TO '$db_user'@'%' WITH GRANT OPTION;
FLUSH PRIVILEGES;
SQL

  closed_port=$(pick_free_port)
  {
    printf 'QF_MYSQL_HOST=%q\n' 127.0.0.1
    printf 'QF_MYSQL_PORT=%q\n' "$port"
    printf 'QF_MYSQL_USER=%q\n' "$db_user"
    printf 'QF_MYSQL_PASSWORD=%q\n' "$db_password"
    printf 'QF_MYSQL_DATABASE=%q\n' "$db_name"
    printf 'QF_MYSQL_SOCKET=%q\n' "$sock"
    printf 'QF_MYSQL_CLOSED_PORT=%q\n' "$closed_port"
    printf 'export QF_MYSQL_HOST QF_MYSQL_PORT QF_MYSQL_USER QF_MYSQL_PASSWORD QF_MYSQL_DATABASE QF_MYSQL_SOCKET QF_MYSQL_CLOSED_PORT\n'
  } >"$dir/env"
  echo "mariadb-server: listening on 127.0.0.1:$port"
}

stop() {
  [[ -d "$dir" ]] || return 0
  local sock="$dir/mysqld.sock"
  if [[ -S "$sock" ]]; then
    mariadb-admin --no-defaults --socket="$sock" -uroot shutdown >/dev/null 2>&1 || true
  fi
  if [[ -f "$dir/mariadbd.launcher.pid" ]]; then
    local pid
    pid=$(cat "$dir/mariadbd.launcher.pid")
    for _ in $(seq 1 60); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.5
    done
    kill -9 "$pid" 2>/dev/null || true
    rm -f "$dir/mariadbd.launcher.pid"
  fi
}

case "$cmd" in
  start) start ;;
  stop) stop ;;
  resume) resume ;;
  *)
    echo "usage: mariadb-server.sh start|stop|resume DIR" >&2
    exit 2
    ;;
esac
