#!/usr/bin/env python3
"""Draws toolbar.bmp: the control program's 21 toolbar images of 33 x 32
pixels side by side, 4 bits per pixel, on the button-face grey.

Run from this folder: python3 make_toolbar.py
"""
import struct

W, H, COUNT = 33, 32, 21

PALETTE = [
    (192, 192, 192),  # 0 button face (the toolbar's background)
    (0, 0, 0),        # 1 black
    (255, 255, 255),  # 2 white
    (128, 128, 128),  # 3 dark grey
    (200, 0, 0),      # 4 red
    (0, 140, 0),      # 5 green
    (0, 0, 200),      # 6 blue
    (255, 220, 0),    # 7 yellow
    (0, 0, 110),      # 8 dark blue
    (140, 170, 255),  # 9 light blue
    (255, 140, 0),    # 10 orange
    (110, 0, 0),      # 11 dark red
    (0, 90, 0),       # 12 dark green
    (230, 230, 230),  # 13 light grey
    (90, 50, 20),     # 14 brown
    (160, 0, 160),    # 15 purple
]
FACE, BLACK, WHITE, GREY, RED, GREEN, BLUE, YELLOW = range(8)
DKBLUE, LTBLUE, ORANGE, DKRED, DKGREEN, LTGREY, BROWN, PURPLE = range(8, 16)

# 5 x 7 glyphs of the letters and digits the images use.
GLYPHS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "?": ["01110", "10001", "00001", "00110", "00100", "00000", "00100"],
    "+": ["00000", "00100", "00100", "11111", "00100", "00100", "00000"],
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
}


class Image:
    def __init__(self):
        self.px = [[FACE] * W for _ in range(H)]

    def dot(self, x, y, c):
        if 0 <= x < W and 0 <= y < H:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.dot(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.dot(x, y0, c)
            self.dot(x, y1, c)
        for y in range(y0, y1 + 1):
            self.dot(x0, y, c)
            self.dot(x1, y, c)

    def line(self, x0, y0, x1, y1, c, width=1):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            x = round(x0 + (x1 - x0) * i / steps)
            y = round(y0 + (y1 - y0) * i / steps)
            self.rect(x, y, x + width - 1, y + width - 1, c)

    def disc(self, cx, cy, r, c):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.dot(x, y, c)

    def text(self, x, y, s, c, scale=1):
        for ch in s:
            for row, bits in enumerate(GLYPHS[ch]):
                for col, bit in enumerate(bits):
                    if bit == "1":
                        self.rect(x + col * scale, y + row * scale,
                                  x + col * scale + scale - 1, y + row * scale + scale - 1, c)
            x += 6 * scale

    def page(self, x0, y0, x1, y1):
        self.rect(x0, y0, x1, y1, WHITE)
        self.frame(x0, y0, x1, y1, BLACK)
        for x in range(x1 - 4, x1 + 1):  # the folded corner
            for y in range(y0, y0 + 5 - (x1 - x)):
                self.dot(x, y, FACE)
        self.line(x1 - 4, y0, x1, y0 + 4, BLACK)
        self.line(x1 - 4, y0, x1 - 4, y0 + 4, BLACK)
        self.line(x1 - 4, y0 + 4, x1, y0 + 4, BLACK)


def pause():
    im = Image()
    im.rect(9, 6, 14, 25, BLUE)
    im.rect(18, 6, 23, 25, BLUE)
    im.frame(9, 6, 14, 25, DKBLUE)
    im.frame(18, 6, 23, 25, DKBLUE)
    return im


def resume():
    im = Image()
    for y in range(6, 26):
        half = 10 - abs(y - 15.5)
        im.line(10, y, 10 + int(half * 1.4), y, GREEN)
    im.line(10, 6, 10, 25, DKGREEN)
    im.line(10, 6, 24, 15, DKGREEN)
    im.line(10, 25, 24, 16, DKGREEN)
    return im


def add_file():
    im = Image()
    im.page(6, 3, 22, 27)
    for y in (10, 14, 18):
        im.line(9, y, 18, y, GREY)
    im.disc(23, 22, 7, GREEN)
    im.text(21, 19, "+", WHITE)
    return im


def delete_jobs():
    im = Image()
    im.page(6, 3, 22, 27)
    for y in (10, 14, 18, 22):
        im.line(9, y, 18, y, GREY)
    im.line(10, 9, 27, 27, RED, 3)
    im.line(27, 9, 10, 27, RED, 3)
    return im


def density(level):
    """Five bars, the first level + 1 of them dark: light to dark print."""
    im = Image()
    shades = [LTGREY, GREY, GREY, BLACK, BLACK]
    for i in range(5):
        x = 4 + i * 5
        top = 24 - i * 4
        im.rect(x, top, x + 3, 27, shades[i] if i <= level else WHITE)
        im.frame(x, top, x + 3, 27, BLACK)
    im.text(5, 3, str(min(level, 3)) if level < 4 else "3", DKBLUE)
    if level == 4:
        im.text(11, 3, "+", DKBLUE)
    return im


def power_save(on):
    im = Image()
    im.disc(16, 16, 11, YELLOW if on else LTGREY)
    im.disc(21, 12, 9, FACE)  # the crescent of a moon
    im.line(7, 26, 26, 26, BLACK)
    if on:
        im.line(22, 19, 25, 19, DKBLUE)
        im.line(25, 19, 22, 23, DKBLUE)
        im.line(22, 23, 25, 23, DKBLUE)
    else:
        im.line(5, 5, 27, 27, RED, 2)
    return im


def setting_a(value):
    """Letter A with the value: 0 as a plain A, 1 to 3 as that many dots."""
    im = Image()
    im.text(4, 6, "A", DKBLUE if value else BLACK, 3)
    for i in range(value):
        im.disc(26, 7 + i * 8, 3, [RED, ORANGE, GREEN][i])
    if value == 0:
        im.frame(2, 3, 30, 28, GREY)
    return im


def setting_b(on):
    im = Image()
    im.text(4, 6, "B", PURPLE if on else GREY, 3)
    if on:
        im.line(22, 20, 25, 24, GREEN, 2)
        im.line(25, 24, 30, 14, GREEN, 2)
    else:
        im.line(22, 14, 30, 24, RED, 2)
        im.line(30, 14, 22, 24, RED, 2)
    return im


def printer():
    im = Image()
    im.page(10, 2, 23, 12)
    im.rect(4, 12, 28, 23, GREY)
    im.frame(4, 12, 28, 23, BLACK)
    im.rect(7, 15, 10, 16, GREEN)
    im.page(9, 20, 23, 29)
    return im


def test_page():
    im = Image()
    im.page(7, 3, 25, 28)
    im.frame(10, 8, 21, 23, BLACK)
    im.line(10, 8, 21, 23, BLACK)
    im.line(21, 8, 10, 23, BLACK)
    im.disc(16, 16, 3, RED)
    return im


def notifications():
    im = Image()
    im.disc(16, 13, 8, YELLOW)
    im.rect(8, 13, 24, 22, YELLOW)
    im.rect(5, 22, 27, 24, ORANGE)
    im.frame(5, 22, 27, 24, BROWN)
    im.disc(16, 26, 2, BROWN)
    im.rect(15, 3, 17, 5, BROWN)
    return im


def help_button():
    im = Image()
    im.disc(16, 16, 13, BLUE)
    im.text(11, 8, "?", WHITE, 2)
    return im


def images():
    return [
        pause(),           # 0 pause
        resume(),          # 1 resume
        add_file(),        # 2 add spool file
        delete_jobs(),     # 3 delete jobs
        density(2),        # 4 density, middle (and values without an image)
        power_save(True),  # 5 power save on
        setting_a(0),      # 6 setting A, value 0
        setting_b(True),   # 7 setting B on
        printer(),         # 8 printer properties
        test_page(),       # 9 test page
        notifications(),   # 10 notifications
        help_button(),     # 11 help
        setting_a(3),      # 12 setting A, value 3
        setting_a(2),      # 13 setting A, value 2
        setting_a(1),      # 14 setting A, value 1
        setting_b(False),  # 15 setting B off
        power_save(False), # 16 power save off
        density(0),        # 17 density 0
        density(1),        # 18 density 1
        density(3),        # 19 density 3
        density(4),        # 20 density 4
    ]


def write_bmp(path, strip):
    width = W * COUNT
    stride = (width * 4 + 31) // 32 * 4
    rows = bytearray()
    for y in range(H - 1, -1, -1):  # bottom-up
        row = bytearray(stride)
        for x in range(width):
            c = strip[x // W].px[y][x % W]
            row[x // 2] |= c << (4 if x % 2 == 0 else 0)
        rows += row
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, H, 1, 4, 0, len(rows), 2835, 2835, 16, 0)
    with open(path, "wb") as out:
        out.write(header + info + palette + rows)


if __name__ == "__main__":
    strip = images()
    assert len(strip) == COUNT
    pictures = [tuple(map(tuple, im.px)) for im in strip]
    assert len(set(pictures)) == COUNT, "every image differs"
    write_bmp("toolbar.bmp", strip)
