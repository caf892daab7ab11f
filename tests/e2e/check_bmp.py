"""Checks a saved bitmap file with Pillow and by its header fields.

Usage: check_bmp.py FILE WIDTH HEIGHT BITS
"""
import struct
import sys

from PIL import Image

FILE_HEADER_SIZE = 14
INFO_HEADER_SIZE = 40


def main():
    path, width, height, bits = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    with open(path, "rb") as f:
        data = f.read()
    problems = []
    if data[:2] != b"BM":
        problems.append("no BM signature")
    if len(data) < FILE_HEADER_SIZE + INFO_HEADER_SIZE:
        sys.exit(f"{path}: only {len(data)} bytes")
    file_size, = struct.unpack_from("<I", data, 2)
    bits_offset, = struct.unpack_from("<I", data, 10)
    info_size, head_width, head_height, planes, bit_count = struct.unpack_from(
        "<IiiHH", data, FILE_HEADER_SIZE)
    if file_size != len(data):
        problems.append(f"file size field {file_size}, file has {len(data)} bytes")
    if info_size != INFO_HEADER_SIZE:
        problems.append(f"info header size {info_size}")
    if (head_width, abs(head_height), planes, bit_count) != (width, height, 1, bits):
        problems.append(f"header says {head_width}x{head_height}, {planes} plane(s), "
                        f"{bit_count} bits")
    stride = (width * bits + 31) // 32 * 4
    if bits_offset + stride * height > len(data):
        problems.append(f"pixels at {bits_offset} run past the end")

    with Image.open(path) as image:
        image.load()
        if image.format != "BMP":
            problems.append(f"Pillow reads it as {image.format}")
        if image.size != (width, height):
            problems.append(f"Pillow reads {image.size}")
        expected_mode = {4: "P", 8: "P", 24: "RGB"}[bits]
        if image.mode != expected_mode:
            problems.append(f"Pillow mode {image.mode}, expected {expected_mode}")
        # A picture, not a blank: the list's first picture is drawn over a plain background.
        colours = image.convert("RGB").getcolors(width * height)
        if colours is None or len(colours) < 2:
            problems.append("the picture has a single colour")

    if problems:
        sys.exit(f"{path}: " + "; ".join(problems))
    print(f"{path}: {width}x{height}, {bits} bits, read by Pillow")


if __name__ == "__main__":
    main()
