#!/bin/sh
# What the Windows file tests under Wine need made Linux-side, where the wineserver sees it:
# `up FOLDER` makes Linux symbolic links (links/link.bmp to elsewhere/target.bmp, and
# links/dangling.bmp to elsewhere/made.bmp, which is not there) and mounts a
# 256 KiB tmpfs at small-disk (root only; otherwise it stays a plain folder and the full-disk test
# says why it is skipped); `down FOLDER` unmounts it and removes the rest.
set -u
if [ $# -ne 2 ] || [ -z "$2" ]; then
  echo "usage: $0 up|down FOLDER" >&2
  exit 2
fi
case $1 in
up)
  mkdir -p "$2/links" "$2/elsewhere" "$2/small-disk"
  ln -sfn ../elsewhere/target.bmp "$2/links/link.bmp"
  ln -sfn ../elsewhere/made.bmp "$2/links/dangling.bmp"
  if [ "$(id -u)" -eq 0 ] && ! mountpoint -q "$2/small-disk"; then
    mount -t tmpfs -o size=256k,mode=0777 glimmerdeck-small-disk "$2/small-disk" ||
      echo "no small disk: cannot mount a tmpfs here"
  fi
  ;;
down)
  if mountpoint -q "$2/small-disk"; then umount "$2/small-disk"; fi
  rm -rf "$2/links" "$2/elsewhere"
  rmdir "$2/small-disk" "$2" 2>/dev/null || true
  ;;
*)
  echo "usage: $0 up|down FOLDER" >&2
  exit 2
  ;;
esac
exit 0
