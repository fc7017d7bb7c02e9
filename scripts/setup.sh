#!/usr/bin/env bash
# Installs the Debian packages Quillfen needs to build, run and test.
# Idempotent and non-interactive: packages already present are left alone.
set -euo pipefail

packages=(
  cmake g++ pkg-config make
  libgtest-dev
  qt6-base-dev
  libmariadb-dev
  firebird-dev firebird3.0-server-core firebird3.0-utils
  # a throwaway Firebird server for the tests, the benchmark and the demo
  # (scripts/firebird-server.sh runs its own, not the packaged service)
  firebird3.0-server
  mariadb-server mariadb-client
  xvfb x11-utils imagemagick fonts-liberation xdg-utils
  # scripts/fuzz.sh: clang with libFuzzer and its sanitizer runtimes, and the
  # symbolizer that puts function names and lines into their reports
  clang-14 libclang-rt-14-dev llvm-14
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
# mariadb-server's post-install step cannot start a service without an init
# system; that message is expected, the scripts start their own server.
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
