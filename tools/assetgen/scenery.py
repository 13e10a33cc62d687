"""Sea backgrounds, the home menu pieces, the logo and the diary page."""
import math

import numpy as np

from gfx import (C, bubble_dots, extents, lsize, circle, darken, ellipse, fancy_text, font, glossy_circle, glossy_rrect, lighten,
                 lin, mix, paint_image, plain_text, pressed, rad, render, rrect, src, star_path, smooth_closed,
                 smooth_open, text_path_centered)
import icons
import dialogs
import hud

W, H = 800, 480


# ---------------------------------------------------------------- scenery parts
def rays(ctx, rng, n=7, alpha=0.08, color="#e8ffff"):
    for _ in range(n):
        x = rng.uniform(0, W)
        wd = rng.uniform(30, 90)
        sk = rng.uniform(-160, 60)
        ctx.move_to(x, 0)
        ctx.line_to(x + wd, 0)
        ctx.line_to(x + wd + sk + 60, H)
        ctx.line_to(x + sk, H)
        ctx.close_path()
        ctx.set_source(lin(0, 0, 0, H, [(0, color, alpha), (1, color, 0)]))
        ctx.fill()


def hills(ctx, rng, base_y, amp, color, alpha=1.0, n=9):
    pts = [(-20, H + 10)]
    for k in range(n + 1):
        x = -20 + k * (W + 40) / n
        pts.append((x, base_y - rng.uniform(0, amp)))
    pts.append((W + 20, H + 10))
    ctx.move_to(*pts[0])
    smooth_open(ctx, pts[1:-1], 0.6, move=False)
    ctx.line_to(*pts[-1])
    ctx.close_path()
    src(ctx, color, alpha)
    ctx.fill()


def sand_floor(ctx, rng, y0, top="#f0d8a0", bottom="#b8904a"):
    pts = []
    for k in range(11):
        pts.append((-20 + k * 84, y0 + rng.uniform(-10, 10)))
    ctx.move_to(-20, H + 5)
    ctx.line_to(*pts[0])
    smooth_open(ctx, pts, 0.6, move=False)
    ctx.line_to(W + 20, H + 5)
    ctx.close_path()
    ctx.set_source(lin(0, y0 - 10, 0, H, [(0, top), (1, bottom)]))
    ctx.fill()
    for _ in range(40):
        x = rng.uniform(0, W)
        y = rng.uniform(y0 + 8, H - 4)
        ctx.move_to(x, y)
        ctx.curve_to(x + 8, y - 3, x + 16, y - 3, x + 24, y)
    src(ctx, darken(bottom, 0.2), 0.35)
    ctx.set_line_width(1.4)
    ctx.stroke()
    for _ in range(30):
        circle(ctx, rng.uniform(0, W), rng.uniform(y0 + 5, H), rng.uniform(1, 2.5))
    src(ctx, "#fff6e0", 0.45)
    ctx.fill()


def branch_coral(ctx, rng, x, y, size, color):
    col = C(color)

    def branch(x0, y0, ang, length, width, depth):
        x1 = x0 + math.sin(ang) * length
        y1 = y0 - math.cos(ang) * length
        ctx.move_to(x0, y0)
        ctx.line_to(x1, y1)
        src(ctx, darken(col, 0.4))
        ctx.set_line_width(width + 2)
        ctx.stroke()
        ctx.move_to(x0, y0)
        ctx.line_to(x1, y1)
        src(ctx, mix(col, "#ffffff", 0.1 * depth))
        ctx.set_line_width(width)
        ctx.stroke()
        if depth < 4:
            for s in (-1, 1):
                branch(x1, y1, ang + s * rng.uniform(0.25, 0.6), length * rng.uniform(0.6, 0.8), width * 0.72, depth + 1)
        else:
            circle(ctx, x1, y1, width * 0.7)
            src(ctx, lighten(col, 0.4))
            ctx.fill()
    branch(x, y, rng.uniform(-0.15, 0.15), size * 0.35, size * 0.12, 0)


def fan_coral(ctx, rng, x, y, size, color):
    col = C(color)
    ctx.move_to(x, y)
    for k in range(12):
        a = -1.2 + k / 11 * 2.4
        r = size * (0.8 + 0.2 * rng.random())
        ctx.line_to(x + math.sin(a) * r, y - math.cos(a) * r)
    ctx.close_path()
    ctx.set_source(rad(x, y, 4, size, [(0, darken(col, 0.2), 0.95), (1, lighten(col, 0.2), 0.85)]))
    ctx.fill()
    for k in range(14):
        a = -1.15 + k / 13 * 2.3
        ctx.move_to(x, y)
        ctx.line_to(x + math.sin(a) * size * 0.85, y - math.cos(a) * size * 0.85)
    for r in (0.3, 0.5, 0.7):
        ctx.new_sub_path()
        ctx.arc(x, y, size * r, -math.pi / 2 - 1.2, -math.pi / 2 + 1.2)
    src(ctx, darken(col, 0.45), 0.7)
    ctx.set_line_width(1.2)
    ctx.stroke()


def brain_coral(ctx, rng, x, y, r, color):
    col = C(color)
    ellipse(ctx, x, y, r, r * 0.7)
    ctx.set_source(rad(x - r * 0.3, y - r * 0.4, 2, r * 1.1, [(0, lighten(col, 0.35)), (1, darken(col, 0.35))]))
    ctx.fill()
    ctx.save()
    ellipse(ctx, x, y, r, r * 0.7)
    ctx.clip()
    for k in range(9):
        yy = y - r * 0.7 + k * r * 0.18
        ctx.move_to(x - r, yy)
        for j in range(8):
            ctx.line_to(x - r + (j + 0.5) * r / 4, yy + (3 if j % 2 else -3))
    src(ctx, darken(col, 0.4), 0.7)
    ctx.set_line_width(1.5)
    ctx.stroke()
    ctx.restore()


def seaweed(ctx, rng, x, y, height, color, width=7, sway=14):
    col = C(color)
    n = 8
    pts = []
    ph = rng.uniform(0, 6)
    for k in range(n + 1):
        f = k / n
        pts.append((x + math.sin(f * 4 + ph) * sway * f, y - f * height))
    for (ww, c) in ((width + 2.5, darken(col, 0.45)), (width, col), (width * 0.35, lighten(col, 0.35))):
        smooth_open(ctx, pts)
        src(ctx, c)
        ctx.set_line_width(ww)
        ctx.stroke()
    for k in range(2, n, 2):
        px, py = pts[k]
        for s in (-1, 1):
            ctx.move_to(px, py)
            ctx.curve_to(px + s * 10, py - 6, px + s * 16, py - 4, px + s * 20, py - 12)
            ctx.curve_to(px + s * 12, py - 12, px + s * 6, py - 10, px, py - 3)
            ctx.close_path()
            src(ctx, col, 0.9)
            ctx.fill()


def kelp(ctx, rng, x, height, color, width=12):
    col = C(color)
    pts = []
    ph = rng.uniform(0, 6)
    n = 10
    for k in range(n + 1):
        f = k / n
        pts.append((x + math.sin(f * 3 + ph) * 22 * f, H + 10 - f * height))
    smooth_open(ctx, pts)
    src(ctx, darken(col, 0.5))
    ctx.set_line_width(4)
    ctx.stroke()
    for k in range(1, n):
        px, py = pts[k]
        for s in (-1, 1):
            L = rng.uniform(20, 34) * (1 - k / (n + 3))
            ctx.move_to(px, py)
            ctx.curve_to(px + s * L * 0.5, py - L * 0.2, px + s * L, py - L * 0.6, px + s * L * 0.9, py - L)
            ctx.curve_to(px + s * L * 0.4, py - L * 0.8, px + s * 3, py - L * 0.4, px, py - 2)
            ctx.close_path()
            ctx.set_source(lin(px, py, px + s * L, py - L, [(0, darken(col, 0.1), 0.95), (1, lighten(col, 0.3), 0.9)]))
            ctx.fill_preserve()
            src(ctx, darken(col, 0.5), 0.7)
            ctx.set_line_width(1)
            ctx.stroke()
        circle(ctx, px, py, 3)
        src(ctx, "#c8b040", 0.8)
        ctx.fill()


def rock(ctx, rng, x, y, w, h, color):
    col = C(color)
    pts = []
    n = 9
    for k in range(n):
        a = math.pi + k / (n - 1) * math.pi
        r = 0.8 + 0.25 * rng.random()
        pts.append((x + math.cos(a) * w / 2 * r, y + math.sin(a) * h * r))
    pts.append((x + w / 2, y + 8))
    pts.append((x - w / 2, y + 8))
    smooth_closed(ctx, pts, 0.4)
    ctx.set_source(lin(x - w / 2, y - h, x + w / 3, y, [(0, lighten(col, 0.3)), (1, darken(col, 0.45))]))
    ctx.fill_preserve()
    src(ctx, darken(col, 0.6), 0.8)
    ctx.set_line_width(1.5)
    ctx.stroke()
    for _ in range(5):
        circle(ctx, x + rng.uniform(-w / 3, w / 3), y - rng.uniform(0, h * 0.7), rng.uniform(2, 5))
    src(ctx, darken(col, 0.3), 0.5)
    ctx.fill()


def plankton(ctx, rng, n=80, color="#dfffff", alpha=0.35):
    for _ in range(n):
        circle(ctx, rng.uniform(0, W), rng.uniform(0, H), rng.uniform(0.5, 1.6))
    src(ctx, color, alpha)
    ctx.fill()


def glow_plant(ctx, rng, x, y, color):
    for k in range(5):
        a = -0.9 + k * 0.45
        L = rng.uniform(30, 55)
        x1, y1 = x + math.sin(a) * L, y - math.cos(a) * L
        ctx.move_to(x, y)
        ctx.curve_to(x + math.sin(a) * L * 0.3, y - L * 0.5, x1, y1 + 10, x1, y1)
        src(ctx, darken(color, 0.3))
        ctx.set_line_width(2.5)
        ctx.stroke()
        circle(ctx, x1, y1, 9)
        ctx.set_source(rad(x1, y1, 0, 9, [(0, "#ffffff", 0.95), (0.35, color, 0.8), (1, color, 0)]))
        ctx.fill()


# ---------------------------------------------------------------- backgrounds
def bg_game(n):
    rng = np.random.default_rng(500 + n)

    def reef(ctx):
        ctx.rectangle(0, 0, W, H)
        ctx.set_source(lin(0, 0, 0, H, [(0, "#3fd0e8"), (0.45, "#1a8ac8"), (1, "#0d4f8f")]))
        ctx.fill()
        rays(ctx, rng, 8, 0.1)
        hills(ctx, rng, 330, 60, "#2a7ab0", 0.55)
        hills(ctx, rng, 370, 50, "#2a6aa0", 0.6)
        sand_floor(ctx, rng, 420)
        cols = ["#ff6a8a", "#ff9a3a", "#c86aff", "#ffd24a", "#ff5a5a", "#6af0c8"]
        for x in list(range(10, 190, 42)) + list(range(620, 800, 42)):
            k = int(rng.integers(0, 3))
            col = cols[int(rng.integers(0, len(cols)))]
            y = 440 + rng.uniform(-8, 12)
            if k == 0:
                branch_coral(ctx, rng, x + rng.uniform(-8, 8), y, rng.uniform(80, 130), col)
            elif k == 1:
                fan_coral(ctx, rng, x, y, rng.uniform(50, 80), col)
            else:
                brain_coral(ctx, rng, x, y, rng.uniform(22, 34), col)
        for x in (230, 300, 520, 580):
            brain_coral(ctx, rng, x, 455 + rng.uniform(0, 10), rng.uniform(14, 22), cols[int(rng.integers(0, 6))])
        for x in (200, 260, 560, 600):
            seaweed(ctx, rng, x, 470, rng.uniform(50, 90), "#3ab85a", 6)
        plankton(ctx, rng)
        bubble_dots(ctx, [(rng.uniform(0, W), rng.uniform(0, 400), rng.uniform(1.5, 4)) for _ in range(26)], 0.45)

    def kelp_forest(ctx):
        ctx.rectangle(0, 0, W, H)
        ctx.set_source(lin(0, 0, 0, H, [(0, "#6ae0b8"), (0.4, "#1f9a8a"), (1, "#0a4a4a")]))
        ctx.fill()
        rays(ctx, rng, 9, 0.12, "#f0fff0")
        for x in range(-10, W + 20, 55):
            kelp(ctx, rng, x + rng.uniform(-15, 15), rng.uniform(280, 430), "#2a7a3a", 10)
        ctx.rectangle(0, 0, W, H)
        src(ctx, "#1a8a7a", 0.35)
        ctx.fill()
        hills(ctx, rng, 420, 30, "#3a6a3a", 0.9)
        sand_floor(ctx, rng, 440, "#d8d0a0", "#8a8050")
        for x in list(range(0, 220, 70)) + list(range(600, 820, 70)):
            kelp(ctx, rng, x + rng.uniform(-10, 10), rng.uniform(330, 470), "#4aa83a", 14)
        for x in (250, 330, 470, 540):
            rock(ctx, rng, x, 462, rng.uniform(40, 70), rng.uniform(18, 30), "#7a7a6a")
        plankton(ctx, rng, 90, "#f0fff0", 0.35)
        bubble_dots(ctx, [(rng.uniform(0, W), rng.uniform(0, 400), rng.uniform(1.5, 4)) for _ in range(22)], 0.45)

    def deep(ctx):
        ctx.rectangle(0, 0, W, H)
        ctx.set_source(lin(0, 0, 0, H, [(0, "#1a5ab8"), (0.5, "#0c2f78"), (1, "#061640")]))
        ctx.fill()
        rays(ctx, rng, 6, 0.07, "#bfe0ff")
        hills(ctx, rng, 360, 90, "#0a2a66", 0.8)
        hills(ctx, rng, 410, 60, "#08204e", 0.9)
        for x in (60, 170, 650, 760):
            rock(ctx, rng, x, 470, rng.uniform(110, 160), rng.uniform(60, 110), "#3a4a6a")
        for x in (300, 480):
            rock(ctx, rng, x, 470, rng.uniform(60, 90), rng.uniform(25, 40), "#34446a")
        for x in (120, 230, 560, 700):
            glow_plant(ctx, rng, x, 462, "#5affe0" if x % 2 else "#ff7ae8")
        # deep-sea jelly glows
        for _ in range(9):
            x, y = rng.uniform(0, W), rng.uniform(40, 330)
            circle(ctx, x, y, 14)
            ctx.set_source(rad(x, y, 0, 14, [(0, "#c8f0ff", 0.35), (1, "#5aa0ff", 0)]))
            ctx.fill()
        plankton(ctx, rng, 140, "#bfe8ff", 0.5)
        bubble_dots(ctx, [(rng.uniform(0, W), rng.uniform(0, 400), rng.uniform(1.5, 4)) for _ in range(18)], 0.4)

    return render(W, H, {1: reef, 2: kelp_forest, 3: deep}[n])


def bg_home():
    rng = np.random.default_rng(499)

    def fn(ctx):
        ctx.rectangle(0, 0, W, H)
        ctx.set_source(lin(0, 0, 0, H, [(0, "#5ae8f0"), (0.4, "#1fa0d8"), (1, "#0d5a9a")]))
        ctx.fill()
        # sun glow at the surface
        circle(ctx, 330, -40, 260)
        ctx.set_source(rad(330, -40, 10, 260, [(0, "#ffffff", 0.55), (1, "#ffffff", 0)]))
        ctx.fill()
        rays(ctx, rng, 10, 0.13)
        hills(ctx, rng, 350, 60, "#2a80b8", 0.5)
        hills(ctx, rng, 385, 40, "#2a70a8", 0.6)
        sand_floor(ctx, rng, 400)
        cols = ["#ff6a8a", "#ff9a3a", "#c86aff", "#ffd24a", "#6af0c8"]
        for x in (20, 70, 120, 690, 740, 785):
            col = cols[int(rng.integers(0, len(cols)))]
            if x % 3 == 0:
                fan_coral(ctx, rng, x, 450, rng.uniform(60, 90), col)
            else:
                branch_coral(ctx, rng, x, 455, rng.uniform(100, 150), col)
        for x in (170, 640, 600):
            seaweed(ctx, rng, x, 470, rng.uniform(80, 120), "#3ab85a", 7)
        brain_coral(ctx, rng, 560, 452, 26, "#ff9a3a")
        brain_coral(ctx, rng, 215, 458, 20, "#c86aff")
        # starfish and shells on the sand
        star_path(ctx, 610, 440, 14, 6, 5, 0.3)
        ctx.set_source(rad(610, 440, 2, 14, [(0, "#ffb07a"), (1, "#e8502a")]))
        ctx.fill_preserve()
        src(ctx, "#5a1a00")
        ctx.set_line_width(1.2)
        ctx.stroke()
        icons.pearl(ctx, 250, 440, 10)
        plankton(ctx, rng)
        bubble_dots(ctx, [(rng.uniform(0, W), rng.uniform(0, 380), rng.uniform(1.5, 5)) for _ in range(30)], 0.5)
    return render(W, H, fn)


# ---------------------------------------------------------------- home menu
def logo():
    w, h = 390, 132
    txt = "Coralnest"

    def fn(ctx):
        # soft glow plate
        ellipse(ctx, w / 2, h / 2 + 6, w / 2 - 6, h / 2 - 10)
        ctx.set_source(rad(w / 2, h / 2, 10, w / 2, [(0, "#ffffff", 0.4), (1, "#ffffff", 0)]))
        ctx.fill()
        size = 70
        font(ctx, size, True)
        widths = [extents(ctx, ch).x_advance for ch in txt]
        total = sum(widths) * 0.92
        x = w / 2 - total / 2
        letters = []
        for i, ch in enumerate(txt):
            y = h / 2 + 14 + 8 * math.sin(i * 0.9)
            ang = 0.12 * math.sin(i * 1.3 + 0.5)
            letters.append((ch, x, y, ang))
            x += widths[i] * 0.92
        cols = [("#ffe0d0", "#ff5a6a"), ("#fff2b0", "#ff9a1a"), ("#ffe0f0", "#ff6ab8"), ("#e0fff8", "#2ad0b0")]
        for pass_ in range(3):
            for i, (ch, lx, ly, ang) in enumerate(letters):
                ctx.save()
                ctx.translate(lx + widths[i] * 0.46, ly)
                ctx.rotate(ang)
                font(ctx, size, True)
                e = extents(ctx, ch)
                ctx.move_to(-e.x_advance / 2, 0)
                ctx.text_path(ch)
                if pass_ == 0:
                    ctx.translate(0, 0)
                    src(ctx, "#06233f", 0.45)
                    ctx.set_line_width(18)
                    ctx.stroke()
                elif pass_ == 1:
                    src(ctx, "#3a0a1a")
                    ctx.set_line_width(10)
                    ctx.stroke_preserve()
                    src(ctx, "#ffffff")
                    ctx.set_line_width(5)
                    ctx.stroke()
                else:
                    c0, c1 = cols[i % len(cols)]
                    ctx.set_source(lin(0, -size * 0.75, 0, 4, [(0, c0), (1, c1)]))
                    ctx.fill_preserve()
                    ctx.clip()
                    ctx.rectangle(-60, -size, 120, size * 0.42)
                    src(ctx, "#ffffff", 0.3)
                    ctx.fill()
                ctx.restore()
        # decorations: starfish, bubbles, a little fish
        star_path(ctx, 28, 30, 18, 8, 5, 0.2)
        ctx.set_source(rad(28, 30, 2, 18, [(0, "#fff0a0"), (1, "#ff8a1a")]))
        ctx.fill_preserve()
        src(ctx, "#5a1a00")
        ctx.set_line_width(1.8)
        ctx.stroke()
        for (x, y) in ((22, 26), (34, 26), (28, 36)):
            circle(ctx, x, y, 1.4)
            src(ctx, "#ffffff", 0.8)
            ctx.fill()
        icons.fish_glyph(ctx, w - 38, 22, 14, "#ffd24a")
        bubble_dots(ctx, [(w - 14, 50, 5), (w - 22, 66, 3), (16, 96, 4), (w / 2 + 20, 12, 3.5)], 0.8)
        # tagline ribbon
        rrect(ctx, w / 2 - 90, h - 24, 180, 20, 10)
        ctx.set_source(lin(0, h - 24, 0, h - 4, [(0, "#2ad0e0"), (1, "#0a6aa8")]))
        ctx.fill_preserve()
        src(ctx, "#06233f")
        ctx.set_line_width(1.6)
        ctx.stroke()
        plain_text(ctx, "UNDERSEA  ARCADE", 11.5, w / 2, h - 14, "#ffffff")
    return render(w, h, fn)


SAND = (300, 90)


def sand(n):
    w, h = SAND
    rng = np.random.default_rng(600)

    def fn(ctx):
        # mound: crest about 40 px above the bottom
        def mound(lift=0.0):
            ctx.move_to(0, h)
            ctx.curve_to(40, h - 18 - lift * 0.3, 90, h - 46 - lift, w / 2, h - 48 - lift)
            ctx.curve_to(w - 90, h - 46 - lift, w - 40, h - 18 - lift * 0.3, w, h)
            ctx.close_path()
        mound()
        ctx.set_source(lin(0, h - 50, 0, h, [(0, "#fff0c0"), (0.5, "#e8c888"), (1, "#b08a48")]))
        ctx.fill()
        # ripples on the mound
        for k in range(4):
            y = h - 10 - k * 9
            half = 120 - k * 22
            off = (n - 1) * 2.5 if n in (2, 3, 4, 5) else 0
            ctx.move_to(w / 2 - half - off, y)
            ctx.curve_to(w / 2 - half / 2, y - 4, w / 2 + half / 2, y - 4, w / 2 + half + off, y)
        src(ctx, "#a8844a", 0.5)
        ctx.set_line_width(1.5)
        ctx.stroke()
        if n in (2, 3, 4):
            # sand cloud puffs from the impact
            spread = {2: 0.45, 3: 0.8, 4: 1.0}[n]
            alpha = {2: 0.85, 3: 0.7, 4: 0.4}[n]
            for k in range(9):
                s = -1 if k % 2 else 1
                x = w / 2 + s * (30 + k * 10) * spread
                y = h - 50 - (k % 3) * 6 * spread + 6
                r = 10 + k * 1.2 * spread
                circle(ctx, x, y, r)
                ctx.set_source(rad(x, y, 0, r, [(0, "#fff6dc", alpha), (1, "#e8d0a0", 0)]))
                ctx.fill()
            for k in range(8):
                a = math.pi + (k + 0.5) / 8 * math.pi
                d = 40 + 60 * spread
                circle(ctx, w / 2 + math.cos(a) * d * 1.3, h - 40 + math.sin(a) * d * 0.5, 2.2)
            src(ctx, "#d8b878", alpha)
            ctx.fill()
        # pebbles and a shell
        for (x, y, r) in ((70, h - 14, 3), (230, h - 12, 2.5), (110, h - 26, 2), (196, h - 28, 2.2)):
            ellipse(ctx, x, y, r * 1.4, r)
            src(ctx, "#8a7a6a")
            ctx.fill()
        icons.pearl(ctx, 250, h - 22, 7)
    return render(w, h, fn)


def home_button(w, h, label, base, icon=None, size=None):
    def fn(ctx):
        glossy_rrect(ctx, 1.5, 1.5, w - 3, h - 5, min(h / 2 - 3, 22), base)
        x = w / 2
        if icon:
            icon(ctx, h * 0.52, h / 2 - 1.5, h * 0.3)
            x = w / 2 + h * 0.28
        fs = size or h * 0.42
        fancy_text(ctx, label, fs, x, h / 2 - 1.5, fill=("#ffffff", "#fff0c0"), outline=darken(base, 0.6),
                   ow=fs * 0.13, shadow=True, max_w=w - (h if icon else 0) - 16)
    return render(w, h, fn)


def bt_play():
    w, h = 190, 86

    def fn(ctx):
        glossy_rrect(ctx, 2, 2, w - 4, h - 6, 30, "#ff8a1a", outline="#4a1800")
        glossy_circle(ctx, 44, h / 2 - 2, 26, "#ffe27a", outline="#5a2a00", shadow=False)
        icons.play_triangle(ctx, 47, h / 2 - 2, 16, "#ff6a1a", "#4a1800")
        fancy_text(ctx, "PLAY", 38, 122, h / 2 - 2, fill=("#ffffff", "#fff0b0"), outline="#4a1800", ow=4.5)
    return render(w, h, fn)


def round_home(size, base, icon_fn, outline=None):
    def fn(ctx):
        glossy_circle(ctx, size / 2, size / 2 - 1.5, size / 2 - 4, base, outline=outline)
        icon_fn(ctx, size / 2, size / 2 - 1.5, size * 0.3)
    return render(size, size, fn)


def button_diary():
    s = 46

    def fn(ctx):
        glossy_circle(ctx, s / 2, s / 2 - 1, s / 2 - 4, "#ffb52a", outline="#4a1e00")
        icons.arrow_left(ctx, s / 2 - 1, s / 2 - 1, 13, "#ffffff", "#4a1e00")
    return pressed(fn, s, s)


def diary_page(portraits):
    pw, ph = lsize(next(iter(portraits.values())))
    count_w = 5 * hud.MONEY_DIGIT_MAX_W
    rows_bottom = 120 + 4 * ph + ph / 2

    def fn(ctx):
        dialogs.sea_panel(ctx, 0, 0, W, H, 30, seed=21)
        rng = np.random.default_rng(22)
        # a sandy floor under the page, inside the panel's rim
        ctx.save()
        rrect(ctx, 9, 9, W - 18, H - 22, 23)
        ctx.clip()
        sand_floor(ctx, rng, 412, top="#e8c888", bottom="#a07a3a")
        rock(ctx, rng, 120, 440, 70, 26, "#6a7a8a")
        brain_coral(ctx, rng, 470, 442, 22, "#e07a5a")
        fan_coral(ctx, rng, 250, 446, 46, "#d86a9a")
        ctx.restore()
        # the page is as tall as its rows and the line under them, with even margins beside them
        page_h = rows_bottom + 48 - 64
        page_w = 2 * (100 - pw / 2 - 1 - 30) + 2 * (pw + 80) + pw + count_w
        dialogs.parchment(ctx, 30, 64, page_w, page_h, 18)
        fancy_text(ctx, "CATCH DIARY", 34, 540, 36, fill=("#fffbe0", "#ffc21a"), outline="#4a1e00")
        # date slot at the top left
        rrect(ctx, 34, 13, 270, 44, 22)
        ctx.set_source(lin(0, 14, 0, 58, [(0, "#041a33", 0.8), (1, "#0a3a66", 0.8)]))
        ctx.fill_preserve()
        src(ctx, "#ffd24a", 0.8)
        ctx.set_line_width(1.6)
        ctx.stroke()
        # rows behind the three columns, placed as the diary places its pictures and counts:
        # centres x = 100 + column * (w + 80), y = 120 + row * h from the top, each count's
        # five digits starting at the picture's right edge
        for col in range(3):
            x = 100 + col * (pw + 80)
            rows = 5 if col < 2 else 3
            for k in range(rows):
                y = 120 + k * ph
                rrect(ctx, x - pw / 2 - 1, y - ph / 2 + 2.5, pw + count_w, ph - 5, 12)
                src(ctx, "#d8b070", 0.28)
                ctx.fill()
        plain_text(ctx, "Fish caught on this day", 15, 30 + page_w / 2, rows_bottom + 24, "#7a4a1a")
        # seaweed and bubbles on the right
        seaweed(ctx, rng, 590, 470, 120, "#3ab85a", 7)
        seaweed(ctx, rng, 770, 470, 90, "#2a9a6a", 6)
        bubble_dots(ctx, [(600, 120, 6), (612, 96, 3.5), (760, 160, 5), (700, 90, 3), (420, 380, 4),
                          (434, 362, 2.5)], 0.6)
        icons.pearl(ctx, 720, 430, 16)
    return render(W, H, fn)
