#!/usr/bin/env bash
# Builds the sample Firebird database from its SQL script:
#   build-sample-db.sh SCRIPT.sql OUTPUT.fdb
# The embedded engine writes the file directly; no server is needed.
set -euo pipefail
script=${1:?usage: build-sample-db.sh SCRIPT.sql OUTPUT.fdb}
output=${2:?usage: build-sample-db.sh SCRIPT.sql OUTPUT.fdb}

mkdir -p "$(dirname "$output")"
output=$(cd "$(dirname "$output")" && pwd)/$(basename "$output")
tmp="$output.building"
rm -f "$tmp" "$output"
sql=$(mktemp)
trap 'rm -f "$sql" "$tmp"' EXIT
{
  printf "CREATE DATABASE '%s' USER 'SYSDBA' PASSWORD 'jdhyqsvko' DEFAULT CHARACTER SET UTF8;\n" "${tmp//\'/\'\'}"
  cat "$script"
} >"$sql"
isql-fb -q -b -i "$sql"
mv "$tmp" "$output"
