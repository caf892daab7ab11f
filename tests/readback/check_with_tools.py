"""Reads the encoders' sample files with two more outside decoders and compares every pixel:
ImageMagick (`convert FILE[N] rgba:-`) for bitmaps and each image of an icon, and icoutils
(`icotool -l`, then `icotool -x` of every image to PNG files) for icons; the 256-pixel image of
a full-colour icon is stored as PNG, so its directory entry points at the PNG signature.

icotool numbers the images in the order of their data, not of the directory, and extracts one
image by its number or size wrongly once it has passed by a PNG image that another image's data
follows (as in Windows' own icons, and in ours, whose PNG data comes first): every image is
extracted, and the one of the right size taken.

Run by ctest as: /usr/bin/python3 check_with_tools.py PATH/TO/readback_writer
"""
import glob
import os
import subprocess
import sys
import tempfile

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
    entries = [line.split() for line in listing if line.strip()]
    if len(entries) != count:
        return f"icotool lists {len(entries)} images, expected {count}"
    bit_count, offset = directory_entry(source, index)
    wanted = [f"--width={width}", f"--height={height}", f"--bit-depth={bit_count}"]
    found = [entry for entry in entries if all(w in entry for w in wanted)]
    if len(found) != 1:
        return f"icotool lists {entries}, expected one image with {' '.join(wanted)}"
    number = next(field for field in found[0] if field.startswith("--index=")).split("=")[1]
    if width == 256 and bit_count == 32:
        with open(source, "rb") as f:
            f.seek(offset)
            if f.read(len(PNG_SIGNATURE)) != PNG_SIGNATURE:
                return f"no PNG signature at {offset}, where the 256-pixel entry points"
    with tempfile.TemporaryDirectory() as extracted:
        subprocess.run(["icotool", "-x", "-o", extracted, source], check=True,
                       capture_output=True)
        pngs = glob.glob(os.path.join(extracted, f"*_{number}_{width}x{height}x*.png"))
        if len(pngs) != 1:
            return f"icotool -x wrote {os.listdir(extracted)}, not one image numbered {number}"
        with Image.open(pngs[0]) as image:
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
