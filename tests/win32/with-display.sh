#!/bin/sh
# Runs a window test on the display it is given, or on a virtual one (Xvfb) of its own when
# there is none, so that the Windows suite runs the same from a desktop and from CI.
if [ -n "$DISPLAY" ]; then
  exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1920x1080x24" "$@"
