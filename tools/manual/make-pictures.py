#!/usr/bin/env python3
"""Draws the pictures of the user manual into manual/images/.

Each picture is written as an ImageMagick vector drawing (MVG) and rendered
with `convert`, so nothing beyond ImageMagick and its DejaVu fonts is needed.
The PNG files are committed; run this only after changing a picture:

    tools/manual/make-pictures.py [OUTPUT_DIR]
"""

import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "manual", "images")

FONT = "DejaVu-Sans"
FONT_BOLD = "DejaVu-Sans-Bold"


def bgr(value):
    """A colour stored red-low (0x00BBGGRR) as an MVG colour string."""
    r = value & 0xFF
    g = (value >> 8) & 0xFF
    b = (value >> 16) & 0xFF
    return "'#%02X%02X%02X'" % (r, g, b)


def quote(text):
    return "'" + text.replace("\\", "\\\\").replace("'", "\\'") + "'"


def render(name, width, height, commands):
    mvg = "viewbox 0 0 %d %d\n" % (width, height) + "\n".join(commands) + "\n"
    with tempfile.NamedTemporaryFile("w", suffix=".mvg", delete=False, encoding="utf-8") as f:
        f.write(mvg)
        path = f.name
    try:
        target = os.path.join(OUT, name)
        subprocess.run(["convert", "-size", "%dx%d" % (width, height), "mvg:" + path,
                        "-strip", "-depth", "8", "-define", "png:exclude-chunks=date,time",
                        target], check=True)
        print(target)
    finally:
        os.unlink(path)


def text(x, y, s, size=14, colour="black", font=FONT, anchor="west"):
    """Text whose left (west), centre (center) or right (east) end is at x; y is the baseline."""
    gravity = {"west": "start", "center": "middle", "east": "end"}[anchor]
    return "push graphic-context fill %s stroke none font %s font-size %d text-anchor %s text %d,%d %s pop graphic-context" % (
        colour, font, size, gravity, x, y, quote(s))


# --- the on-screen keyboard with its finger zones -------------------------------------------

# Zone colours of the keys: (border, fill, text) in 0x00BBGGRR.
ZONES = {
    0: (0x808080, 0xE2E2E2, 0x4D4D4D),
    1: (0x3C3C80, 0xAFAFE2, 0x24244D),
    2: (0x3C8080, 0xAFE2E2, 0x244D4D),
    3: (0x3C803C, 0xAFE2AF, 0x244D24),
    4: (0x80803C, 0xE2E2AF, 0x4D4D24),
    5: (0x803C80, 0xE2AFE2, 0x4D244D),
    6: (0x3C3C80, 0xAFAFE2, 0x24244D),
    7: (0x3C8080, 0xAFE2E2, 0x244D4D),
    8: (0x3C803C, 0xAFE2AF, 0x244D24),
    9: (0x803C3C, 0xE2AFAF, 0x4D2424),
}

# Rows of (width in units of 5 px, zone, home key, label).
ROWS = [
    [(11, 1, 0, "`"), (11, 1, 0, "1"), (11, 1, 0, "2"), (11, 2, 0, "3"), (11, 3, 0, "4"),
     (11, 4, 0, "5"), (11, 4, 0, "6"), (11, 5, 0, "7"), (11, 6, 0, "8"), (11, 7, 0, "9"),
     (11, 8, 0, "0"), (11, 8, 0, "-"), (11, 8, 0, "="), (21, 0, 0, "Backspace")],
    [(17, 0, 0, "Tab"), (11, 1, 0, "Q"), (11, 2, 0, "W"), (11, 3, 0, "E"), (11, 4, 0, "R"),
     (11, 4, 0, "T"), (11, 5, 0, "Y"), (11, 5, 0, "U"), (11, 6, 0, "I"), (11, 7, 0, "O"),
     (11, 8, 0, "P"), (11, 8, 0, "["), (11, 8, 0, "]"), (15, 8, 0, "\\")],
    [(21, 0, 0, "Caps Lock"), (11, 1, 1, "A"), (11, 2, 1, "S"), (11, 3, 1, "D"), (11, 4, 1, "F"),
     (11, 4, 0, "G"), (11, 5, 0, "H"), (11, 5, 1, "J"), (11, 6, 1, "K"), (11, 7, 1, "L"),
     (11, 8, 1, ";"), (11, 8, 0, "'"), (23, 0, 0, "Enter")],
    [(27, 0, 0, "Shift"), (11, 1, 0, "Z"), (11, 2, 0, "X"), (11, 3, 0, "C"), (11, 4, 0, "V"),
     (11, 4, 0, "B"), (11, 5, 0, "N"), (11, 5, 0, "M"), (11, 6, 0, ","), (11, 7, 0, "."),
     (11, 8, 0, "/"), (28.8, 0, 0, "Shift")],
    [(13, 0, 0, "LCtrl"), (13, 0, 0, "Win"), (13, 0, 0, "Alt"), (78, 9, 1, "Space"),
     (13, 0, 0, "Alt"), (13, 0, 0, "Win"), (13, 0, 0, "Menu"), (13, 0, 0, "RCtrl")],
]


# Scan codes of the keys of ROWS, row by row; negative for the keys sent with the E0 prefix.
SCAN_CODES = [
    [41, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14],
    [15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 43],
    [58, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 28],
    [42, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54],
    [29, -91, 56, 57, -56, -92, -93, -29],
]


def keyboard_commands(ox, oy, scale=1.0, pressed=None, scan_codes=False):
    """Draws the keyboard with its top-left key corner at (ox, oy)."""
    out = []
    for r, row in enumerate(ROWS):
        left = 0.0
        for c, (units, zone, home, label) in enumerate(row):
            code = SCAN_CODES[r][c]
            if scan_codes:
                zone, home = 0, 0
            border, fill, ink = ZONES[zone]
            x0 = ox + int(left) * scale
            y0 = oy + 51 * r * scale
            x1 = x0 + int(5 * units) * scale
            y1 = y0 + 47 * scale
            rad = 5 * scale
            face = fill
            if pressed and label in pressed:
                # Pressed keys are drawn lighter and one pixel lower.
                face = 0
                for shift in (0, 8, 16):
                    v = (fill >> shift) & 0xFF
                    face |= (v + (255 - v) * 60 // 100) << shift
            out.append("push graphic-context fill %s stroke %s stroke-width 1 roundrectangle %.1f,%.1f %.1f,%.1f %.1f,%.1f pop graphic-context"
                       % (bgr(face), bgr(border if not (pressed and label in pressed) else 0), x0, y0, x1, y1, rad, rad))
            if home and not (pressed and label in pressed):
                m = 10 * scale
                out.append("push graphic-context fill none stroke white stroke-width %.1f roundrectangle %.1f,%.1f %.1f,%.1f %.1f,%.1f pop graphic-context"
                           % (1.5 * scale, x0 + m, y0 + m, x1 - m, y1 - m, 6 * scale, 6 * scale))
            size = (11 if len(label) > 1 else 20) * scale
            dy = 1 if pressed and label in pressed else 0
            cx = int((x0 + x1) / 2)
            if scan_codes:
                # The character small at the top, the scan code below it.
                out.append(text(cx, int(y0 + 15 * scale + 4), label, size=max(7, int(size * 0.7)),
                                colour=bgr(0x808080), anchor="center"))
                out.append(text(cx, int(y0 + 40 * scale), str(code), size=max(9, int(18 * scale)),
                                colour=bgr(0x6E2A00), font=FONT_BOLD, anchor="center"))
            else:
                out.append(text(cx, int(y0 + 23 * scale + size * 0.36) + dy, label,
                                size=max(7, int(size)), colour=bgr(ink), anchor="center"))
            left += 5 * units + 4
    return out


def picture_keyboard():
    # Sized to fit the manual's page (about 540 pixels wide).
    scale = 0.58
    margin = 7
    w, h = int(873 * scale) + 2 * margin + 1, int(251 * scale) + 2 * margin + 1
    cmds = ["fill white stroke '#808080' rectangle 0,0 %d,%d" % (w - 1, h - 1)]
    cmds += keyboard_commands(margin, margin, scale=scale)
    render("keyboard-zones.png", w, h, cmds)
    cmds = ["fill white stroke '#808080' rectangle 0,0 %d,%d" % (w - 1, h - 1)]
    cmds += keyboard_commands(margin, margin, scale=scale, scan_codes=True)
    render("keyboard-scancodes.png", w, h, cmds)


# --- the session screen ---------------------------------------------------------------------


def callout(x, y, n):
    return ["push graphic-context fill '#DF8019' stroke white stroke-width 2 circle %d,%d %d,%d pop graphic-context" % (x, y, x + 13, y),
            text(x, y + 6, str(n), size=16, colour="white", font=FONT_BOLD, anchor="center")]


def picture_session():
    s = 0.5  # half of the 1024 x 768 work area
    w, h = 512, 384
    cmds = ["fill '#808080' rectangle 0,0 %d,%d" % (w - 1, h - 1)]
    # Wallpaper: a calm gradient stands in for the photograph.
    cmds.append("push graphic-context fill '#1E3A5A' stroke none rectangle 1,1 %d,%d pop graphic-context" % (w - 2, h - 2))
    for i in range(0, 12):
        cmds.append("push graphic-context fill '#%02X%02X%02X' stroke none rectangle 1,%d %d,%d pop graphic-context"
                    % (0x1E + i * 3, 0x3A + i * 4, 0x5A + i * 3, 200 + i * 15, w - 2, 215 + i * 15))
    cmds.append(text(62, 45, "wallpaper", size=11, colour="'#C0D0E0'"))
    # Task strip: centred on y = 256 of the work panel, full width.
    strip_h = 59
    top = int((256 - strip_h // 2) * s)
    bottom = int(top + strip_h * s)
    mid = (top + bottom) // 2
    cmds.append("push graphic-context fill black stroke none rectangle 1,%d %d,%d pop graphic-context" % (top, w - 2, bottom))
    sample = "the weather was fine and the road led on"
    step = (w - 8) / len(sample)
    band = int(6 + 14 * step - step / 2)
    cmds.append("push graphic-context fill '#000074' stroke none rectangle 1,%d %d,%d pop graphic-context" % (top, band, bottom))
    cmds.append("push graphic-context stroke '#808080' line 1,%d %d,%d pop graphic-context" % (mid, w - 2, mid))
    for i, ch in enumerate(sample):
        cmds.append(text(int(6 + i * step), mid - 3, ch, size=10, colour="'#C0C0C0'", font="DejaVu-Sans-Mono"))
        if i < 14:
            cmds.append(text(int(6 + i * step), bottom - 3, ch, size=10, colour="'#C0C0C0'", font="DejaVu-Sans-Mono"))
    # Keyboard below the strip.
    kb_w, kb_h = int((873 + 20) * s), int((251 + 20) * s)
    kb_x = (w - kb_w) // 2
    sp_h = int((4 * 27 + 20) * s)
    sp_top = int(((256 - strip_h // 2) - (4 * 27 + 20)) // 2 * s)
    kb_top = bottom + sp_top
    cmds.append("push graphic-context fill white stroke '#808080' roundrectangle %d,%d %d,%d 6,6 pop graphic-context" % (kb_x, kb_top, kb_x + kb_w, kb_top + kb_h))
    cmds += keyboard_commands(kb_x + 5, kb_top + 5, scale=s)
    # Statistics panel: right edge on the keyboard's, centred above the strip.
    sp_w = int(380 * s)
    sp_x = kb_x + kb_w - sp_w
    cmds.append("push graphic-context fill %s stroke %s stroke-width 2 roundrectangle %d,%d %d,%d 8,8 pop graphic-context"
                % (bgr(0xAFE2E2), bgr(0x3C8080), sp_x, sp_top, sp_x + sp_w, sp_top + sp_h))
    rows = [("Proficiency", "231cpm/41wpm"), ("Tempo", "262bpm"), ("Stability", "81%"), ("Errors", "2 (2%)")]
    for k, (cap, val) in enumerate(rows):
        y = sp_top + 8 + 13 * (k + 1)
        cmds.append(text(sp_x + sp_w // 2 - 4, y, cap + " :", size=10, anchor="east"))
        cmds.append(text(sp_x + sp_w // 2 + 4, y, val, size=10))
    # Status bar along the bottom.
    sb_h = 11
    cmds.append("push graphic-context fill black stroke none rectangle 1,%d %d,%d pop graphic-context" % (h - 1 - sb_h, w - 2, h - 2))
    cmds.append(text(4, h - 4, "F1: Info  F2: Metronome  F3: Keyboard  F4: Statistics  F5: View  F6: Change Status Bar  ...  Esc: Exit",
                     size=7, colour="'#C0C0C0'"))
    cmds += callout(30, mid - 45, 1)
    cmds += callout(kb_x - 18, kb_top + kb_h // 2, 2)
    cmds += callout(sp_x - 18, sp_top + sp_h // 2, 3)
    cmds += callout(w - 30, h - 28, 4)
    cmds += callout(40, 40, 5)
    render("session-screen.png", w, h, cmds)


# --- the task strip -------------------------------------------------------------------------


def picture_task_strip():
    sample = "fine and the road"
    typed = 9  # "fine and " typed; the next character is "t"
    wrong = "r"
    w, lh = 520, 34
    h = 2 * lh + 1
    pad_top, pad_bottom = 10, 44
    H = h + pad_top + pad_bottom
    gap = w / (len(sample) + 0.5)
    cmds = ["fill white rectangle 0,0 %d,%d" % (w - 1, H - 1)]
    y0 = pad_top
    cmds.append("push graphic-context fill black stroke none rectangle 0,%d %d,%d pop graphic-context" % (y0, w - 1, y0 + h))
    band = int(gap * (typed - 1) + gap * 0.75)
    cmds.append("push graphic-context fill %s stroke none rectangle 0,%d %d,%d pop graphic-context" % (bgr(0x740000), y0, band, y0 + h))
    # Sight around the next character.
    sx0 = int(gap * typed + gap * 0.25)
    sx1 = int(sx0 + gap)
    cmds.append("push graphic-context fill %s stroke %s rectangle %d,%d %d,%d pop graphic-context" % (bgr(0x4D0000), bgr(0xB26666), sx0, y0, sx1, y0 + lh - 1))
    cmds.append("push graphic-context stroke '#808080' line 0,%d %d,%d pop graphic-context" % (y0 + lh, w - 1, y0 + lh))
    for i, ch in enumerate(sample):
        x = int(gap * i + gap * 0.5) + 6
        colour = "'#E0E0E0'" if i == typed else "'#C0C0C0'"
        cmds.append(text(x, y0 + lh - 9, ch, size=22, colour=colour, font="DejaVu-Sans-Mono"))
        if i < typed:
            cmds.append(text(x, y0 + h - 9, ch, size=22, colour="'#C0C0C0'", font="DejaVu-Sans-Mono"))
    xn = int(gap * typed + gap * 0.5) + 6
    cmds.append(text(xn, y0 + h - 9, wrong, size=22, colour="'#FF0000'", font="DejaVu-Sans-Mono"))
    cmds.append("push graphic-context fill white stroke none rectangle %d,%d %d,%d pop graphic-context" % (xn - 2, y0 + h - 4, xn + 16, y0 + h - 2))
    # Labels under the strip.
    ly = y0 + h + 16
    cmds.append(text(band // 2, ly, "typed part (blue band)", size=12, anchor="center"))
    cmds.append(text((sx0 + sx1) // 2, ly + 18, "sight: next character; wrong key in red below it", size=12, anchor="center"))
    cmds.append("push graphic-context stroke '#DF8019' stroke-width 2 line %d,%d %d,%d line %d,%d %d,%d pop graphic-context"
                % (band // 2, ly - 12, band // 2, y0 + h + 2, (sx0 + sx1) // 2, ly + 4, (sx0 + sx1) // 2, y0 + h + 2))
    render("task-strip.png", w, H, cmds)


# --- the statistics panel -------------------------------------------------------------------


def picture_statistics_panel():
    w, lh, vm = 380, 28, 10
    h = 4 * lh + 2 * vm
    W, H = w + 20, h + 20
    cmds = ["fill white rectangle 0,0 %d,%d" % (W - 1, H - 1)]
    cmds.append("push graphic-context fill %s stroke %s stroke-width 2 roundrectangle 10,10 %d,%d 8,8 pop graphic-context"
                % (bgr(0xAFE2E2), bgr(0x3C8080), 10 + w, 10 + h))
    rows = [("Proficiency", "231cpm/41wpm"), ("Tempo", "262bpm"), ("Stability", "81%"), ("Errors", "2 (2%)")]
    for k, (cap, val) in enumerate(rows):
        y = 10 + vm + lh * k + 21
        cmds.append(text(10 + w // 2 - 12, y, cap, size=19, anchor="east"))
        cmds.append(text(10 + w // 2, y, ":", size=19, anchor="center"))
        cmds.append(text(10 + w // 2 + 12, y, val, size=19))
    render("statistics-panel.png", W, H, cmds)


# --- the two workspace layouts ---------------------------------------------------------------


def picture_layouts():
    w, h = 220, 165
    gap = 30
    W, H = 2 * w + gap + 20, h + 50
    cmds = ["fill white rectangle 0,0 %d,%d" % (W - 1, H - 1)]
    for n in range(2):
        x = 10 + n * (w + gap)
        y = 10
        cmds.append("push graphic-context fill '#20344C' stroke '#808080' rectangle %d,%d %d,%d pop graphic-context" % (x, y, x + w, y + h))
        strip_top = y + (48 if n == 0 else 1)
        cmds.append("push graphic-context fill black stroke '#C0C0C0' rectangle %d,%d %d,%d pop graphic-context" % (x + 1, strip_top, x + w - 1, strip_top + 13))
        cmds.append(text(x + w // 2, strip_top + 10, "task", size=9, colour="'#C0C0C0'", anchor="center"))
        kb_w, kb_h = 180, 54
        kb_top = (strip_top + 13 + 18) if n == 0 else (y + (h - kb_h) // 2)
        kx = x + (w - kb_w) // 2
        cmds.append("push graphic-context fill '#E2E2E2' stroke '#808080' roundrectangle %d,%d %d,%d 4,4 pop graphic-context" % (kx, kb_top, kx + kb_w, kb_top + kb_h))
        cmds.append(text(kx + kb_w // 2, kb_top + 32, "keyboard", size=11, colour="'#4D4D4D'", anchor="center"))
        sp_w, sp_h = 78, 26
        sp_top = (y + (48 - sp_h) // 2) if n == 0 else (strip_top + 13 + (kb_top - strip_top - 13 - sp_h) // 2)
        cmds.append("push graphic-context fill %s stroke %s roundrectangle %d,%d %d,%d 4,4 pop graphic-context"
                    % (bgr(0xAFE2E2), bgr(0x3C8080), kx + kb_w - sp_w, sp_top, kx + kb_w, sp_top + sp_h))
        cmds.append(text(kx + kb_w - sp_w // 2, sp_top + 17, "figures", size=9, anchor="center"))
        cmds.append("push graphic-context fill black stroke none rectangle %d,%d %d,%d pop graphic-context" % (x + 1, y + h - 8, x + w - 1, y + h - 1))
        cmds.append(text(x + w // 2, y + h + 24, "View %d" % n, size=14, font=FONT_BOLD, anchor="center"))
    render("workspace-layouts.png", W, H, cmds)


def main():
    os.makedirs(OUT, exist_ok=True)
    picture_keyboard()
    picture_session()
    picture_task_strip()
    picture_statistics_panel()
    picture_layouts()


if __name__ == "__main__":
    main()
