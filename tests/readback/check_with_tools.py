"""Reads the encoders' sample files with two more outside decoders and compares every pixel:
ImageMagick (`convert FILE[N] rgba:-`) for bitmaps and each image of an icon, and icoutils
(`icotool -l`, then `icotool -x` of that image to a PNG) for icons; the 256-pixel image of a
full-colour icon is stored as PNG, so its directory entry points at the PNG signature.

Run by ctest as: /usr/bin/python3 check_with_tools.py PATH/TO/readback_writer
"""
import io
import os
import subprocess
import sys

from PIL import Image

from check_with_pil import compare_pixels, run_samples

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def with_imagemagick(folder, name, width, height, index):
    source = os.path.join(folder, name) + f"[{index}]"
    geometry = subprocess.run(["identify", "-format", "%w %h\n", source], check=True,
                              capture_output=True, text=True).stdout.split()
    if geometry[:2] != [str(width), str(height)]:
        return f"identify reports {geometry}, expected {width} x {height}"
    pixels = subprocess.run(["convert", source, "-depth", "8", "rgba:-"], check=True,
                            capture_output=True).stdout
    return compare_pixels(folder, name, width, height, pixels)


def with_icotool(folder, name, width, height, index, count):
    source = os.path.join(folder, name)
    listing = subprocess.run(["icotool", "-l", source], check=True, capture_output=True,
                             text=True).stdout.split("\n")
    entries = [line for line in listing if line.strip()]
    if len(entries) != count:
        return f"icotool lists {len(entries)} images, expected {count}"
    bit_count, offset = directory_entry(source, index)
    wanted = [f"--index={index + 1}", f"--width={width}", f"--height={height}",
              f"--bit-depth={bit_count}"]
    missing = [w for w in wanted if w not in entries[index].split()]
    if missing:
        return f"icotool lists '{entries[index]}', expected {' '.join(wanted)}"
    if width == 256 and bit_count == 32:
        with open(source, "rb") as f:
            f.seek(offset)
            if f.read(len(PNG_SIGNATURE)) != PNG_SIGNATURE:
                return f"no PNG signature at {offset}, where the 256-pixel entry points"
    png = subprocess.run(["icotool", "-x", f"--index={index + 1}", "-o", "-", source],
                         check=True, capture_output=True).stdout
    with Image.open(io.BytesIO(png)) as image:
        pixels = image.convert("RGBA").tobytes()
    return compare_pixels(folder, name, width, height, pixels)


def directory_entry(path, index):
    """The bit count and the image offset of directory entry INDEX."""
    with open(path, "rb") as f:
        directory = f.read(6 + 16 * (index + 1))
    entry = directory[6 + 16 * index:]
    return int.from_bytes(entry[6:8], "little"), int.from_bytes(entry[12:16], "little")


def checks_for(folder, name, width, height, sizes):
    index = sizes.index((width, height))
    checks = [("imagemagick", lambda: with_imagemagick(folder, name, width, height, index))]
    if name.endswith(".ico"):
        checks.append(("icotool",
                       lambda: with_icotool(folder, name, width, height, index, len(sizes))))
    return checks


def main():
    return run_samples(sys.argv[1], checks_for)

if __name__ == "__main__":
    sys.exit(main())
