"""Play-screen HUD pieces, digits, items and short effects."""
import math

import numpy as np

from gfx import (C, Canvas, extents, bubble_dots, circle, darken, ellipse, fancy_text, fill_stroke, font, glossy_circle,
                 glossy_rrect, gloss, lighten, lin, mix, paint_image, plain_text, pressed, rad, render, rrect, src,
                 star_path, smooth_closed, text_path_centered, tint_image)
import icons


# ---------------------------------------------------------------- digits
DIGIT_STYLES = {
    # name: (height, font size, fill top, fill bottom, outline, outline width, horizontal squeeze)
    # num-money is squeezed: five of its digits must fit the 80-unit gap between the diary's columns
    # and nine the money box, so no digit is wider than MONEY_DIGIT_MAX_W.
    "num-money": (22, 20, "#ffffff", "#ffe27a", "#3a1a00", 2.0, 0.74),
    "num-coin-play": (26, 23, "#fff7b0", "#ffb000", "#6a2a00", 2.6, 1.0),
    "num-suport": (16, 14, "#ffffff", "#d8f4ff", "#0a2a4a", 2.0, 1.0),
    "num-stage": (20, 18, "#ffffff", "#c8f0ff", "#0a3060", 2.3, 1.0),
    "big-num": (42, 38, "#fff8c0", "#f0a000", "#5a2a00", 3.6, 1.0),
    "num-complete": (28, 25, "#ffffff", "#ffd04a", "#7a2a00", 2.8, 1.0),
}
MONEY_DIGIT_MAX_W = 15


def digit(style, ch):
    h, fs, top, bot, outline, ow, squeeze = DIGIT_STYLES[style]
    cv = Canvas(4, 4)
    font(cv.ctx, fs, True)
    e = extents(cv.ctx, "0" if ch.isdigit() else ch)
    ew = extents(cv.ctx, ch)
    ink = max(e.width, ew.width) * squeeze
    pad = 3 if squeeze == 1.0 else 1
    if ch == "1":
        # the squeezed "1" keeps its whole foot
        ink = (e.width * 0.8 if squeeze == 1.0 else ew.width) * squeeze
    w = int(math.ceil(ink + ow * 2 + pad))
    if squeeze == 1.0:
        def fn(ctx):
            fancy_text(ctx, ch, fs, w / 2, h / 2, fill=(top, bot), outline=outline, ow=ow, shadow=False)
        return render(w, h, fn)

    def fn_narrow(ctx):
        # The glyph is squeezed, its outline is not: the path is built in the squeezed
        # space and stroked in the picture's own.
        ctx.new_path()
        ctx.save()
        ctx.translate(w / 2, 0)
        ctx.scale(squeeze, 1)
        text_path_centered(ctx, ch, fs, 0, h / 2)
        ctx.restore()
        src(ctx, outline)
        ctx.set_line_width(ow * 2)
        ctx.stroke_preserve()
        ctx.set_source(lin(0, h / 2 - fs * 0.45, 0, h / 2 + fs * 0.45, [(0, top), (1, bot)]))
        ctx.fill_preserve()
        ctx.clip()
        ctx.rectangle(0, h / 2 - fs, w, fs * 0.55)
        src(ctx, "#ffffff", 0.28)
        ctx.fill()
        ctx.reset_clip()
    return render(w, h, fn_narrow)


# Frames 12-15 of the sets a boxed number display shortens (12.3K, 1.2M, 2.1B).
SHORT_FORM_CHARS = {12: ".", 13: "K", 14: "M", 15: "B"}


def digit_set(style, n=10, short_form=False):
    out = {}
    for d in range(n):
        ch = str(d) if d < 10 else "+"
        out[d] = digit(style, ch)
    if short_form:
        for d, ch in SHORT_FORM_CHARS.items():
            out[d] = digit(style, ch)
    return out


# ---------------------------------------------------------------- coins / pearls
def coin_frame(k, size=40):
    squash = math.cos(2 * math.pi * k / 5)

    def fn(ctx):
        icons.coin(ctx, size / 2, size / 2, size / 2 - 2, squash=squash)
    return render(size, size, fn)


def coin_icon(size):
    return render(size, size, lambda ctx: icons.coin(ctx, size / 2, size / 2, size / 2 - 2))


def coin_stack_icon(size, n):
    def fn(ctx):
        if n == 2:
            icons.coin(ctx, size * 0.38, size * 0.58, size * 0.3)
            icons.coin(ctx, size * 0.62, size * 0.42, size * 0.33)
        else:
            icons.coin_pile(ctx, size * 0.45, size * 0.52, size * 0.46)
    return render(size, size, fn)


def pearl_icon(size, n=1):
    def fn(ctx):
        if n == 1:
            icons.pearl(ctx, size / 2, size * 0.5, size * 0.44)
        elif n == 2:
            icons.pearl(ctx, size / 2, size * 0.52, size * 0.44)
            circle(ctx, size * 0.2, size * 0.28, size * 0.11)
            ctx.set_source(rad(size * 0.18, size * 0.25, 0, size * 0.12, [(0, "#ffffff"), (1, "#b8b0e0")]))
            ctx.fill()
        else:
            icons.pearl(ctx, size / 2, size * 0.55, size * 0.44)
            for (x, y, r) in ((0.18, 0.3, 0.11), (0.82, 0.28, 0.1), (0.5, 0.1, 0.09)):
                circle(ctx, size * x, size * y, size * r)
                ctx.set_source(rad(size * x - 1, size * y - 1, 0, size * r, [(0, "#ffffff"), (1, "#b8b0e0")]))
                ctx.fill_preserve()
                src(ctx, "#5b4d8c")
                ctx.set_line_width(0.8)
                ctx.stroke()
    return render(size, size, fn)


# ---------------------------------------------------------------- HUD frames
def panel_box(w, h, icon=None, divider=None):
    def fn(ctx):
        rrect(ctx, 1.5, 2.5, w - 3, h - 4, h / 2 - 3)
        src(ctx, "#000000", 0.3)
        ctx.fill()
        rrect(ctx, 1.5, 1.5, w - 3, h - 4, h / 2 - 3)
        ctx.set_source(lin(0, 0, 0, h, [(0, "#ffe9a8"), (0.5, "#d9962a"), (1, "#7a4208")]))
        ctx.fill_preserve()
        src(ctx, "#3a1c00")
        ctx.set_line_width(1.6)
        ctx.stroke()
        rrect(ctx, 5, 5, w - 10, h - 11, h / 2 - 6)
        ctx.set_source(lin(0, 5, 0, h - 6, [(0, "#061a33"), (1, "#123a66")]))
        ctx.fill_preserve()
        src(ctx, "#000000", 0.6)
        ctx.set_line_width(1)
        ctx.stroke()
        rrect(ctx, 8, 6, w - 16, (h - 11) * 0.4, 6)
        src(ctx, "#ffffff", 0.08)
        ctx.fill()
        if icon == "coin":
            icons.coin(ctx, 21, h / 2 - 0.5, 12)
        elif icon == "pearl":
            icons.pearl(ctx, 21, h / 2 - 0.5, 13)
        if divider:
            ctx.move_to(divider, 9)
            ctx.line_to(divider, h - 11)
            src(ctx, "#ffd24a", 0.6)
            ctx.set_line_width(1.5)
            ctx.stroke()
            # a tiny clock for the refill countdown
            circle(ctx, divider + 0.5, h - 10, 0)
    return render(w, h, fn)


BAR_GAME = (800, 70)


def bar_game():
    w, h = BAR_GAME

    def fn(ctx):
        # main bar: coral stone with gold trim
        top = 16
        ctx.move_to(0, top + 6)
        ctx.curve_to(120, top, 240, top + 2, 320, top + 4)
        ctx.line_to(336, top - 8)
        ctx.curve_to(370, 2, 430, 2, 464, top - 8)
        ctx.line_to(480, top + 4)
        ctx.curve_to(560, top + 2, 680, top, 800, top + 6)
        ctx.line_to(800, h)
        ctx.line_to(0, h)
        ctx.close_path()
        ctx.set_source(lin(0, 0, 0, h, [(0, "#3f8fc0"), (0.25, "#1f5f90"), (1, "#0a2440")]))
        ctx.fill_preserve()
        src(ctx, "#061426")
        ctx.set_line_width(2)
        ctx.stroke()
        # gold trim line
        ctx.move_to(0, top + 9)
        ctx.curve_to(120, top + 3, 240, top + 5, 322, top + 7)
        ctx.line_to(338, top - 5)
        ctx.curve_to(372, 5, 428, 5, 462, top - 5)
        ctx.line_to(478, top + 7)
        ctx.curve_to(560, top + 5, 680, top + 3, 800, top + 9)
        src(ctx, "#ffd24a", 0.9)
        ctx.set_line_width(2.2)
        ctx.stroke()
        # texture: small bubbles and scale pattern
        rng = np.random.default_rng(77)
        for _ in range(60):
            x = rng.uniform(0, w)
            y = rng.uniform(top + 16, h - 4)
            circle(ctx, x, y, rng.uniform(0.8, 2.4))
        src(ctx, "#9fdcff", 0.18)
        ctx.fill()
        # sockets for the two change buttons
        for x in (300, 500):
            circle(ctx, x, h - 45, 29)
            ctx.set_source(rad(x, h - 45, 18, 30, [(0, "#000000", 0.45), (1, "#000000", 0)]))
            ctx.fill()
        # centre well for the stand
        ellipse(ctx, 400, h - 4, 86, 30)
        ctx.set_source(rad(400, h - 4, 20, 86, [(0, "#000000", 0.5), (1, "#000000", 0)]))
        ctx.fill()
        # decorative shells at the ends
        for x in (212, 588):
            icons.pearl(ctx, x, 44, 7)
    return render(w, h, fn)


POWER_FRAME = (124, 30)
POWER_FILL = (112, 20)


def stroke_power():
    w, h = POWER_FRAME

    def fn(ctx):
        rrect(ctx, 1, 1, w - 2, h - 2, h / 2 - 1)
        ctx.set_source(lin(0, 0, 0, h, [(0, "#e8c8ff"), (0.5, "#8a4ad8"), (1, "#3a1080")]))
        ctx.fill_preserve()
        src(ctx, "#14042a")
        ctx.set_line_width(1.6)
        ctx.stroke()
        rrect(ctx, 5, 4, w - 10, h - 8, (h - 8) / 2)
        ctx.set_source(lin(0, 4, 0, h - 4, [(0, "#05020f"), (1, "#2a1a4a")]))
        ctx.fill()
        for k in range(1, 5):
            x = 6 + (w - 12) * k / 5
            ctx.move_to(x, 5)
            ctx.line_to(x, h - 5)
        src(ctx, "#8a6ad8", 0.35)
        ctx.set_line_width(1)
        ctx.stroke()
    return render(w, h, fn)


def power_fill():
    w, h = POWER_FILL

    def fn(ctx):
        rrect(ctx, 0.5, 0.5, w - 1, h - 1, h / 2 - 0.5)
        ctx.set_source(lin(0, 0, w, 0, [(0, "#3ad8ff"), (0.5, "#b06aff"), (1, "#ff6ae0")]))
        ctx.fill()
        rrect(ctx, 3, 2, w - 6, h * 0.38, h * 0.2)
        src(ctx, "#ffffff", 0.45)
        ctx.fill()
        for k in range(8):
            x = 8 + k * 13
            icons.bolt_path(ctx, x, h / 2, 5.5)
            src(ctx, "#ffffff", 0.35)
            ctx.fill()
    return render(w, h, fn)


def change_gun_buttons():
    w = h = 50

    def fn(ctx):
        glossy_circle(ctx, w / 2, h / 2 - 1, 21, "#2aa8e0", outline="#07304a")
        circle(ctx, w / 2, h / 2 - 1, 17)
        src(ctx, "#ffffff", 0.25)
        ctx.set_line_width(1.2)
        ctx.stroke()
        icons.arrow_left(ctx, w / 2 - 1, h / 2 - 1, 15, fill="#ffffff", outline="#07304a")
    return pressed(fn, w, h)


def round_icon_button(kind, size=60):
    def fn(ctx):
        base = "#ff9a2a" if kind == "shop" else "#2ac0a0"
        glossy_circle(ctx, size / 2, size / 2 - 1, size / 2 - 4, base, outline="#3a1a00" if kind == "shop" else "#053a30")
        if kind == "shop":
            icons.cart(ctx, size / 2, size / 2 - 1, size * 0.3)
        else:
            icons.scroll(ctx, size / 2, size / 2 - 1, size * 0.28)
    return render(size, size, fn)


def buble():
    s = 64

    def fn(ctx):
        c = s / 2
        circle(ctx, c, c, c - 2)
        ctx.set_source(rad(c, c, c * 0.4, c - 1, [(0, "#bff6ff", 0.12), (0.85, "#8fe8ff", 0.3), (1, "#ffffff", 0.6)]))
        ctx.fill_preserve()
        src(ctx, "#e8ffff", 0.85)
        ctx.set_line_width(1.6)
        ctx.stroke()
        ctx.new_sub_path()
        ctx.arc(c, c, c - 7, math.radians(200), math.radians(260))
        src(ctx, "#ffffff", 0.85)
        ctx.set_line_width(3)
        ctx.stroke()
        circle(ctx, c + 14, c + 16, 2.5)
        src(ctx, "#ffffff", 0.7)
        ctx.fill()
    return render(s, s, fn)


def item_icon(n, size=100):
    def fn(ctx):
        c = size / 2
        glow = {1: "#ff8a3a", 2: "#5ad8ff", 3: "#ffe04a", 4: "#7aff6a"}[n]
        circle(ctx, c, c, c - 2)
        ctx.set_source(rad(c, c, 4, c - 2, [(0, glow, 0.5), (0.7, glow, 0.15), (1, glow, 0)]))
        ctx.fill()
        r = size * 0.4
        if n == 1:
            icons.bomb(ctx, c - 2, c + 2, r)
        elif n == 2:
            icons.trap(ctx, c, c, r)
        elif n == 3:
            icons.lightning(ctx, c, c, r * 1.05)
            for k in range(5):
                a = k / 5 * 2 * math.pi - 0.3
                star_path(ctx, c + math.cos(a) * r * 0.95, c + math.sin(a) * r * 0.95, 6, 2.4, 5)
                src(ctx, "#fff8c0")
                ctx.fill_preserve()
                src(ctx, "#8a5000")
                ctx.set_line_width(0.8)
                ctx.stroke()
        else:
            icons.refill(ctx, c, c, r)
    return render(size, size, fn)


def range_item():
    s = 150

    def fn(ctx):
        c = s / 2
        circle(ctx, c, c, c - 3)
        ctx.set_source(rad(c, c, 10, c - 3, [(0, "#ffffff", 0.05), (0.8, "#6ae8ff", 0.18), (1, "#ffffff", 0.35)]))
        ctx.fill()
        ctx.set_dash([10, 7])
        circle(ctx, c, c, c - 4)
        src(ctx, "#ffffff", 0.85)
        ctx.set_line_width(2.5)
        ctx.stroke()
        ctx.set_dash([])
        circle(ctx, c, c, c - 16)
        src(ctx, "#bff6ff", 0.4)
        ctx.set_line_width(1.5)
        ctx.stroke()
        for k in range(4):
            a = k * math.pi / 2
            ctx.move_to(c + math.cos(a) * (c - 12), c + math.sin(a) * (c - 12))
            ctx.line_to(c + math.cos(a) * (c - 26), c + math.sin(a) * (c - 26))
        src(ctx, "#ffffff", 0.8)
        ctx.set_line_width(3)
        ctx.stroke()
    return render(s, s, fn)


BOX_STAGE = (170, 70)
STAGE_ORB = (56, 56)
STAGE_FILL = (46, 46)


def box_stage():
    w, h = BOX_STAGE

    def fn(ctx):
        rrect(ctx, 2, 6, w - 4, h - 12, 18)
        ctx.set_source(lin(0, 6, 0, h - 6, [(0, "#ffe9a8"), (0.5, "#d9962a"), (1, "#7a4208")]))
        ctx.fill_preserve()
        src(ctx, "#3a1c00")
        ctx.set_line_width(1.8)
        ctx.stroke()
        rrect(ctx, 7, 11, w - 14, h - 22, 14)
        ctx.set_source(lin(0, 11, 0, h - 11, [(0, "#0a2a50"), (1, "#1a5080")]))
        ctx.fill()
        # the orb sits at (84, 38) from the bottom: centre y from the top = h - 38
        cy = h - 38
        circle(ctx, 84, cy, 31)
        ctx.set_source(lin(0, cy - 31, 0, cy + 31, [(0, "#fff2b0"), (1, "#a86400")]))
        ctx.fill_preserve()
        src(ctx, "#3a1c00")
        ctx.set_line_width(1.6)
        ctx.stroke()
        fancy_text(ctx, "LEVEL", 12, 32, h / 2, fill=("#ffffff", "#bff0ff"), outline="#06233f", ow=1.8, shadow=False)
        icons.star_icon(ctx, 136, h / 2, 11)
        star_path(ctx, 154, h / 2 - 10, 4, 1.5, 4, 0)
        src(ctx, "#ffffff", 0.9)
        ctx.fill()
    return render(w, h, fn)


def stroke_bar_stage():
    w, h = STAGE_ORB

    def fn(ctx):
        c = w / 2
        circle(ctx, c, c, c - 2)
        ctx.set_source(rad(c, c, c - 8, c - 2, [(0, "#ffffff", 0.0), (1, "#ffffff", 0.35)]))
        ctx.fill()
        circle(ctx, c, c, c - 2)
        src(ctx, "#061a33")
        ctx.set_line_width(3)
        ctx.stroke()
        circle(ctx, c, c, c - 4)
        src(ctx, "#9fe8ff", 0.9)
        ctx.set_line_width(1.2)
        ctx.stroke()
        ctx.new_sub_path()
        ctx.arc(c, c, c - 8, math.radians(200), math.radians(250))
        src(ctx, "#ffffff", 0.8)
        ctx.set_line_width(2.5)
        ctx.stroke()
    return render(w, h, fn)


def bar_stage():
    w, h = STAGE_FILL

    def fn(ctx):
        c = w / 2
        circle(ctx, c, c, c)
        ctx.set_source(lin(0, 0, 0, h, [(0, "#7affd8"), (0.5, "#1ab0e0"), (1, "#0a4aa8")]))
        ctx.fill()
        for (x, y, r) in ((14, 30, 3), (28, 22, 2.2), (33, 34, 2.6), (20, 14, 1.8)):
            circle(ctx, x, y, r)
            src(ctx, "#ffffff", 0.45)
            ctx.fill()
    return render(w, h, fn)


TREASURE = (120, 100)
# The chest sits in the left part of the picture, below a transparent band: the picture is placed
# under the level box at the right screen edge, so only this part stays visible.
CHEST_BOX = (14, 26, 62, 46)  # x, y, w, h of the chest inside the picture


def treasure(n):
    w, h = TREASURE
    bx, by, bw, bh = CHEST_BOX
    cx, cy = bx + bw / 2, by + bh / 2

    def fn(ctx):
        if n == 1:
            icons.chest(ctx, cx, cy, bw - 4, bh - 2)
        elif n == 2:
            circle(ctx, cx, cy, bw * 0.62)
            ctx.set_source(rad(cx, cy, 2, bw * 0.62, [(0, "#fff6a0", 0.7), (1, "#ffd84a", 0)]))
            ctx.fill()
            icons.chest(ctx, cx, cy + 1, bw - 6, bh - 4, glow=0.9, gold=True)
            for (x, y) in ((cx - 28, cy - 16), (cx + 28, cy - 12), (cx + 24, cy + 20)):
                star_path(ctx, x, y, 5, 1.6, 4, 0)
                src(ctx, "#ffffff")
                ctx.fill()
        else:
            circle(ctx, cx, cy, bw * 0.66)
            ctx.set_source(rad(cx, cy, 2, bw * 0.66, [(0, "#ffffff", 0.85), (0.5, "#fff06a", 0.5), (1, "#ffd84a", 0)]))
            ctx.fill()
            icons.chest(ctx, cx, cy, bw - 2, bh, state="open", gold=True)
            for (x, y) in ((cx - 30, cy - 6), (cx + 30, cy - 18), (cx - 24, cy + 22)):
                star_path(ctx, x, y, 5, 1.6, 4, 0.4)
                src(ctx, "#ffffff")
                ctx.fill()
    return render(w, h, fn)


# ---------------------------------------------------------------- effects
def explosion(n, size=130):
    rng = np.random.default_rng(200 + n)

    def fn(ctx):
        c = size / 2
        f = n / 6.0
        if n == 1:
            circle(ctx, c, c, 26)
            ctx.set_source(rad(c, c, 0, 26, [(0, "#ffffff"), (0.4, "#fff6a0", 0.9), (1, "#ffb000", 0)]))
            ctx.fill()
            star_path(ctx, c, c, 30, 6, 8, 0.2)
            src(ctx, "#ffffff", 0.9)
            ctx.fill()
            return
        if n <= 4:
            R = 22 + n * 11
            # spiky fireball
            pts = []
            for k in range(18):
                a = k / 18 * 2 * math.pi
                r = R * (0.75 + 0.3 * rng.random())
                pts.append((c + math.cos(a) * r, c + math.sin(a) * r))
            smooth_closed(ctx, pts, 0.6)
            alpha = 1.0 if n < 4 else 0.85
            ctx.set_source(rad(c, c, 0, R * 1.05, [(0, "#ffffff", alpha), (0.3, "#fff06a", alpha),
                                                  (0.65, "#ff8a1a", alpha * 0.95), (1, "#c02a00", alpha * 0.7)]))
            ctx.fill()
            if n >= 3:
                circle(ctx, c, c, R * 1.05)
                src(ctx, "#fff0c0", 0.55 if n == 3 else 0.35)
                ctx.set_line_width(3)
                ctx.stroke()
            # debris sparks
            for k in range(12):
                a = rng.uniform(0, 2 * math.pi)
                r = R * rng.uniform(0.9, 1.25)
                x, y = c + math.cos(a) * r, c + math.sin(a) * r
                star_path(ctx, x, y, 4, 1.5, 4, a)
                src(ctx, "#fff8c0", 0.9)
                ctx.fill()
        else:
            # smoke puffs and bubbles fading out
            alpha = 0.55 if n == 5 else 0.12
            for k in range(10):
                a = k / 10 * 2 * math.pi + rng.uniform(-0.2, 0.2)
                r = 45 + rng.uniform(0, 12) if n == 5 else 54 + rng.uniform(0, 6)
                x, y = c + math.cos(a) * r, c + math.sin(a) * r
                rr = 10 + rng.uniform(0, 6)
                circle(ctx, x, y, rr)
                ctx.set_source(rad(x, y, 0, rr, [(0, "#d8d0c8", alpha), (1, "#8a8078", 0)]))
                ctx.fill()
            if n == 5:
                circle(ctx, c, c, 40)
                ctx.set_source(rad(c, c, 0, 40, [(0, "#ffb050", 0.35), (1, "#ff6a00", 0)]))
                ctx.fill()
            bubble_dots(ctx, [(c + 30, c - 40, 3), (c - 35, c - 30, 2.5), (c + 5, c - 52, 2)], 0.5 if n == 5 else 0.15)
    return render(size, size, fn)


def whirlpool(n, size=120):
    def fn(ctx):
        c = size / 2
        circle(ctx, c, c, c - 2)
        ctx.set_source(rad(c, c, 4, c - 2, [(0, "#0a3a6a", 0.55), (0.6, "#1a8ad0", 0.3), (1, "#5ad8ff", 0)]))
        ctx.fill()
        rot = n * (2 * math.pi / 3) / 5
        for arm in range(3):
            base = rot + arm * 2 * math.pi / 3
            pts = []
            for k in range(40):
                f = k / 39
                a = base + f * 3.2
                r = 6 + f * (c - 8)
                pts.append((c + math.cos(a) * r, c + math.sin(a) * r))
            ctx.move_to(*pts[0])
            for p in pts[1:]:
                ctx.line_to(*p)
            src(ctx, "#0a4a8a", 0.5)
            ctx.set_line_width(7)
            ctx.stroke_preserve()
            src(ctx, "#bff6ff", 0.85)
            ctx.set_line_width(2.8)
            ctx.stroke()
        for k in range(8):
            a = rot * 1.5 + k / 8 * 2 * math.pi
            r = 20 + (k % 3) * 12
            circle(ctx, c + math.cos(a) * r, c + math.sin(a) * r, 2 + (k % 2))
            src(ctx, "#ffffff", 0.7)
            ctx.fill()
    return render(size, size, fn)


def stun_effect(n, w=72, h=52):
    def fn(ctx):
        cx, cy = w / 2, h / 2
        ellipse(ctx, cx, cy, w / 2 - 6, h / 2 - 10)
        src(ctx, "#fff6a0", 0.5)
        ctx.set_line_width(2)
        ctx.stroke()
        rot = n * (2 * math.pi / 3) / 3
        for k in range(3):
            a = rot + k * 2 * math.pi / 3
            x, y = cx + math.cos(a) * (w / 2 - 6), cy + math.sin(a) * (h / 2 - 10)
            sc = 0.75 + 0.25 * math.sin(a)
            star_path(ctx, x, y, 9 * sc, 3.8 * sc, 5)
            ctx.set_source(rad(x, y, 0, 9, [(0, "#ffffff"), (0.5, "#fff06a"), (1, "#ffb000")]))
            ctx.fill_preserve()
            src(ctx, "#7a3d00")
            ctx.set_line_width(1)
            ctx.stroke()
        for k in range(4):
            a = -rot * 1.4 + k * math.pi / 2 + 0.4
            icons.bolt_path(ctx, cx + math.cos(a) * 14, cy + math.sin(a) * 8, 5)
            src(ctx, "#bff6ff", 0.9)
            ctx.fill()
    return render(w, h, fn)


CHANGE_MAP = (200, 240)


def change_map(n):
    w, h = CHANGE_MAP
    rng = np.random.default_rng(300 + n)

    def fn(ctx):
        ph = n / 6 * 2 * math.pi
        # water body trailing to the right, fading out
        edge = []
        for k in range(25):
            y = k / 24 * h
            x = 34 + 10 * math.sin(y / 26 + ph) + 5 * math.sin(y / 9 - ph * 2)
            edge.append((x, y))
        ctx.move_to(w, 0)
        ctx.line_to(*edge[0])
        for p in edge[1:]:
            ctx.line_to(*p)
        ctx.line_to(w, h)
        ctx.close_path()
        ctx.set_source(lin(0, 0, w, 0, [(0, "#bff6ff", 0.95), (0.2, "#5ad0ff", 0.85), (0.55, "#1a7ad0", 0.45),
                                        (1, "#0a4a9a", 0.0)]))
        ctx.fill()
        # foam crest
        for k, p in enumerate(edge):
            for j in range(3):
                r = 6 + 4 * rng.random()
                x = p[0] + rng.uniform(-6, 10)
                circle(ctx, x, p[1] + rng.uniform(-5, 5), r)
        src(ctx, "#ffffff", 0.9)
        ctx.fill()
        # streaks
        for _ in range(20):
            y = rng.uniform(0, h)
            x = rng.uniform(50, 150)
            ctx.move_to(x, y)
            ctx.line_to(x + rng.uniform(20, 45), y + rng.uniform(-2, 2))
        src(ctx, "#ffffff", 0.35)
        ctx.set_line_width(2)
        ctx.stroke()
        bubble_dots(ctx, [(rng.uniform(50, 160), rng.uniform(10, h - 10), rng.uniform(2, 5)) for _ in range(14)], 0.6)
    return render(w, h, fn)


def star_png(s=32):
    def fn(ctx):
        c = s / 2
        circle(ctx, c, c, c)
        ctx.set_source(rad(c, c, 0, c, [(0, "#ffffff", 1), (0.25, "#fff6c0", 0.7), (1, "#ffe060", 0)]))
        ctx.fill()
        star_path(ctx, c, c, c - 1, 2.2, 4, 0)
        ctx.set_source(rad(c, c, 0, c, [(0, "#ffffff", 1), (1, "#fff0a0", 0.1)]))
        ctx.fill()
    return render(s, s, fn)


# ---------------------------------------------------------------- guide
def circle_guide(s=120):
    def fn(ctx):
        c = s / 2
        circle(ctx, c, c, c - 4)
        src(ctx, "#fff27a", 0.35)
        ctx.set_line_width(7)
        ctx.stroke()
        circle(ctx, c, c, c - 4)
        src(ctx, "#ffffff")
        ctx.set_line_width(3)
        ctx.stroke()
        ctx.set_dash([6, 6])
        circle(ctx, c, c, c - 11)
        src(ctx, "#fff27a", 0.9)
        ctx.set_line_width(1.6)
        ctx.stroke()
    return render(s, s, fn)


def circle_transfer(s=120):
    def fn(ctx):
        circle(ctx, s / 2, s / 2, s / 2 - 4)
        src(ctx, "#ffffff")
        ctx.fill()
    return render(s, s, fn)


def arrow_guide(s=72):
    """Points up-left from the picture's centre. The guide puts the picture down-right of the
    spotlight ring (flipped upside down for a ring below-left) and starts the hint text just
    right of the centre, so the arrow keeps to the half of the picture away from the text: its
    tail ends square on the centre, its tip stops short of the corner."""
    tip, head_len, head_half, shaft_half, tail = 47.0, 21.0, 16.0, 6.5, 1.0

    def fn(ctx):
        ctx.save()
        ctx.translate(s / 2, s / 2)
        ctx.rotate(math.radians(-135))  # +x now points up-left
        base = tip - head_len
        ctx.move_to(tip, 0)
        ctx.line_to(base, -head_half)
        ctx.line_to(base + 3, -shaft_half)
        ctx.line_to(tail, -shaft_half)
        ctx.line_to(tail, shaft_half)
        ctx.line_to(base + 3, shaft_half)
        ctx.line_to(base, head_half)
        ctx.close_path()
        ctx.set_source(lin(tail, 0, tip, 0, [(0, "#ffb000"), (1, "#fff27a")]))
        ctx.fill_preserve()
        src(ctx, "#5a2a00")
        ctx.set_line_width(2.2)
        ctx.set_line_join(1)  # round
        ctx.stroke()
        # a light streak along the shaft
        ctx.move_to(tail + 4, -shaft_half * 0.35)
        ctx.line_to(base - 1, -shaft_half * 0.35)
        src(ctx, "#ffffff", 0.45)
        ctx.set_line_width(1.6)
        ctx.stroke()
        ctx.restore()
    return render(s, s, fn)


def guide_hand(w=70, h=84):
    def fn(ctx):
        ctx.save()
        ctx.translate(w * 0.1, h * 0.1)
        ctx.rotate(math.radians(-25))
        skin = lin(0, 0, 40, 60, [(0, "#fff0e0"), (1, "#f0b890")])
        # index finger pointing up-left from the fingertip at the origin
        rrect(ctx, -6, -2, 13, 40, 6.5)
        ctx.set_source(skin)
        ctx.fill_preserve()
        src(ctx, "#6a3418")
        ctx.set_line_width(2)
        ctx.stroke()
        # palm and folded fingers
        ctx.move_to(-6, 28)
        ctx.curve_to(-16, 34, -14, 62, 6, 70)
        ctx.curve_to(24, 74, 36, 64, 34, 44)
        ctx.curve_to(34, 34, 30, 30, 24, 30)
        ctx.curve_to(22, 26, 16, 24, 12, 27)
        ctx.curve_to(10, 24, 7, 24, 7, 26)
        ctx.close_path()
        ctx.set_source(skin)
        ctx.fill_preserve()
        src(ctx, "#6a3418")
        ctx.set_line_width(2)
        ctx.stroke()
        for (x0, y0, x1, y1) in ((12, 27, 12, 40), (24, 30, 22, 42)):
            ctx.move_to(x0, y0)
            ctx.line_to(x1, y1)
        src(ctx, "#6a3418", 0.6)
        ctx.set_line_width(1.4)
        ctx.stroke()
        # fingernail
        rrect(ctx, -3, 1, 7, 8, 3)
        src(ctx, "#ffffff", 0.7)
        ctx.fill()
        # sleeve cuff
        ctx.move_to(0, 66)
        ctx.line_to(30, 70)
        ctx.line_to(28, 82)
        ctx.line_to(-3, 78)
        ctx.close_path()
        ctx.set_source(lin(0, 66, 0, 82, [(0, "#5ad0ff"), (1, "#1a6ab0")]))
        ctx.fill_preserve()
        src(ctx, "#0a2a4a")
        ctx.set_line_width(2)
        ctx.stroke()
        ctx.restore()
        # tap ripple at the fingertip
        circle(ctx, w * 0.1, h * 0.1, 6)
        src(ctx, "#ffffff", 0.8)
        ctx.set_line_width(1.6)
        ctx.stroke()
    return render(w, h, fn)
