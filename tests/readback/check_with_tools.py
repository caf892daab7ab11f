"""Reads the encoders' sample files with two more outside decoders and compares every pixel:
ImageMagick (`convert FILE rgba:-`) for bitmaps and icons, and icoutils (`icotool -l`, then
`icotool -x` to a PNG) for icons.

Run by ctest as: /usr/bin/python3 check_with_tools.py PATH/TO/readback_writer
"""
import io
import os
import subprocess
import sys

from PIL import Image

from check_with_pil import compare_pixels, run_samples


def with_imagemagick(folder, name, width, height):
    source = os.path.join(folder, name)
    geometry = subprocess.run(["identify", "-format", "%w %h\n", source], check=True,
                              capture_output=True, text=True).stdout.split()
    if geometry[:2] != [str(width), str(height)]:
        return f"identify reports {geometry}, expected {width} x {height}"
    pixels = subprocess.run(["convert", source, "-depth", "8", "rgba:-"], check=True,
                            capture_output=True).stdout
    return compare_pixels(folder, name, width, pixels)


def with_icotool(folder, name, width, height, bit_count):
    source = os.path.join(folder, name)
    listing = subprocess.run(["icotool", "-l", source], check=True, capture_output=True,
                             text=True).stdout.split("\n")
    entries = [line for line in listing if line.strip()]
    if len(entries) != 1:
        return f"icotool lists {len(entries)} images, expected 1"
    wanted = [f"--width={width}", f"--height={height}", f"--bit-depth={bit_count}"]
    missing = [w for w in wanted if w not in entries[0].split()]
    if missing:
        return f"icotool lists '{entries[0]}', expected {' '.join(wanted)}"
    png = subprocess.run(["icotool", "-x", "-o", "-", source], check=True,
                         capture_output=True).stdout
    with Image.open(io.BytesIO(png)) as image:
        pixels = image.convert("RGBA").tobytes()
    return compare_pixels(folder, name, width, pixels)


def icon_bit_count(path):
    with open(path, "rb") as f:
        head = f.read(22)
    return int.from_bytes(head[12:14], "little")  # the directory entry's bit count


def checks_for(folder, name, width, height):
    checks = [("imagemagick", lambda: with_imagemagick(folder, name, width, height))]
    if name.endswith(".ico"):
        bits = icon_bit_count(os.path.join(folder, name))
        checks.append(("icotool", lambda: with_icotool(folder, name, width, height, bits)))
    return checks


def main():
    return run_samples(sys.argv[1], checks_for)

if __name__ == "__main__":
    sys.exit(main())
