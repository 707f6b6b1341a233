#!/bin/sh
# Checks kavori.dll itself: it exports exactly the names of the module-definition
# file, undecorated, and imports nothing but system DLLs.
# usage: check-dll.sh <objdump> <kavori.dll> <kavori.def>
set -eu
objdump=$1 dll=$2 def=$3
dump=$("$objdump" -p "$dll")

expected=$(sed -n 's/^[[:space:]]*\(KAVORI_[A-Za-z]*\)[[:space:]]*$/\1/p' "$def" | sort)
# The export table lists "[ordinal] name" lines after "[Ordinal/Name Pointer] Table".
actual=$(printf '%s\n' "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
    sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*\([^[:space:]]*\).*/\1/p' | sort)
status=0
if [ "$(printf '%s\n' "$expected" | wc -l)" -ne 21 ]; then
    echo "the module-definition file does not list 21 exports"; status=1
fi
if [ "$expected" != "$actual" ]; then
    echo "exports differ from the module-definition file:"
    printf 'expected:\n%s\nactual:\n%s\n' "$expected" "$actual"
    status=1
fi

allowed="kernel32.dll user32.dll gdi32.dll advapi32.dll msvcrt.dll"
imports=$(printf '%s\n' "$dump" | sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p' | tr 'A-Z' 'a-z' | sort -u)
if [ -z "$imports" ]; then
    echo "no import table found"; status=1
fi
for dll_name in $imports; do
    case " $allowed " in
    *" $dll_name "*) ;;
    *) echo "imports a DLL that is not a system DLL: $dll_name"; status=1 ;;
    esac
done
[ $status -eq 0 ] && echo "exports: $(printf '%s\n' "$actual" | wc -l) undecorated; imports: $imports" | tr '\n' ' ' && echo
exit $status
