#!/usr/bin/env bash
# Builds the Debian package with CPack (first argument: CPackConfig.cmake of a built tree,
# second: an output folder it may empty) and checks it without installing it: its exact
# file list, icon sizes, that it depends on runtime packages only, that its menu entry
# validates and that its binary starts.
set -euo pipefail
config=$1
out=$2

fail() {
    echo "deb_check: $*" >&2
    exit 1
}

rm -rf "$out"
mkdir -p "$out"
cpack --config "$config" -B "$out" >"$out/cpack.log" 2>&1 || {
    cat "$out/cpack.log" >&2
    fail "cpack --config $config failed"
}
debs=("$out"/vodadu_*.deb)
[[ ${#debs[@]} -eq 1 && -f "${debs[0]}" ]] || fail "expected one vodadu_*.deb in $out"
deb=${debs[0]}

# Every file the package ships, and nothing else.
expected_files="./usr/bin/vodadu
./usr/share/applications/vodadu.desktop
./usr/share/icons/hicolor/128x128/apps/vodadu.png
./usr/share/icons/hicolor/32x32/apps/vodadu.png
./usr/share/icons/hicolor/scalable/apps/vodadu.svg"
files=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sort)
[[ "$files" == "$expected_files" ]] ||
    fail "$deb ships the wrong files:"$'\n'"$files"$'\n'"expected:"$'\n'"$expected_files"

# The binary links Qt 6 Widgets, Gui and Core, libxcb and the C/C++ runtimes; the
# package must name exactly their runtime packages (alternatives included).
allowed=" libc6 libgcc-s1 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libxcb1 "
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',|' '\n\n' <<<"$depends" | sed -E 's/^ *([^ (]+).*/\1/')
for name in $names; do
    [[ "$allowed" == *" $name "* ]] || fail "$deb depends on unexpected package $name"
done
for name in libqt6core6 libqt6gui6 libqt6widgets6; do
    grep -qx "$name" <<<"$names" || fail "$deb does not depend on $name (Depends: $depends)"
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/vodadu.desktop" ||
    fail "usr/share/applications/vodadu.desktop in $deb does not validate"

# An icon theme looks up icons by the folder's size, so each PNG must be that size.
for size in 32 128; do
    icon="usr/share/icons/hicolor/${size}x${size}/apps/vodadu.png"
    found=$(identify -format '%wx%h' "$root/$icon") || fail "$icon in $deb is no image"
    [[ "$found" == "${size}x${size}" ]] || fail "$icon in $deb is $found"
done

# The program runs until its window is closed, so a binary that still runs after a
# few seconds has started; one that ends by itself has failed to.
status=0
(cd "$root" && QT_QPA_PLATFORM=offscreen timeout 3 "$root/usr/bin/vodadu") || status=$?
[[ $status -eq 124 ]] || fail "usr/bin/vodadu from $deb ended with status $status instead of running"
echo "deb_check: $deb is sound"
