#!/usr/bin/env bash
# Measures `quillfen copy` in both directions on order tables it makes itself,
# beside what the same servers take at best (MariaDB: LOAD DATA; Firebird: a
# prepared INSERT in one transaction) and at worst (one literal INSERT and one
# commit per row), and the same two copies again with the Firebird database
# behind a Firebird server on loopback; then the same rows with a primary key
# and an index copied with and without --schema=full, and `quillfen compare`
# on a copy with a key and on one without. Starts a throwaway MariaDB, a Firebird
# database file of its own and a throwaway Firebird server serving a copy of
# that file, and removes them all at the end. The README's "Speed" says what
# each figure means.
#
#   scripts/bench.sh [--rows N]... [--json FILE] [--literal-rows N] [--repeat N]
#
#   --rows N          a table size to measure; repeat for several
#                     (default: 100000 and 1000000)
#   --json FILE       also write the figures to FILE as JSON
#   --repeat N        measure N rounds, each the limits and every copy once,
#                     and keep the medians and the largest memory (default
#                     1): disk and CPU shared with others make single runs
#                     vary by a third
#   --literal-rows N  rows in the literal-INSERT sample (default 5000, at most
#                     the table size)
#
# The program is built as scripts/test.sh builds it, in QUILLFEN_BUILD_DIR
# (default build/). After each copy the target table is checked to hold every
# row with its values' sums; a copy that fails or loses rows ends the run with
# status 1 and never gets a figure.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUILLFEN_BUILD_DIR:-$root/build}

usage() {
  sed -n '/^#   scripts/,/^#   *the table size)/s/^# \{0,1\}//p' "${BASH_SOURCE[0]}" >&2
  exit 2
}
is_count() { [[ $1 =~ ^[1-9][0-9]*$ ]] && (($1 <= 2000000000)); }

sizes=()
json=
literal_rows=5000
repeat=1
while (($# > 0)); do
  case $1 in
    --rows)
      is_count "${2:-}" || usage
      sizes+=("$2")
      shift 2
      ;;
    --json)
      [[ -n ${2:-} ]] || usage
      json=$(realpath -m "$2")
      shift 2
      ;;
    --repeat)
      is_count "${2:-}" || usage
      repeat=$2
      shift 2
      ;;
    --literal-rows)
      is_count "${2:-}" || usage
      literal_rows=$2
      shift 2
      ;;
    *) usage ;;
  esac
done
((${#sizes[@]} > 0)) || sizes=(100000 1000000)

"$root/scripts/setup.sh"
# RelWithDebInfo (-O2) is the build the README's commands give users.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target quillfen quillfen_bench >/dev/null
quillfen=$build/bin/quillfen
tool=$build/bench/quillfen_bench

work=$(mktemp -d /tmp/quillfen-bench.XXXXXX)
cleanup() {
  "$root/scripts/firebird-server.sh" stop "$work/firebird" >/dev/null 2>&1 || true
  "$root/scripts/mariadb-server.sh" stop "$work/mariadb" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

"$root/scripts/mariadb-server.sh" start "$work/mariadb" >/dev/null
# shellcheck disable=SC1091
. "$work/mariadb/env"
# The server path's Firebird server. Its env sets QF_FIREBIRD_PASSWORD, which
# quillfen_bench uses to log in through it (files opened directly take any).
"$root/scripts/firebird-server.sh" start "$work/firebird" >/dev/null
# shellcheck disable=SC1091
. "$work/firebird/env"

# The Firebird database: a file the embedded engine opens, no server.
fdb=$work/bench.fdb
printf "CREATE DATABASE '%s' USER 'SYSDBA' PASSWORD 'bench' DEFAULT CHARACTER SET UTF8;\n" \
  "${fdb//\'/\'\'}" >"$work/create.sql"
isql-fb -q -b -i "$work/create.sql"

# The program's settings, one folder for each Firebird path: both logins, as
# the setup window saves them (see scripts/run.sh).
ini_value() {
  local v=${1//\\/\\\\}
  printf '"%s"' "${v//\"/\\\"}"
}
# write_settings DIR FIREBIRD_DATABASE FIREBIRD_PASSWORD
write_settings() {
  mkdir -p "$1"
  {
    echo "[Quillfen]"
    echo "FireBirdDatabase=$(ini_value "$2")"
    echo "FireBirdUser=$(ini_value SYSDBA)"
    echo "FireBirdPassword=$(ini_value "$3")"
    echo "MyServer=$(ini_value "$QF_MYSQL_HOST")"
    echo "MyPort=$(ini_value "$QF_MYSQL_PORT")"
    echo "MyUser=$(ini_value "$QF_MYSQL_USER")"
    echo "MyPassword=$(ini_value "$QF_MYSQL_PASSWORD")"
    echo "MyDatabase=$(ini_value "$QF_MYSQL_DATABASE")"
  } >"$1/Tarnwick.conf"
  chmod 600 "$1/Tarnwick.conf"
}
write_settings "$work/config-file" "$fdb" bench

# Each figure is one line "ROWS ROUND NAME VALUE" in $results; ROUND 0 holds
# what does not change from round to round. Every round measures the limits
# once and runs every copy once, so that a limit and the copies set against
# it are measured minutes apart at most, never a whole run apart: the
# machine's speed drifts by a third over a run, and report.awk sets each
# copy against its limit round by round before taking the median.
results=$work/results
: >"$results"
value_of() { awk -v k="$2" '$1 == k { print $2 }' "$1"; }

# The processor time a running process (by pid) has used so far, in seconds.
cpu_of() {
  awk -v tick="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); print ($12 + $13) / tick }' \
    "/proc/$1/stat"
}
mariadb_pid=$(cat "$work/mariadb/mysqld.pid")

# timed NAME ROWS COMMAND...: runs COMMAND through `quillfen_bench run` and
# records its time, memory and processor time, and what each server's
# process used meanwhile, as round $round's NAME_* figures. Returns the
# command's exit status.
timed() {
  local name=$1 rows=$2 status=0 firebird0 mariadb0
  shift 2
  firebird0=$(cpu_of "$QF_FIREBIRD_PID")
  mariadb0=$(cpu_of "$mariadb_pid")
  "$tool" run "$work/run" "$@" || status=$?
  {
    echo "$rows $round ${name}_seconds $(value_of "$work/run" seconds)"
    echo "$rows $round ${name}_peak_rss_kib $(value_of "$work/run" peak_rss_kib)"
    echo "$rows $round ${name}_cpu_seconds $(value_of "$work/run" cpu_seconds)"
    echo "$rows $round ${name}_firebird_server_cpu_seconds" \
      "$(awk -v a="$firebird0" -v b="$(cpu_of "$QF_FIREBIRD_PID")" 'BEGIN { print b - a }')"
    echo "$rows $round ${name}_mariadb_cpu_seconds" \
      "$(awk -v a="$mariadb0" -v b="$(cpu_of "$mariadb_pid")" 'BEGIN { print b - a }')"
  } >>"$results"
  return "$status"
}

# copy NAME DIRECTION TABLE ROWS SETTINGS FIREBIRD_DATABASE [OPTION ...]: times
# `quillfen copy DIRECTION --overwrite [OPTION ...] TABLE`, the whole process as
# a user runs it, with the settings folder SETTINGS, whose Firebird login is
# FIREBIRD_DATABASE, and checks its target, which the program names as its
# source.
copy() {
  local name=$1 direction=$2 table=$3 rows=$4 settings=$5 firebird=$6
  shift 6
  local options=("$@")
  echo "bench: $rows rows: quillfen copy $direction ${options[*]} $table (Firebird: $firebird), round $round of $repeat" >&2
  local status=0
  XDG_CONFIG_HOME=$settings timed "$name" "$rows" "$quillfen" copy "$direction" --overwrite \
    "${options[@]}" "$table" >"$work/copy.out" 2>"$work/copy.err" || status=$?
  if ((status != 0)); then
    echo "bench: FAILED: quillfen copy $direction $table exited with $status" >&2
    cat "$work/copy.out" "$work/copy.err" >&2
    exit 1
  fi
  local check=(check mysql "$table" "$rows")
  [[ $direction == --to-mysql ]] || check=(check firebird "$firebird" "$table" "$rows")
  if ! "$tool" "${check[@]}"; then
    echo "bench: FAILED: the target of quillfen copy $direction $table is wrong; the program said:" >&2
    cat "$work/copy.out" "$work/copy.err" >&2
    exit 1
  fi
}

# compare NAME TABLE ROWS SETTINGS: times `quillfen compare TABLE`, which must
# find both sides equal.
compare() {
  local name=$1 table=$2 rows=$3 settings=$4
  echo "bench: $rows rows: quillfen compare $table, round $round of $repeat" >&2
  local status=0
  XDG_CONFIG_HOME=$settings timed "$name" "$rows" "$quillfen" compare "$table" \
    >"$work/compare.out" 2>"$work/compare.err" || status=$?
  if ((status != 0)) || ! grep -q "^$table: equal, $rows rows" "$work/compare.out"; then
    echo "bench: FAILED: quillfen compare $table exited with $status; it said:" >&2
    cat "$work/compare.out" "$work/compare.err" >&2
    exit 1
  fi
}

for i in "${!sizes[@]}"; do
  rows=${sizes[i]}
  sample=$((rows < literal_rows ? rows : literal_rows))
  echo "bench: $rows rows: making the source tables on both sides" >&2
  "$tool" seed "$fdb" "$work/rows.tsv" "$rows" >"$work/seed"
  echo "$rows 0 data_bytes $(value_of "$work/seed" data_bytes)" >>"$results"
  # The server serves a copy of the seeded file: the same rows, and no other
  # table yet. A file is reached either through the server or directly, never
  # both at once; no one has the file open now, as each step is a process of
  # its own. Each size gets a fresh name, so nothing the server may still hold
  # of the last one is mistaken for it. Clients name it as host/port:path.
  served=$work/served-$i.fdb
  served_name=$QF_FIREBIRD_HOST/$QF_FIREBIRD_PORT:$served
  cp "$fdb" "$served"
  write_settings "$work/config-server" "$served_name" "$QF_FIREBIRD_PASSWORD"
  for ((round = 1; round <= repeat; round++)); do
    echo "bench: $rows rows: measuring the servers' limits ($sample literal rows), round $round of $repeat" >&2
    "$tool" limits "$fdb" "$work/rows.tsv" "$rows" "$sample" |
      awk -v rows="$rows" -v round="$round" '{ print rows, round, $1, $2 }' >>"$results"
    copy mysql_to_firebird --to-firebird bench_mysql_orders "$rows" "$work/config-file" "$fdb"
    copy firebird_to_mysql --to-mysql BENCH_FIREBIRD_ORDERS "$rows" "$work/config-file" "$fdb"
    # A table without a key is compared by its counts and digests.
    compare compare_digest bench_mysql_orders "$rows" "$work/config-file"
    # The keyed tables: columns only, then the full schema (the key and the
    # index made after the rows), then a comparison merged along the key.
    copy mysql_to_firebird_keyed --to-firebird bench_mysql_keyed "$rows" "$work/config-file" "$fdb"
    copy mysql_to_firebird_full --to-firebird bench_mysql_keyed "$rows" "$work/config-file" \
      "$fdb" --schema=full
    compare compare_keyed bench_mysql_keyed "$rows" "$work/config-file"
    copy firebird_to_mysql_keyed --to-mysql BENCH_FIREBIRD_KEYED "$rows" "$work/config-file" "$fdb"
    copy firebird_to_mysql_full --to-mysql BENCH_FIREBIRD_KEYED "$rows" "$work/config-file" \
      "$fdb" --schema=full
    # The server path's copies start as the file's did, with no target table.
    ((round > 1)) || "$tool" drop-copies "$served_name"
    copy mysql_to_firebird_server --to-firebird bench_mysql_orders "$rows" \
      "$work/config-server" "$served_name"
    copy firebird_server_to_mysql --to-mysql BENCH_FIREBIRD_ORDERS "$rows" \
      "$work/config-server" "$served_name"
  done
  rm -f "$served"
done

awk -v json="$json" -v ncores="$(nproc)" -f "$root/bench/report.awk" "$results"
