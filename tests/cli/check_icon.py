"""Reads an .ico file with Pillow and prints what a test compares, one line each:

  ICO 16,24,32,48,256                 the sizes Pillow finds, ascending
  16 RGBA clear=N half=N solid=N      per size: Pillow's mode and how many pixels have alpha 0,
                                      alpha 1 to 254 and alpha 255
  PNG 256                             the sizes whose image is stored as a PNG file (the PNG
                                      signature at the offset its directory entry gives)
  SAME 16                             per SIZE=FILE argument: the image of that size equals the
  DIFF 16 (x,y) (r,g,b,a) (r,g,b,a)   picture in FILE in colour and alpha, its pixels of alpha 0
                                      black as an icon stores them, or the first pixel that
                                      differs, the icon's first
  NEAR 256 1.25                       per SIZE~FILE argument: the mean difference of the channel
                                      values (colour weighted by alpha) from the picture in FILE
                                      resized to SIZE (Lanczos)

Run as: /usr/bin/python3 check_icon.py FILE [SIZE=PICTURE ...] [SIZE~PICTURE ...]
"""
import struct
import sys

from PIL import Image

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def png_sizes(path):
    with open(path, "rb") as file:
        data = file.read()
    _, _, count = struct.unpack_from("<HHH", data, 0)
    sizes = []
    for i in range(count):
        width, height = data[6 + 16 * i], data[6 + 16 * i + 1]
        offset = struct.unpack_from("<I", data, 6 + 16 * i + 12)[0]
        if data[offset:offset + 8] == PNG_SIGNATURE:
            sizes.append(width or 256)
    return sorted(sizes)


def premultiplied(image):
    """Each pixel's red, green and blue weighted by its alpha, and its alpha: where a pixel is
    clear its colour does not count."""
    values = []
    for r, g, b, a in image.convert("RGBA").getdata():
        values += [r * a // 255, g * a // 255, b * a // 255, a]
    return values


def main(path, comparisons):
    with Image.open(path) as icon:
        sizes = sorted(size[0] for size in icon.ico.sizes())
        print(f"{icon.format} " + ",".join(str(s) for s in sizes))
        images = {}
        for size in sizes:
            image = icon.ico.getimage((size, size))
            images[size] = image
            alphas = image.convert("RGBA").getchannel("A").getdata()
            clear = sum(1 for a in alphas if a == 0)
            solid = sum(1 for a in alphas if a == 255)
            print(f"{size} {image.mode} clear={clear} half={len(alphas) - clear - solid} "
                  f"solid={solid}")
    print("PNG " + ",".join(str(s) for s in png_sizes(path)))
    for comparison in comparisons:
        if "~" in comparison:
            size_text, picture = comparison.split("~", 1)
            size = int(size_text)
            ours = premultiplied(images[size])
            with Image.open(picture) as theirs_file:
                theirs = premultiplied(theirs_file.resize((size, size), Image.LANCZOS))
            mean = sum(abs(a - b) for a, b in zip(ours, theirs)) / len(ours)
            print(f"NEAR {size} {mean:.2f}")
            continue
        size_text, picture = comparison.split("=", 1)
        size = int(size_text)
        ours = images[size].convert("RGBA")
        with Image.open(picture) as theirs_file:
            theirs = theirs_file.convert("RGBA")
        theirs.putdata([p if p[3] else (0, 0, 0, 0) for p in theirs.getdata()])
        difference = None
        if ours.size != theirs.size:
            difference = f"{ours.size} {theirs.size}"
        else:
            for y in range(size):
                for x in range(size):
                    if ours.getpixel((x, y)) != theirs.getpixel((x, y)):
                        difference = f"({x},{y}) {ours.getpixel((x, y))} {theirs.getpixel((x, y))}"
                        break
                if difference:
                    break
        print(f"SAME {size}" if difference is None else f"DIFF {size} {difference}")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
