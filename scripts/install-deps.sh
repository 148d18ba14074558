#!/usr/bin/env bash
# Installs the Debian packages a job needs, when they are missing. Usage: install-deps.sh GROUP...
#   build  compiler, CMake, GoogleTest, Google Benchmark
#   test   build, plus what the end-to-end tests need
set -euo pipefail

pkgs=()
for group in "$@"; do
  case "$group" in
    build) pkgs+=(cmake make g++ libgtest-dev libbenchmark-dev) ;;
    test) pkgs+=(cmake make g++ libgtest-dev libbenchmark-dev) ;;
    *) echo "install-deps: unknown group $group" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: missing packages (${missing[*]}); run as root to install them" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
