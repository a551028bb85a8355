#!/usr/bin/env bash
# What a headless -QuerySuggestRun that changes nothing costs in files: opens of property lists,
# locks, fsyncs, renames and system calls (strace), and parses and XML writes (gdb breakpoints
# on the reader and on libplist's writer). Its files are older than the helper's settling time,
# as a launcher finds them.
#
#   bench/preferences-syscalls.sh [EXECUTABLE]   (default: the built bundle's)
set -euo pipefail
cd "$(dirname "$0")/.."
exe=${1:-build/Sarventide4Helper.app/Contents/MacOS/Sarventide4Helper}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
home=$root/home
mkdir -p "$home/Applications/Sarventide.app/Contents" "$root/bin" "$home/.config"
cat > "$home/Applications/Sarventide.app/Contents/Info.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>CFBundleIdentifier</key><string>com.velmorsa.Sarventide4</string></dict></plist>
PLIST
printf '#!/bin/sh\ncat > /dev/null\n' > "$root/bin/osascript"
chmod 755 "$root/bin/osascript"
cat > "$home/.config/com.velmorsa.Sarventide4.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>LastScanDate</key><real>3900000000</real></dict></plist>
PLIST
run() { env -i HOME="$home" PATH="$root/bin:/usr/bin:/bin" "$@"; }
run "$exe" -QuerySuggestRun 2>/dev/null  # the first run records the date
touch -d 2020-01-01 "$home"/.config/*.plist
sleep 2.2

run strace -f -o "$root/trace" "$exe" -QuerySuggestRun 2>/dev/null
count() { grep -cE "$1" "$root/trace" || true; }
echo "property-list opens: $(grep -E 'open(at)?\(.*\.plist"' "$root/trace" | grep -vc ENOENT || true)"
echo "lock opens:          $(count 'open(at)?\(.*\.lock"')"
echo "fsync:               $(count 'fsync\(')"
echo "rename:              $(count 'rename')"
echo "opens:               $(count '^[0-9]+ +open(at)?\(')"
echo "system calls:        $(count '^[0-9]+ ')"

cat > "$root/counts.gdb" <<'GDB'
set pagination off
set breakpoint pending on
break platform::ParsePlist
break plist_from_bin
break plist_to_xml
commands 1-3
silent
continue
end
run
info breakpoints
GDB
run gdb -q -batch -x "$root/counts.gdb" --args "$exe" -QuerySuggestRun 2>/dev/null |
    awk '/^[0-9]+ +breakpoint/ { name = match($0, / in [^( ]+/) ? substr($0, RSTART + 4, RLENGTH - 4) : $NF }
         /already hit/ { print name ": " $4 }'
