#!/usr/bin/env bash
# Every DLL an executable or DLL of the folder imports is in the folder or part of Windows:
#   check_imports.sh FOLDER
set -euo pipefail
folder=$1
# What Windows itself provides (the system32 DLLs and the API sets the CRT uses).
system='^(kernel32|user32|gdi32|shell32|ole32|oleaut32|advapi32|comdlg32|comctl32|winspool\.drv|ws2_32|shlwapi|version|winmm|imm32|dwmapi|dwrite|uxtheme|setupapi|hid|cfgmgr32|netapi32|userenv|wtsapi32|crypt32|secur32|bcrypt|ncrypt|iphlpapi|dnsapi|mpr|authz|d3d9|d3d11|d3d12|dxgi|dcomp|opengl32|glu32|msvcrt|uiautomationcore|shcore|winhttp|wininet|rpcrt4|mswsock|ntdll|api-ms-win-.*)\.dll$'
missing=0
declare -A have=()
while IFS= read -r f; do have[$(basename "${f,,}")]=1; done < <(find "$folder" -iname '*.dll')
while IFS= read -r f; do
  while IFS= read -r dll; do
    lower=${dll,,}
    [[ $lower =~ $system ]] && continue
    [[ $lower == winspool.drv ]] && continue
    if [ -z "${have[$lower]:-}" ]; then
      printf 'check_imports: %s needs %s, which is not in the folder\n' "${f#"$folder"/}" "$dll" >&2
      missing=1
    fi
  done < <(x86_64-w64-mingw32-objdump -p "$f" | sed -n 's/^\s*DLL Name: //p')
done < <(find "$folder" -iname '*.exe' -o -iname '*.dll')
[ "$missing" = 0 ] || exit 1
echo "check_imports: every DLL the folder imports is in it or part of Windows"
