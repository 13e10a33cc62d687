"""Cannons, barrels, the stand, shop tiles, bullets, nets, laser and charge effect."""
import math

import numpy as np

from gfx import (C, Canvas, lsize, circle, darken, ellipse, fancy_text, fill_stroke, glossy_rrect, greyscale, lighten,
                 lin, mix, paint_image, rad, render, rrect, src, star_path)
import icons

# type: (name, main colour, light colour, dark colour, gem colour)
GUN_STYLE = {
    1: ("bronze", "#c9793a", "#ffd0a0", "#5a2a0a", "#ff5a2a"),
    2: ("silver", "#a9b6c4", "#ffffff", "#3a4654", "#3ab0ff"),
    3: ("gold", "#f2b31c", "#fff2a8", "#6a4200", "#ff2a5a"),
    4: ("jade", "#2fb87a", "#b8ffd8", "#0a4a2a", "#f8ffb0"),
    5: ("ruby", "#d8283c", "#ffb0b8", "#5a0610", "#ffe27a"),
    6: ("sapphire", "#2a62e0", "#b0d0ff", "#0a1a5a", "#7affff"),
    7: ("amethyst", "#9a4ad8", "#e8c8ff", "#34105a", "#ff9ae8"),
    8: ("obsidian", "#3a3f4a", "#ff9a3a", "#0a0c10", "#ff6a00"),
    9: ("pearl", "#f0f4ff", "#ffffff", "#5a5a8a", "#ff6ad8"),
}


def body_size(i):
    return (round(50 + (i - 1) * 30 / 8), round(40 + (i - 1) * 2))


def barrel_size(i):
    w, _ = body_size(i)
    return (round(w / 3) + 2, round(40 + (i - 1) * 2.5))


def draw_body(ctx, i, w, h):
    name, base, light, dark, gemc = GUN_STYLE[i]
    cx = w / 2
    lw = 1.6
    # base plate (lower part)
    py = h * 0.5
    rrect(ctx, 1.5, py, w - 3, h - py - 1.5, h * 0.16)
    ctx.set_source(lin(0, py, 0, h, [(0, base), (1, dark)]))
    ctx.fill_preserve()
    src(ctx, darken(dark, 0.4))
    ctx.set_line_width(lw)
    ctx.stroke()
    # side wings
    for s in (-1, 1):
        ctx.move_to(cx + s * w * 0.18, h * 0.3)
        ctx.line_to(cx + s * (w / 2 - 1.5), h * 0.55)
        ctx.line_to(cx + s * (w / 2 - 1.5), h * 0.85)
        ctx.line_to(cx + s * w * 0.2, h * 0.8)
        ctx.close_path()
        ctx.set_source(lin(cx, 0, cx + s * w / 2, 0, [(0, light), (0.5, base), (1, dark)]))
        ctx.fill_preserve()
        src(ctx, darken(dark, 0.4))
        ctx.set_line_width(lw)
        ctx.stroke()
    # dome
    r = min(w * 0.36, h * 0.52)
    dcy = h * 0.55
    ctx.new_path()
    ctx.arc(cx, dcy, r, math.pi, 2 * math.pi)
    ctx.arc(cx, dcy, r, 0, math.pi * 0.0001)
    ctx.close_path()
    ctx.new_path()
    circle(ctx, cx, dcy, r)
    ctx.set_source(rad(cx - r * 0.35, dcy - r * 0.45, r * 0.1, r * 1.2, [(0, light), (0.45, base), (1, dark)]))
    ctx.fill_preserve()
    src(ctx, darken(dark, 0.4))
    ctx.set_line_width(lw)
    ctx.stroke()
    # socket ring where the barrel comes out
    sw = w / 3 + 5
    rrect(ctx, cx - sw / 2, 0.8, sw, h * 0.2, 3)
    ctx.set_source(lin(cx - sw / 2, 0, cx + sw / 2, 0, [(0, dark), (0.4, light), (1, dark)]))
    ctx.fill_preserve()
    src(ctx, darken(dark, 0.4))
    ctx.set_line_width(lw * 0.9)
    ctx.stroke()
    # ring on the dome
    circle(ctx, cx, dcy, r * 0.62)
    src(ctx, darken(dark, 0.2), 0.7)
    ctx.set_line_width(lw)
    ctx.stroke()
    icons.gem(ctx, cx, dcy + r * 0.05, r * 0.42, gemc)
    # rivets
    for s in (-1, 1):
        for k in range(2):
            x = cx + s * (w / 2 - 5 - k * 6)
            circle(ctx, x, h * 0.78, 1.5)
            ctx.set_source(rad(x - 0.4, h * 0.78 - 0.4, 0, 1.6, [(0, "#ffffff"), (1, dark)]))
            ctx.fill()
    # dome sheen
    ellipse(ctx, cx - r * 0.3, dcy - r * 0.55, r * 0.35, r * 0.18)
    src(ctx, "#ffffff", 0.55)
    ctx.fill()
    if i == 9:  # a rainbow shimmer
        ctx.save()
        circle(ctx, cx, dcy, r)
        ctx.clip()
        ctx.set_source(lin(cx - r, dcy - r, cx + r, dcy + r,
                           [(0, "#ff6ad8", 0.35), (0.33, "#6ad8ff", 0.35), (0.66, "#b0ff6a", 0.35), (1, "#ffd86a", 0.35)]))
        ctx.paint()
        ctx.restore()
    if i == 8:  # glowing cracks
        for s in (-1, 1):
            ctx.move_to(cx + s * r * 0.9, dcy - r * 0.1)
            ctx.line_to(cx + s * r * 0.6, dcy + r * 0.05)
            ctx.line_to(cx + s * r * 0.7, dcy + r * 0.35)
        src(ctx, "#ff8a1a", 0.9)
        ctx.set_line_width(1.2)
        ctx.stroke()


def draw_barrel(ctx, i, bw, bh):
    name, base, light, dark, gemc = GUN_STYLE[i]
    cx = bw / 2
    tw = bw * 0.78  # tube width at the bottom
    mw = bw  # muzzle width
    # tube
    ctx.move_to(cx - tw / 2, bh)
    ctx.line_to(cx - tw * 0.4, bh * 0.16)
    ctx.line_to(cx + tw * 0.4, bh * 0.16)
    ctx.line_to(cx + tw / 2, bh)
    ctx.close_path()
    ctx.set_source(lin(cx - tw / 2, 0, cx + tw / 2, 0, [(0, dark), (0.32, light), (0.55, base), (1, dark)]))
    ctx.fill_preserve()
    src(ctx, darken(dark, 0.4))
    ctx.set_line_width(1.4)
    ctx.stroke()
    # bands
    for f in (0.45, 0.75):
        y = bh * f
        ww = tw * (0.8 + 0.2 * f) + 3
        rrect(ctx, cx - ww / 2, y - 2.2, ww, 4.4, 1.5)
        ctx.set_source(lin(cx - ww / 2, 0, cx + ww / 2, 0, [(0, dark), (0.4, lighten(light, 0.2)), (1, dark)]))
        ctx.fill_preserve()
        src(ctx, darken(dark, 0.4))
        ctx.set_line_width(1.0)
        ctx.stroke()
    # muzzle
    rrect(ctx, cx - mw / 2 + 0.8, 0.8, mw - 1.6, bh * 0.17, 2.5)
    ctx.set_source(lin(cx - mw / 2, 0, cx + mw / 2, 0, [(0, dark), (0.35, light), (0.6, base), (1, dark)]))
    ctx.fill_preserve()
    src(ctx, darken(dark, 0.4))
    ctx.set_line_width(1.3)
    ctx.stroke()
    ellipse(ctx, cx, 2.6, mw * 0.28, 1.4)
    src(ctx, "#000000", 0.7)
    ctx.fill()
    # glowing core line
    ctx.move_to(cx, bh * 0.22)
    ctx.line_to(cx, bh * 0.95)
    src(ctx, gemc, 0.55)
    ctx.set_line_width(1.4)
    ctx.stroke()


def body_image(i):
    w, h = body_size(i)
    return render(w, h, lambda ctx: draw_body(ctx, i, w, h))


def barrel_image(i):
    bw, bh = barrel_size(i)
    return render(bw, bh, lambda ctx: draw_barrel(ctx, i, bw, bh))


LASER_BODY = (92, 64)


def laser_body():
    w, h = LASER_BODY

    def fn(ctx):
        cx = w / 2
        circle(ctx, cx, h * 0.55, h * 0.5)
        ctx.set_source(rad(cx, h * 0.55, 4, h * 0.52, [(0, "#e0b0ff", 0.7), (1, "#8a2aff", 0)]))
        ctx.fill()
        rrect(ctx, 4, h * 0.5, w - 8, h * 0.46, 10)
        ctx.set_source(lin(0, h * 0.5, 0, h, [(0, "#7a3ad8"), (1, "#1a0a4a")]))
        ctx.fill_preserve()
        src(ctx, "#0a0320")
        ctx.set_line_width(1.8)
        ctx.stroke()
        for s in (-1, 1):
            ctx.move_to(cx + s * 10, h * 0.3)
            ctx.line_to(cx + s * (w / 2 - 3), h * 0.45)
            ctx.line_to(cx + s * (w / 2 - 6), h * 0.9)
            ctx.line_to(cx + s * 14, h * 0.85)
            ctx.close_path()
            ctx.set_source(lin(cx, 0, cx + s * w / 2, 0, [(0, "#c8a0ff"), (1, "#3a1080")]))
            ctx.fill_preserve()
            src(ctx, "#0a0320")
            ctx.set_line_width(1.5)
            ctx.stroke()
            # cyan vents
            for k in range(3):
                x = cx + s * (18 + k * 7)
                ctx.move_to(x, h * 0.55)
                ctx.line_to(x + s * 2, h * 0.78)
            src(ctx, "#6affff", 0.9)
            ctx.set_line_width(2)
            ctx.stroke()
        r = h * 0.34
        circle(ctx, cx, h * 0.55, r)
        ctx.set_source(rad(cx - 4, h * 0.45, 1, r * 1.1, [(0, "#ffffff"), (0.35, "#9affff"), (0.75, "#3a8aff"), (1, "#2a0a8a")]))
        ctx.fill_preserve()
        src(ctx, "#0a0320")
        ctx.set_line_width(1.8)
        ctx.stroke()
        # emitter prongs at the top
        for s in (-1, 1):
            ctx.move_to(cx + s * 4, h * 0.3)
            ctx.line_to(cx + s * 9, 2)
            ctx.line_to(cx + s * 13, h * 0.32)
            ctx.close_path()
            ctx.set_source(lin(0, 0, 0, h * 0.3, [(0, "#9affff"), (1, "#6a2ad8")]))
            ctx.fill_preserve()
            src(ctx, "#0a0320")
            ctx.set_line_width(1.3)
            ctx.stroke()
        circle(ctx, cx, 8, 5)
        ctx.set_source(rad(cx, 8, 0, 6, [(0, "#ffffff"), (0.5, "#9affff", 0.9), (1, "#9affff", 0)]))
        ctx.fill()
    return render(w, h, fn)


STAND = (156, 50)


def stand():
    w, h = STAND

    def fn(ctx):
        cx = w / 2
        # dais: a half-round platform
        ctx.move_to(4, h - 2)
        ctx.curve_to(6, h * 0.3, w * 0.25, 3, cx, 3)
        ctx.curve_to(w * 0.75, 3, w - 6, h * 0.3, w - 4, h - 2)
        ctx.close_path()
        ctx.set_source(lin(0, 0, 0, h, [(0, "#8fb8d0"), (0.5, "#4a7a98"), (1, "#1a3a52")]))
        ctx.fill_preserve()
        src(ctx, "#0a1a2a")
        ctx.set_line_width(2)
        ctx.stroke()
        # gold rim arcs
        for k, r in enumerate((0.92, 0.7)):
            ctx.save()
            ctx.translate(cx, h)
            ctx.scale(w / 2 * r, (h - 5) * r)
            ctx.new_path()
            ctx.arc(0, 0, 1, math.pi, 2 * math.pi)
            ctx.restore()
            src(ctx, "#ffd24a" if k == 0 else "#9ad8f0", 0.9)
            ctx.set_line_width(2.5 if k == 0 else 1.5)
            ctx.stroke()
        # shell ornaments
        for x in (0.16, 0.84):
            icons.pearl(ctx, w * x, h * 0.72, 7)
        # rivets
        for k in range(7):
            a = math.pi + (k + 0.5) / 7 * math.pi
            x, y = cx + math.cos(a) * w * 0.41, h + math.sin(a) * (h - 5) * 0.82
            circle(ctx, x, y, 1.6)
            src(ctx, "#e8f4ff")
            ctx.fill()
    return render(w, h, fn)


def gun_composite(i, scale=1.0, rot=0.0):
    """Body with its barrel, as the gun sits in play (for shop tiles)."""
    b = body_image(i)
    br = barrel_image(i)
    w, h = lsize(b)
    bw, bh = lsize(br)
    tot_h = h + bh - 2
    W = max(w, bw)

    def fn(ctx):
        paint_image(ctx, br, (W - bw) / 2, 0)
        paint_image(ctx, b, (W - w) / 2, bh - 2)
    return render(W, tot_h, fn)


SHOP_TILE = (80, 56)


def shop_tile(i, locked=False):
    w, h = SHOP_TILE
    comp = gun_composite(i)
    cw, ch = lsize(comp)

    def fn(ctx):
        base = "#2a6fa8" if not locked else "#4a5560"
        glossy_rrect(ctx, 1.5, 1.5, w - 3, h - 5, 9, base, outline="#0b2a45" if not locked else "#1a1f24", sheen=0.35)
        ctx.save()
        rrect(ctx, 4, 4, w - 8, h - 10, 7)
        ctx.clip()
        circle(ctx, w * 0.55, h * 0.48, h * 0.5)
        ctx.set_source(rad(w * 0.55, h * 0.48, 2, h * 0.5, [(0, "#bff6ff", 0.55), (1, "#bff6ff", 0)]))
        ctx.fill()
        s = (h - 12) / ch
        ctx.translate(w * 0.58, h / 2 - 1)
        ctx.rotate(math.radians(35))
        paint_image(ctx, comp, -cw * s / 2, -ch * s / 2, cw * s, ch * s)
        ctx.restore()
        # number badge
        circle(ctx, 13, 13, 9)
        ctx.set_source(rad(11, 10, 1, 10, [(0, "#fff4a0"), (1, "#e09000")]))
        ctx.fill_preserve()
        src(ctx, "#5a2a00")
        ctx.set_line_width(1.4)
        ctx.stroke()
        fancy_text(ctx, str(i), 12, 13, 13.5, fill="#ffffff", outline="#5a2a00", ow=1.6, shadow=False, inner_hi=False)
    img = render(w, h, fn)
    if locked:
        img = greyscale(img, keep=0.2, dim=0.8)
    return img


def shop_frame(w, h):
    """Selection frame drawn around a shop row of w x h."""
    W, H = w + 8, h + 8

    def fn(ctx):
        for lw, col, a in ((7, "#fff27a", 0.3), (4, "#ffe04a", 0.6), (2.2, "#fffbe0", 1.0)):
            rrect(ctx, 3, 3, W - 6, H - 6, 11)
            src(ctx, col, a)
            ctx.set_line_width(lw)
            ctx.stroke()
        for (x, y) in ((4, 4), (W - 4, 4), (4, H - 4), (W - 4, H - 4)):
            star_path(ctx, x, y, 4, 1.5, 4, 0)
            src(ctx, "#ffffff")
            ctx.fill()
    return render(W, H, fn)


# ---------------------------------------------------------------- bullets & nets
BULLETS = {1: (16, 28, "#ffd24a", "#ff7a1a"), 2: (18, 30, "#7affff", "#1a8aff"), 3: (20, 32, "#ff9ae8", "#b02aff")}


def bullet(n):
    w, h, c1, c2 = BULLETS[n]

    def fn(ctx):
        cx = w / 2
        # glow trail
        ellipse(ctx, cx, h * 0.72, w * 0.38, h * 0.3)
        ctx.set_source(rad(cx, h * 0.72, 0, h * 0.3, [(0, c1, 0.7), (1, c2, 0)]))
        ctx.fill()
        # shell
        ctx.move_to(cx, 1)
        ctx.curve_to(cx + w * 0.42, h * 0.15, cx + w * 0.36, h * 0.55, cx + w * 0.26, h * 0.72)
        ctx.line_to(cx - w * 0.26, h * 0.72)
        ctx.curve_to(cx - w * 0.36, h * 0.55, cx - w * 0.42, h * 0.15, cx, 1)
        ctx.close_path()
        ctx.set_source(lin(cx - w * 0.4, 0, cx + w * 0.4, 0, [(0, darken(c2, 0.3)), (0.35, lighten(c1, 0.6)),
                                                             (0.6, c1), (1, darken(c2, 0.2))]))
        ctx.fill_preserve()
        src(ctx, darken(c2, 0.6))
        ctx.set_line_width(1.2)
        ctx.stroke()
        # fins
        for s in (-1, 1):
            ctx.move_to(cx + s * w * 0.2, h * 0.58)
            ctx.line_to(cx + s * w * 0.46, h * 0.86)
            ctx.line_to(cx + s * w * 0.16, h * 0.78)
            ctx.close_path()
            src(ctx, c2)
            ctx.fill_preserve()
            src(ctx, darken(c2, 0.6))
            ctx.set_line_width(1.0)
            ctx.stroke()
        # flame
        ctx.move_to(cx - w * 0.16, h * 0.74)
        ctx.curve_to(cx - w * 0.14, h * 0.9, cx, h - 1, cx, h - 1)
        ctx.curve_to(cx, h - 1, cx + w * 0.14, h * 0.9, cx + w * 0.16, h * 0.74)
        ctx.close_path()
        ctx.set_source(lin(0, h * 0.74, 0, h, [(0, "#ffffff"), (0.4, c1), (1, c2, 0)]))
        ctx.fill()
        ellipse(ctx, cx - w * 0.1, h * 0.25, w * 0.08, h * 0.12)
        src(ctx, "#ffffff", 0.8)
        ctx.fill()
    return render(w, h, fn)


def snare(n):
    size = 100 if n == 1 else 124
    rope = "#f4e2b0" if n == 1 else "#fff0c8"
    glow = "#5ad8ff" if n == 1 else "#ffb84a"

    def fn(ctx):
        c = size / 2
        R = size / 2 - 6
        circle(ctx, c, c, R + 4)
        ctx.set_source(rad(c, c, R * 0.3, R + 5, [(0, glow, 0.0), (0.75, glow, 0.22), (1, glow, 0)]))
        ctx.fill()
        circle(ctx, c, c, R)
        ctx.set_source(rad(c, c, 0, R, [(0, "#ffffff", 0.12), (1, glow, 0.25)]))
        ctx.fill()
        ctx.save()
        circle(ctx, c, c, R)
        ctx.clip()
        step = R / 4.2
        for k in range(-6, 7):
            d = k * step
            for ang in (math.radians(45), math.radians(-45)):
                ca, sa = math.cos(ang), math.sin(ang)
                ctx.move_to(c + d * -sa - 2 * R * ca, c + d * ca - 2 * R * sa)
                ctx.line_to(c + d * -sa + 2 * R * ca, c + d * ca + 2 * R * sa)
        src(ctx, "#6a4a1a", 0.6)
        ctx.set_line_width(3.0)
        ctx.stroke_preserve()
        src(ctx, rope)
        ctx.set_line_width(1.6)
        ctx.stroke()
        # knots
        for i in range(-6, 7):
            for j in range(-6, 7):
                x = c + (i + j) * step / math.sqrt(2) * 1.0
                y = c + (i - j) * step / math.sqrt(2) * 1.0
                if (x - c) ** 2 + (y - c) ** 2 < R * R:
                    circle(ctx, x, y, 1.6)
        src(ctx, "#fffbe8")
        ctx.fill()
        ctx.restore()
        circle(ctx, c, c, R)
        src(ctx, "#5a3a10")
        ctx.set_line_width(5)
        ctx.stroke_preserve()
        src(ctx, "#e0b060")
        ctx.set_line_width(3)
        ctx.stroke()
        # floats on the rim
        nf = 8 if n == 1 else 10
        for k in range(nf):
            a = k / nf * 2 * math.pi + 0.2
            x, y = c + math.cos(a) * R, c + math.sin(a) * R
            circle(ctx, x, y, 4.2 if n == 1 else 4.8)
            ctx.set_source(rad(x - 1, y - 1, 0, 5, [(0, "#ffffff"), (0.4, "#ff5a3a" if k % 2 else "#ffd24a"),
                                                    (1, "#8a1a00")]))
            ctx.fill_preserve()
            src(ctx, "#3a0a00")
            ctx.set_line_width(1.0)
            ctx.stroke()
    return render(size, size, fn)


# ---------------------------------------------------------------- laser
LASER_SEG = (42, 80)


def laser_segment(start, frame):
    w, h = LASER_SEG
    k = 1.0 if frame == 1 else 0.8

    def fn(ctx):
        cx = w / 2
        core = 5 if frame == 1 else 6.5
        for (ww, col, a) in ((w * 0.48 * k + 6, "#b04aff", 0.35), (w * 0.3 * k + 4, "#5ad8ff", 0.55),
                             (core + 3, "#c8ffff", 0.9), (core, "#ffffff", 1.0)):
            ctx.rectangle(cx - ww / 2, 0, ww, h)
            ctx.set_source(lin(cx - ww / 2, 0, cx + ww / 2, 0, [(0, col, 0), (0.5, col, a), (1, col, 0)]))
            ctx.fill()
        # little energy rings
        rng = np.random.default_rng(31 + frame + (10 if start else 0))
        for _ in range(5):
            y = rng.uniform(4, h - 4)
            ellipse(ctx, cx, y, w * 0.22 * k + 2, 2.2)
            src(ctx, "#e0ffff", 0.5)
            ctx.set_line_width(1.0)
            ctx.stroke()
        if start:
            y = h - 10
            circle(ctx, cx, y, w * 0.48)
            ctx.set_source(rad(cx, y, 0, w * 0.48, [(0, "#ffffff"), (0.3, "#c8ffff", 0.9), (0.7, "#b04aff", 0.4),
                                                    (1, "#b04aff", 0)]))
            ctx.fill()
            star_path(ctx, cx, y, w * 0.45 * k, 3, 6, frame * 0.3)
            src(ctx, "#ffffff", 0.8)
            ctx.fill()
    return render(w, h, fn)


ELECTRIC = (96, 96)


def electric(n):
    w, h = ELECTRIC
    rng = np.random.default_rng(1000 + n)

    def bolt(ctx, x0, y0, x1, y1, depth, jitter):
        pts = [(x0, y0), (x1, y1)]
        for _ in range(depth):
            new = [pts[0]]
            for (a, b) in zip(pts, pts[1:]):
                mx, my = (a[0] + b[0]) / 2, (a[1] + b[1]) / 2
                dx, dy = b[0] - a[0], b[1] - a[1]
                L = math.hypot(dx, dy) + 1e-6
                off = rng.normal(0, jitter) * L / 40
                new += [(mx - dy / L * off, my + dx / L * off), b]
            pts = new
        ctx.move_to(*pts[0])
        for p in pts[1:]:
            ctx.line_to(*p)

    def fn(ctx):
        cx, cy = w / 2, h * 0.62
        pulse = 0.6 + 0.4 * math.sin(n / 17 * 2 * math.pi * 3)
        circle(ctx, cx, cy, 40)
        ctx.set_source(rad(cx, cy, 4, 42, [(0, "#e8c8ff", 0.55 * pulse), (0.5, "#8a4aff", 0.25 * pulse),
                                          (1, "#5ad8ff", 0)]))
        ctx.fill()
        for i in range(6):
            a = rng.uniform(0, 2 * math.pi)
            r = rng.uniform(26, 44)
            x1, y1 = cx + math.cos(a) * r, cy + math.sin(a) * r * 0.85
            x1 = min(max(x1, 2), w - 2)
            y1 = min(max(y1, 2), h - 2)
            bolt(ctx, cx + math.cos(a) * 8, cy + math.sin(a) * 8, x1, y1, 4, 9)
            col = "#9affff" if i % 2 else "#e0b0ff"
            src(ctx, "#7a2aff", 0.45)
            ctx.set_line_width(4.0)
            ctx.stroke_preserve()
            src(ctx, col, 0.95)
            ctx.set_line_width(1.6)
            ctx.stroke_preserve()
            src(ctx, "#ffffff")
            ctx.set_line_width(0.7)
            ctx.stroke()
        # ring of sparks
        for k in range(8):
            a = k / 8 * 2 * math.pi + n * 0.37
            x, y = cx + math.cos(a) * 34, cy + math.sin(a) * 28
            star_path(ctx, x, y, 3.5, 1.0, 4, a)
            src(ctx, "#ffffff", 0.9)
            ctx.fill()
    return render(w, h, fn)
