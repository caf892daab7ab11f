#!/usr/bin/python3
"""Draws the button glyphs and the program icon and writes them as XPM files.

Run from anywhere: /usr/bin/python3 resources/tools/make_glyphs.py
Writes savebmp.xpm, saveico.xpm, reload.xpm, mainicon.xpm and ok.xpm into resources/.
Plain Python only; with --preview DIR it also writes enlarged PNGs (needs PIL).
"""

import math
import os
import sys

# The standard 16-colour table, one XPM character each.
PALETTE = [
    ("k", "#000000"),  # black
    ("m", "#800000"),  # maroon
    ("g", "#008000"),  # green
    ("o", "#808000"),  # olive
    ("n", "#000080"),  # navy
    ("p", "#800080"),  # purple
    ("t", "#008080"),  # teal
    ("e", "#808080"),  # grey
    ("s", "#C0C0C0"),  # silver
    ("r", "#FF0000"),  # red
    ("l", "#00FF00"),  # lime
    ("y", "#FFFF00"),  # yellow
    ("b", "#0000FF"),  # blue
    ("f", "#FF00FF"),  # fuchsia
    ("a", "#00FFFF"),  # aqua
    ("w", "#FFFFFF"),  # white
]
NONE = " "  # transparent, for the pictures that carry a mask


class Canvas:
    def __init__(self, width, height, fill):
        self.width = width
        self.height = height
        self.rows = [[fill] * width for _ in range(height)]

    def inside(self, x, y):
        return 0 <= x < self.width and 0 <= y < self.height

    def get(self, x, y):
        return self.rows[y][x]

    def put(self, x, y, c):
        if self.inside(x, y):
            self.rows[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        """Filled rectangle, both corners inclusive."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def pattern(self, x, y, lines, colours):
        """Copies a small bitmap given as strings; '.' leaves the pixel alone."""
        for dy, line in enumerate(lines):
            for dx, ch in enumerate(line):
                if ch != ".":
                    self.put(x + dx, y + dy, colours.get(ch, ch))

    def xpm(self, name, with_none=False):
        entries = list(PALETTE)
        if with_none:
            entries.append((NONE, "None"))
        out = ["/* XPM */", f"static const char *const {name}[] = {{",
               f'"{self.width} {self.height} {len(entries)} 1",']
        out += [f'"{ch} c {value}",' for ch, value in entries]
        for i, row in enumerate(self.rows):
            out.append('"' + "".join(row) + '"' + ("," if i + 1 < self.height else ""))
        out.append("};")
        return "\n".join(out) + "\n"


# Capital letters, 7 rows high, with two-pixel stems.
LETTERS = {
    "B": ["#####.",
          "##..##",
          "##..##",
          "#####.",
          "##..##",
          "##..##",
          "#####."],
    "M": ["##...##",
          "###.###",
          "#######",
          "##.#.##",
          "##...##",
          "##...##",
          "##...##"],
    "P": ["#####.",
          "##..##",
          "##..##",
          "#####.",
          "##....",
          "##....",
          "##...."],
    "I": ["######",
          "..##..",
          "..##..",
          "..##..",
          "..##..",
          "..##..",
          "######"],
    "C": [".####.",
          "##..##",
          "##....",
          "##....",
          "##....",
          "##..##",
          ".####."],
    "O": [".####.",
          "##..##",
          "##..##",
          "##..##",
          "##..##",
          "##..##",
          ".####."],
}


def text(canvas, word, y, colour, gap=2):
    width = sum(len(LETTERS[ch][0]) for ch in word) + gap * (len(word) - 1)
    x = (canvas.width - width + 1) // 2
    for ch in word:
        canvas.pattern(x, y, LETTERS[ch], {"#": colour})
        x += len(LETTERS[ch][0]) + gap


def save_glyph(word, body):
    """30x30: a word across the top and a floppy disk in the body colour below it."""
    dark = "n" if body == "b" else "k"
    c = Canvas(30, 30, "o")
    text(c, word, 1, body)
    x0, y0, x1, y1 = 5, 10, 24, 28
    c.rect(x0, y0, x1, y1, "k")
    c.rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, body)
    # Dark along the right and bottom edge for some depth.
    c.rect(x1 - 1, y0 + 2, x1 - 1, y1 - 1, dark)
    c.rect(x0 + 1, y1 - 1, x1 - 1, y1 - 1, dark)
    # The top-right corner is cut off, as on a 3.5-inch disk.
    for i in range(2):
        for x in range(x1 - 1 + i, x1 + 1):
            c.put(x, y0 + i, "o")
        c.put(x1 - 2 + i, y0 + i, "k")
    c.put(x1, y0 + 2, "k")
    # The white label, with the arrow that points down into the disk.
    lx0, ly0, lx1, ly1 = x0 + 3, y0 + 1, x1 - 4, y0 + 11
    c.rect(lx0, ly0, lx1, ly1, "w")
    c.rect(lx0, ly1, lx1, ly1, "s")
    cx = (lx0 + lx1) // 2
    c.rect(cx - 1, ly0 + 1, cx + 1, ly0 + 4, body)
    for i, half in enumerate((4, 3, 2, 1, 0)):
        c.rect(cx - half, ly0 + 5 + i, cx + half, ly0 + 5 + i, body)
    # The shutter: a grey and silver chequer in a black frame, with a window.
    sx0, sy0, sx1, sy1 = x0 + 4, y1 - 5, x1 - 4, y1 - 1
    c.rect(sx0, sy0, sx1, sy1, "k")
    for y in range(sy0 + 1, sy1 + 1):
        for x in range(sx0 + 1, sx1):
            c.put(x, y, "s" if (x + y) % 2 == 0 else "e")
    c.rect(sx1 - 4, sy0 + 1, sx1 - 3, sy1 - 1, dark)
    return c


def reload_glyph():
    """24x24: a left-pointing arrow whose tail makes a U-turn down and back."""
    w = h = 24
    cx, cy = 14.5, 12.5
    r_out, r_in = 8.5, 3.5
    head_tip, head_base, head_half = 1.0, 8.0, 5.8
    top_mid = cy - (r_out + r_in) / 2

    def in_shape(px, py):
        x, y = px + 0.5, py + 0.5
        if x >= cx:
            d = math.hypot(x - cx, y - cy)
            return r_in <= d <= r_out
        if cy - r_out <= y <= cy - r_in and head_base <= x:
            return True
        if cy + r_in <= y <= cy + r_out and 6.0 <= x:
            return True
        if head_tip <= x <= head_base:
            half = (x - head_tip) / (head_base - head_tip) * head_half
            return abs(y - top_mid) <= half
        return False

    shape = {(x, y) for y in range(h) for x in range(w) if in_shape(x, y)}
    c = Canvas(w, h, "s")
    for (x, y) in shape:
        c.put(x, y, "l")
    # Shade the lower and right side of the band in dark green.
    for (x, y) in shape:
        if (x, y + 2) not in shape or (x + 2, y) not in shape and x >= cx:
            c.put(x, y, "g")
    for (x, y) in shape:
        if (x, y - 1) not in shape and (x - 1, y) in shape and x < head_base:
            c.put(x, y, "l")
    # A one-pixel black outline around everything.
    for y in range(h):
        for x in range(w):
            if (x, y) in shape:
                continue
            if any((x + dx, y + dy) in shape for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                c.put(x, y, "k")
    return c


def main_icon():
    """32x32 with a mask: a torch with a flame in front of a dithered dark-blue disc."""
    c = Canvas(32, 32, NONE)
    # Ordered dither: blue and navy at the upper left, navy, navy and black at the lower right.
    bayer = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]
    for y in range(32):
        for x in range(32):
            dx, dy = x + 0.5 - 16, y + 0.5 - 16
            if dx * dx + dy * dy > 15.0 * 15.0:
                continue
            shade = (dx + dy) / 43.0 + 0.5  # 0 at the upper left, 1 at the lower right
            level = 0.45 + shade * 1.5
            threshold = (bayer[y % 4][x % 4] + 0.5) / 16
            if level < 1.0:
                colour = "n" if level > threshold else "b"
            else:
                colour = "k" if level - 1.0 > threshold else "n"
            c.put(x, y, colour)

    def cone(x0, y0, x1, y1, r0, r1):
        """Pixels within a radius growing from r0 to r1 along the segment."""
        pts = set()
        length2 = (x1 - x0) ** 2 + (y1 - y0) ** 2
        for y in range(32):
            for x in range(32):
                px, py = x + 0.5, y + 0.5
                t = ((px - x0) * (x1 - x0) + (py - y0) * (y1 - y0)) / length2
                if 0.0 <= t <= 1.0:
                    qx, qy = x0 + t * (x1 - x0), y0 + t * (y1 - y0)
                    if math.hypot(px - qx, py - qy) <= r0 + (r1 - r0) * t:
                        pts.add((x, y))
        return pts

    # The torch: a grey handle from the lower left, widening into a cup at the top.
    handle = cone(3.5, 28.5, 16.5, 15.5, 1.3, 1.7)
    cup = cone(14.5, 17.5, 21.0, 11.0, 2.0, 4.2)
    torch = handle | cup
    for (x, y) in torch:
        c.put(x, y, "e")
    for (x, y) in torch:
        if (x - 1, y - 1) not in torch or (x - 1, y) not in torch and (x, y - 1) not in torch:
            c.put(x, y, "s")
        elif (x + 1, y + 1) not in torch:
            c.put(x, y, "k")
    # A band of metal where the handle meets the cup.
    for (x, y) in cone(14.0, 18.0, 15.5, 16.5, 2.6, 2.6) & torch:
        c.put(x, y, "w" if (x - 1, y - 1) not in torch else "s")

    # The flame: red outside, yellow inside, a white core, leaning to the upper right.
    base_x, base_y = 20.5, 11.5
    ax, ay = 0.62, -0.78

    def flame(length, width, wave):
        pts = set()
        for y in range(32):
            for x in range(32):
                px, py = x + 0.5, y + 0.5
                u = (px - base_x) * ax + (py - base_y) * ay
                v = (px - base_x) * -ay + (py - base_y) * ax
                t = u / length
                if 0.0 <= t <= 1.0:
                    half = width * 2.6 * math.sqrt(t) * (1 - t)
                    if abs(v - wave * math.sin(u * 1.1) * t) <= half:
                        pts.add((x, y))
        return pts

    for (x, y) in flame(15.0, 5.0, 1.6):
        c.put(x, y, "r")
    for (x, y) in flame(10.0, 3.0, 1.0):
        c.put(x, y, "y")
    for (x, y) in flame(5.5, 1.3, 0.0):
        c.put(x, y, "w")
    return c


def ok_glyph():
    """16x16 with a mask: a green tick."""
    c = Canvas(16, 16, NONE)
    stroke = set()
    for (x0, y0, x1, y1) in ((2.5, 8.0, 6.0, 12.0), (6.0, 12.0, 13.5, 3.0)):
        length = math.hypot(x1 - x0, y1 - y0)
        for y in range(16):
            for x in range(16):
                px, py = x + 0.5, y + 0.5
                t = ((px - x0) * (x1 - x0) + (py - y0) * (y1 - y0)) / (length * length)
                t = max(0.0, min(1.0, t))
                qx, qy = x0 + t * (x1 - x0), y0 + t * (y1 - y0)
                if math.hypot(px - qx, py - qy) <= 1.55:
                    stroke.add((x, y))
    for (x, y) in stroke:
        c.put(x, y, "l")
    for (x, y) in stroke:
        if (x, y + 1) not in stroke or (x + 1, y) not in stroke:
            c.put(x, y, "g")
    return c


def preview(canvas, path, zoom=12):
    from PIL import Image

    colours = {ch: value for ch, value in PALETTE}
    img = Image.new("RGB", (canvas.width * zoom, canvas.height * zoom))
    px = img.load()
    for y in range(canvas.height):
        for x in range(canvas.width):
            ch = canvas.get(x, y)
            if ch == NONE:
                rgb = (255, 192, 255) if (x + y) % 2 else (224, 160, 224)
            else:
                v = colours[ch]
                rgb = (int(v[1:3], 16), int(v[3:5], 16), int(v[5:7], 16))
            for j in range(zoom):
                for i in range(zoom):
                    px[x * zoom + i, y * zoom + j] = rgb
    img.save(path)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = os.path.dirname(here)
    pictures = [
        ("savebmp", save_glyph("BMP", "b"), False),
        ("saveico", save_glyph("ICO", "t"), False),
        ("reload", reload_glyph(), False),
        ("mainicon", main_icon(), True),
        ("ok", ok_glyph(), True),
    ]
    preview_dir = None
    if len(sys.argv) == 3 and sys.argv[1] == "--preview":
        preview_dir = sys.argv[2]
    for name, canvas, with_none in pictures:
        with open(os.path.join(out_dir, name + ".xpm"), "w", encoding="ascii") as f:
            f.write(canvas.xpm(name, with_none))
        if preview_dir:
            preview(canvas, os.path.join(preview_dir, name + ".png"))


if __name__ == "__main__":
    main()
