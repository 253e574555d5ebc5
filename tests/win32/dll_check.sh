#!/usr/bin/env bash
# vodadu.exe imports only Windows' own DLLs: no C++ runtime, no threads library beside it.
# Arguments: the objdump of the MinGW binutils, vodadu.exe.
set -euo pipefail
imports=$("$1" -p "$2" | sed -n 's/^\s*DLL Name: //p' | tr '[:upper:]' '[:lower:]' | sort)
[[ -n $imports ]] || { echo "FAIL: no imports found in $2" >&2; exit 1; }
allowed=" kernel32.dll user32.dll gdi32.dll comctl32.dll comdlg32.dll msvcrt.dll advapi32.dll shell32.dll ole32.dll bcrypt.dll "
for dll in $imports; do
    [[ $allowed == *" $dll "* ]] || { echo "FAIL: $2 imports $dll" >&2; exit 1; }
done
echo "imports: $(echo $imports)"
