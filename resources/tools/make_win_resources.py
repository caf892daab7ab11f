#!/usr/bin/python3
"""Writes the Windows program's resource files from the pictures in resources/.

Run from anywhere: /usr/bin/python3 resources/tools/make_win_resources.py [OUT_DIR]
Writes into resources/win/ (or OUT_DIR): savebmp.bmp, saveico.bmp, reload.bmp and ok.bmp
(4 bits per pixel, the standard 16-colour table), about.bmp (24 bits) and mainicon.ico (one
32x32 image in 16 colours with its mask). Needs PIL (Debian python3-pil).
The files are committed, so that the build needs no Python.
"""

import io
import os
import struct
import sys

from PIL import Image

from make_glyphs import PALETTE

# The standard 16-colour table, in the order the glyphs' XPM files list it.
STANDARD_16 = [int(value[1:], 16) for _, value in PALETTE]
OLIVE = STANDARD_16.index(0x808000)


def read_xpm(path):
    """The rows of colour values (0xRRGGBB, or None where the XPM says None)."""
    with Image.open(path) as image:
        palette = image.getpalette()
        none = image.info.get("transparency")
        width = image.width
        indexes = list(image.getdata())

    def colour(i):
        if i == none:
            return None
        red, green, blue = palette[3 * i:3 * i + 3]
        return red << 16 | green << 8 | blue

    return [[colour(i) for i in indexes[y:y + width]] for y in range(0, len(indexes), width)]


def stride(width, bits):
    return (width * bits + 31) // 32 * 4


def info_header(width, height, bits, image_size, colours):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, image_size, 0, 0,
                       colours, 0)


def colour_table():
    return b"".join(struct.pack("<BBBB", c & 0xFF, (c >> 8) & 0xFF, c >> 16, 0)
                    for c in STANDARD_16)


def pixels_4bit(rows, none_index):
    """Bottom-up rows of packed 4-bit indexes; a transparent pixel takes none_index."""
    width = len(rows[0])
    out = bytearray()
    for row in reversed(rows):
        indexes = [none_index if c is None else STANDARD_16.index(c) for c in row]
        indexes += [0] * (len(indexes) % 2)
        line = bytes(indexes[i] << 4 | indexes[i + 1] for i in range(0, len(indexes), 2))
        out += line.ljust(stride(width, 4), b"\0")
    return bytes(out)


def file_header(data_size, bits_offset):
    return b"BM" + struct.pack("<IHHI", 14 + data_size, 0, 0, bits_offset)


def bitmap_4bit(rows, none_index=OLIVE):
    """A 16-colour .bmp. Transparent pixels become olive, the glyphs' transparent colour."""
    bits = pixels_4bit(rows, none_index)
    dib = info_header(len(rows[0]), len(rows), 4, len(bits), 16) + colour_table() + bits
    return file_header(len(dib), 14 + 40 + 64) + dib


def bitmap_24bit(image):
    """Pillow's 24-bit .bmp, with no resolution (Pillow would write 96 dpi)."""
    out = io.BytesIO()
    image.convert("RGB").save(out, "BMP", dpi=(0, 0))
    return out.getvalue()


def icon_4bit(rows):
    """A one-image .ico: 16 colours and an AND mask (set where the XPM says None; black there)."""
    width, height = len(rows[0]), len(rows)
    xor = pixels_4bit(rows, 0)
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(stride(width, 1))
        for x, c in enumerate(row):
            if c is None:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    image = (info_header(width, 2 * height, 4, len(xor) + len(mask), 0) + colour_table() + xor
             + bytes(mask))
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", width, height, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    resources = os.path.dirname(here)
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(resources, "win")
    os.makedirs(out_dir, exist_ok=True)

    def xpm(name):
        return read_xpm(os.path.join(resources, name + ".xpm"))

    files = {
        "savebmp.bmp": bitmap_4bit(xpm("savebmp")),
        "saveico.bmp": bitmap_4bit(xpm("saveico")),
        "reload.bmp": bitmap_4bit(xpm("reload")),
        "ok.bmp": bitmap_4bit(xpm("ok")),
        "about.bmp": bitmap_24bit(Image.open(os.path.join(resources, "about.png"))),
        "mainicon.ico": icon_4bit(xpm("mainicon")),
    }
    for name, data in files.items():
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
