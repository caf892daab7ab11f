"""Reads the encoders' sample files with Pillow and compares every pixel with the expected one:
every image of an icon (its sizes listed in the file, each one's size, colour and alpha) and every
bitmap (a 32-bit one as RGBA, its alpha kept).

Run by ctest as: /usr/bin/python3 check_with_pil.py PATH/TO/readback_writer
"""
import os
import subprocess
import sys
import tempfile

from PIL import Image


def check(folder, name, width, height, sizes):
    with Image.open(os.path.join(folder, name)) as image:
        expected_format = "ICO" if name.endswith(".ico") else "BMP"
        if image.format != expected_format:
            return f"read as {image.format}"
        if image.format == "ICO":
            listed = sorted(image.info["sizes"])
            if listed != sorted(sizes):
                return f"sizes {listed}, expected {sorted(sizes)}"
            image.size = (width, height)  # chooses the image of that size
            image.load()
        if image.size != (width, height):
            return f"size {image.size}, expected {(width, height)}"
        pixels = image.convert("RGBA").tobytes()
    return compare_pixels(folder, name, width, height, pixels)


def compare_pixels(folder, name, width, height, pixels):
    """Compares decoded RGBA bytes (rows from the top) with NAME.WIDTHxHEIGHT.rgba; None when
    they agree."""
    with open(os.path.join(folder, f"{name}.{width}x{height}.rgba"), "rb") as f:
        expected = f.read()
    if len(pixels) != len(expected):
        return f"{len(pixels)} bytes of pixels, expected {len(expected)}"
    for i in range(0, len(expected), 4):
        got, want = pixels[i:i + 4], expected[i:i + 4]
        # Where the picture is transparent only the alpha counts.
        if (want[3] == 0 and got[3] != 0) or (want[3] != 0 and got != want):
            x, y = (i // 4) % width, (i // 4) // width
            return f"pixel ({x}, {y}) is {tuple(got)}, expected {tuple(want)}"
    return None


def run_samples(writer, checks_for):
    """Writes the samples with WRITER into a scratch folder and checks them there (check_folder).
    Returns the exit code."""
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([writer, folder], check=True)
        return check_folder(folder, checks_for)


def check_folder(folder, checks_for):
    """Runs, for each image of each file that FOLDER's manifest.txt lists, the (reader, check)
    pairs that checks_for(folder, name, width, height, sizes) gives, where sizes lists the file's
    images as (width, height) in the file's order; a check returns None or what is wrong. Returns
    the exit code."""
    passed = failed = 0
    with open(os.path.join(folder, "manifest.txt")) as manifest:
        samples = [line.split() for line in manifest if line.strip()]
    sizes_of = {}
    for name, width, height in samples:
        sizes_of.setdefault(name, []).append((int(width), int(height)))
    for name, width, height in samples:
        checks = checks_for(folder, name, int(width), int(height), sizes_of[name])
        for reader, run_check in checks:
            try:
                problem = run_check()
            except subprocess.CalledProcessError as error:
                problem = f"{error.cmd[0]} failed: {error.stderr!r}"
            label = f"{name} {width}x{height} ({reader})"
            if problem:
                failed += 1
                print(f"FAIL {label}: {problem}")
            else:
                passed += 1
                print(f"ok   {label}")
    print(f"{passed} passed, {failed} failed")
    return 1 if failed or not passed else 0


def pillow_checks(folder, name, width, height, sizes):
    return [("pillow", lambda: check(folder, name, width, height, sizes))]


def main():
    return run_samples(sys.argv[1], pillow_checks)

if __name__ == "__main__":
    sys.exit(main())
