#!/usr/bin/env bash
# Builds the Debian package as packaging/build-deb.sh does (first argument: the source
# folder, second: a work folder it keeps its build tree in) and checks it without
# installing it: its exact files with their modes, that it depends on runtime packages and
# Tahoma's only, that lintian, hardening-check, desktop-file-validate and appstreamcli
# accept it, that its man page renders without a warning, and that its binary starts.
set -euo pipefail
source=$1
work=$2

fail() {
    echo "deb_check: $*" >&2
    exit 1
}

# The build shares the machine with the rest of the suite.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-4}
rm -rf "$work/package"
mkdir -p "$work"
"$source/packaging/build-deb.sh" "$work/build" "$work/package" >"$work/build.log" 2>&1 || {
    cat "$work/build.log" >&2
    fail "packaging/build-deb.sh $work/build $work/package failed"
}
debs=("$work/package"/vodadu_*.deb)
[[ ${#debs[@]} -eq 1 && -f "${debs[0]}" ]] || fail "expected one vodadu_*.deb in $work/package"
deb=${debs[0]}

# Every file the package ships, with its mode and owner, and nothing else.
appstream_id=example.vodadu.vodadu
expected_files="-rw-r--r-- root/root ./usr/share/applications/vodadu.desktop
-rw-r--r-- root/root ./usr/share/doc/vodadu/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/vodadu/copyright
-rw-r--r-- root/root ./usr/share/icons/hicolor/128x128/apps/vodadu.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/32x32/apps/vodadu.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/vodadu.svg
-rw-r--r-- root/root ./usr/share/lintian/overrides/vodadu
-rw-r--r-- root/root ./usr/share/man/man1/vodadu.1.gz
-rw-r--r-- root/root ./usr/share/metainfo/$appstream_id.metainfo.xml
-rwxr-xr-x root/root ./usr/bin/vodadu"
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $2, $6 }' | LC_ALL=C sort)
[[ "$files" == "$expected_files" ]] ||
    fail "$deb ships the wrong files:"$'\n'"$files"$'\n'"expected:"$'\n'"$expected_files"

# The binary links Qt 6 Widgets, Gui and Core, libxcb, libcrypto and the C/C++ runtimes; the
# package must name exactly their runtime packages (alternatives included), and Tahoma's.
allowed=" libc6 libgcc-s1 libstdc++6 libssl3 libqt6core6 libqt6gui6 libqt6widgets6 libxcb1"
allowed+=" fonts-wine "
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',|' '\n\n' <<<"$depends" | sed -E 's/^ *([^ (]+).*/\1/')
for name in $names; do
    [[ "$allowed" == *" $name "* ]] || fail "$deb depends on unexpected package $name"
done
for name in libqt6core6 libqt6gui6 libqt6widgets6 fonts-wine; do
    grep -qx "$name" <<<"$names" || fail "$deb does not depend on $name (Depends: $depends)"
done

# Nothing but overridden tags, at every level lintian has: each override's comment is
# printed with it, and an override that no longer matches is itself a tag.
lintian_out=$(lintian --display-level ">=pedantic" --display-experimental --show-overrides \
    "$deb" 2>&1) ||
    fail "lintian failed on $deb:"$'\n'"$lintian_out"
if grep -Eq '^[EWIPX]: ' <<<"$lintian_out"; then
    fail "lintian reports on $deb:"$'\n'"$lintian_out"
fi

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

# Fortification shows in a binary only where a buffer's size is known when compiling, so
# the flag is also checked in every compile command. Debian 12 builds nothing with control
# flow protection.
hardening-check --nocfprotection "$root/usr/bin/vodadu" ||
    fail "usr/bin/vodadu in $deb is not hardened"
commands=$(grep -c '"command":' "$work/build/compile_commands.json")
fortified=$(grep -c '"command":.* -D_FORTIFY_SOURCE=2 .* -O2 ' "$work/build/compile_commands.json")
[[ $commands -gt 0 && $fortified -eq $commands ]] ||
    fail "$fortified of $commands compile commands in $work/build use -D_FORTIFY_SOURCE=2 -O2"

desktop-file-validate "$root/usr/share/applications/vodadu.desktop" ||
    fail "usr/share/applications/vodadu.desktop in $deb does not validate"
metainfo="$root/usr/share/metainfo/$appstream_id.metainfo.xml"
appstreamcli validate --no-net "$metainfo" ||
    fail "usr/share/metainfo/$appstream_id.metainfo.xml in $deb does not validate"
launchable=$(sed -nE 's|.*<launchable type="desktop-id">([^<]+)</launchable>.*|\1|p' "$metainfo")
[[ -n "$launchable" && -f "$root/usr/share/applications/$launchable" ]] ||
    fail "the AppStream metadata in $deb launches \"$launchable\", which it does not ship"
version=$(dpkg-deb -f "$deb" Version)
grep -q "<release version=\"$version\" date=\"[0-9-]*\"/>" "$metainfo" ||
    fail "the AppStream metadata in $deb does not name release $version"

# man -l renders through groff; mandoc's lint is the stricter reader of the same page.
page="$root/usr/share/man/man1/vodadu.1.gz"
warnings=$(zcat "$page" | groff -ww -z -man -Tutf8 2>&1; zcat "$page" | mandoc -T lint 2>&1) || true
[[ -z "$warnings" ]] || fail "usr/share/man/man1/vodadu.1.gz in $deb renders with:"$'\n'"$warnings"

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
[[ $status -eq 124 ]] ||
    fail "usr/bin/vodadu from $deb ended with status $status instead of running"
echo "deb_check: $deb is sound"
