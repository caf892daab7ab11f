"""Reads a picture file with Pillow and prints what a test compares: its format and size on the
first line, then the RGBA colour of each pixel asked for, one per line.

Run as: /usr/bin/python3 read_back.py FILE X Y [X Y ...]
"""
import sys

from PIL import Image


def main(path, coordinates):
    with Image.open(path) as image:
        print(f"{image.format} {image.size[0]}x{image.size[1]}")
        rgba = image.convert("RGBA")
        for i in range(0, len(coordinates), 2):
            x, y = int(coordinates[i]), int(coordinates[i + 1])
            print(",".join(str(v) for v in rgba.getpixel((x, y))))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
