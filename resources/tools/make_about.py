#!/usr/bin/python3
"""Draws the About picture: nine small software pictures in a dark blue bevelled frame.

Run from anywhere: /usr/bin/python3 resources/tools/make_about.py [--preview FILE]
Writes resources/about.png (94x97, 24-bit RGB). Needs PIL (Debian python3-pil).
"""

import math
import os
import sys

from PIL import Image, ImageDraw

WIDTH, HEIGHT = 94, 97
BORDER = 4
CELL_W, CELL_H, GAP = 28, 29, 1

FRAME_LIGHT = (96, 96, 224)
FRAME_FACE = (0, 0, 144)
FRAME_DARK = (0, 0, 64)
GAP_COLOUR = (0, 0, 96)

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
GREY = (128, 128, 128)
SILVER = (192, 192, 192)
RED = (230, 20, 20)
GREEN = (0, 170, 0)
BLUE = (0, 60, 230)
NAVY = (0, 0, 128)
YELLOW = (255, 230, 0)
ORANGE = (255, 140, 0)
BROWN = (140, 80, 20)


def frame(d):
    """Raised outer edge, a dark blue face and a sunken inner edge."""
    d.rectangle([0, 0, WIDTH - 1, HEIGHT - 1], fill=FRAME_FACE)
    d.line([(0, HEIGHT - 1), (0, 0), (WIDTH - 1, 0)], fill=FRAME_LIGHT)
    d.line([(1, HEIGHT - 1), (WIDTH - 1, HEIGHT - 1), (WIDTH - 1, 1)], fill=FRAME_DARK)
    i = BORDER - 1
    d.line([(i, HEIGHT - 1 - i), (i, i), (WIDTH - 1 - i, i)], fill=FRAME_DARK)
    d.line([(i + 1, HEIGHT - 1 - i), (WIDTH - 1 - i, HEIGHT - 1 - i), (WIDTH - 1 - i, i + 1)],
           fill=FRAME_LIGHT)
    d.rectangle([BORDER, BORDER, WIDTH - 1 - BORDER, HEIGHT - 1 - BORDER], fill=GAP_COLOUR)


def document(d, x, y):
    d.rectangle([x, y, x + CELL_W - 1, y + CELL_H - 1], fill=(110, 200, 255))
    page = [(x + 6, y + 3), (x + 18, y + 3), (x + 22, y + 7), (x + 22, y + 25), (x + 6, y + 25)]
    d.polygon(page, fill=WHITE, outline=BLACK)
    d.polygon([(x + 18, y + 3), (x + 18, y + 7), (x + 22, y + 7)], fill=SILVER, outline=BLACK)
    d.line([(x + 9, y + 8), (x + 15, y + 8)], fill=RED, width=2)
    for row in range(12, 24, 3):
        d.line([(x + 9, y + row), (x + 19 - (row % 2) * 3, y + row)], fill=BLUE)


def pen_over_chart(d, x, y):
    d.rectangle([x, y, x + CELL_W - 1, y + CELL_H - 1], fill=(255, 240, 110))
    d.line([(x + 4, y + 4), (x + 4, y + 24), (x + 24, y + 24)], fill=BLACK)
    for i, (h, colour) in enumerate(((8, RED), (14, GREEN), (11, BLUE), (18, (200, 0, 200)))):
        bx = x + 6 + i * 5
        d.rectangle([bx, y + 23 - h, bx + 3, y + 23], fill=colour, outline=BLACK)
    # The pen lies across the chart, nib at the lower left.
    d.polygon([(x + 10, y + 20), (x + 24, y + 3), (x + 27, y + 6), (x + 13, y + 23)],
              fill=ORANGE, outline=BLACK)
    d.polygon([(x + 10, y + 20), (x + 13, y + 23), (x + 8, y + 25)], fill=SILVER, outline=BLACK)
    d.line([(x + 22, y + 5), (x + 25, y + 8)], fill=BLACK)


def screen(d, x0, y0, w, h, content):
    d.rectangle([x0, y0, x0 + w, y0 + h], fill=(220, 220, 200), outline=BLACK)
    d.rectangle([x0 + 2, y0 + 2, x0 + w - 2, y0 + h - 2], fill=content, outline=GREY)


def computer(d, x, y):
    d.rectangle([x, y, x + CELL_W - 1, y + CELL_H - 1], fill=(150, 235, 120))
    screen(d, x + 4, y + 3, 20, 15, NAVY)
    d.line([(x + 8, y + 8), (x + 16, y + 8)], fill=(0, 255, 255))
    d.line([(x + 8, y + 11), (x + 19, y + 11)], fill=WHITE)
    d.line([(x + 8, y + 14), (x + 13, y + 14)], fill=YELLOW)
    d.rectangle([x + 11, y + 19, x + 17, y + 21], fill=GREY, outline=BLACK)
    d.rectangle([x + 3, y + 22, x + 25, y + 25], fill=(220, 220, 200), outline=BLACK)
    d.line([(x + 5, y + 24), (x + 23, y + 24)], fill=GREY)


def magnifier(d, x, y):
    d.rectangle([x, y, x + CELL_W - 1, y + CELL_H - 1], fill=(255, 150, 200))
    d.line([(x + 16, y + 17), (x + 24, y + 25)], fill=BROWN, width=4)
    d.ellipse([x + 3, y + 3, x + 19, y + 19], fill=(40, 40, 40))
    d.ellipse([x + 5, y + 5, x + 17, y + 17], fill=(180, 255, 255))
    d.arc([x + 7, y + 7, x + 15, y + 15], 180, 270, fill=WHITE, width=2)


def globe_and_phone(d, x, y):
    d.rectangle([x, y, x + CELL_W - 1, y + CELL_H - 1], fill=(255, 180, 70))
    d.ellipse([x + 4, y + 2, x + 24, y + 22], fill=(30, 100, 255), outline=NAVY)
    d.polygon([(x + 8, y + 6), (x + 13, y + 5), (x + 14, y + 10), (x + 10, y + 14),
               (x + 7, y + 11)], fill=(0, 190, 60))
    d.polygon([(x + 16, y + 9), (x + 21, y + 8), (x + 22, y + 15), (x + 17, y + 18)],
              fill=(0, 190, 60))
    d.arc([x + 4, y + 2, x + 24, y + 22], 0, 360, fill=NAVY)
    # A red handset lying across the lower half of the globe.
    d.arc([x + 3, y + 15, x + 25, y + 37], 200, 340, fill=BLACK, width=5)
    d.arc([x + 4, y + 16, x + 24, y + 36], 202, 338, fill=RED, width=3)
    d.rounded_rectangle([x + 1, y + 19, x + 9, y + 25], radius=2, fill=RED, outline=BLACK)
    d.rounded_rectangle([x + 18, y + 19, x + 26, y + 25], radius=2, fill=RED, outline=BLACK)


def play_button(d, x, y):
    d.rectangle([x, y, x + CELL_W - 1, y + CELL_H - 1], fill=(200, 150, 255))
    d.ellipse([x + 3, y + 3, x + 25, y + 25], fill=(0, 150, 0), outline=BLACK)
    d.ellipse([x + 5, y + 5, x + 23, y + 23], fill=(40, 210, 40))
    d.polygon([(x + 11, y + 8), (x + 20, y + 14), (x + 11, y + 20)], fill=WHITE, outline=BLACK)


def two_screens(d, x, y):
    d.rectangle([x, y, x + CELL_W - 1, y + CELL_H - 1], fill=(90, 230, 230))
    screen(d, x + 2, y + 3, 15, 12, (0, 120, 0))
    d.line([(x + 5, y + 7), (x + 12, y + 7)], fill=(120, 255, 120))
    d.line([(x + 5, y + 10), (x + 9, y + 10)], fill=(120, 255, 120))
    d.rectangle([x + 7, y + 16, x + 12, y + 17], fill=GREY)
    screen(d, x + 10, y + 11, 15, 12, (150, 0, 0))
    d.line([(x + 13, y + 15), (x + 21, y + 15)], fill=YELLOW)
    d.line([(x + 13, y + 18), (x + 18, y + 18)], fill=WHITE)
    d.rectangle([x + 15, y + 24, x + 20, y + 25], fill=GREY, outline=BLACK)


def gear(d, x, y):
    d.rectangle([x, y, x + CELL_W - 1, y + CELL_H - 1], fill=(190, 255, 110))
    cx, cy = x + 14, y + 14
    teeth = []
    for i in range(16):
        a = math.pi * 2 * i / 16
        r = 11 if i % 2 == 0 else 8
        for da in (-0.14, 0.14):
            teeth.append((cx + r * math.cos(a + da), cy + r * math.sin(a + da)))
    d.polygon(teeth, fill=(110, 110, 130), outline=BLACK)
    d.ellipse([cx - 5, cy - 5, cx + 5, cy + 5], fill=SILVER, outline=BLACK)
    d.ellipse([cx - 2, cy - 2, cx + 2, cy + 2], fill=(190, 255, 110), outline=BLACK)


def pie_chart(d, x, y):
    d.rectangle([x, y, x + CELL_W - 1, y + CELL_H - 1], fill=(255, 120, 100))
    box = [x + 3, y + 4, x + 24, y + 25]
    d.pieslice(box, -90, 0, fill=GREEN, outline=BLACK)
    d.pieslice(box, 0, 80, fill=YELLOW, outline=BLACK)
    d.pieslice(box, 80, 170, fill=BLUE, outline=BLACK)
    d.pieslice(box, 170, 270, fill=WHITE, outline=BLACK)


PICTURES = [
    [document, pen_over_chart, computer],
    [magnifier, globe_and_phone, play_button],
    [two_screens, gear, pie_chart],
]


def draw():
    img = Image.new("RGB", (WIDTH, HEIGHT))
    d = ImageDraw.Draw(img)
    frame(d)
    for row, pictures in enumerate(PICTURES):
        for col, picture in enumerate(pictures):
            cx = BORDER + col * (CELL_W + GAP)
            cy = BORDER + row * (CELL_H + GAP)
            # Each picture draws into its own cell only.
            cell = Image.new("RGB", (CELL_W, CELL_H))
            picture(ImageDraw.Draw(cell), 0, 0)
            img.paste(cell, (cx, cy))
    return img


def main():
    img = draw()
    assert img.size == (WIDTH, HEIGHT) and img.mode == "RGB"
    out = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "about.png")
    img.save(out, optimize=True)
    if len(sys.argv) == 3 and sys.argv[1] == "--preview":
        img.resize((WIDTH * 6, HEIGHT * 6), Image.NEAREST).save(sys.argv[2])


if __name__ == "__main__":
    main()
