#!/usr/bin/env bash
# The Windows zip as a user gets it: `cpack -G ZIP` in the build folder, the archive's name
# and contents (both programs stripped and under 5 MB, README.txt, LICENSE, THIRD-PARTY);
# then, unpacked into a folder whose name has Chinese characters and a blank, the window
# opens and closes cleanly and orvane-update-cli.exe answers --version and info from there, and
# meets a newcomer's mistakes as the README.txt says (a mistyped command, a folder for a file,
# lsusb's digits in devices.conf, a recording pointed at the image, the placeholder ids).
# Arguments: build folder, scratch folder, project version, console runner (Wine), window
# runner (Wine on the tests' display), the window test program, an image for info, nm.
set -euo pipefail
build=$1 scratch=$2 version=$3 console_run=$4 window_run=$5 window_test=$6 image=$7 nm=$8
# Wine reads file names and the environment in the locale's character set: UTF-8 here.
export LC_ALL=C.UTF-8
rm -rf "$scratch"
mkdir -p "$scratch"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

(cd "$build" && cpack -G ZIP -B "$scratch" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; exit 1; }
zip=$scratch/orvane-update-$version-windows-x64.zip
[ -f "$zip" ] || { echo "no $(basename "$zip") written:"; ls "$scratch"; exit 1; }
echo "archive: $(basename "$zip")"

folder="$scratch/固件 V2 发布"
mkdir -p "$folder"
(cd "$folder" && cmake -E tar xf "$zip")
contents=$(cd "$folder" && find . -mindepth 1 | sort | tr '\n' ' ')
expected="./LICENSE ./README.txt ./THIRD-PARTY ./orvane-update-cli.exe ./orvane-update.exe "
[ "$contents" = "$expected" ] || fail "the archive holds: $contents"

for program in orvane-update.exe orvane-update-cli.exe; do
  [ -f "$folder/$program" ] || continue
  size=$(stat -c %s "$folder/$program")
  echo "$program: $size bytes"
  [ "$size" -lt $((5 * 1024 * 1024)) ] || fail "$program is $size bytes, not under 5 MB"
  "$nm" "$folder/$program" 2>&1 | grep -q 'no symbols' || fail "$program is not stripped"
done
grep -q "^MIT License" "$folder/LICENSE" && grep -q "Orvane Update developers" "$folder/LICENSE" \
  || fail "LICENSE is not the MIT license of the Orvane Update developers"
for component in Qt hidapi CLI11 nlohmann-json MinGW-w64 "GCC Runtime Library Exception"; do
  grep -q "$component" "$folder/THIRD-PARTY" || fail "THIRD-PARTY does not name $component"
done
for topic in "Orvane Update $version" orvane-update.exe orvane-update-cli.exe devices.conf ORVANE_DEVICES \
             vendor-id receiver-product-id drive-copy-product-ids "130  stopped with Ctrl-C" \
             "update --each --verify --log" "7    updated, but" sha256; do
  grep -qF "$topic" "$folder/README.txt" || fail "README.txt does not mention \"$topic\""
done
grep -q $'\r$' "$folder/README.txt" || fail "README.txt does not have Windows line ends"

# The terminal front end, run from the unpacked folder.
cp "$image" "$folder/固件.dat"
cd "$folder"
said=$("$console_run" ./orvane-update-cli.exe --version | tr -d '\r') || fail "--version exits $?"
[ "$said" = "orvane-update-cli $version" ] || fail "--version says \"$said\""
status=0
info=$("$console_run" ./orvane-update-cli.exe info 固件.dat | tr -d '\r') || status=$?
echo "$info"
[ "$status" -eq 0 ] || fail "info exits $status"
grep -qF '固件 V2 发布\固件.dat' <<<"$info" || fail "info does not name the file in the unpacked folder"
grep -q '^Image check: passed' <<<"$info" || fail "info does not pass the image"

# A newcomer's mistakes, each said with what to do, nothing written where it must not be.
cli() { "$console_run" ./orvane-update-cli.exe "$@" 2>&1 | tr -d '\r'; return "${PIPESTATUS[0]}"; }
status=0; said=$(cli lsit) || status=$?
[ "$status" -eq 2 ] && grep -qF 'The commands are: list, version, info, update, devices, udev-rule.' <<<"$said" \
  || fail "an unknown command exits $status and says: $said"
mkdir -p "$folder/images"
status=0; said=$(cli info images) || status=$?
[ "$status" -eq 5 ] && grep -qF '固件 V2 发布\images: it is a folder, not a file' <<<"$said" \
  || fail "info on a folder exits $status and says: $said"
status=0; placeholders=$(cli devices --json | grep -c '"placeholderIds": true') || true
status=0; said=$(cli list) || status=$?
[ "$status" -eq 3 ] || fail "list with nothing attached exits $status"
if [ "$placeholders" = 1 ]; then
  grep -qF 'placeholders built into this program (vendor id 0xfff0)' <<<"$said" \
    && grep -qF 'devices.conf' <<<"$said" || fail "list does not name the placeholder ids: $said"
  grep -qF 'udev' <<<"$said" && fail "list on Windows speaks of a udev rule: $said"
fi
printf 'vendor-id = 1234\r\nreceiver-product-id = 0x5678\r\ndrive-copy-product-ids = 0x5679\r\n' >devices.conf
status=0; said=$(cli devices) || status=$?
[ "$status" -eq 2 ] && grep -qF 'line 1: "1234" could be hexadecimal or decimal: write 0x1234' <<<"$said" \
  || fail "digits alone in devices.conf beside the program exit $status and say: $said"
rm -f devices.conf
cp 固件.dat kept.dat
status=0; said=$(cli --record 固件.dat update --yes 固件.dat) || status=$?
[ "$status" -eq 2 ] && grep -qF 'which is not a recording of this tool' <<<"$said" && cmp -s 固件.dat kept.dat \
  || fail "a recording pointed at the image exits $status and says: $said"
rm -f kept.dat
rmdir images

# The window, started in the unpacked folder, opens and closes cleanly.
ORVANE_UNPACKED_FOLDER=$folder "$window_run" "$window_test" || fail "the window test failed"

cd "$scratch"
[ $failures -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all zip checks passed"
