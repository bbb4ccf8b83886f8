#!/bin/sh
# with-drive-letter.sh <runner> <work folder> <program> [arguments]
# Runs a window test in a private mount namespace where a tmpfs of exactly 104 KiB is drive M:
# of a Wine prefix of its own (work folder/prefix), and tells the test through
# ORVANE_TEST_DRIVE=M:. Without the rights to mount, the test runs with ORVANE_TEST_DRIVE_SKIP
# saying why, and skips.
runner=$1
work=$2
shift 2
if ! command -v unshare >/dev/null 2>&1 || ! unshare -m true 2>/dev/null; then
  ORVANE_TEST_DRIVE_SKIP="no private mount namespace (needs root)" exec "$runner" "$@"
fi
exec unshare -m sh -c '
  runner=$1 work=$2
  shift 2
  drive=$work/drive-m
  own=$work/prefix
  rm -rf "$own"
  mkdir -p "$drive" "$own/dosdevices"
  if ! mount -t tmpfs -o size=104k orvane-window-drive "$drive" 2>/dev/null; then
    ORVANE_TEST_DRIVE_SKIP="cannot mount a 104 KiB tmpfs" exec "$runner" "$@"
  fi
  ln -s "$drive" "$own/dosdevices/m:"
  export ORVANE_WINEPREFIX="$own" ORVANE_TEST_DRIVE=M:
  "$runner" "$@"
  status=$?
  wine=$(sed -n "s/^wine=.\(.*\).$/\1/p" "$runner")
  WINEPREFIX="$own" "$(dirname "$wine")/wineserver" -k 2>/dev/null
  exit $status' with-drive-letter "$runner" "$work" "$@"
