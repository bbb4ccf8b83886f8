#!/usr/bin/env bash
# Makes the Debian package from the build, has lintian check it (any error or warning fails),
# unpacks it into a scratch root with dpkg -x and checks that every file lands where the
# desktop, udev, man and AppStream look for it, stripped and compressed as Debian wants, and
# that the package, the programs and the metainfo name one version; then the installed
# terminal front end as a newcomer meets it, and what the manual pages tell them.
# Arguments: build folder, scratch folder, udev vendor id, udev receiver id, 1 when the
# terminal front end is built, the project version.
set -euo pipefail
build=$1 scratch=$2 vendor=$3 receiver=$4 expect_cli=$5 version=$6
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
programs=(orvane-update)
[ "$expect_cli" = 1 ] && programs+=(orvane-update-cli)
for program in "${programs[@]}"; do
  [ -x "$root/usr/bin/$program" ] || { fail "$program missing"; continue; }
  file "$root/usr/bin/$program" | grep -q ', stripped' || fail "$program is not stripped"
  page=$root/usr/share/man/man1/$program.1.gz
  gzip -t "$page" 2>/dev/null || { fail "$program has no compressed manual page"; continue; }
  zcat "$page" | grep -q "^\.TH .*\"$program $version\"" || fail "$program's manual page does not name version $version"
done
if [ "$expect_cli" = 1 ]; then
  for topic in "update --each --verify --log" "7 updated, but" '"tally"'; do
    zcat "$root/usr/share/man/man1/orvane-update-cli.1.gz" | grep -qF -- "$topic" \
      || fail "the manual page of orvane-update-cli does not describe \"$topic\""
  done
fi
for file in copyright changelog.gz THIRD-PARTY; do
  [ -f "$root/usr/share/doc/orvane-update/$file" ] || fail "usr/share/doc/orvane-update/$file missing"
done
grep -q '^License: Expat' "$root/usr/share/doc/orvane-update/copyright" || fail "copyright does not grant the MIT (Expat) license"

# One version: the package, its changelog, the metainfo's release and the terminal front end.
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version), not $version"
zcat "$root/usr/share/doc/orvane-update/changelog.gz" | head -1 | grep -qF "orvane-update ($version)" \
  || fail "the changelog's last entry is not for $version"
grep -qF "<release version=\"$version\"" "$root/usr/share/metainfo/org.orvane.Update.metainfo.xml" \
  || fail "the metainfo's release is not $version"
grep -qF '<project_license>MIT</project_license>' "$root/usr/share/metainfo/org.orvane.Update.metainfo.xml" \
  || fail "the metainfo's project license is not MIT"
if [ "$expect_cli" = 1 ]; then
  [ "$("$root/usr/bin/orvane-update-cli" --version)" = "orvane-update-cli $version" ] \
    || fail "orvane-update-cli --version does not say $version"
fi

# The manual pages say where the device table, the staging file and the rule are, and what
# the environment changes; the terminal's page holds every command's own help.
for program in "${programs[@]}"; do
  page=$(zcat "$root/usr/share/man/man1/$program.1.gz" 2>/dev/null) || continue
  for topic in '^\.SH FILES' '^\.SH ENVIRONMENT' '^\.SH DEVICE TABLE' '^\.B ORVANE_DEVICES' '^\.B ORVANE_RECORD' \
               '^\.B ORVANE_REPLAY' 'orvane\\-update/devices.conf' 'orvane\\-update/1.dat' '0xfff0' '^\.B 0d'; do
    grep -q "$topic" <<<"$page" || fail "$program's manual page lacks $topic"
  done
  grep -qi 'keeps no settings' <<<"$page" && fail "$program's manual page says it keeps no settings"
  man -l "$root/usr/share/man/man1/$program.1.gz" >/dev/null 2>"$scratch/man.log" || fail "man cannot show $program's page"
  [ ! -s "$scratch/man.log" ] || fail "man warns about $program's page: $(cat "$scratch/man.log")"
done
if [ "$expect_cli" = 1 ]; then
  page=$(zcat "$root/usr/share/man/man1/orvane-update-cli.1.gz")
  for command in list version info update devices udev-rule; do
    grep -q "^\.SS $command\$" <<<"$page" || fail "the terminal's manual page has no section for $command"
  done
  grep -q '"placeholderIds"' <<<"$page" || fail "the terminal's manual page lacks the JSON fields"
fi

# The installed terminal front end, with nothing attached and no table file of the user's.
if [ "$expect_cli" = 1 ]; then
  cli=$root/usr/bin/orvane-update-cli
  home=$scratch/home
  mkdir -p "$home"
  run() { env -u ORVANE_DEVICES -u LANGUAGE LC_ALL=C.UTF-8 HOME="$home" XDG_CONFIG_HOME="$home/.config" "$cli" "$@"; }
  status=0; said=$(run list 2>&1 >/dev/null) || status=$?
  [ $status -eq 3 ] || fail "list with nothing attached exits $status, not 3"
  if [ "$vendor" = fff0 ]; then
    grep -qF "placeholders built into this program (vendor id 0xfff0)" <<<"$said" \
      && grep -qF "$home/.config/orvane-update/devices.conf" <<<"$said" \
      || fail "list does not name the placeholder ids and where the real ones go: $said"
  fi
  status=0; said=$(run lsit 2>&1) || status=$?
  [ $status -eq 2 ] && grep -qF 'The commands are: list, version, info, update, devices, udev-rule.' <<<"$said" \
    || fail "an unknown command exits $status and says: $said"
  status=0; said=$(run info "$home" 2>&1) || status=$?
  [ $status -eq 5 ] && grep -qF "$home: it is a folder, not a file" <<<"$said" \
    || fail "info on a folder exits $status and says: $said"
  printf 'vendor-id = 1234\nreceiver-product-id = 0x5678\ndrive-copy-product-ids = 0x5679\n' >"$home/lsusb.conf"
  status=0; said=$(run devices --devices "$home/lsusb.conf" 2>&1) || status=$?
  [ $status -eq 2 ] && grep -qF 'line 1: "1234" could be hexadecimal or decimal: write 0x1234' <<<"$said" \
    || fail "digits alone in devices.conf exit $status and say: $said"
  printf 'firmware\n' >"$home/fw.dat"
  status=0; said=$(run --record "$home/fw.dat" update --yes "$home/fw.dat" 2>&1) || status=$?
  [ $status -eq 2 ] && [ "$(cat "$home/fw.dat")" = firmware ] \
    || fail "a recording pointed at the image exits $status, leaves \"$(cat "$home/fw.dat")\" and says: $said"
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

# lintian: any error or warning fails; its information tags are shown and pass. The package
# carries no overrides (one would go to usr/share/lintian/overrides/ with its reason).
lintian_status=0
lintian --fail-on error,warning --display-info "$deb" >"$scratch/lintian.log" 2>&1 || lintian_status=$?
grep -v 'root privileges is not recommended' "$scratch/lintian.log" || true
[ $lintian_status -eq 0 ] || fail "lintian reports errors or warnings (above)"

[ $failures -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all package checks passed"
