"""The thirteen sea creatures, seen from above, facing right.

Each kind is drawn straight by its own function; the swimming bend is then
applied as a travelling sine wave that shifts every column of pixels
(more at the tail than at the head), so all swim loops are seamless.
"""
import math

import cairo
import numpy as np

from gfx import (C, Canvas, circle, darken, ellipse, hi_to_image, hi_to_surface, lighten, lin,
                 mix, rad, smooth_closed, smooth_open, src, star_path)
import icons

TAU = 2 * math.pi

# kind: (width, height, swim frames, dying frames)
KINDS = {
    1: (40, 24, 12, 6),
    2: (54, 30, 12, 3),
    3: (60, 36, 12, 3),
    4: (78, 36, 10, 3),
    5: (90, 70, 11, 6),
    6: (106, 84, 12, 4),
    7: (124, 110, 8, 0),
    8: (140, 48, 19, 5),
    9: (120, 70, 6, 0),
    10: (200, 90, 8, 4),
    11: (220, 100, 11, 5),
    12: (152, 120, 12, 4),
    13: (156, 80, 14, 0),
}

NAMES = {
    1: "Sparkfin", 2: "Blue tang", 3: "Sunny butterfly", 4: "Parrotfish", 5: "Puffer",
    6: "Lionfish", 7: "Manta ray", 8: "Swordfish", 9: "Angler", 10: "Hammerhead",
    11: "Whale shark", 12: "Golden turtle", 13: "Sea maiden",
}


# ---------------------------------------------------------------- body helpers
def body_path(ctx, prof, cy, nose_x):
    """prof: list of (x, half width) from the tail end to just behind the nose."""
    top = [(x, cy - hw) for (x, hw) in prof]
    bot = [(x, cy + hw) for (x, hw) in reversed(prof)]
    pts = [(nose_x, cy)] + list(reversed(top)) + bot
    # order: nose, top from front to tail, bottom from tail to front
    pts = [(nose_x, cy)] + [(x, cy - hw) for (x, hw) in reversed(prof)] + [(x, cy + hw) for (x, hw) in prof]
    smooth_closed(ctx, pts, 0.55)


def shade_body(ctx, path, cy, hw, base, edge=None, back=None, lw=1.2, outline=None, sheen=0.45):
    base = C(base)
    edge = darken(base, 0.35) if edge is None else C(edge)
    back = lighten(base, 0.25) if back is None else C(back)
    outline = darken(base, 0.65) if outline is None else C(outline)
    path()
    ctx.set_source(lin(0, cy - hw, 0, cy + hw,
                       [(0, edge), (0.3, base), (0.5, back), (0.7, base), (1, darken(edge, 0.1))]))
    ctx.fill_preserve()
    src(ctx, outline)
    ctx.set_line_width(lw)
    ctx.stroke()


def sheen(ctx, x0, x1, cy, hw, alpha=0.45):
    ellipse(ctx, (x0 + x1) / 2, cy - hw * 0.28, (x1 - x0) / 2, hw * 0.22)
    ctx.set_source(lin(0, cy - hw * 0.5, 0, cy, [(0, "#ffffff", alpha), (1, "#ffffff", 0)]))
    ctx.fill()


def eyes(ctx, x, cy, off, r, look=1.0, iris="#1a1a1a", white="#ffffff"):
    for s in (-1, 1):
        ey = cy + s * off
        circle(ctx, x, ey, r)
        src(ctx, white)
        ctx.fill_preserve()
        src(ctx, "#101010")
        ctx.set_line_width(max(0.6, r * 0.2))
        ctx.stroke()
        circle(ctx, x + r * 0.25 * look, ey + s * r * 0.12, r * 0.62)
        src(ctx, iris)
        ctx.fill()
        circle(ctx, x + r * 0.05, ey - r * 0.25, r * 0.25)
        src(ctx, "#ffffff")
        ctx.fill()


def fin(ctx, root, length, width, angle, color, outline=None, alpha=0.9, rays=0, lw=1.0, shape="round"):
    """A fin rooted at root, pointing at angle (radians, 0 = right)."""
    color = C(color)
    outline = darken(color, 0.55) if outline is None else C(outline)
    ctx.save()
    ctx.translate(*root)
    ctx.rotate(angle)
    ctx.move_to(0, -width * 0.35)
    if shape == "round":
        ctx.curve_to(length * 0.5, -width * 0.75, length * 1.05, -width * 0.45, length, 0)
        ctx.curve_to(length * 1.05, width * 0.45, length * 0.5, width * 0.75, 0, width * 0.35)
    elif shape == "sickle":
        ctx.curve_to(length * 0.45, -width * 0.6, length * 0.85, -width * 0.3, length, width * 0.3)
        ctx.curve_to(length * 0.6, width * 0.2, length * 0.3, width * 0.5, 0, width * 0.35)
    else:  # fan
        ctx.line_to(length * 0.9, -width * 0.8)
        ctx.curve_to(length * 1.1, -width * 0.3, length * 1.1, width * 0.3, length * 0.9, width * 0.8)
        ctx.line_to(0, width * 0.35)
    ctx.close_path()
    ctx.set_source(lin(0, 0, length, 0, [(0, color, alpha), (1, lighten(color, 0.35), alpha * 0.85)]))
    ctx.fill_preserve()
    src(ctx, outline, 0.9)
    ctx.set_line_width(lw)
    ctx.stroke()
    if rays:
        for i in range(rays):
            f = (i + 1) / (rays + 1) * 2 - 1
            ctx.move_to(length * 0.05, f * width * 0.3)
            ctx.line_to(length * 0.88, f * width * 0.62)
        src(ctx, outline, 0.45)
        ctx.set_line_width(lw * 0.6)
        ctx.stroke()
    ctx.restore()


def tail(ctx, root_x, cy, length, spread, color, kind="fork", outline=None, alpha=0.95, lw=1.0, rays=4,
         edge=None):
    color = C(color)
    outline = darken(color, 0.55) if outline is None else C(outline)
    x0, x1 = root_x, root_x - length
    ctx.move_to(x0 + length * 0.1, cy - spread * 0.12)
    if kind == "fork":
        ctx.curve_to(x0 - length * 0.4, cy - spread * 0.35, x1 + length * 0.1, cy - spread * 0.9, x1, cy - spread)
        ctx.curve_to(x1 + length * 0.3, cy - spread * 0.4, x1 + length * 0.3, cy + spread * 0.4, x1, cy + spread)
        ctx.curve_to(x1 + length * 0.1, cy + spread * 0.9, x0 - length * 0.4, cy + spread * 0.35,
                     x0 + length * 0.1, cy + spread * 0.12)
    elif kind == "crescent":
        ctx.curve_to(x0 - length * 0.3, cy - spread * 0.3, x1 + length * 0.2, cy - spread * 0.8, x1 - length * 0.05, cy - spread)
        ctx.curve_to(x1 + length * 0.5, cy - spread * 0.3, x1 + length * 0.5, cy + spread * 0.3, x1 - length * 0.05, cy + spread)
        ctx.curve_to(x1 + length * 0.2, cy + spread * 0.8, x0 - length * 0.3, cy + spread * 0.3,
                     x0 + length * 0.1, cy + spread * 0.12)
    else:  # round fan
        ctx.curve_to(x0 - length * 0.3, cy - spread * 0.5, x1, cy - spread * 1.05, x1 - length * 0.05, cy - spread * 0.3)
        ctx.curve_to(x1 - length * 0.12, cy, x1 - length * 0.12, cy, x1 - length * 0.05, cy + spread * 0.3)
        ctx.curve_to(x1, cy + spread * 1.05, x0 - length * 0.3, cy + spread * 0.5,
                     x0 + length * 0.1, cy + spread * 0.12)
    ctx.close_path()
    e = lighten(color, 0.35) if edge is None else C(edge)
    ctx.set_source(lin(x0, 0, x1, 0, [(0, color, alpha), (0.75, color, alpha * 0.95), (1, e, alpha)]))
    ctx.fill_preserve()
    src(ctx, outline, 0.95)
    ctx.set_line_width(lw)
    ctx.stroke()
    if rays:
        for i in range(rays):
            f = (i + 0.5) / rays * 2 - 1
            ctx.move_to(x0, cy + f * spread * 0.1)
            ctx.line_to(x1 + length * 0.22, cy + f * spread * 0.8)
        src(ctx, outline, 0.35)
        ctx.set_line_width(lw * 0.6)
        ctx.stroke()


def clip_body(ctx, path, fn):
    ctx.save()
    path()
    ctx.clip()
    fn()
    ctx.restore()


def band(ctx, x, cy, hw, w, color, edge="#111111", curve=0.25, ew=1.0):
    """A band across the back (at x, curved forwards)."""
    ctx.move_to(x - w / 2, cy - hw * 1.2)
    ctx.curve_to(x - w / 2 + hw * curve, cy - hw * 0.4, x - w / 2 + hw * curve, cy + hw * 0.4, x - w / 2, cy + hw * 1.2)
    ctx.line_to(x + w / 2, cy + hw * 1.2)
    ctx.curve_to(x + w / 2 + hw * curve, cy + hw * 0.4, x + w / 2 + hw * curve, cy - hw * 0.4, x + w / 2, cy - hw * 1.2)
    ctx.close_path()
    src(ctx, color)
    ctx.fill_preserve()
    src(ctx, edge)
    ctx.set_line_width(ew)
    ctx.stroke()


# ---------------------------------------------------------------- species
def k1(ctx, W, H, t):  # Sparkfin: orange with white bands
    p = TAU * t
    cy = H / 2
    fin(ctx, (24, cy - 5), 7, 6, -1.9 + 0.35 * math.sin(p), "#ff8a1a", "#2a1000", rays=2, lw=0.8)
    fin(ctx, (24, cy + 5), 7, 6, 1.9 - 0.35 * math.sin(p), "#ff8a1a", "#2a1000", rays=2, lw=0.8)
    tail(ctx, 10, cy, 9, 8 + 0.8 * math.sin(p * 2), "#ff8a1a", "round", "#2a1000", lw=0.9, rays=3, edge="#222222")
    prof = [(8, 2.5), (12, 4.5), (18, 6.6), (25, 7.2), (31, 6.4), (35, 4.6), (37.5, 2.6)]
    path = lambda: body_path(ctx, prof, cy, 39)
    shade_body(ctx, path, cy, 7.2, "#ff7a10", edge="#d64a00", back="#ffb347", lw=0.9, outline="#2a1000")

    def pat():
        band(ctx, 30.5, cy, 7.5, 3.2, "#ffffff", "#151515", 0.6, 0.9)
        band(ctx, 21, cy, 7.5, 3.6, "#ffffff", "#151515", 0.4, 0.9)
        band(ctx, 12.5, cy, 7.5, 2.4, "#ffffff", "#151515", 0.3, 0.9)
    clip_body(ctx, path, pat)
    sheen(ctx, 14, 34, cy, 7, 0.5)
    eyes(ctx, 33, cy, 3.9, 1.9)


def k2(ctx, W, H, t):  # Blue tang: blue body, black palette, yellow tail
    p = TAU * t
    cy = H / 2
    fin(ctx, (33, cy - 6), 9, 7, -2.0 + 0.35 * math.sin(p), "#2a5bff", "#06113a", rays=3)
    fin(ctx, (33, cy + 6), 9, 7, 2.0 - 0.35 * math.sin(p), "#2a5bff", "#06113a", rays=3)
    tail(ctx, 13, cy, 12, 10 + 1.0 * math.sin(2 * p), "#ffd21a", "crescent", "#5a3a00", rays=4, edge="#fff27a")
    prof = [(11, 2.6), (16, 6.0), (24, 9.0), (33, 9.6), (41, 8.2), (47, 5.6), (50.5, 2.8)]
    path = lambda: body_path(ctx, prof, cy, 52.5)
    shade_body(ctx, path, cy, 9.6, "#1f63ff", edge="#0b2fa8", back="#63a4ff", lw=1.1, outline="#06113a")

    def pat():
        # black palette mark along the back
        ctx.move_to(45, cy)
        ctx.curve_to(38, cy - 7, 26, cy - 7, 15, cy - 2)
        ctx.curve_to(20, cy - 1, 24, cy - 4, 30, cy - 3)
        ctx.curve_to(26, cy + 1, 20, cy + 2, 15, cy + 2)
        ctx.curve_to(26, cy + 7, 38, cy + 7, 45, cy)
        src(ctx, "#07103a", 0.85)
        ctx.fill()
        # yellow edge stripes
        ctx.rectangle(10, cy - 12, 42, 2.6)
        ctx.rectangle(10, cy + 9.4, 42, 2.6)
        src(ctx, "#ffd21a", 0.6)
        ctx.fill()
    clip_body(ctx, path, pat)
    sheen(ctx, 20, 46, cy, 9, 0.45)
    eyes(ctx, 45.5, cy, 5.2, 2.3)


def k3(ctx, W, H, t):  # Sunny butterflyfish: yellow with black eye band and spot
    p = TAU * t
    cy = H / 2
    fin(ctx, (37, cy - 7), 10, 8, -2.05 + 0.35 * math.sin(p), "#ffe04a", "#5a3f00", rays=3)
    fin(ctx, (37, cy + 7), 10, 8, 2.05 - 0.35 * math.sin(p), "#ffe04a", "#5a3f00", rays=3)
    # soft dorsal fringe on both sides
    for s in (-1, 1):
        ctx.move_to(36, cy + s * 9)
        ctx.curve_to(28, cy + s * (15 + math.sin(p)), 18, cy + s * (14 + math.sin(p + 1)), 12, cy + s * 4)
        ctx.close_path()
        src(ctx, "#ffcf1f", 0.85)
        ctx.fill_preserve()
        src(ctx, "#4a2f00", 0.8)
        ctx.set_line_width(0.9)
        ctx.stroke()
    tail(ctx, 13, cy, 12, 9.5 + math.sin(2 * p), "#ffe96a", "round", "#5a3f00", rays=4, edge="#fff7c8")
    prof = [(11, 3.0), (17, 7.0), (25, 10.0), (34, 10.4), (42, 8.6), (49, 5.2), (54, 2.6)]
    path = lambda: body_path(ctx, prof, cy, 58)
    shade_body(ctx, path, cy, 10.4, "#ffd60a", edge="#e09a00", back="#fff27a", lw=1.1, outline="#4a2f00")

    def pat():
        band(ctx, 47.5, cy, 11, 4.2, "#161616", "#161616", 0.5, 0.5)
        ellipse(ctx, 18, cy, 3.2, 3.2)
        src(ctx, "#161616")
        ctx.fill()
        circle(ctx, 18, cy, 4.4)
        src(ctx, "#ffffff", 0.9)
        ctx.set_line_width(1.0)
        ctx.stroke()
        for i in range(4):
            x = 24 + i * 5
            ctx.move_to(x, cy - 12)
            ctx.line_to(x - 3, cy + 12)
        src(ctx, "#f0a000", 0.55)
        ctx.set_line_width(1.1)
        ctx.stroke()
        # white snout
        ellipse(ctx, 56, cy, 4, 3)
        src(ctx, "#fff8e0")
        ctx.fill()
    clip_body(ctx, path, pat)
    sheen(ctx, 22, 46, cy, 10, 0.5)
    eyes(ctx, 47.5, cy, 5.8, 2.3)


def k4(ctx, W, H, t):  # Parrotfish: turquoise with pink scales and a beak
    p = TAU * t
    cy = H / 2
    fin(ctx, (50, cy - 7), 12, 8, -2.1 + 0.35 * math.sin(p), "#ff7ab8", "#5a0a35", rays=3)
    fin(ctx, (50, cy + 7), 12, 8, 2.1 - 0.35 * math.sin(p), "#ff7ab8", "#5a0a35", rays=3)
    tail(ctx, 17, cy, 16, 11 + 1.2 * math.sin(2 * p), "#2fd6b8", "crescent", "#07453a", rays=5, edge="#ff8ac8")
    prof = [(15, 3.0), (22, 7.0), (33, 10.4), (45, 11.0), (56, 9.6), (65, 6.6), (71, 3.2)]
    path = lambda: body_path(ctx, prof, cy, 74)
    shade_body(ctx, path, cy, 11, "#22c9a6", edge="#0a7f74", back="#8ff5dc", lw=1.2, outline="#07453a")

    def pat():
        for row in range(-2, 3):
            for i in range(9):
                x = 22 + i * 5.2 + (row % 2) * 2.6
                y = cy + row * 4.2
                ctx.new_sub_path()
                ctx.arc(x, y, 2.6, -1.2, 1.2)
        src(ctx, "#ff6fb0", 0.7)
        ctx.set_line_width(1.0)
        ctx.stroke()
        # beak
        ellipse(ctx, 72, cy, 4.5, 3.6)
        src(ctx, "#e8fffb")
        ctx.fill()
        ctx.move_to(69, cy)
        ctx.line_to(76, cy)
        src(ctx, "#07453a")
        ctx.set_line_width(0.9)
        ctx.stroke()
        # pink face stripes
        for s in (-1, 1):
            ctx.move_to(68, cy + s * 2)
            ctx.curve_to(64, cy + s * 6, 60, cy + s * 8, 56, cy + s * 9)
        src(ctx, "#ff5aa0", 0.9)
        ctx.set_line_width(1.4)
        ctx.stroke()
    clip_body(ctx, path, pat)
    sheen(ctx, 26, 64, cy, 10, 0.45)
    eyes(ctx, 63, cy, 6, 2.4, iris="#3a0a20")


def k5(ctx, W, H, t, puff=0.0):  # Puffer: round, spiny, spotted
    p = TAU * t
    cy = H / 2
    cx = 50
    r = 25 + puff * 4
    fin(ctx, (cx + 6, cy - r + 3), 11, 10, -1.75 + 0.45 * math.sin(p * 2), "#ffd36a", "#5a3a00", rays=3)
    fin(ctx, (cx + 6, cy + r - 3), 11, 10, 1.75 - 0.45 * math.sin(p * 2), "#ffd36a", "#5a3a00", rays=3)
    tail(ctx, cx - r + 4, cy, 16, 10 + math.sin(2 * p), "#f5c040", "round", "#5a3a00", rays=4)
    # spines
    n = 26
    for i in range(n):
        a = i / n * TAU
        if abs(math.cos(a) + 1) < 0.15:
            continue
        ln = 5.5 + puff * 3 + 0.6 * math.sin(3 * a)
        bx, by = cx + math.cos(a) * (r - 1), cy + math.sin(a) * (r - 1)
        tx, ty = cx + math.cos(a) * (r + ln), cy + math.sin(a) * (r + ln)
        nx, ny = -math.sin(a) * 1.8, math.cos(a) * 1.8
        ctx.move_to(bx + nx, by + ny)
        ctx.line_to(tx, ty)
        ctx.line_to(bx - nx, by - ny)
        ctx.close_path()
    src(ctx, "#fff4d0")
    ctx.fill_preserve()
    src(ctx, "#6a4a10")
    ctx.set_line_width(0.8)
    ctx.stroke()
    path = lambda: (ellipse(ctx, cx, cy, r * 1.08, r))
    path()
    ctx.set_source(rad(cx - 5, cy - 7, 2, r * 1.15,
                       [(0, "#fff2b8"), (0.55, "#f2c450"), (1, "#b47a1a")]))
    ctx.fill_preserve()
    src(ctx, "#4a2f00")
    ctx.set_line_width(1.4)
    ctx.stroke()

    def pat():
        rng = np.random.default_rng(5)
        for i in range(34):
            a = rng.uniform(0, TAU)
            d = math.sqrt(rng.uniform(0.05, 1)) * r * 0.92
            x, y = cx + math.cos(a) * d * 1.08, cy + math.sin(a) * d
            if x > cx + 14 and abs(y - cy) < 9:
                continue
            circle(ctx, x, y, 1.6 + rng.uniform(0, 1.4))
        src(ctx, "#7a4a12", 0.75)
        ctx.fill()
    clip_body(ctx, path, pat)
    # mouth
    ellipse(ctx, cx + r * 1.04, cy, 2.6, 4.2)
    src(ctx, "#c0603a")
    ctx.fill_preserve()
    src(ctx, "#4a1a00")
    ctx.set_line_width(1.0)
    ctx.stroke()
    sheen(ctx, cx - 16, cx + 14, cy, r * 0.9, 0.5)
    eyes(ctx, cx + 15, cy, 11, 5.0)


def k6(ctx, W, H, t):  # Lionfish: striped body, fan pectorals, spines
    p = TAU * t
    cy = H / 2
    fl = math.sin(p)
    # big fan pectorals
    for s in (-1, 1):
        ctx.save()
        ctx.translate(64, cy + s * 8)
        ctx.rotate(s * (2.05 - 0.18 * fl))
        ctx.move_to(0, 0)
        nrays = 9
        for i in range(nrays + 1):
            a = (i / nrays - 0.5) * 1.5
            L = 30 + 3 * math.sin(i * 1.7)
            ctx.line_to(L * math.cos(a), L * math.sin(a))
        ctx.close_path()
        ctx.set_source(rad(0, 0, 3, 32, [(0, "#ffd7c8", 0.9), (1, "#ff8a6a", 0.55)]))
        ctx.fill()
        for i in range(nrays + 1):
            a = (i / nrays - 0.5) * 1.5
            L = 30 + 3 * math.sin(i * 1.7)
            ctx.move_to(0, 0)
            ctx.line_to(L * math.cos(a), L * math.sin(a))
            for k in range(1, 5):
                ctx.move_to(L * k / 5 * math.cos(a) - 1.2 * math.sin(a), L * k / 5 * math.sin(a) + 1.2 * math.cos(a))
                ctx.line_to(L * k / 5 * math.cos(a) + 1.2 * math.sin(a), L * k / 5 * math.sin(a) - 1.2 * math.cos(a))
        src(ctx, "#b0201a", 0.9)
        ctx.set_line_width(1.1)
        ctx.stroke()
        ctx.restore()
    # dorsal spines fanning sideways
    for s in (-1, 1):
        for i in range(7):
            x = 66 - i * 6
            L = 16 - i * 1.2 + 1.5 * math.sin(p + i * 0.6)
            ctx.move_to(x, cy + s * 5)
            ctx.line_to(x - 5, cy + s * (5 + L))
        src(ctx, "#5a0a05")
        ctx.set_line_width(2.2)
        ctx.stroke_preserve()
        src(ctx, "#ffe2d6")
        ctx.set_line_width(1.1)
        ctx.stroke()
    tail(ctx, 27, cy, 20, 13 + 1.2 * math.sin(2 * p), "#ffb59a", "round", "#6a1a10", rays=6, alpha=0.8)
    prof = [(25, 3.2), (33, 7.5), (45, 11.0), (58, 12.0), (72, 11.0), (84, 8.0), (92, 4.0)]
    path = lambda: body_path(ctx, prof, cy, 96)
    shade_body(ctx, path, cy, 12, "#e8503a", edge="#a0180e", back="#ff9a7a", lw=1.3, outline="#4a0805")

    def pat():
        for i in range(10):
            x = 30 + i * 6.6
            ctx.move_to(x, cy - 14)
            ctx.curve_to(x + 3, cy - 5, x + 3, cy + 5, x, cy + 14)
            ctx.line_to(x + 2.6, cy + 14)
            ctx.curve_to(x + 5.6, cy + 5, x + 5.6, cy - 5, x + 2.6, cy - 14)
            ctx.close_path()
        src(ctx, "#fff0e6", 0.9)
        ctx.fill()
    clip_body(ctx, path, pat)
    sheen(ctx, 38, 86, cy, 11, 0.4)
    eyes(ctx, 85, cy, 6.6, 2.8, iris="#5a0a05")
    # little tentacle brows
    for s in (-1, 1):
        ctx.move_to(87, cy + s * 8)
        ctx.curve_to(90, cy + s * 12, 88, cy + s * 15, 91, cy + s * 17)
    src(ctx, "#ffd0c0")
    ctx.set_line_width(1.2)
    ctx.stroke()


def k7(ctx, W, H, t):  # Manta ray, flapping wings
    p = TAU * t
    cy = H / 2
    flap = math.cos(p)
    span = H / 2 - 3 - (1 - flap) * 7
    tipx = 40 + 6 * math.sin(p)
    # long thin tail
    ctx.move_to(40, cy)
    ctx.curve_to(26, cy + 1.5 * math.sin(p), 14, cy - 2 * math.sin(p), 2, cy + 1.5 * math.sin(p + 1))
    src(ctx, "#1a1f4a")
    ctx.set_line_width(2.6)
    ctx.stroke_preserve()
    src(ctx, "#5a64b0")
    ctx.set_line_width(1.2)
    ctx.stroke()

    def path():
        ctx.move_to(112, cy - 6)
        ctx.curve_to(100, cy - span * 0.4, 72, cy - span * 0.95, tipx, cy - span)
        ctx.curve_to(tipx + 8, cy - span * 0.7, 52, cy - span * 0.35, 38, cy - 5)
        ctx.curve_to(34, cy - 2, 34, cy + 2, 38, cy + 5)
        ctx.curve_to(52, cy + span * 0.35, tipx + 8, cy + span * 0.7, tipx, cy + span)
        ctx.curve_to(72, cy + span * 0.95, 100, cy + span * 0.4, 112, cy + 6)
        ctx.close_path()
    path()
    ctx.set_source(rad(82, cy, 6, span * 1.1, [(0, "#6d7de0"), (0.5, "#3a46a8"), (1, "#1b2060")]))
    ctx.fill_preserve()
    src(ctx, "#0b0e30")
    ctx.set_line_width(1.5)
    ctx.stroke()

    def pat():
        for (x, y, r) in [(88, -16, 3.5), (78, -26, 3), (70, -14, 2.6), (88, 16, 3.5), (78, 26, 3), (70, 14, 2.6),
                          (62, -30, 2.2), (62, 30, 2.2), (96, -8, 2.2), (96, 8, 2.2)]:
            circle(ctx, x, cy + y * span / 50, r)
        src(ctx, "#c8d4ff", 0.75)
        ctx.fill()
        ctx.move_to(108, cy)
        ctx.line_to(46, cy)
        src(ctx, "#9aa8ff", 0.6)
        ctx.set_line_width(2.5)
        ctx.stroke()
        # wing rim glow
        path()
        src(ctx, "#9fe8ff", 0.5)
        ctx.set_line_width(4)
        ctx.stroke()
    clip_body(ctx, path, pat)
    # head lobes (cephalic fins)
    for s in (-1, 1):
        ctx.move_to(108, cy + s * 5)
        ctx.curve_to(116, cy + s * 7, 121, cy + s * 5, 121, cy + s * 2)
        ctx.curve_to(117, cy + s * 2.5, 113, cy + s * 2, 110, cy + s * 1)
        ctx.close_path()
        src(ctx, "#2a3288")
        ctx.fill_preserve()
        src(ctx, "#0b0e30")
        ctx.set_line_width(1.0)
        ctx.stroke()
    sheen(ctx, 66, 104, cy, 14, 0.4)
    eyes(ctx, 105, cy, 7, 2.4)


def k8(ctx, W, H, t):  # Swordfish
    p = TAU * t
    cy = H / 2
    fin(ctx, (84, cy - 7), 20, 7, -2.35 + 0.2 * math.sin(p), "#ff9a2a", "#4a1a00", shape="sickle")
    fin(ctx, (84, cy + 7), 20, 7, 2.35 - 0.2 * math.sin(p), "#ff9a2a", "#4a1a00", shape="sickle")
    tail(ctx, 22, cy, 20, 20 + 1.5 * math.sin(2 * p), "#ff8a1a", "crescent", "#4a1a00", rays=0, edge="#ffd27a")
    # bill
    ctx.move_to(108, cy - 2.6)
    ctx.line_to(139, cy - 0.4)
    ctx.line_to(139, cy + 0.4)
    ctx.line_to(108, cy + 2.6)
    ctx.close_path()
    ctx.set_source(lin(0, cy - 3, 0, cy + 3, [(0, "#5a6a8a"), (0.5, "#e0e8f8"), (1, "#5a6a8a")]))
    ctx.fill_preserve()
    src(ctx, "#0a1a3a")
    ctx.set_line_width(0.9)
    ctx.stroke()
    prof = [(20, 2.8), (30, 6.0), (45, 9.0), (62, 10.6), (80, 10.4), (96, 8.0), (106, 4.6)]
    path = lambda: body_path(ctx, prof, cy, 112)
    shade_body(ctx, path, cy, 10.6, "#6a7fa8", edge="#e4ecf8", back="#2a2a70", lw=1.2, outline="#101838")

    def pat():
        ctx.move_to(100, cy)
        ctx.line_to(24, cy)
        src(ctx, "#0e1a48", 0.7)
        ctx.set_line_width(5)
        ctx.stroke()
        for i in range(8):
            x = 36 + i * 8
            ctx.move_to(x, cy - 11)
            ctx.line_to(x + 3, cy - 6)
            ctx.move_to(x, cy + 11)
            ctx.line_to(x + 3, cy + 6)
        src(ctx, "#8fd0ff", 0.6)
        ctx.set_line_width(1.2)
        ctx.stroke()
    clip_body(ctx, path, pat)
    # dorsal sail ridge
    ctx.move_to(92, cy)
    ctx.curve_to(84, cy - 1.5, 70, cy - 1.5, 58, cy)
    src(ctx, "#ff7a3a", 0.95)
    ctx.set_line_width(2.2)
    ctx.stroke()
    sheen(ctx, 40, 100, cy, 9, 0.4)
    eyes(ctx, 100, cy, 5.6, 2.6)


def k9(ctx, W, H, t):  # Angler with its glowing lure
    p = TAU * t
    cy = H / 2
    glow = 0.75 + 0.25 * math.sin(p)
    fin(ctx, (62, cy - 19), 15, 12, -2.0 + 0.3 * math.sin(p), "#7a4a8a", "#230a2a", rays=4)
    fin(ctx, (62, cy + 19), 15, 12, 2.0 - 0.3 * math.sin(p), "#7a4a8a", "#230a2a", rays=4)
    tail(ctx, 20, cy, 17, 11 + math.sin(2 * p), "#6a3a7a", "round", "#230a2a", rays=4)
    prof = [(18, 4.0), (26, 9.0), (38, 16.0), (52, 22.0), (66, 25.0), (80, 25.5), (92, 22.0), (99, 14.0)]
    path = lambda: body_path(ctx, prof, cy, 101)
    shade_body(ctx, path, cy, 25, "#5a3670", edge="#2a1238", back="#8a5aa8", lw=1.4, outline="#1a0620")

    def pat():
        rng = np.random.default_rng(9)
        for i in range(40):
            x = rng.uniform(22, 96)
            y = cy + rng.uniform(-22, 22)
            circle(ctx, x, y, rng.uniform(0.8, 2.2))
        src(ctx, "#c9a0e0", 0.55)
        ctx.fill()
        # wide mouth with teeth
        ctx.move_to(99, cy - 16)
        ctx.curve_to(93, cy - 8, 93, cy + 8, 99, cy + 16)
        src(ctx, "#1a0620")
        ctx.set_line_width(2.2)
        ctx.stroke()
        for i in range(9):
            y = cy - 13 + i * 3.25
            x = 95.2 + abs(y - cy) * 0.22
            ctx.move_to(x, y - 1.2)
            ctx.line_to(x + 4, y)
            ctx.line_to(x, y + 1.2)
            ctx.close_path()
        src(ctx, "#fffbe8")
        ctx.fill()
    clip_body(ctx, path, pat)
    # fringe
    for s in (-1, 1):
        for i in range(8):
            x = 40 + i * 7
            hw = 16 + i * 1.2 if i < 6 else 24
            ctx.move_to(x, cy + s * (hw - 1))
            ctx.line_to(x + 2.5, cy + s * (hw + 3))
        src(ctx, "#3a1848")
        ctx.set_line_width(1.2)
        ctx.stroke()
    # lure stalk and glowing bulb
    bx, by = 112 + 1.5 * math.sin(p), cy - 3 * math.cos(p)
    ctx.move_to(80, cy)
    ctx.curve_to(94, cy - 14, 106, cy - 10, bx, by)
    src(ctx, "#1a0620")
    ctx.set_line_width(3.2)
    ctx.stroke_preserve()
    src(ctx, "#c9a0e0")
    ctx.set_line_width(1.6)
    ctx.stroke()
    circle(ctx, bx, by, 8.5)
    ctx.set_source(rad(bx, by, 0, 8.5, [(0, "#ffffff", glow), (0.3, "#b8fff0", 0.8 * glow), (1, "#30ffd0", 0)]))
    ctx.fill()
    circle(ctx, bx, by, 3.0)
    ctx.set_source(rad(bx - 0.8, by - 0.8, 0, 3, [(0, "#ffffff"), (1, "#6affd8")]))
    ctx.fill()
    sheen(ctx, 40, 90, cy, 22, 0.35)
    eyes(ctx, 84, cy, 14, 3.6, iris="#3a0a00", white="#fff6a0")


def k10(ctx, W, H, t):  # Hammerhead
    p = TAU * t
    cy = H / 2
    fin(ctx, (128, cy - 10), 36, 13, -2.25 + 0.12 * math.sin(p), "#6f8aa0", "#1a2835", shape="sickle")
    fin(ctx, (128, cy + 10), 36, 13, 2.25 - 0.12 * math.sin(p), "#6f8aa0", "#1a2835", shape="sickle")
    fin(ctx, (60, cy - 5), 14, 6, -2.5, "#6f8aa0", "#1a2835", shape="sickle")
    fin(ctx, (60, cy + 5), 14, 6, 2.5, "#6f8aa0", "#1a2835", shape="sickle")
    tail(ctx, 34, cy, 32, 22 + 1.5 * math.sin(2 * p), "#6f8aa0", "crescent", "#1a2835", rays=0)
    prof = [(30, 4.0), (45, 8.0), (70, 13.0), (100, 16.0), (130, 16.5), (155, 13.5), (170, 9.0)]
    path = lambda: body_path(ctx, prof, cy, 178)
    shade_body(ctx, path, cy, 16.5, "#7d97ad", edge="#3a5062", back="#a8c0d2", lw=1.5, outline="#1a2835")
    # hammer head
    def head():
        ctx.move_to(168, cy - 7)
        ctx.curve_to(176, cy - 16, 180, cy - 34, 186, cy - 38)
        ctx.curve_to(192, cy - 41, 197, cy - 37, 196, cy - 30)
        ctx.curve_to(195, cy - 22, 193, cy - 16, 195, cy - 8)
        ctx.curve_to(199, cy - 3, 199, cy + 3, 195, cy + 8)
        ctx.curve_to(193, cy + 16, 195, cy + 22, 196, cy + 30)
        ctx.curve_to(197, cy + 37, 192, cy + 41, 186, cy + 38)
        ctx.curve_to(180, cy + 34, 176, cy + 16, 168, cy + 7)
        ctx.close_path()
    head()
    ctx.set_source(lin(0, cy - 34, 0, cy + 34, [(0, "#3a5062"), (0.35, "#8aa4b8"), (0.5, "#b0c6d6"),
                                                 (0.65, "#8aa4b8"), (1, "#3a5062")]))
    ctx.fill_preserve()
    src(ctx, "#1a2835")
    ctx.set_line_width(1.5)
    ctx.stroke()
    # dorsal fin (a ridge seen from above)
    ctx.move_to(128, cy)
    ctx.curve_to(118, cy - 3, 104, cy - 3, 96, cy)
    ctx.curve_to(104, cy + 3, 118, cy + 3, 128, cy)
    src(ctx, "#3a5062")
    ctx.fill()
    # gills
    for i in range(4):
        x = 150 - i * 4
        for s in (-1, 1):
            ctx.move_to(x, cy + s * 9)
            ctx.line_to(x - 2, cy + s * 14.5)
    src(ctx, "#2a3a48", 0.7)
    ctx.set_line_width(1.0)
    ctx.stroke()
    sheen(ctx, 60, 165, cy, 15, 0.4)
    for s in (-1, 1):
        circle(ctx, 190, cy + s * 35, 3.0)
        src(ctx, "#0a0a0a")
        ctx.fill()
        circle(ctx, 190.8, cy + s * 35 - 1, 1.0)
        src(ctx, "#ffffff")
        ctx.fill()


def k11(ctx, W, H, t):  # Whale shark: deep blue with white dots
    p = TAU * t
    cy = H / 2
    fin(ctx, (142, cy - 14), 38, 15, -2.2 + 0.12 * math.sin(p), "#2b4a8a", "#0a1530", shape="sickle")
    fin(ctx, (142, cy + 14), 38, 15, 2.2 - 0.12 * math.sin(p), "#2b4a8a", "#0a1530", shape="sickle")
    fin(ctx, (70, cy - 7), 14, 7, -2.5, "#2b4a8a", "#0a1530", shape="sickle")
    fin(ctx, (70, cy + 7), 14, 7, 2.5, "#2b4a8a", "#0a1530", shape="sickle")
    tail(ctx, 36, cy, 34, 26 + 2 * math.sin(2 * p), "#2b4a8a", "crescent", "#0a1530", rays=0, edge="#4a70b8")
    prof = [(32, 5.0), (50, 10.0), (80, 18.0), (115, 23.0), (150, 24.5), (180, 23.0), (200, 19.0), (212, 12.0)]
    path = lambda: body_path(ctx, prof, cy, 216)
    shade_body(ctx, path, cy, 24.5, "#2a4f96", edge="#13254e", back="#4d78c8", lw=1.6, outline="#081028")

    def pat():
        # pale stripes and a grid of spots
        for i in range(11):
            x = 60 + i * 13
            ctx.move_to(x, cy - 30)
            ctx.curve_to(x + 4, cy - 10, x + 4, cy + 10, x, cy + 30)
        src(ctx, "#d8ecff", 0.35)
        ctx.set_line_width(1.4)
        ctx.stroke()
        for i in range(24):
            for j in range(-3, 4):
                x = 42 + i * 7 + (j % 2) * 3.5
                y = cy + j * 6.2
                if x > 205:
                    continue
                circle(ctx, x, y, 1.5 if x < 180 else 1.1)
        src(ctx, "#f2f8ff", 0.85)
        ctx.fill()
        # wide mouth
        ctx.move_to(214, cy - 13)
        ctx.curve_to(210, cy - 5, 210, cy + 5, 214, cy + 13)
        src(ctx, "#0a1530")
        ctx.set_line_width(2.4)
        ctx.stroke()
    clip_body(ctx, path, pat)
    # ridges
    for s in (-1, 0, 1):
        ctx.move_to(190, cy + s * 9)
        ctx.curve_to(160, cy + s * 11, 110, cy + s * 11, 60, cy + s * 5)
    src(ctx, "#9ab8ff", 0.5)
    ctx.set_line_width(1.5)
    ctx.stroke()
    sheen(ctx, 80, 200, cy, 22, 0.35)
    eyes(ctx, 200, cy, 16, 2.6)


def k12(ctx, W, H, t):  # Golden turtle with a glow
    p = TAU * t
    cy = H / 2
    cx = 72
    pulse = 0.5 + 0.5 * math.sin(p)
    circle(ctx, cx, cy, 60)
    ctx.set_source(rad(cx, cy, 10, 60, [(0, "#fff6a0", 0.55 + 0.2 * pulse), (0.6, "#ffd84a", 0.22 + 0.1 * pulse),
                                        (1, "#ffd84a", 0)]))
    ctx.fill()
    # flippers: front pair sweeping, back pair paddling
    fa = math.sin(p)

    def flipper(x, y, ang, L, wd):
        ctx.save()
        ctx.translate(x, y)
        ctx.rotate(ang)
        ctx.move_to(0, -wd * 0.45)
        ctx.curve_to(L * 0.35, -wd, L * 0.8, -wd * 0.7, L, 0)
        ctx.curve_to(L * 0.75, wd * 0.35, L * 0.35, wd * 0.6, 0, wd * 0.45)
        ctx.close_path()
        ctx.set_source(lin(0, 0, L, 0, [(0, "#ffd34a"), (1, "#e8a000")]))
        ctx.fill_preserve()
        src(ctx, "#5a3400")
        ctx.set_line_width(1.4)
        ctx.stroke()
        for k in range(3):
            circle(ctx, L * (0.3 + k * 0.2), -wd * 0.1, wd * 0.12)
        src(ctx, "#b06a00", 0.8)
        ctx.fill()
        ctx.restore()
    for s in (-1, 1):
        flipper(cx + 20, cy + s * 20, s * math.radians(118 - 28 * fa), 36, 15)
        flipper(cx - 26, cy + s * 18, s * math.radians(150 + 15 * math.sin(p + 1.2)), 20, 10)
    # tail
    ctx.move_to(cx - 34, cy - 4)
    ctx.curve_to(cx - 42, cy - 2, cx - 46, cy, cx - 50, cy + 2 * math.sin(p))
    ctx.curve_to(cx - 44, cy + 3, cx - 40, cy + 4, cx - 34, cy + 4)
    src(ctx, "#f0b020")
    ctx.fill_preserve()
    src(ctx, "#5a3400")
    ctx.set_line_width(1.2)
    ctx.stroke()
    # head
    hx = cx + 50 + 2 * math.sin(p * 2)
    ctx.move_to(cx + 34, cy - 9)
    ctx.curve_to(cx + 42, cy - 12, hx + 2, cy - 12, hx + 10, cy - 6)
    ctx.curve_to(hx + 14, cy - 2, hx + 14, cy + 2, hx + 10, cy + 6)
    ctx.curve_to(hx + 2, cy + 12, cx + 42, cy + 12, cx + 34, cy + 9)
    ctx.close_path()
    ctx.set_source(lin(0, cy - 12, 0, cy + 12, [(0, "#e8a000"), (0.5, "#ffe27a"), (1, "#e8a000")]))
    ctx.fill_preserve()
    src(ctx, "#5a3400")
    ctx.set_line_width(1.4)
    ctx.stroke()
    for s in (-1, 1):
        circle(ctx, hx + 3, cy + s * 6.5, 2.6)
        src(ctx, "#1a0a00")
        ctx.fill()
        circle(ctx, hx + 3.6, cy + s * 6.5 - 1, 0.9)
        src(ctx, "#ffffff")
        ctx.fill()
    # shell
    def shell():
        ellipse(ctx, cx, cy, 38, 30)
    shell()
    ctx.set_source(rad(cx - 8, cy - 10, 4, 44, [(0, "#fff7c0"), (0.45, "#ffcc2a"), (1, "#b86e00")]))
    ctx.fill_preserve()
    src(ctx, "#5a3400")
    ctx.set_line_width(2.0)
    ctx.stroke()

    def plates():
        def hexa(x, y, r):
            for i in range(6):
                a = i * TAU / 6
                pt = (x + r * math.cos(a) * 1.1, y + r * math.sin(a))
                ctx.line_to(*pt) if i else ctx.move_to(*pt)
            ctx.close_path()
        for (x, y, r) in [(0, 0, 9.5), (-17, 0, 8), (17, 0, 8), (-9, -15, 8), (9, -15, 8), (-9, 15, 8), (9, 15, 8),
                          (-26, -13, 7), (26, -13, 7), (-26, 13, 7), (26, 13, 7), (0, -27, 7), (0, 27, 7)]:
            hexa(cx + x, cy + y, r)
            ctx.set_source(rad(cx + x - 2, cy + y - 3, 0, r * 1.2, [(0, "#fff4b0"), (1, "#f0a810")]))
            ctx.fill_preserve()
            src(ctx, "#8a5000")
            ctx.set_line_width(1.2)
            ctx.stroke()
    ctx.save()
    shell()
    ctx.clip()
    plates()
    ctx.restore()
    shell()
    src(ctx, "#5a3400")
    ctx.set_line_width(2.0)
    ctx.stroke()
    sheen(ctx, cx - 24, cx + 20, cy, 26, 0.5)
    # sparkles
    for (x, y, r, ph) in [(cx - 20, cy - 38, 4, 0), (cx + 40, cy - 30, 3.2, 2), (cx + 10, cy + 44, 3.5, 4),
                          (cx - 50, cy + 20, 3, 1)]:
        a = 0.5 + 0.5 * math.sin(p + ph)
        star_path(ctx, x, y, r * (0.6 + 0.6 * a), r * 0.25, 4, 0)
        src(ctx, "#ffffff", 0.5 + 0.5 * a)
        ctx.fill()


def k13(ctx, W, H, t):  # Sea maiden: seen from above, arms forward, hair flowing
    p = TAU * t
    cy = H / 2
    sw = math.sin(p)
    # tail fluke
    ctx.move_to(40, cy - 3)
    ctx.curve_to(30, cy - 8, 14, cy - 24 - 2 * sw, 2, cy - 27 - 2 * sw)
    ctx.curve_to(10, cy - 14, 10, cy - 6, 16, cy)
    ctx.curve_to(10, cy + 6, 10, cy + 14, 2, cy + 27 + 2 * sw)
    ctx.curve_to(14, cy + 24 + 2 * sw, 30, cy + 8, 40, cy + 3)
    ctx.close_path()
    ctx.set_source(lin(40, 0, 2, 0, [(0, "#21c7a8"), (0.7, "#3ae0ff"), (1, "#c0fbff")]))
    ctx.fill_preserve()
    src(ctx, "#04403c")
    ctx.set_line_width(1.3)
    ctx.stroke()
    for i in range(5):
        f = (i + 0.5) / 5 * 2 - 1
        ctx.move_to(36, cy + f * 2)
        ctx.line_to(8, cy + f * 22)
    src(ctx, "#04403c", 0.35)
    ctx.set_line_width(0.8)
    ctx.stroke()
    # arms reaching forward (breaststroke)
    reach = 6 * sw
    for s in (-1, 1):
        ctx.move_to(112, cy + s * 13)
        ctx.curve_to(124, cy + s * (16 - reach * 0.3), 138 + reach, cy + s * (12 - reach * 0.5), 148 + reach, cy + s * 5)
        src(ctx, "#7a3a20")
        ctx.set_line_width(6.2)
        ctx.stroke_preserve()
        src(ctx, "#ffcfa8")
        ctx.set_line_width(4.2)
        ctx.stroke()
        circle(ctx, 149 + reach, cy + s * 5, 3)
        src(ctx, "#ffcfa8")
        ctx.fill_preserve()
        src(ctx, "#7a3a20")
        ctx.set_line_width(1)
        ctx.stroke()
    # scaled tail from hips to fluke
    prof = [(38, 3.5), (50, 6.5), (65, 9.5), (80, 12.0), (92, 12.5)]

    def tailpath():
        body_path(ctx, prof + [(100, 11.5)], cy, 104)
    tailpath()
    ctx.set_source(lin(0, cy - 13, 0, cy + 13, [(0, "#0b8a7a"), (0.5, "#40f0c8"), (1, "#0b8a7a")]))
    ctx.fill_preserve()
    src(ctx, "#04403c")
    ctx.set_line_width(1.3)
    ctx.stroke()

    def scales():
        for row in range(-3, 4):
            for i in range(14):
                x = 40 + i * 4.6 + (row % 2) * 2.3
                ctx.new_sub_path()
                ctx.arc(x, cy + row * 3.6, 2.3, -1.3, 1.3)
        src(ctx, "#b8fff0", 0.55)
        ctx.set_line_width(0.8)
        ctx.stroke()
    clip_body(ctx, tailpath, scales)
    # torso (back)
    ctx.move_to(94, cy - 11)
    ctx.curve_to(104, cy - 11, 112, cy - 16, 120, cy - 14)
    ctx.curve_to(126, cy - 12, 127, cy - 5, 127, cy)
    ctx.curve_to(127, cy + 5, 126, cy + 12, 120, cy + 14)
    ctx.curve_to(112, cy + 16, 104, cy + 11, 94, cy + 11)
    ctx.close_path()
    ctx.set_source(lin(0, cy - 15, 0, cy + 15, [(0, "#e89a72"), (0.5, "#ffdcc0"), (1, "#e89a72")]))
    ctx.fill_preserve()
    src(ctx, "#7a3a20")
    ctx.set_line_width(1.2)
    ctx.stroke()
    # shell top strap
    ctx.move_to(114, cy - 14)
    ctx.line_to(114, cy + 14)
    src(ctx, "#ff5aa8")
    ctx.set_line_width(2.6)
    ctx.stroke()
    # hair flowing back along the body
    wave = 2.5 * math.sin(p + 1)

    def hair():
        ctx.move_to(138, cy - 7)
        ctx.curve_to(134, cy - 13, 124, cy - 12, 116, cy - 9)
        ctx.curve_to(104, cy - 6 + wave, 92, cy - 9 + wave, 78, cy - 4 + wave)
        ctx.curve_to(86, cy - 1 + wave, 86, cy + 2 + wave, 80, cy + 6 + wave)
        ctx.curve_to(94, cy + 8 + wave, 104, cy + 6 + wave, 116, cy + 9)
        ctx.curve_to(124, cy + 12, 134, cy + 13, 138, cy + 7)
        ctx.close_path()
    hair()
    ctx.set_source(lin(80, 0, 140, 0, [(0, "#ff4f9a"), (0.6, "#ff7ab8"), (1, "#ffb0d8")]))
    ctx.fill_preserve()
    src(ctx, "#6a0a3a")
    ctx.set_line_width(1.2)
    ctx.stroke()
    for k in range(3):
        ctx.move_to(134, cy - 4 + k * 4)
        ctx.curve_to(120, cy - 5 + k * 4 + wave * 0.3, 104, cy - 4 + k * 4 + wave, 88, cy - 2 + k * 2 + wave)
    src(ctx, "#ffd0e8", 0.7)
    ctx.set_line_width(1.0)
    ctx.stroke()
    # head (top of head) and crown
    circle(ctx, 138, cy, 8.5)
    ctx.set_source(rad(136, cy - 3, 1, 9, [(0, "#ffb8d8"), (1, "#ff4f9a")]))
    ctx.fill_preserve()
    src(ctx, "#6a0a3a")
    ctx.set_line_width(1.2)
    ctx.stroke()
    star_path(ctx, 137, cy, 5.0, 2.2, 5, 0)
    ctx.set_source(rad(136, cy - 1, 0, 5, [(0, "#ffffff"), (1, "#ffd84a")]))
    ctx.fill_preserve()
    src(ctx, "#8a5000")
    ctx.set_line_width(0.8)
    ctx.stroke()
    # sparkle trail
    for (x, y, r, ph) in [(60, cy - 30, 2.8, 0), (30, cy + 32, 2.4, 2), (96, cy + 30, 2.2, 4)]:
        a = 0.5 + 0.5 * math.sin(p + ph)
        star_path(ctx, x, y, r * (0.6 + 0.7 * a), r * 0.3, 4, 0)
        src(ctx, "#fffbd0", 0.4 + 0.6 * a)
        ctx.fill()


DRAW = {1: k1, 2: k2, 3: k3, 4: k4, 5: k5, 6: k6, 7: k7, 8: k8, 9: k9, 10: k10, 11: k11, 12: k12, 13: k13}

# bend: (amplitude in px at the tail, waves along the body, head x fraction that stays still)
BEND = {
    1: (2.2, 0.8, 0.72), 2: (2.6, 0.8, 0.72), 3: (2.8, 0.8, 0.72), 4: (3.0, 0.8, 0.7), 5: (1.5, 0.5, 0.6),
    6: (3.4, 0.7, 0.7), 7: (1.2, 0.5, 0.6), 8: (3.2, 0.8, 0.72), 9: (2.8, 0.7, 0.65), 10: (5.0, 0.75, 0.72),
    11: (5.5, 0.7, 0.72), 12: (0.6, 0.4, 0.6), 13: (4.5, 0.75, 0.62),
}


def bend(arr, W, t, amp, waves, head, ss):
    """Shift every pixel column vertically along a travelling wave (tail moves most)."""
    Hs, Ws = arr.shape[:2]
    x = (np.arange(Ws) + 0.5) / ss
    u = np.clip((head * W - x) / (head * W), 0, 1)  # 0 at the head, 1 at the tail end
    env = u ** 1.6
    shift = amp * env * np.sin(TAU * t - TAU * waves * u) * ss
    # keep the head still: subtract the value at u = 0 (zero anyway)
    ys = np.arange(Hs)[:, None] - shift[None, :]
    y0 = np.floor(ys).astype(np.int64)
    f = (ys - y0)[..., None]
    cols = np.broadcast_to(np.arange(Ws)[None, :], y0.shape)
    out = np.zeros_like(arr)
    for dy, wgt in ((0, 1 - f), (1, f)):
        yy = y0 + dy
        ok = (yy >= 0) & (yy < Hs)
        v = arr[np.clip(yy, 0, Hs - 1), cols]
        out += np.where(ok[..., None], v, 0) * wgt
    return out


def swim_hi(kind, t, puff=0.0):
    W, H = KINDS[kind][:2]
    cv = Canvas(W, H)
    if kind == 5:
        k5(cv.ctx, W, H, t, puff)
    else:
        DRAW[kind](cv.ctx, W, H, t)
    amp, waves, head = BEND[kind]
    return bend(cv.hi(), W, t, amp, waves, head, cv.px)


def frames(kind):
    """All pictures of one kind: swim frames then dying frames (PIL images)."""
    W, H, nswim, ndead = KINDS[kind]
    out = []
    for i in range(nswim):
        out.append(hi_to_image(swim_hi(kind, i / nswim)))
    for j in range(ndead):
        out.append(dying_frame(kind, j, ndead))
    return out


def dying_frame(kind, j, n):
    """Struggle: shudder, tilt, flip to the pale belly side and flash white."""
    W, H = KINDS[kind][:2]
    puff = 1.0 if kind == 5 else 0.0
    arr = swim_hi(kind, (j * 0.37) % 1.0, puff=min(1.0, puff * (j + 1) / max(1, n - 1)))
    surf = hi_to_surface(arr)
    cv = Canvas(W, H)
    ctx = cv.ctx
    ang = math.radians(7 if j % 2 == 0 else -7)
    flip = math.cos(math.pi * (j + 1) / (n + 1))  # 1 -> -1 : turns over
    sy = 0.6 + 0.4 * abs(flip)
    sc = 0.9
    dx = (1.5 if j % 2 else -1.5)
    ctx.save()
    ctx.translate(W / 2 + dx, H / 2)
    ctx.rotate(ang)
    ctx.scale(sc, sc * sy)
    ctx.translate(-W / 2, -H / 2)
    ctx.scale(1.0 / cv.px, 1.0 / cv.px)
    ctx.set_source_surface(surf, 0, 0)
    ctx.get_source().set_filter(cairo.FILTER_BEST)
    pat = ctx.get_source()
    ctx.paint()
    ctx.restore()
    hi = cv.hi()
    a = hi[..., 3:4] / 255.0
    rgb = hi[..., :3]
    if flip < 0:  # belly side: paler
        rgb = rgb * 0.45 + a * 255.0 * 0.55 * np.array([0.95, 0.93, 0.9])
    if j % 2 == 0:  # white flash
        k = 0.6
        rgb = rgb * (1 - k) + a * 255.0 * k
    hi[..., :3] = rgb
    return hi_to_image(hi)


# Diary and quest-box portraits. The diary spaces its rows by the height and its columns by the
# width plus 80 (room for a 5-digit count); a quest row is about 23 units high, so a taller
# picture reaches further into the rows around it.
PORTRAIT = (56, 40)


def portrait(kind, size=PORTRAIT):
    """Small picture of the kind for the diary and quest box."""
    W, H = KINDS[kind][:2]
    img = hi_to_image(swim_hi(kind, 0.0))
    pw, ph = size

    def fn(ctx):
        # 2 units clear at the sides, so a picture set right after a text or before a count
        # does not touch it
        s = min((pw - 4) / W, (ph - 2) / H)
        from gfx import paint_image
        paint_image(ctx, img, (pw - W * s) / 2, (ph - H * s) / 2, W * s, H * s)
    from gfx import render
    return render(pw, ph, fn)
