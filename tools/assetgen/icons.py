"""Small vector icons drawn into any cairo context at (cx, cy) with size r."""
import math

from gfx import (C, circle, darken, ellipse, fill_stroke, lighten, lin, plain_text, rad, rrect, src,
                 star_path, smooth_closed, text_path_centered)

GOLD = "#ffc930"
GOLD_D = "#a35a00"


def coin(ctx, cx, cy, r, squash=1.0, mark=True, base=GOLD):
    """A gold coin; squash < 1 turns it edge-on (for spinning)."""
    rx = max(r * abs(squash), r * 0.12)
    base = C(base)
    # edge (thickness)
    ellipse(ctx, cx + (r * 0.12 if squash >= 0 else -r * 0.12) * (1 - abs(squash)), cy, rx, r)
    src(ctx, darken(base, 0.45))
    ctx.fill()
    ellipse(ctx, cx, cy, rx, r)
    ctx.set_source(rad(cx - rx * 0.35, cy - r * 0.35, 0, r * 1.3,
                       [(0, lighten(base, 0.6)), (0.55, base), (1, darken(base, 0.3))]))
    ctx.fill_preserve()
    src(ctx, darken(base, 0.55))
    ctx.set_line_width(max(0.8, r * 0.1))
    ctx.stroke()
    ellipse(ctx, cx, cy, rx * 0.72, r * 0.72)
    src(ctx, darken(base, 0.25), 0.8)
    ctx.set_line_width(max(0.6, r * 0.07))
    ctx.stroke()
    if mark and abs(squash) > 0.35:
        ctx.save()
        ctx.translate(cx, cy)
        ctx.scale(abs(squash), 1)
        star_path(ctx, 0, 0, r * 0.46, r * 0.2, 5)
        src(ctx, darken(base, 0.35), 0.9)
        ctx.fill()
        ctx.restore()
    # sparkle
    ellipse(ctx, cx - rx * 0.35, cy - r * 0.45, rx * 0.28, r * 0.14)
    src(ctx, "#ffffff", 0.75)
    ctx.fill()


def pearl(ctx, cx, cy, r, shell=True):
    """A pearl resting in an open clam shell."""
    if shell:
        # lower shell half
        ctx.save()
        ctx.move_to(cx - r * 1.05, cy + r * 0.05)
        ctx.curve_to(cx - r * 1.0, cy + r * 1.05, cx + r * 1.0, cy + r * 1.05, cx + r * 1.05, cy + r * 0.05)
        ctx.close_path()
        ctx.set_source(lin(0, cy, 0, cy + r, [(0, "#ff9fc0"), (1, "#c2457a")]))
        ctx.fill_preserve()
        src(ctx, "#6e1840")
        ctx.set_line_width(max(0.8, r * 0.09))
        ctx.stroke()
        for i in range(-2, 3):
            ctx.move_to(cx, cy + r * 0.85)
            ctx.line_to(cx + i * r * 0.42, cy + r * 0.12)
        src(ctx, "#6e1840", 0.45)
        ctx.set_line_width(max(0.6, r * 0.06))
        ctx.stroke()
        ctx.restore()
    pr = r * 0.62
    circle(ctx, cx, cy - r * 0.1, pr)
    ctx.set_source(rad(cx - pr * 0.35, cy - r * 0.1 - pr * 0.4, 0, pr * 1.25,
                       [(0, "#ffffff"), (0.45, "#f3ecff"), (0.8, "#c8c0e8"), (1, "#9a8fc8")]))
    ctx.fill_preserve()
    src(ctx, "#5b4d8c")
    ctx.set_line_width(max(0.7, r * 0.07))
    ctx.stroke()
    ellipse(ctx, cx - pr * 0.35, cy - r * 0.1 - pr * 0.42, pr * 0.3, pr * 0.18)
    src(ctx, "#ffffff", 0.95)
    ctx.fill()


def bomb(ctx, cx, cy, r):
    by = cy + r * 0.12
    br = r * 0.78
    # fuse cap
    ctx.save()
    ctx.translate(cx + br * 0.55, by - br * 0.7)
    ctx.rotate(math.radians(40))
    rrect(ctx, -br * 0.22, -br * 0.2, br * 0.44, br * 0.34, br * 0.06)
    ctx.set_source(lin(-br * 0.2, 0, br * 0.2, 0, [(0, "#9aa4ad"), (0.5, "#e5ebef"), (1, "#6c757e")]))
    ctx.fill_preserve()
    src(ctx, "#1e2328")
    ctx.set_line_width(max(0.8, r * 0.05))
    ctx.stroke()
    ctx.restore()
    circle(ctx, cx, by, br)
    ctx.set_source(rad(cx - br * 0.35, by - br * 0.4, br * 0.05, br * 1.2,
                       [(0, "#6b7684"), (0.5, "#2c323a"), (1, "#0b0d10")]))
    ctx.fill_preserve()
    src(ctx, "#000000")
    ctx.set_line_width(max(1, r * 0.06))
    ctx.stroke()
    ellipse(ctx, cx - br * 0.35, by - br * 0.42, br * 0.3, br * 0.18)
    src(ctx, "#ffffff", 0.6)
    ctx.fill()
    # fuse
    fx, fy = cx + br * 0.72, by - br * 0.9
    ctx.move_to(fx, fy)
    ctx.curve_to(fx + r * 0.15, fy - r * 0.25, fx + r * 0.05, fy - r * 0.35, fx + r * 0.25, fy - r * 0.45)
    src(ctx, "#8a5a2b")
    ctx.set_line_width(max(1, r * 0.08))
    ctx.stroke()
    sx, sy = fx + r * 0.25, fy - r * 0.45
    star_path(ctx, sx, sy, r * 0.28, r * 0.1, 8, 0.2)
    ctx.set_source(rad(sx, sy, 0, r * 0.28, [(0, "#ffffff"), (0.4, "#ffee55"), (1, "#ff6a00")]))
    ctx.fill()


def trap(ctx, cx, cy, r):
    """A rope net ball with a small anchor: the trap."""
    nr = r * 0.78
    circle(ctx, cx, cy, nr)
    ctx.set_source(rad(cx, cy, nr * 0.2, nr, [(0, "#63e0ff", 0.15), (1, "#1aa0d0", 0.55)]))
    ctx.fill()
    ctx.save()
    circle(ctx, cx, cy, nr)
    ctx.clip()
    for i in range(-4, 5):
        ctx.move_to(cx + i * nr * 0.3 - nr, cy - nr)
        ctx.line_to(cx + i * nr * 0.3 + nr, cy + nr)
        ctx.move_to(cx + i * nr * 0.3 + nr, cy - nr)
        ctx.line_to(cx + i * nr * 0.3 - nr, cy + nr)
    src(ctx, "#f1deb0")
    ctx.set_line_width(max(0.8, r * 0.07))
    ctx.stroke()
    ctx.restore()
    circle(ctx, cx, cy, nr)
    src(ctx, "#7a4b1c")
    ctx.set_line_width(max(1.2, r * 0.12))
    ctx.stroke()
    # anchor in the middle
    a = r * 0.5
    ctx.save()
    ctx.translate(cx, cy)
    ctx.move_to(0, -a * 0.75)
    ctx.line_to(0, a * 0.7)
    ctx.move_to(-a * 0.35, -a * 0.45)
    ctx.line_to(a * 0.35, -a * 0.45)
    ctx.move_to(-a * 0.7, a * 0.15)
    ctx.curve_to(-a * 0.6, a * 0.75, a * 0.6, a * 0.75, a * 0.7, a * 0.15)
    src(ctx, "#2b2f36")
    ctx.set_line_width(max(2.0, r * 0.2))
    ctx.stroke_preserve()
    ctx.set_source(lin(-a, 0, a, 0, [(0, "#b8c3cc"), (0.5, "#ffffff"), (1, "#8d98a3")]))
    ctx.set_line_width(max(1.0, r * 0.1))
    ctx.stroke()
    circle(ctx, 0, -a * 0.9, a * 0.2)
    src(ctx, "#2b2f36")
    ctx.set_line_width(max(1.0, r * 0.08))
    ctx.stroke()
    ctx.restore()


def bolt_path(ctx, cx, cy, r):
    pts = [(0.15, -1.0), (-0.55, 0.12), (-0.05, 0.12), (-0.25, 1.0), (0.55, -0.2), (0.05, -0.2), (0.35, -1.0)]
    ctx.move_to(cx + pts[0][0] * r, cy + pts[0][1] * r)
    for (x, y) in pts[1:]:
        ctx.line_to(cx + x * r, cy + y * r)
    ctx.close_path()


def lightning(ctx, cx, cy, r, glow=True):
    if glow:
        circle(ctx, cx, cy, r * 0.95)
        ctx.set_source(rad(cx, cy, 0, r * 0.95, [(0, "#fff8a0", 0.8), (1, "#ffe000", 0.0)]))
        ctx.fill()
    bolt_path(ctx, cx, cy, r * 0.85)
    ctx.set_source(lin(0, cy - r, 0, cy + r, [(0, "#fffbe0"), (0.5, "#ffe14a"), (1, "#ff9a00")]))
    ctx.fill_preserve()
    src(ctx, "#7a3d00")
    ctx.set_line_width(max(1.0, r * 0.08))
    ctx.stroke()


def coin_pile(ctx, cx, cy, r, n=3):
    """A small stack of coins (refill / money icon)."""
    h = r * 0.22
    for i in range(n):
        y = cy + r * 0.55 - i * h
        ellipse(ctx, cx, y + h * 0.45, r * 0.8, r * 0.32)
        src(ctx, "#8a4a00")
        ctx.fill()
        ctx.rectangle(cx - r * 0.8, y, r * 1.6, h * 0.45)
        ctx.set_source(lin(cx - r * 0.8, 0, cx + r * 0.8, 0, [(0, "#c57a00"), (0.5, "#ffd24a"), (1, "#b56a00")]))
        ctx.fill()
        ellipse(ctx, cx, y, r * 0.8, r * 0.32)
        ctx.set_source(rad(cx - r * 0.2, y - r * 0.1, 0, r * 0.9, [(0, "#fff2a8"), (1, "#f0a800")]))
        ctx.fill_preserve()
        src(ctx, "#8a4a00")
        ctx.set_line_width(max(0.8, r * 0.06))
        ctx.stroke()
    coin(ctx, cx + r * 0.45, cy - r * 0.3, r * 0.5)


def refill(ctx, cx, cy, r):
    coin_pile(ctx, cx - r * 0.1, cy + r * 0.1, r * 0.85)
    # green up arrow
    ax, ay = cx + r * 0.55, cy - r * 0.35
    ctx.move_to(ax, ay - r * 0.5)
    ctx.line_to(ax + r * 0.38, ay)
    ctx.line_to(ax + r * 0.15, ay)
    ctx.line_to(ax + r * 0.15, ay + r * 0.45)
    ctx.line_to(ax - r * 0.15, ay + r * 0.45)
    ctx.line_to(ax - r * 0.15, ay)
    ctx.line_to(ax - r * 0.38, ay)
    ctx.close_path()
    ctx.set_source(lin(0, ay - r * 0.5, 0, ay + r * 0.45, [(0, "#b8ff7a"), (1, "#1f9b2c")]))
    ctx.fill_preserve()
    src(ctx, "#0d4a14")
    ctx.set_line_width(max(1.0, r * 0.07))
    ctx.stroke()


def cross(ctx, cx, cy, r, color="#ffffff", lw=None):
    lw = r * 0.42 if lw is None else lw
    ctx.move_to(cx - r * 0.55, cy - r * 0.55)
    ctx.line_to(cx + r * 0.55, cy + r * 0.55)
    ctx.move_to(cx + r * 0.55, cy - r * 0.55)
    ctx.line_to(cx - r * 0.55, cy + r * 0.55)
    src(ctx, "#3a0000", 0.9)
    ctx.set_line_width(lw + 2.5)
    ctx.stroke_preserve()
    src(ctx, color)
    ctx.set_line_width(lw)
    ctx.stroke()


def arrow_left(ctx, cx, cy, r, fill="#ffffff", outline="#0b3b57"):
    ctx.move_to(cx - r * 0.75, cy)
    ctx.line_to(cx + r * 0.05, cy - r * 0.7)
    ctx.line_to(cx + r * 0.05, cy - r * 0.3)
    ctx.line_to(cx + r * 0.72, cy - r * 0.3)
    ctx.line_to(cx + r * 0.72, cy + r * 0.3)
    ctx.line_to(cx + r * 0.05, cy + r * 0.3)
    ctx.line_to(cx + r * 0.05, cy + r * 0.7)
    ctx.close_path()
    fill_stroke(ctx, fill, outline, max(1.2, r * 0.12))


def play_triangle(ctx, cx, cy, r, fill="#ffffff", outline="#3a1a00"):
    ctx.move_to(cx - r * 0.45, cy - r * 0.7)
    ctx.line_to(cx + r * 0.75, cy)
    ctx.line_to(cx - r * 0.45, cy + r * 0.7)
    ctx.close_path()
    fill_stroke(ctx, fill, outline, max(1.2, r * 0.12))


def speaker(ctx, cx, cy, r, on=True, color="#ffffff", outline="#123"):
    ctx.move_to(cx - r * 0.75, cy - r * 0.28)
    ctx.line_to(cx - r * 0.4, cy - r * 0.28)
    ctx.line_to(cx + r * 0.05, cy - r * 0.7)
    ctx.line_to(cx + r * 0.05, cy + r * 0.7)
    ctx.line_to(cx - r * 0.4, cy + r * 0.28)
    ctx.line_to(cx - r * 0.75, cy + r * 0.28)
    ctx.close_path()
    fill_stroke(ctx, color, outline, max(1.0, r * 0.1))
    if on:
        for k in (0.35, 0.65):
            ctx.new_sub_path()
            ctx.arc(cx + r * 0.1, cy, r * k + r * 0.05, -0.8, 0.8)
            src(ctx, outline)
            ctx.set_line_width(r * 0.22)
            ctx.stroke_preserve()
            src(ctx, color)
            ctx.set_line_width(r * 0.12)
            ctx.stroke()
    else:
        ctx.move_to(cx + r * 0.28, cy - r * 0.3)
        ctx.line_to(cx + r * 0.82, cy + r * 0.3)
        ctx.move_to(cx + r * 0.82, cy - r * 0.3)
        ctx.line_to(cx + r * 0.28, cy + r * 0.3)
        src(ctx, outline)
        ctx.set_line_width(r * 0.26)
        ctx.stroke_preserve()
        src(ctx, "#ff5a5a")
        ctx.set_line_width(r * 0.15)
        ctx.stroke()


def note(ctx, cx, cy, r, on=True, color="#ffffff", outline="#123"):
    ctx.save()
    ellipse(ctx, cx - r * 0.45, cy + r * 0.5, r * 0.3, r * 0.22)
    ellipse(ctx, cx + r * 0.45, cy + r * 0.35, r * 0.3, r * 0.22)
    ctx.move_to(cx - r * 0.2, cy + r * 0.5)
    ctx.line_to(cx - r * 0.2, cy - r * 0.55)
    ctx.line_to(cx + r * 0.7, cy - r * 0.75)
    ctx.line_to(cx + r * 0.7, cy + r * 0.35)
    ctx.line_to(cx + r * 0.56, cy + r * 0.35)
    ctx.line_to(cx + r * 0.56, cy - r * 0.4)
    ctx.line_to(cx - r * 0.06, cy - r * 0.27)
    ctx.line_to(cx - r * 0.06, cy + r * 0.5)
    ctx.close_path()
    fill_stroke(ctx, color, outline, max(1.0, r * 0.1))
    if not on:
        ctx.move_to(cx - r * 0.8, cy - r * 0.8)
        ctx.line_to(cx + r * 0.8, cy + r * 0.8)
        src(ctx, outline)
        ctx.set_line_width(r * 0.28)
        ctx.stroke_preserve()
        src(ctx, "#ff5a5a")
        ctx.set_line_width(r * 0.16)
        ctx.stroke()
    ctx.restore()


def star_icon(ctx, cx, cy, r, fill=("#fff7a8", "#ffb400"), outline="#7a3d00"):
    star_path(ctx, cx, cy + r * 0.05, r, r * 0.45, 5)
    ctx.set_source(lin(0, cy - r, 0, cy + r, [(0, fill[0]), (1, fill[1])]))
    ctx.fill_preserve()
    src(ctx, outline)
    ctx.set_line_width(max(1.0, r * 0.1))
    ctx.stroke()


def cart(ctx, cx, cy, r, color="#ffffff", outline="#3b1d00"):
    ctx.move_to(cx - r * 0.95, cy - r * 0.6)
    ctx.line_to(cx - r * 0.65, cy - r * 0.6)
    ctx.line_to(cx - r * 0.4, cy + r * 0.25)
    ctx.line_to(cx + r * 0.65, cy + r * 0.25)
    ctx.line_to(cx + r * 0.85, cy - r * 0.4)
    ctx.line_to(cx - r * 0.55, cy - r * 0.4)
    src(ctx, outline)
    ctx.set_line_width(r * 0.3)
    ctx.stroke_preserve()
    src(ctx, color)
    ctx.set_line_width(r * 0.16)
    ctx.stroke()
    for x in (-0.3, 0.5):
        circle(ctx, cx + x * r, cy + r * 0.55, r * 0.16)
        fill_stroke(ctx, color, outline, r * 0.08)


def scroll(ctx, cx, cy, r):
    w, h = r * 1.3, r * 1.6
    rrect(ctx, cx - w / 2, cy - h / 2, w, h, r * 0.1)
    ctx.set_source(lin(cx - w / 2, 0, cx + w / 2, 0, [(0, "#e8c98a"), (0.5, "#fff1cf"), (1, "#d9b36a")]))
    ctx.fill_preserve()
    src(ctx, "#6b3b0c")
    ctx.set_line_width(max(1.0, r * 0.08))
    ctx.stroke()
    for yy in (-0.72, 0.72):
        rrect(ctx, cx - w * 0.62, cy + yy * h / 2 - r * 0.13, w * 1.24, r * 0.26, r * 0.13)
        ctx.set_source(lin(0, cy + yy * h / 2 - r * 0.13, 0, cy + yy * h / 2 + r * 0.13,
                           [(0, "#d88a3a"), (1, "#8a4a12")]))
        ctx.fill_preserve()
        src(ctx, "#4a2300")
        ctx.set_line_width(max(0.8, r * 0.06))
        ctx.stroke()
    for i in range(3):
        y = cy - h * 0.22 + i * h * 0.2
        ctx.move_to(cx - w * 0.32, y)
        ctx.line_to(cx + w * 0.32 - (i == 2) * w * 0.2, y)
    src(ctx, "#8a5a2a")
    ctx.set_line_width(max(0.8, r * 0.08))
    ctx.stroke()
    # red check mark
    ctx.move_to(cx + w * 0.05, cy + h * 0.28)
    ctx.line_to(cx + w * 0.2, cy + h * 0.4)
    ctx.line_to(cx + w * 0.5, cy + h * 0.05)
    src(ctx, "#d11a1a")
    ctx.set_line_width(max(1.2, r * 0.15))
    ctx.stroke()


def book(ctx, cx, cy, r):
    w, h = r * 1.6, r * 1.2
    for side in (-1, 1):
        ctx.move_to(cx, cy - h * 0.38)
        ctx.curve_to(cx + side * w * 0.2, cy - h * 0.5, cx + side * w * 0.4, cy - h * 0.5, cx + side * w * 0.5, cy - h * 0.42)
        ctx.line_to(cx + side * w * 0.5, cy + h * 0.45)
        ctx.curve_to(cx + side * w * 0.4, cy + h * 0.38, cx + side * w * 0.2, cy + h * 0.38, cx, cy + h * 0.5)
        ctx.close_path()
        fill_stroke(ctx, "#fff8e6", "#4a2a10", max(1.0, r * 0.08))
        for i in range(3):
            y = cy - h * 0.18 + i * h * 0.2
            ctx.move_to(cx + side * w * 0.1, y)
            ctx.line_to(cx + side * w * 0.4, y - h * 0.03)
        src(ctx, "#7a9ab0")
        ctx.set_line_width(max(0.7, r * 0.06))
        ctx.stroke()
    # little fish on a page
    fish_glyph(ctx, cx + w * 0.25, cy + h * 0.2, r * 0.22, "#ff8a2a")


def fish_glyph(ctx, cx, cy, r, color="#ff8a2a", outline="#5a2000"):
    ellipse(ctx, cx + r * 0.2, cy, r * 0.8, r * 0.5)
    ctx.move_to(cx - r * 0.45, cy)
    ctx.line_to(cx - r * 1.05, cy - r * 0.5)
    ctx.line_to(cx - r * 1.05, cy + r * 0.5)
    ctx.close_path()
    fill_stroke(ctx, color, outline, max(0.7, r * 0.12))
    circle(ctx, cx + r * 0.55, cy - r * 0.1, r * 0.12)
    src(ctx, "#000000")
    ctx.fill()


def grid4(ctx, cx, cy, r):
    cols = ["#ff5a7a", "#4ad1ff", "#7aff6a", "#ffd84a"]
    k = 0
    for dy in (-1, 1):
        for dx in (-1, 1):
            rrect(ctx, cx + dx * r * 0.48 - r * 0.4, cy + dy * r * 0.48 - r * 0.4, r * 0.8, r * 0.8, r * 0.2)
            ctx.set_source(lin(0, cy + dy * r * 0.48 - r * 0.4, 0, cy + dy * r * 0.48 + r * 0.4,
                               [(0, lighten(cols[k], 0.4)), (1, darken(cols[k], 0.15))]))
            ctx.fill_preserve()
            src(ctx, "#1a2a3a")
            ctx.set_line_width(max(1.0, r * 0.08))
            ctx.stroke()
            k += 1


def chest(ctx, cx, cy, w, h, state="closed", glow=0.0, gold=False, lid_open=0.0):
    """A treasure chest whose bottom centre is (cx, cy + h/2).

    state: 'closed', 'open' (lid up, treasure glowing)."""
    x0, y0 = cx - w / 2, cy - h / 2
    wood = ("#d4892e", "#8a4a12") if not gold else ("#ffe27a", "#c98a00")
    band = ("#ffe58a", "#b07800") if not gold else ("#fff6cf", "#d9a000")
    body_top = y0 + h * 0.42
    if state == "open":
        # glow behind
        circle(ctx, cx, body_top, w * 0.6)
        ctx.set_source(rad(cx, body_top, 0, w * 0.6, [(0, "#fff6b0", 0.95), (0.5, "#ffd84a", 0.45), (1, "#ffd84a", 0)]))
        ctx.fill()
        # lid (open, behind)
        ctx.move_to(x0 + w * 0.04, body_top)
        ctx.line_to(x0 + w * 0.1, y0 + h * 0.02)
        ctx.line_to(x0 + w * 0.9, y0 + h * 0.02)
        ctx.line_to(x0 + w * 0.96, body_top)
        ctx.close_path()
        ctx.set_source(lin(0, y0, 0, body_top, [(0, darken(wood[1], 0.2)), (1, darken(wood[1], 0.5))]))
        ctx.fill_preserve()
        src(ctx, "#3a1a00")
        ctx.set_line_width(1.5)
        ctx.stroke()
        # treasure pile
        for (px, py, pr) in [(-0.28, 0.0, 0.12), (-0.1, -0.06, 0.13), (0.1, -0.05, 0.12), (0.28, 0.01, 0.11),
                             (0.0, 0.02, 0.12), (-0.2, 0.05, 0.1), (0.2, 0.06, 0.1)]:
            coin(ctx, cx + px * w, body_top + py * h, pr * w * 0.55)
        pearl(ctx, cx - w * 0.02, body_top - h * 0.1, w * 0.1, shell=False)
        ctx.save()
        for (gx, gy, col) in [(-0.3, -0.05, "#ff3a6a"), (0.3, -0.07, "#3ad0ff")]:
            star_path(ctx, cx + gx * w, body_top + gy * h, w * 0.06, w * 0.03, 4, 0)
            src(ctx, col)
            ctx.fill()
        ctx.restore()
    # body
    rrect(ctx, x0 + w * 0.04, body_top, w * 0.92, h * 0.56, w * 0.05)
    ctx.set_source(lin(0, body_top, 0, y0 + h, [(0, wood[0]), (1, wood[1])]))
    ctx.fill_preserve()
    src(ctx, "#3a1a00")
    ctx.set_line_width(max(1.2, w * 0.02))
    ctx.stroke()
    # planks
    for i in range(1, 3):
        yy = body_top + h * 0.56 * i / 3
        ctx.move_to(x0 + w * 0.06, yy)
        ctx.line_to(x0 + w * 0.94, yy)
    src(ctx, "#5a2a05", 0.5)
    ctx.set_line_width(max(0.8, w * 0.01))
    ctx.stroke()
    if state != "open":
        # closed lid: rounded top
        ctx.move_to(x0 + w * 0.02, body_top + h * 0.02)
        ctx.curve_to(x0 + w * 0.02, y0 + h * 0.02, x0 + w * 0.98, y0 + h * 0.02, x0 + w * 0.98, body_top + h * 0.02)
        ctx.close_path()
        ctx.set_source(lin(0, y0, 0, body_top, [(0, lighten(wood[0], 0.25)), (1, wood[1])]))
        ctx.fill_preserve()
        src(ctx, "#3a1a00")
        ctx.set_line_width(max(1.2, w * 0.02))
        ctx.stroke()
        if glow > 0:
            ctx.rectangle(x0 + w * 0.06, body_top - h * 0.02, w * 0.88, h * 0.05)
            src(ctx, "#fff4a0", glow)
            ctx.fill()
    # metal bands
    for bx in (0.2, 0.8):
        ctx.rectangle(x0 + w * bx - w * 0.05, (y0 + h * 0.08) if state != "open" else body_top, w * 0.1,
                      (y0 + h) - ((y0 + h * 0.08) if state != "open" else body_top) - h * 0.01)
        ctx.set_source(lin(x0 + w * bx - w * 0.05, 0, x0 + w * bx + w * 0.05, 0,
                           [(0, band[1]), (0.5, band[0]), (1, band[1])]))
        ctx.fill_preserve()
        src(ctx, "#4a2a00")
        ctx.set_line_width(max(0.8, w * 0.012))
        ctx.stroke()
    # lock plate
    lx, ly = cx, body_top + h * 0.06
    rrect(ctx, lx - w * 0.08, ly - h * 0.08, w * 0.16, h * 0.2, w * 0.03)
    ctx.set_source(lin(0, ly - h * 0.08, 0, ly + h * 0.12, [(0, band[0]), (1, band[1])]))
    ctx.fill_preserve()
    src(ctx, "#4a2a00")
    ctx.set_line_width(max(0.8, w * 0.012))
    ctx.stroke()
    circle(ctx, lx, ly + h * 0.01, w * 0.02)
    src(ctx, "#2a1500")
    ctx.fill()


def gem(ctx, cx, cy, r, color):
    col = C(color)
    pts = [(0, -1), (0.85, -0.35), (0.55, 0.85), (-0.55, 0.85), (-0.85, -0.35)]
    ctx.move_to(cx + pts[0][0] * r, cy + pts[0][1] * r)
    for p in pts[1:]:
        ctx.line_to(cx + p[0] * r, cy + p[1] * r)
    ctx.close_path()
    ctx.set_source(rad(cx - r * 0.3, cy - r * 0.4, 0, r * 1.3, [(0, lighten(col, 0.7)), (0.5, col), (1, darken(col, 0.45))]))
    ctx.fill_preserve()
    src(ctx, darken(col, 0.65))
    ctx.set_line_width(max(0.8, r * 0.12))
    ctx.stroke()
    ctx.move_to(cx - r * 0.45, cy - r * 0.3)
    ctx.line_to(cx - r * 0.1, cy - r * 0.65)
    src(ctx, "#ffffff", 0.85)
    ctx.set_line_width(max(0.8, r * 0.15))
    ctx.stroke()
