#!/usr/bin/env python3
"""Draws the pictures built into the program into resources/.

Every picture is an ImageMagick vector drawing (MVG) rendered with `convert`,
so nothing beyond ImageMagick and its DejaVu fonts is needed. The results are
committed; run this only after changing a picture:

    tools/pictures/make-window-pictures.py [RESOURCES_DIR]
"""

import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "resources")

FONT = "DejaVu-Sans"
FONT_BOLD = "DejaVu-Sans-Bold"
BLUE = "'#1980DF'"      # the frames and titles of the start window (0xDF8019 stored red-low)
DEEP = "'#0B3D7A'"


def quote(text):
    return "'" + text.replace("\\", "\\\\").replace("'", "\\'") + "'"


def render(name, width, height, commands, background=None, quality=92):
    mvg = "viewbox 0 0 %d %d\n" % (width, height) + "\n".join(commands) + "\n"
    with tempfile.NamedTemporaryFile("w", suffix=".mvg", delete=False, encoding="utf-8") as f:
        f.write(mvg)
        path = f.name
    try:
        target = os.path.join(OUT, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        layer = path + ".png"
        subprocess.run(["convert", "-background", "none", "-size", "%dx%d" % (width, height),
                        "mvg:" + path, layer], check=True)
        base = ["-size", "%dx%d" % (width, height), background or "xc:none"]
        args = ["convert"] + base + [layer, "-composite", "-strip"]
        if target.endswith(".jpg"):
            args += ["-quality", str(quality), "-background", "white", "-flatten"]
        else:
            args += ["-depth", "8", "-define", "png:exclude-chunks=date,time"]
        subprocess.run(args + [target], check=True)
        os.unlink(layer)
        print(target)
    finally:
        os.unlink(path)


def own(command):
    """A drawing command whose settings do not outlast it."""
    return "push graphic-context " + command + " pop graphic-context"


def text(x, y, s, size=14, colour="black", font=FONT, anchor="start", opacity=1.0):
    return ("push graphic-context fill %s fill-opacity %.2f stroke none font %s font-size %d "
            "text-anchor %s text %d,%d %s pop graphic-context"
            % (colour, opacity, font, size, anchor, x, y, quote(s)))


def key(x, y, w, h, label, fill="'#FFFFFF'", edge="'#9DB7D5'", colour=DEEP, size=18, faint=False):
    """One key cap of a keyboard, with its letter; a faint key lies in the background."""
    if faint:
        fill, edge, colour = ("'#FFF8E0'" if fill != "'#FFFFFF'" else "'#F7FAFE'"), "'#CFE0F2'", "'#A9C4E2'"
    return "\n".join([
        own("fill '#0B3D7A' fill-opacity %.2f stroke none roundrectangle %d,%d %d,%d 6,6"
            % (0.06 if faint else 0.18, x + 2, y + 3, x + w + 2, y + h + 3)),
        "fill %s stroke %s stroke-width 1.5 roundrectangle %d,%d %d,%d 6,6" % (fill, edge, x, y, x + w, y + h),
        text(x + w // 2, y + h // 2 + size // 3, label, size, colour, FONT_BOLD, "middle"),
    ])


def keyboard_rows(x0, y0, unit, gap, faint, rows=("QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM")):
    out = []
    for r, row in enumerate(rows):
        for c, letter in enumerate(row):
            x = x0 + r * unit // 2 + c * (unit + gap)
            y = y0 + r * (unit + gap)
            home = letter in "FJ"
            out.append(key(x, y, unit, unit, letter, "'#FFFFFF'" if not home else "'#FFF2C6'",
                           size=unit // 2, faint=faint))
    return out


def sky(width, height, top, bottom):
    return "gradient:%s-%s" % (top.strip("'"), bottom.strip("'"))


# --- start window -------------------------------------------------------------------------

def splash(name, top, bottom, title_colour, line, motif):
    w, h = 796, 303
    # Three rows of keys, the widest ending 22 pixels before the right edge.
    cmds = keyboard_rows(340, 50, 38, 6, False)
    cmds += motif
    cmds += [
        text(40, 120, "Kexora", 64, title_colour, FONT_BOLD),
        text(44, 160, line, 20, title_colour),
        "fill none stroke %s stroke-width 3 line 44,182 300,182" % title_colour,
        text(44, 214, "Type with all ten fingers,", 16, title_colour, FONT, "start", 0.85),
        text(44, 236, "without looking at the keys.", 16, title_colour, FONT, "start", 0.85),
    ]
    render("pictures/" + name, w, h, cmds, sky(w, h, top, bottom))


def snowflakes():
    out = []
    for i, (x, y, r) in enumerate([(330, 40, 10), (720, 30, 14), (610, 250, 9), (250, 270, 12),
                                  (760, 200, 8), (470, 270, 11), (345, 210, 7)]):
        for a in range(3):
            import math
            dx = int(r * math.cos(math.pi * a / 3))
            dy = int(r * math.sin(math.pi * a / 3))
            out.append("stroke '#FFFFFF' stroke-width 2 line %d,%d %d,%d" % (x - dx, y - dy, x + dx, y + dy))
    return out


def pumpkins():
    out = []
    for x, y, r in [(700, 235, 38), (610, 258, 24)]:
        out += [
            "fill '#F07C12' stroke '#8A3B00' stroke-width 2 ellipse %d,%d %d,%d 0,360" % (x, y, r + 6, r),
            "fill none stroke '#B85205' stroke-width 2 ellipse %d,%d %d,%d 0,360" % (x, y, r // 2, r),
            "fill '#3C7A1E' stroke none rectangle %d,%d %d,%d" % (x - 3, y - r - 10, x + 3, y - r + 2),
            "fill '#2A1400' stroke none polygon %d,%d %d,%d %d,%d" % (x - r // 2, y - 6, x - r // 4, y - r // 2, x - 4, y - 6),
            "fill '#2A1400' stroke none polygon %d,%d %d,%d %d,%d" % (x + 4, y - 6, x + r // 4, y - r // 2, x + r // 2, y - 6),
        ]
    out.append(own("fill '#FFF3B0' fill-opacity 0.9 stroke none circle 470,240 470,268"))
    return out


def hearts():
    out = []
    for x, y, s in [(700, 258, 26), (610, 268, 16), (770, 222, 12), (330, 250, 16)]:
        out.append(own("fill '#E8245A' fill-opacity 0.9 stroke '#FFFFFF' stroke-width 2 "
                   "path 'M %d,%d C %d,%d %d,%d %d,%d C %d,%d %d,%d %d,%d Z'"
                   % (x, y + s, x - 2 * s, y - s // 3, x - s // 2, y - 2 * s, x, y - s // 2,
                      x + s // 2, y - 2 * s, x + 2 * s, y - s // 3, x, y + s)))
    return out


def start_band():
    w, h = 796, 150
    cmds = [
        "fill '#EAF3FC' stroke none rectangle 0,0 796,6",
        own("fill '#1980DF' fill-opacity 0.06 stroke none polygon 430,126 796,20 796,126 430,126"),
    ]
    render("pictures/START_BAND.jpg", w, h, cmds, sky(w, h, "'#FFFFFF'", "'#DCEBFA'"))


def close_picture(name, size, colour):
    s = size
    cmds = [
        "fill %s stroke none roundrectangle 0,0 %d,%d 3,3" % (colour, s - 1, s - 1),
        "stroke '#FFFFFF' stroke-width 2 stroke-linecap round line 5,5 %d,%d" % (s - 6, s - 6),
        "stroke '#FFFFFF' stroke-width 2 stroke-linecap round line %d,5 5,%d" % (s - 6, s - 6),
    ]
    render("pictures/" + name, s, s, cmds)


# --- manual and about windows --------------------------------------------------------------

def round_button(name, symbol):
    s = 60
    cmds = [
        "fill '#0B3D7A33' stroke none circle 31,32 31,4",
        "fill '#1980DF' stroke '#0B5CAB' stroke-width 2 circle 30,30 30,3",
        own("fill '#FFFFFF' fill-opacity 0.18 stroke none ellipse 30,18 20,10 0,360"),
    ] + symbol
    render("pictures/" + name, s, s, cmds)


def print_symbol():
    return [
        "fill '#FFFFFF' stroke none rectangle 22,14 38,24",
        "fill '#FFFFFF' stroke none roundrectangle 14,24 46,40 3,3",
        "fill '#FFFFFF' stroke '#1980DF' stroke-width 2 rectangle 21,34 39,47",
        "stroke '#1980DF' stroke-width 1.5 line 24,39 36,39",
        "stroke '#1980DF' stroke-width 1.5 line 24,43 33,43",
    ]


def ok_symbol():
    return [text(30, 38, "OK", 22, "'#FFFFFF'", FONT_BOLD, "middle")]


def logotype():
    w, h = 76, 307
    cmds = [
        "fill '#1980DF' stroke none roundrectangle 0,0 75,306 10,10",
        "push graphic-context translate 50,290 rotate -90",
        text(0, 0, "Kexora", 40, "'#FFFFFF'", FONT_BOLD),
        "pop graphic-context",
        key(14, 14, 48, 48, "K", "'#FFFFFF'", "'#0B5CAB'", DEEP, 26),
    ]
    render("pictures/INTRO_LOGOTYPE.png", w, h, cmds)


def intro_right():
    w, h = 155, 447
    cmds = []
    for r, row in enumerate(["ASDF", "JKL;", "QWER"]):
        for c, letter in enumerate(row):
            cmds.append(key(10 + c * 35, 40 + r * 64 + (r % 2) * 12, 30, 30, letter,
                            size=14, faint=True))
    render("pictures/INTRO_RIGHT.jpg", w, h, cmds, sky(w, h, "'#FFFFFF'", "'#DCEBFA'"))


def about_background():
    w, h = 500, 363
    cmds = keyboard_rows(200, 250, 30, 5, True)
    cmds += [
        key(24, 22, 58, 58, "K", "'#FFFFFF'", "'#0B5CAB'", DEEP, 32),
        text(98, 70, "Kexora", 44, DEEP, FONT_BOLD),
        "fill none stroke '#1980DF' stroke-width 3 line 24,98 476,98",
    ]
    render("pictures/ABOUT_BACKGROUND.jpg", w, h, cmds, sky(w, h, "'#FFFFFF'", "'#D2E6FA'"))


def icon(size):
    s = 256
    cmds = [
        "fill '#1980DF' stroke none roundrectangle 8,8 248,248 44,44",
        own("fill '#FFFFFF' fill-opacity 0.15 stroke none ellipse 128,70 110,50 0,360"),
        own("fill '#0B3D7A' fill-opacity 0.35 stroke none roundrectangle 54,62 210,210 26,26"),
        "fill '#FFFFFF' stroke none roundrectangle 46,50 202,200 26,26",
        text(124, 172, "K", 130, DEEP, FONT_BOLD, "middle"),
        "fill '#F5B800' stroke none roundrectangle 96,180 152,190 4,4",
    ]
    with tempfile.TemporaryDirectory() as work:
        global OUT
        saved = OUT
        OUT = work
        render("icon.png", s, s, cmds)
        OUT = saved
        target = os.path.join(OUT, "icons", "kexora-%d.png" % size)
        subprocess.run(["convert", os.path.join(work, "icon.png"), "-resize", "%dx%d" % (size, size),
                        "-strip", "-define", "png:exclude-chunks=date,time", target], check=True)
        print(target)


def main():
    splash("START_SPLASH.jpg", "'#F4F9FF'", "'#BFDBF7'", DEEP,
           "the touch-typing tutor", [])
    splash("VISUAL_NEWYEAR.jpg", "'#0E2A5C'", "'#3D6DB5'", "'#FFFFFF'",
           "Happy New Year!", snowflakes())
    splash("VISUAL_HALLOWEEN.jpg", "'#1B1030'", "'#5A2A6E'", "'#FFB347'",
           "Happy Halloween!", pumpkins())
    splash("VISUAL_VALENTINE.jpg", "'#FFE6EE'", "'#F7A8C0'", "'#8E1038'",
           "Happy Valentine's Day!", hearts())
    start_band()
    close_picture("CLOSE.png", 19, "'#1980DF'")
    round_button("BUTTON_PRINT.png", print_symbol())
    round_button("BUTTON_OK.png", ok_symbol())
    logotype()
    intro_right()
    about_background()
    for size in (48, 64, 128, 256):
        icon(size)


if __name__ == "__main__":
    main()
