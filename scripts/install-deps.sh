#!/usr/bin/env bash
# Installs the Debian packages a job needs, when they are missing. Usage: install-deps.sh GROUP...
#   build  compiler, CMake, GoogleTest, Google Benchmark
#   test   build, plus what the end-to-end tests need: the Windows cross build run under wine on a
#          virtual display, xdotool for the keyboard tests, and the Japanese and German locales
#          (wine takes its ANSI code page from the first, the tests the decimal comma from the second),
#          python3 for the exact model the rotation answers are checked against, strace for the
#          record of a run's file operations that the power-loss test builds crash states from,
#          headless Chromium with a Japanese font for the viewer's pictures
#   dist   what the release archives are built with: CMake, GCC, mingw-w64, python3
#   fuzz   cmake, make and g++ (its C++ library), clang and its sanitizer and libFuzzer runtimes
#          (libclang-rt-dev)
#   format clang-format alone, for the format check
#   bench  build, plus GNU time (peak memory of whole runs) and gnuplot (the plot of scripts/bench.sh)
set -euo pipefail

pkgs=()
want_locales=0
for group in "$@"; do
  case "$group" in
    build) pkgs+=(cmake make g++ libgtest-dev libbenchmark-dev) ;;
    test)
      pkgs+=(cmake make g++ libgtest-dev libbenchmark-dev googletest)
      pkgs+=(mingw-w64 wine wine64 xvfb xauth xdotool libx11-6 locales python3 clang-format strace)
      pkgs+=(chromium fonts-ipafont)
      want_locales=1
      ;;
    dist) pkgs+=(cmake make g++ mingw-w64 python3) ;;
    fuzz) pkgs+=(cmake make g++ clang libclang-rt-dev) ;;
    format) pkgs+=(clang-format) ;;
    bench) pkgs+=(cmake make g++ libgtest-dev libbenchmark-dev time gnuplot-nox) ;;
    *) echo "install-deps: unknown group $group" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: missing packages (${missing[*]}); run as root to install them" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Locales: enabled in /etc/locale.gen and generated once.
if [ "$want_locales" -eq 1 ]; then
  need=()
  for loc in ja_JP.UTF-8 de_DE.UTF-8; do
    norm=$(echo "$loc" | tr 'A-Z' 'a-z' | sed 's/-//g')
    locale -a 2>/dev/null | tr 'A-Z' 'a-z' | grep -qx "$norm" || need+=("$loc")
  done
  if [ ${#need[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
      echo "install-deps: locales ${need[*]} missing; run as root to generate them" >&2
      exit 1
    fi
    for loc in "${need[@]}"; do
      if grep -q "^# *$loc UTF-8" /etc/locale.gen; then
        sed -i "s/^# *$loc UTF-8/$loc UTF-8/" /etc/locale.gen
      elif ! grep -q "^$loc UTF-8" /etc/locale.gen; then
        echo "$loc UTF-8" >>/etc/locale.gen
      fi
    done
    locale-gen >/dev/null
  fi
fi
