#!/usr/bin/env bash
# The drive copy of the Debian package's terminal front end as a user without any rights runs
# it: the package unpacked under a folder of root's, orvane-update-cli started from there by an
# unprivileged user (uid 65534) onto a 104 KiB drive mounted for that user. A recording replayed
# with --replay makes a drive-copy model present (nothing else can show one that is not there);
# the staging, the drive search and the copy are the machine's own. The image lands on the
# drive, the staging file is in the user's state folder, and nothing is written beside the
# program. Needs root for the mount namespace and the user switch; says why it skipped without.
# Arguments: the unpacked package (dpkg -x), the image file.
set -euo pipefail
unpacked=$1 image=$2
skip() {
  echo "packaged_drive_copy_test.sh: Skipped"
  echo "$1"
  echo "[  SKIPPED ] $1"
  exit 0
}
[ "$(id -u)" -eq 0 ] || skip "needs root to mount the user's drive and to run the program as that user"
unshare --mount --propagation private true 2>/dev/null || skip "no private mount namespace (needs CAP_SYS_ADMIN)"
[ -x "$unpacked/usr/bin/orvane-update-cli" ] || { echo "no usr/bin/orvane-update-cli in $unpacked"; exit 1; }
user=65534
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"
# The package's files as an installation holds them: root's, readable, not writable by others.
cp -a "$unpacked" "$work/package"
chown -R root:root "$work/package"
chmod -R go-w "$work/package"
program=$work/package/usr/bin/orvane-update-cli
# The user's own home, without a state folder yet; the image, readable by anyone.
mkdir -m 0700 "$work/home"
mkdir -m 0755 "$work/drive"
chown "$user:$user" "$work/home"
install -m 0644 "$image" "$work/firmware.dat"
# A drive-copy model on the USB bus, under ids the replay maps to the build's own.
cat >"$work/devices.jsonl" <<'JSON'
{"recording":"orvane-update device exchange","format":1,"tool":"orvane-update","platform":"linux","source":"emulated receiver","deviceTable":{"vendorId":1,"receiverProductId":2,"driveCopyProductIds":[3]},"start":"2026-01-01T00:00:00Z"}
{"n":1,"t":0,"event":"usb-devices","devices":[{"vendorId":1,"productId":3}]}
{"n":2,"t":1,"event":"end","frontEnd":"terminal","command":["update"],"exitCode":0,"output":""}
JSON
chmod 0644 "$work/devices.jsonl"
touch "$work/before"

status=0
unshare --mount --propagation private bash -c '
  work=$1 user=$2 program=$3
  mount -t tmpfs -o size=104k,mode=0755,uid=$user,gid=$user orvane-test-drive "$work/drive" || exit 99
  setpriv --reuid="$user" --regid="$user" --clear-groups \
    env -i HOME="$work/home" PATH=/usr/bin:/bin LANG=C.UTF-8 \
    "$program" --replay "$work/devices.jsonl" update --yes "$work/firmware.dat" >"$work/output" 2>&1
  status=$?
  cp "$work/drive/1.dat" "$work/on-drive.dat" 2>/dev/null
  exit $status
' packaged-drive-copy "$work" "$user" "$program" || status=$?
[ $status -ne 99 ] || { echo "cannot mount a 104 KiB tmpfs"; exit 1; }
cat "$work/output"

head -c 512 "$work/firmware.dat" >"$work/expected.dat"
[ $status -eq 0 ] || fail "orvane-update-cli update exited with $status"
grep -q 'Firmware upgraded successful!' "$work/output" || fail "no success message"
cmp -s "$work/expected.dat" "$work/on-drive.dat" || fail "the drive does not hold the image's first 512 bytes"
state=$work/home/.local/state/orvane-update
cmp -s "$work/expected.dat" "$state/1.dat" || fail "the staging file is not in the user's state folder"
[ "$(stat -c '%u %a' "$state" 2>/dev/null)" = "$user 700" ] || fail "the state folder is not the user's alone (0700)"
[ "$(stat -c '%u' "$state/1.dat" 2>/dev/null)" = "$user" ] || fail "the staging file is not the user's"
changed=$(find "$work/package" -newer "$work/before")
[ -z "$changed" ] || fail "written beside the installed program: $changed"

[ $failures -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "the packaged drive copy landed; the staging file is in the user's state folder"
