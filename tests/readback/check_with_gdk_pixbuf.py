"""Reads the encoders' sample files with gdk-pixbuf, the loader GNOME's desktop draws thumbnails
with, and compares every pixel, colour included where the alpha is 0, with the expected picture and
with what Pillow reads. gdk-pixbuf reads a whole file and gives one image of an icon: its largest
bitmap, passing by a PNG image; that image is checked, and the icon's other images are left to the
other readers.

Run by ctest as: /usr/bin/python3 check_with_gdk_pixbuf.py PATH/TO/readback_writer
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from check_with_pil import run_samples  # noqa: E402
from check_with_tools import directory_entry  # noqa: E402
from read_with_gdk_pixbuf import first_difference, pillow_rgba, read  # noqa: E402

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def is_png(path, index):
    _, offset = directory_entry(path, index)
    with open(path, "rb") as f:
        f.seek(offset)
        return f.read(len(PNG_SIGNATURE)) == PNG_SIGNATURE


def check(folder, name, width, height):
    path = os.path.join(folder, name)
    got_width, got_height, pixels = read(path)
    if (got_width, got_height) != (width, height):
        return f"gdk-pixbuf read {got_width} x {got_height}"
    with open(os.path.join(folder, f"{name}.{width}x{height}.rgba"), "rb") as f:
        expected = f.read()
    difference = first_difference(width, pixels, expected)
    if difference:
        return f"against the picture: {difference}"
    difference = first_difference(width, pixels, pillow_rgba(path, width, height))
    return f"against Pillow: {difference}" if difference else None


def checks_for(folder, name, width, height, sizes):
    path = os.path.join(folder, name)
    if name.endswith(".ico"):
        bitmaps = [size for i, size in enumerate(sizes) if not is_png(path, i)]
        if (width, height) != max(bitmaps):
            return []
    return [("gdk-pixbuf", lambda: check(folder, name, width, height))]


def main():
    return run_samples(sys.argv[1], checks_for)


if __name__ == "__main__":
    sys.exit(main())
