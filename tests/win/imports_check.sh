#!/usr/bin/env bash
# The libraries a Windows program imports: the program built on the exchange library alone imports
# no window library (user32, gdi32, comctl32); the tool, which has the window, does.
# Usage: imports_check.sh OBJDUMP LIBRARY_PROGRAM TOOL
set -euo pipefail
objdump=$1 library=$2 tool=$3
dlls() { "$objdump" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'a-z' 'A-Z' | sort -u; }
lib=$(dlls "$library")
echo "library program imports: $(echo $lib)"
if grep -qE '^(USER32|GDI32|COMCTL32)\.DLL$' <<<"$lib"; then
  echo "FAIL: the exchange library needs a window library"; exit 1
fi
grep -qx 'USER32.DLL' <<<"$(dlls "$tool")" || { echo "FAIL: the check sees no imports of the tool"; exit 1; }
echo "imports: the exchange library links no window code"
