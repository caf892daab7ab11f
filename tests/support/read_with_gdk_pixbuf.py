"""Reads picture files with gdk-pixbuf, the image loader GNOME's desktop makes its thumbnails
with, and compares the image it gives with the one Pillow reads, in all four channels. Of an .ico
gdk-pixbuf gives one image: the largest bitmap (it cannot decode a PNG image); the image of that
size is compared. For each FILE it prints one line:

  GDK 48x48 SAME
  GDK 48x48 DIFF (x,y) (r,g,b,a) (r,g,b,a)    the first pixel that differs, gdk-pixbuf's first

Run as: /usr/bin/python3 read_with_gdk_pixbuf.py FILE...
The readback checks import read() and pillow_rgba() from it.
"""
import sys

import gi

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf  # noqa: E402

from PIL import Image  # noqa: E402


def read(path):
    """The image gdk-pixbuf decodes from the whole file: (width, height, RGBA bytes, rows from
    the top); a picture without alpha is read as opaque."""
    pixbuf = GdkPixbuf.Pixbuf.new_from_file(path)
    width, height = pixbuf.get_width(), pixbuf.get_height()
    channels, stride = pixbuf.get_n_channels(), pixbuf.get_rowstride()
    pixels = pixbuf.get_pixels()
    rgba = bytearray()
    for y in range(height):
        row = pixels[y * stride:y * stride + width * channels]
        for x in range(0, len(row), channels):
            rgba += row[x:x + 3] + (row[x + 3:x + 4] if channels == 4 else b"\xff")
    return width, height, bytes(rgba)


def pillow_rgba(path, width, height):
    """Pillow's image of that size (an icon's image of that size) as RGBA bytes."""
    with Image.open(path) as image:
        if image.format == "ICO":
            image.size = (width, height)  # chooses the image of that size
            image.load()
        if image.size != (width, height):
            return None
        return image.convert("RGBA").tobytes()


def first_difference(width, ours, theirs):
    for i in range(0, min(len(ours), len(theirs)), 4):
        if ours[i:i + 4] != theirs[i:i + 4]:
            x, y = (i // 4) % width, (i // 4) // width
            return f"({x},{y}) {tuple(ours[i:i + 4])} {tuple(theirs[i:i + 4])}"
    return None if len(ours) == len(theirs) else f"{len(ours)} bytes, {len(theirs)} bytes"


def main(paths):
    for path in paths:
        width, height, pixels = read(path)
        pillow = pillow_rgba(path, width, height)
        if pillow is None:
            print(f"GDK {width}x{height} DIFF Pillow finds no image of that size")
            continue
        difference = first_difference(width, pixels, pillow)
        print(f"GDK {width}x{height} " + ("SAME" if difference is None else f"DIFF {difference}"))


if __name__ == "__main__":
    main(sys.argv[1:])
