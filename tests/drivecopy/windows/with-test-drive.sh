#!/bin/sh
# Runs a Windows test program with a real 104 KiB drive at M:: a tmpfs mounted with size=104k
# in a private mount namespace (so nothing outside the test sees it). Wine's server opens the
# files and lists the drives, so the program gets a Wine prefix of its own, made here inside
# the namespace: the main prefix's registry and drive C:, and M: linked to the tmpfs. Without
# the rights for that, the program is told why (ORVANE_TEST_DRIVE_SKIP) and skips.
# The program runs from a copy in a folder mounted read-only, which nobody may write, root
# included (ORVANE_TEST_READ_ONLY_PROGRAM_FOLDER=1 says so): a program folder that cannot be
# written, as under C:\Program Files.
# Usage: with-test-drive.sh <wine-run.sh> <main wine prefix> <work folder> <program> [arguments]
set -u
runner=$1 prefix=$2 work=$3
shift 3
if ! unshare --mount --propagation private true 2>/dev/null; then
  ORVANE_TEST_DRIVE_SKIP="no private mount namespace (needs root or CAP_SYS_ADMIN)" exec "$runner" "$@"
fi
# The main prefix is made by its first use.
[ -f "$prefix/system.reg" ] || "$runner" cmd /c exit >/dev/null 2>&1
exec unshare --mount --propagation private sh -c '
  runner=$1 prefix=$2 work=$3
  shift 3
  drive=$work/drive-m own=$work/prefix
  rm -rf "$own"
  mkdir -p "$drive" "$own/dosdevices"
  if ! mount -t tmpfs -o size=104k orvane-test-drive "$drive" 2>/dev/null; then
    ORVANE_TEST_DRIVE_SKIP="cannot mount a 104 KiB tmpfs" exec "$runner" "$@"
  fi
  cp "$prefix"/*.reg "$prefix/.update-timestamp" "$own/"
  ln -s "$prefix/drive_c" "$own/dosdevices/c:"
  ln -s / "$own/dosdevices/z:"
  ln -s "$drive" "$own/dosdevices/m:"
  export ORVANE_WINEPREFIX="$own" ORVANE_TEST_DRIVE=M:
  folder=$work/program
  rm -rf "$folder"
  mkdir -p "$folder"
  cp "$1" "$folder/"
  if mount --bind "$folder" "$folder" 2>/dev/null && mount -o remount,bind,ro "$folder" 2>/dev/null; then
    program=$folder/$(basename "$1")
    shift
    set -- "$program" "$@"
    export ORVANE_TEST_READ_ONLY_PROGRAM_FOLDER=1
  fi
  "$runner" "$@"
  status=$?
  WINEPREFIX="$own" "$(dirname "$(sed -n "s/^wine=.\(.*\).$/\1/p" "$runner")")/wineserver" -k 2>/dev/null
  exit $status
' with-test-drive "$runner" "$prefix" "$work" "$@"
