"""Writes fixture256.png: the golden files' fixture picture (tests/support/FixturePicture.h) at
256 x 256 pixels, RGBA, as the PNG image that the golden full-colour icon embeds.

Run once by hand when the fixture changes: /usr/bin/python3 make_fixture_png.py [OUTPUT]; then
write the golden files again (GLIMMERDECK_UPDATE_GOLDEN=1 golden_tests), since the full-colour
icon holds these bytes.
"""
import os
import sys

from PIL import Image

COLOURS = [
    0x00000000, 0xFFFF0000, 0x64A0522D, 0xFF808000, 0x7F0000FF, 0xFF336699,
    0x80FFFF00, 0xFF123456, 0x00FF8040, 0xFFC0C0C0, 0xC82E8B57, 0xFF7F7F7F,
]


def fixture_rgba(width, height):
    data = bytearray()
    for y in range(height):
        for x in range(width):
            argb = COLOURS[(x + 5 * y) % len(COLOURS)]
            data += bytes([(argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, argb >> 24])
    return bytes(data)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__),
                                                             "fixture256.png")
    Image.frombytes("RGBA", (256, 256), fixture_rgba(256, 256)).save(out, optimize=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
