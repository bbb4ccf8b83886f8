#!/usr/bin/env bash
# Makes the Debian package from the build, unpacks it into a scratch root with dpkg -x and
# checks that every file lands where the desktop, udev and AppStream look for it.
# Arguments: build folder, scratch folder, udev vendor id, udev receiver id, 1 when the
# terminal front end is built.
set -euo pipefail
build=$1 scratch=$2 vendor=$3 receiver=$4 expect_cli=$5
rm -rf "$scratch"
mkdir -p "$scratch/root"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

(cd "$build" && cpack -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; exit 1; }
debs=("$scratch"/orvane-update_*.deb)
[ -f "${debs[0]}" ] || { echo "no package written"; ls "$scratch"; exit 1; }
deb=${debs[0]}
echo "package: $(basename "$deb")"
dpkg -x "$deb" "$scratch/root"
root=$scratch/root

for file in usr/bin/orvane-update usr/lib/udev/rules.d/70-orvane-update.rules \
            usr/share/applications/orvane-update.desktop usr/share/metainfo/org.orvane.Update.metainfo.xml; do
  [ -f "$root/$file" ] || fail "$file missing"
done
[ -x "$root/usr/bin/orvane-update" ] || fail "orvane-update is not executable"
for size in 16 22 24 32 48 64 128 256; do
  icon=usr/share/icons/hicolor/${size}x${size}/apps/orvane-update.png
  [ -f "$root/$icon" ] || { fail "$icon missing"; continue; }
  file "$root/$icon" | grep -q "PNG image data, $size x $size" || fail "$icon is not a $size x $size PNG"
done
if [ "$expect_cli" = 1 ]; then
  [ -x "$root/usr/bin/orvane-update-cli" ] || fail "orvane-update-cli missing"
  [ -f "$root/usr/share/man/man1/orvane-update-cli.1" ] || fail "the terminal front end's manual page is missing"
fi

# The rule matches the ids as sysfs shows them.
grep -q "ATTRS{idVendor}==\"$vendor\", ATTRS{idProduct}==\"$receiver\"" "$root/usr/lib/udev/rules.d/70-orvane-update.rules" \
  || fail "the udev rule does not name $vendor:$receiver"
desktop-file-validate "$root/usr/share/applications/orvane-update.desktop" || fail "desktop entry does not validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.orvane.Update.metainfo.xml" >/dev/null \
  || fail "metainfo does not validate"
grep -q '<launchable type="desktop-id">orvane-update.desktop</launchable>' \
  "$root/usr/share/metainfo/org.orvane.Update.metainfo.xml" || fail "metainfo does not launch the desktop entry"

# Declared dependencies: what the programs link (found by dpkg-shlibdeps) and the run-time parts.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for dependency in libqt6widgets6 libhidapi-hidraw0 libudev1 qt6-qpa-plugins udev; do
  grep -q "$dependency" <<<"$depends" || fail "Depends lacks $dependency"
done
dpkg-deb -I "$deb" postinst >/dev/null || fail "no postinst to apply the udev rule"

[ $failures -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all package checks passed"
