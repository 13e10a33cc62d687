"""Dialog panels, buttons, the prize wheel and the treasure chests."""
import math

import numpy as np

from gfx import (C, bubble_dots, circle, darken, ellipse, fancy_text, fill_stroke, fit_size, glossy_circle,
                 glossy_rrect, gloss, greyscale, lighten, lin, mix, paint_image, plain_text, pressed, rad, render,
                 rrect, src, star_path, smooth_closed, text_path_centered, tint_image)
import icons

TITLE_FILL = ("#fffbe0", "#ffc21a")
TITLE_LINE = "#4a1e00"


# ---------------------------------------------------------------- panels
def sea_panel(ctx, x, y, w, h, r=26, seed=1, bubbles=True):
    """Gold-rimmed deep sea glass panel."""
    rrect(ctx, x, y + 4, w, h - 4, r)
    src(ctx, "#000000", 0.35)
    ctx.fill()
    rrect(ctx, x, y, w, h - 4, r)
    ctx.set_source(lin(0, y, 0, y + h, [(0, "#ffeaa0"), (0.5, "#d8902a"), (1, "#7a4008")]))
    ctx.fill_preserve()
    src(ctx, "#3a1800")
    ctx.set_line_width(2.2)
    ctx.stroke()
    b = 9
    rrect(ctx, x + b, y + b, w - 2 * b, h - 4 - 2 * b, r - 7)
    ctx.set_source(lin(0, y + b, 0, y + h - b, [(0, "#1d6fa8"), (0.45, "#0f4a80"), (1, "#082a52")]))
    ctx.fill_preserve()
    src(ctx, "#2a1400")
    ctx.set_line_width(1.6)
    ctx.stroke()
    ctx.save()
    rrect(ctx, x + b, y + b, w - 2 * b, h - 4 - 2 * b, r - 7)
    ctx.clip()
    # light rays
    for k in range(5):
        x0 = x + w * (0.1 + k * 0.2)
        ctx.move_to(x0, y)
        ctx.line_to(x0 + w * 0.07, y)
        ctx.line_to(x0 - w * 0.05, y + h)
        ctx.line_to(x0 - w * 0.14, y + h)
        ctx.close_path()
    src(ctx, "#9fe8ff", 0.05)
    ctx.fill()
    if bubbles:
        rng = np.random.default_rng(seed)
        bubble_dots(ctx, [(x + rng.uniform(20, w - 20), y + rng.uniform(20, h - 20), rng.uniform(1.5, 4.5))
                          for _ in range(14)], 0.3)
    ctx.restore()
    # gold inner line
    rrect(ctx, x + b - 3, y + b - 3, w - 2 * b + 6, h - 4 - 2 * b + 6, r - 5)
    src(ctx, "#fff3c0", 0.55)
    ctx.set_line_width(1.2)
    ctx.stroke()
    # corner studs
    for (cx, cy) in ((x + 14, y + 14), (x + w - 14, y + 14), (x + 14, y + h - 18), (x + w - 14, y + h - 18)):
        circle(ctx, cx, cy, 4.5)
        ctx.set_source(rad(cx - 1, cy - 1, 0, 5, [(0, "#ffffff"), (0.5, "#ffd24a"), (1, "#8a5000")]))
        ctx.fill()


def parchment(ctx, x, y, w, h, r=16):
    rrect(ctx, x, y, w, h, r)
    ctx.set_source(lin(0, y, 0, y + h, [(0, "#fffaf0"), (1, "#f0dcb0")]))
    ctx.fill_preserve()
    src(ctx, "#7a4a1a")
    ctx.set_line_width(2)
    ctx.stroke()
    rrect(ctx, x + 5, y + 5, w - 10, h - 10, r - 4)
    src(ctx, "#c89a5a", 0.6)
    ctx.set_line_width(1)
    ctx.stroke()


def light_panel(ctx, x, y, w, h, r=18):
    rrect(ctx, x, y, w, h, r)
    ctx.set_source(lin(0, y, 0, y + h, [(0, "#f4fdff"), (1, "#c8ecf8")]))
    ctx.fill_preserve()
    src(ctx, "#0b3a5a")
    ctx.set_line_width(2.2)
    ctx.stroke()
    rrect(ctx, x + 5, y + 5, w - 10, h - 10, r - 4)
    src(ctx, "#6ac0e0", 0.7)
    ctx.set_line_width(1.2)
    ctx.stroke()


def dialog_title(ctx, txt, cx, cy, size=30, max_w=None):
    fancy_text(ctx, txt, size, cx, cy, fill=TITLE_FILL, outline=TITLE_LINE, max_w=max_w)


BOX_SHOP = (620, 420)


def box_shop():
    w, h = BOX_SHOP

    def fn(ctx):
        sea_panel(ctx, 0, 0, w, h, 30, seed=3)
        # sea floor strip along the bottom
        ctx.save()
        rrect(ctx, 9, 9, w - 18, h - 22, 23)
        ctx.clip()
        ctx.move_to(0, h - 40)
        for k in range(13):
            x = k * w / 12
            ctx.line_to(x, h - 38 - 6 * math.sin(k * 1.3))
        ctx.line_to(w, h)
        ctx.line_to(0, h)
        ctx.close_path()
        ctx.set_source(lin(0, h - 45, 0, h, [(0, "#d8b878", 0.35), (1, "#8a6a3a", 0.45)]))
        ctx.fill()
        ctx.restore()
    return render(w, h, fn)


LAYER_INFO = (270, 300)


def layer_info():
    w, h = LAYER_INFO

    def fn(ctx):
        light_panel(ctx, 1.5, 1.5, w - 3, h - 3, 20)
        # soft spotlight for the preview at 3/4 height
        circle(ctx, w / 2, h * 0.25, 62)
        ctx.set_source(rad(w / 2, h * 0.25, 5, 62, [(0, "#ffffff", 0.9), (1, "#ffffff", 0)]))
        ctx.fill()
        # divider between the preview and the texts: 122 from the top clears the first text
        # line of both shop pages (their tops are 130 from the top) and the pictures above it
        ctx.move_to(24, 122)
        ctx.line_to(w - 24, 122)
        src(ctx, "#6ac0e0", 0.8)
        ctx.set_line_width(1.2)
        ctx.stroke()
    return render(w, h, fn)


TAB = (260, 50)


def tab_shop(sel):
    w, h = TAB

    def fn(ctx):
        half = w / 2
        for side in (0, 1):
            on = (side == sel - 1)
            x = side * half
            base = "#ffb52a" if on else "#2a5a84"
            ctx.save()
            rrect(ctx, x + 2, 2 if on else 6, half - 4, h - (6 if on else 10), 14)
            ctx.set_source(lin(0, 0, 0, h, [(0, lighten(base, 0.4)), (0.5, base), (1, darken(base, 0.35))]))
            ctx.fill_preserve()
            src(ctx, "#3a1800" if on else "#061a33")
            ctx.set_line_width(2)
            ctx.stroke()
            gloss(ctx, x + 2, 2 if on else 6, half - 4, h - 10, 14, 0.35)
            ctx.restore()
            cx = x + half / 2
            if side == 0:
                # cannon icon
                ctx.save()
                ctx.translate(cx - 44, h / 2)
                ctx.rotate(math.radians(-30))
                rrect(ctx, -4, -14, 8, 16, 2)
                src(ctx, "#d0d8e0" if on else "#8aa0b8")
                ctx.fill_preserve()
                src(ctx, "#1a1a1a")
                ctx.set_line_width(1.2)
                ctx.stroke()
                circle(ctx, 0, 4, 8)
                src(ctx, "#ffd24a" if on else "#9ab0c8")
                ctx.fill_preserve()
                src(ctx, "#1a1a1a")
                ctx.stroke()
                ctx.restore()
                fancy_text(ctx, "CANNONS", 15, cx + 8, h / 2, fill=("#ffffff", "#fff0c0") if on else ("#c8d8e8", "#8aa0b8"),
                           outline="#3a1800" if on else "#061a33", ow=2, shadow=False)
            else:
                icons.bomb(ctx, cx - 40, h / 2 + 1, 11)
                fancy_text(ctx, "ITEMS", 15, cx + 8, h / 2, fill=("#ffffff", "#fff0c0") if on else ("#c8d8e8", "#8aa0b8"),
                           outline="#3a1800" if on else "#061a33", ow=2, shadow=False)
    return render(w, h, fn)


ITEM_ROW = (220, 52)
ITEM_NAMES = {1: "Bomb", 2: "Trap", 3: "Stun", 4: "Refill+"}
ITEM_PRICE = {1: 20, 2: 8, 3: 8, 4: 10}


def item_row(n, item_img):
    w, h = ITEM_ROW

    def fn(ctx):
        glossy_rrect(ctx, 1.5, 1.5, w - 3, h - 5, 12, "#2a6fa8", outline="#0b2a45", sheen=0.3)
        circle(ctx, 28, h / 2 - 1, 21)
        ctx.set_source(rad(28, h / 2 - 1, 2, 21, [(0, "#bff6ff", 0.5), (1, "#bff6ff", 0.05)]))
        ctx.fill()
        paint_image(ctx, item_img, 6, h / 2 - 23, 44, 44)
        fancy_text(ctx, ITEM_NAMES[n], 17, 58, h / 2 - 1, fill=("#ffffff", "#e0f4ff"), outline="#061a33", ow=2,
                   shadow=False, align="left")
        # price tag
        rrect(ctx, w - 74, h / 2 - 13, 64, 24, 12)
        ctx.set_source(lin(0, h / 2 - 13, 0, h / 2 + 11, [(0, "#fff6d0"), (1, "#f0c860")]))
        ctx.fill_preserve()
        src(ctx, "#5a3000")
        ctx.set_line_width(1.4)
        ctx.stroke()
        icons.pearl(ctx, w - 60, h / 2 - 1, 9)
        fancy_text(ctx, str(ITEM_PRICE[n]), 14, w - 32, h / 2 - 1, fill=("#5a2a00", "#3a1800"), outline=None,
                   shadow=False, inner_hi=False)
    return render(w, h, fn)


def lock():
    w, h = 30, 36

    def fn(ctx):
        ctx.new_sub_path()
        ctx.arc(w / 2, 14, 8, math.pi, 2 * math.pi)
        ctx.line_to(w / 2 + 8, 18)
        ctx.move_to(w / 2 - 8, 18)
        ctx.line_to(w / 2 - 8, 14)
        src(ctx, "#2a2f36")
        ctx.set_line_width(5.5)
        ctx.stroke_preserve()
        ctx.set_source(lin(0, 0, w, 0, [(0, "#9aa4ad"), (0.5, "#ffffff"), (1, "#6c757e")]))
        ctx.set_line_width(3)
        ctx.stroke()
        rrect(ctx, 2, 16, w - 4, h - 18, 5)
        ctx.set_source(lin(0, 16, 0, h, [(0, "#ffe27a"), (1, "#b07000")]))
        ctx.fill_preserve()
        src(ctx, "#3a2000")
        ctx.set_line_width(1.6)
        ctx.stroke()
        circle(ctx, w / 2, 24, 3)
        ctx.move_to(w / 2, 25)
        ctx.line_to(w / 2, 30)
        src(ctx, "#3a2000")
        ctx.set_line_width(2)
        ctx.stroke()
        circle(ctx, w / 2, 24, 3)
        ctx.fill()
    return render(w, h, fn)


# ---------------------------------------------------------------- buttons
def label_button(w, h, label=None, base="#ffb52a", text_fill=("#ffffff", "#fff0c0"), text_line="#3a1800",
                 size=None, icon=None, radius=None):
    r = h / 2 - 2 if radius is None else radius

    def fn(ctx):
        glossy_rrect(ctx, 1.5, 1.5, w - 3, h - 5, r, base)
        x = w / 2
        if icon:
            icon(ctx, h * 0.5 + 2, h / 2 - 1.5, h * 0.32)
            x = w / 2 + h * 0.3
        if label:
            fs = size or h * 0.42
            fancy_text(ctx, label, fs, x, h / 2 - 1.5, fill=text_fill, outline=text_line, ow=fs * 0.13,
                       shadow=False, max_w=w - (h if icon else 0) - 20)
    return pressed(fn, w, h)


def cream_button(w, h, icon=None):
    """Light button for black price captions (left part free from x = 40)."""
    def fn(ctx):
        glossy_rrect(ctx, 1.5, 1.5, w - 3, h - 5, h / 2 - 3, "#ffe9a0", outline="#6a3a00", sheen=0.45)
        rrect(ctx, 6, 6, w - 12, h - 15, h / 2 - 7)
        src(ctx, "#ffffff", 0.25)
        ctx.fill()
    return pressed(fn, w, h)


def round_button(size, base, icon_fn, outline=None):
    def fn(ctx):
        glossy_circle(ctx, size / 2, size / 2 - 1.5, size / 2 - 4, base, outline=outline)
        icon_fn(ctx, size / 2, size / 2 - 1.5, size * 0.3)
    return pressed(fn, size, size)


def close_buttons(size=50):
    return round_button(size, "#e8402a", lambda ctx, x, y, r: icons.cross(ctx, x, y, r * 1.05), "#4a0a00")


def sound_buttons(size=72):
    on = round_button(size, "#2ac06a", lambda ctx, x, y, r: icons.speaker(ctx, x - 2, y, r * 1.05, True, "#ffffff", "#063a1a"),
                      "#063a1a")[0]
    off = round_button(size, "#8a96a0", lambda ctx, x, y, r: icons.speaker(ctx, x - 2, y, r * 1.05, False, "#ffffff", "#1a2228"),
                       "#1a2228")[0]
    return on, off


def music_buttons(size=60):
    on = round_button(size, "#2ac06a", lambda ctx, x, y, r: icons.note(ctx, x - 1, y, r * 1.05, True, "#ffffff", "#063a1a"),
                      "#063a1a")[0]
    off = round_button(size, "#8a96a0", lambda ctx, x, y, r: icons.note(ctx, x - 1, y, r * 1.05, False, "#ffffff", "#1a2228"),
                       "#1a2228")[0]
    return on, off


TOPUP_BTN = (244, 90)


def bt_topup():
    w, h = TOPUP_BTN

    def fn(ctx):
        rrect(ctx, 2, 4, w - 4, h - 6, 16)
        src(ctx, "#000000", 0.3)
        ctx.fill()
        rrect(ctx, 2, 2, w - 4, h - 6, 16)
        ctx.set_source(lin(0, 2, 0, h - 4, [(0, "#fffdf4"), (1, "#f4dca0")]))
        ctx.fill_preserve()
        src(ctx, "#6a3a00")
        ctx.set_line_width(2.2)
        ctx.stroke()
        rrect(ctx, 7, 7, w - 14, h - 16, 12)
        src(ctx, "#d8a850", 0.7)
        ctx.set_line_width(1.2)
        ctx.stroke()
        # icon well on the left
        circle(ctx, 37, h / 2 - 1, 28)
        ctx.set_source(rad(37, h / 2 - 1, 3, 28, [(0, "#ffffff", 0.9), (1, "#ffe8b0", 0.2)]))
        ctx.fill()
        # price pill (price text is right-aligned at x = w - 25, 23 from the bottom)
        py = h - 23
        rrect(ctx, 66, py - 12, w - 76, 24, 12)
        ctx.set_source(lin(0, py - 12, 0, py + 12, [(0, "#1a4a7a"), (1, "#0a2440")]))
        ctx.fill_preserve()
        src(ctx, "#061426")
        ctx.set_line_width(1.4)
        ctx.stroke()
    return render(w, h, fn)


def topup_small(kind):
    # The shop puts its right edge 10 units left of the panel's middle and the balance runs
    # toward it from the left, so the button is kept narrow: a 7-digit balance clears it.
    w, h = 98, 44
    badge = w - 19

    def fn(ctx):
        glossy_rrect(ctx, 1.5, 1.5, w - 3, h - 5, h / 2 - 3, "#2ac06a", outline="#063a1a")
        # plus badge
        circle(ctx, badge, h / 2 - 1.5, 11)
        ctx.set_source(rad(badge - 2, h / 2 - 4, 1, 12, [(0, "#ffffff"), (1, "#d8ffe0")]))
        ctx.fill_preserve()
        src(ctx, "#063a1a")
        ctx.set_line_width(1.4)
        ctx.stroke()
        ctx.move_to(badge - 6, h / 2 - 1.5)
        ctx.line_to(badge + 6, h / 2 - 1.5)
        ctx.move_to(badge, h / 2 - 7.5)
        ctx.line_to(badge, h / 2 + 4.5)
        src(ctx, "#1a8a3a")
        ctx.set_line_width(3.2)
        ctx.stroke()
        if kind == "coin":
            icons.coin(ctx, 17, h / 2 - 1.5, 11)
        else:
            icons.pearl(ctx, 17, h / 2 - 1.5, 11)
        fancy_text(ctx, "GET", 14, (28 + badge - 11) / 2, h / 2 - 1.5, fill=("#ffffff", "#e0ffe8"),
                   outline="#063a1a", ow=2, shadow=False)
    return render(w, h, fn)


def rope(n):
    if n == 1:
        w, h = 78, 58
    else:
        w, h = 150, 70
    rng = np.random.default_rng(40 + n)

    def fn(ctx):
        if n == 1:
            pts = [(4, 6), (30, 12), (52, 8), (74, 16)]
            hang = [(30, 12, 32), (52, 8, 24)]
        else:
            pts = [(w - 4, h - 6), (w - 50, h - 16), (w - 100, h - 10), (6, h - 24)]
            hang = [(w - 50, h - 16, -40), (w - 100, h - 10, -30)]
        for (ww, col) in ((6.5, "#5a3410"), (4.2, "#d8a860")):
            ctx.move_to(*pts[0])
            for i in range(1, len(pts)):
                (x0, y0), (x1, y1) = pts[i - 1], pts[i]
                ctx.curve_to(x0 + (x1 - x0) / 3, y0 + 10, x0 + 2 * (x1 - x0) / 3, y1 + 10, x1, y1)
            for (x, y, L) in hang:
                ctx.move_to(x, y + 4)
                ctx.curve_to(x + 4, y + L * 0.4, x - 4, y + L * 0.7, x + 2, y + L)
            src(ctx, col)
            ctx.set_line_width(ww)
            ctx.stroke()
        # twist marks
        ctx.set_dash([2, 4])
        ctx.move_to(*pts[0])
        for i in range(1, len(pts)):
            (x0, y0), (x1, y1) = pts[i - 1], pts[i]
            ctx.curve_to(x0 + (x1 - x0) / 3, y0 + 10, x0 + 2 * (x1 - x0) / 3, y1 + 10, x1, y1)
        src(ctx, "#7a4a1a")
        ctx.set_line_width(4)
        ctx.stroke()
        ctx.set_dash([])
        for (x, y, L) in hang:
            if L > 0:
                icons.pearl(ctx, x + 2, y + L + 4, 7, shell=False)
            else:
                star_path(ctx, x + 2, y + L, 9, 4, 5)
                ctx.set_source(lin(0, y + L - 9, 0, y + L + 9, [(0, "#ffb07a"), (1, "#e8502a")]))
                ctx.fill_preserve()
                src(ctx, "#5a1a00")
                ctx.set_line_width(1.2)
                ctx.stroke()
        for (x, y) in pts[1:-1]:
            circle(ctx, x, y + 2, 4.5)
            src(ctx, "#8a5a2a")
            ctx.fill()
    return render(w, h, fn)


def title_text(txt, w, h, size):
    return render(w, h, lambda ctx: dialog_title(ctx, txt, w / 2, h / 2, size, max_w=w - 12))


# ---------------------------------------------------------------- quest / pause / notices
BOX_QUEST = (500, 300)


def box_quest():
    w, h = BOX_QUEST

    def fn(ctx):
        sea_panel(ctx, 0, 0, w, h, 26, seed=5)
        # parchment sheet holding the quest texts (x 140..480, y 30..210 from the top)
        parchment(ctx, 136, 64, 346, 180, 14)
        dialog_title(ctx, "QUESTS", w / 2 + 40, 36, 28)
        # decoration: scroll and a little fish on the left
        icons.scroll(ctx, 70, 132, 40)
        icons.fish_glyph(ctx, 70, 218, 14, "#ffb52a")
        bubble_dots(ctx, [(100, 196, 4), (108, 182, 2.5), (40, 190, 3)], 0.6)
    return render(w, h, fn)


BOX_PAUSE = (460, 300)


def box_pause():
    w, h = BOX_PAUSE

    def fn(ctx):
        sea_panel(ctx, 0, 0, w, h, 26, seed=7)
        dialog_title(ctx, "PAUSED", w / 2, 44, 32)
        # sound well behind the switch at (343, 189) from the bottom
        circle(ctx, 343, h - 189, 44)
        ctx.set_source(rad(343, h - 189, 10, 44, [(0, "#9fe8ff", 0.35), (1, "#9fe8ff", 0)]))
        ctx.fill()
        plain_text(ctx, "Sound", 13, 343, h - 189 + 46, "#cfefff")
        # settings well behind its button at (343, 92)
        circle(ctx, 343, h - 92, 38)
        ctx.set_source(rad(343, h - 92, 8, 38, [(0, "#9fe8ff", 0.35), (1, "#9fe8ff", 0)]))
        ctx.fill()
        plain_text(ctx, "Settings", 13, 343, h - 92 + 42, "#cfefff")
        icons.fish_glyph(ctx, 60, h - 60, 16, "#ffb52a")
        icons.fish_glyph(ctx, 410, 66, 11, "#ff6a8a")
        bubble_dots(ctx, [(80, 90, 4), (92, 74, 2.5), (396, 100, 3)], 0.6)
    return render(w, h, fn)


def notice_box(w, h, title, lines, icon=None, number_slot=False, seed=11, foot=None):
    def fn(ctx):
        sea_panel(ctx, 0, 0, w, h, 24, seed=seed)
        dialog_title(ctx, title, w / 2, 36, 26, max_w=w - 40)
        if number_slot:
            rrect(ctx, 34, h / 2 - 14, w - 68, 76, 18)
            ctx.set_source(lin(0, h / 2 - 14, 0, h / 2 + 62, [(0, "#041a33", 0.85), (1, "#0a3a66", 0.85)]))
            ctx.fill_preserve()
            src(ctx, "#ffd24a", 0.8)
            ctx.set_line_width(1.6)
            ctx.stroke()
        if icon:
            icon(ctx)
        y = 70
        for ln in lines:
            plain_text(ctx, ln, 16, w / 2, y, "#ffffff")
            y += 22
        if foot:
            plain_text(ctx, foot, 13, w / 2, h - 19, "#bff0ff")
    return render(w, h, fn)


def box_free_coin():
    w, h = 300, 200

    def icon(ctx):
        icons.coin_pile(ctx, 44, 80, 22)
        icons.coin_pile(ctx, w - 44, 80, 22)
    return notice_box(w, h, "FREE MONEY!", ["A gift for you"], icon=icon, number_slot=True, foot="Tap to collect")


def box_tomorrow():
    w, h = 320, 180

    def icon(ctx):
        # crescent moon and stars
        cx, cy = w / 2, 118
        circle(ctx, cx, cy, 26)
        ctx.set_source(rad(cx - 6, cy - 6, 2, 28, [(0, "#fffbe0"), (1, "#ffd24a")]))
        ctx.fill()
        circle(ctx, cx + 12, cy - 8, 22)
        ctx.set_source(lin(0, cy - 30, 0, cy + 20, [(0, "#155f96"), (1, "#0f4a80")]))
        ctx.fill()
        for (x, y) in ((cx + 44, cy - 20), (cx - 50, cy + 8), (cx + 30, cy + 22)):
            star_path(ctx, x, y, 6, 2.2, 5)
            src(ctx, "#fff6c0")
            ctx.fill()
    return notice_box(w, h, "SEE YOU TOMORROW", ["No more free money today.", "Come back tomorrow!"], icon=icon,
                      seed=13, foot="Tap to close")


def box_reminder():
    w, h = 360, 210

    def icon(ctx):
        icons.coin(ctx, 60, 150, 16)
        icons.scroll(ctx, w / 2, 152, 18)
        icons.cart(ctx, w - 60, 150, 18, "#ffd24a", "#3a1800")
    return notice_box(w, h, "YOU ARE READY!", ["Catch fish to earn money,", "finish quests for rewards",
                                                "and buy stronger cannons."], icon=icon, seed=17, foot="Tap to play")


COMPLETE = (400, 110)


def complete_task():
    w, h = COMPLETE

    def fn(ctx):
        # ribbon tails
        for s in (-1, 1):
            x = w / 2 + s * (w / 2 - 24)
            ctx.move_to(x, 30)
            ctx.line_to(x + s * 22, 34)
            ctx.line_to(x + s * 12, 56)
            ctx.line_to(x + s * 22, 80)
            ctx.line_to(x, 76)
            ctx.close_path()
            ctx.set_source(lin(0, 30, 0, 80, [(0, "#ff6a5a"), (1, "#a01a10")]))
            ctx.fill_preserve()
            src(ctx, "#3a0500")
            ctx.set_line_width(1.6)
            ctx.stroke()
        rrect(ctx, 18, 12, w - 36, h - 24, 20)
        ctx.set_source(lin(0, 12, 0, h - 12, [(0, "#ffe27a"), (0.5, "#f0a020"), (1, "#a85a00")]))
        ctx.fill_preserve()
        src(ctx, "#3a1800")
        ctx.set_line_width(2.2)
        ctx.stroke()
        gloss(ctx, 18, 12, w - 36, h - 24, 20, 0.4)
        # reward pill: icon at (260, 58) from the bottom, then a black "x N"
        rrect(ctx, 236, h - 58 - 20, 140, 40, 20)
        ctx.set_source(lin(0, h - 78, 0, h - 38, [(0, "#fffdf0"), (1, "#f4e0b0")]))
        ctx.fill_preserve()
        src(ctx, "#6a3a00")
        ctx.set_line_width(1.6)
        ctx.stroke()
        fancy_text(ctx, "QUEST", 22, 128, 42, fill=("#ffffff", "#fff0c0"), outline="#5a1e00", ow=3)
        fancy_text(ctx, "COMPLETE!", 22, 128, 70, fill=("#ffffff", "#fff0c0"), outline="#5a1e00", ow=3)
        for (x, y) in ((36, 24), (224, 20), (380, 90)):
            star_path(ctx, x, y, 7, 2.6, 5)
            src(ctx, "#ffffff")
            ctx.fill()
    return render(w, h, fn)


def text_quaman():
    w, h = 340, 96

    def fn(ctx):
        circle(ctx, w / 2, h / 2, 60)
        ctx.set_source(rad(w / 2, h / 2, 5, 80, [(0, "#fff6a0", 0.6), (1, "#ffd84a", 0)]))
        ctx.fill()
        fancy_text(ctx, "LEVEL UP!", 48, w / 2, h / 2, fill=("#fffbe0", "#ff9a1a"), outline="#4a1000", ow=5)
        for (x, y, r) in ((22, 20, 9), (318, 26, 8), (40, 80, 6), (300, 78, 7)):
            star_path(ctx, x, y, r, r * 0.38, 5)
            src(ctx, "#fff8c0")
            ctx.fill_preserve()
            src(ctx, "#8a4a00")
            ctx.set_line_width(1)
            ctx.stroke()
    return render(w, h, fn)


# ---------------------------------------------------------------- prize wheel
SEGMENTS = [(0, 105, 100), (105, 140, 300), (140, 225, 180), (225, 245, 400), (245, 350, 150), (350, 360, 500)]
SEG_COL = ["#e8402a", "#ff9a1a", "#2ab86a", "#2a8ae0", "#9a4ad8", "#ffd21a"]
WHEEL = 260


def bearing_xy(cx, cy, r, deg):
    """Point at a clockwise bearing from straight up (image y grows downwards)."""
    a = math.radians(deg)
    return cx + r * math.sin(a), cy - r * math.cos(a)


def non_xoay():
    s = WHEEL

    def fn(ctx):
        c = s / 2
        R = c - 12
        circle(ctx, c, c + 3, c - 2)
        src(ctx, "#000000", 0.3)
        ctx.fill()
        circle(ctx, c, c, c - 2)
        ctx.set_source(lin(0, 0, 0, s, [(0, "#ffeaa0"), (0.5, "#d8902a"), (1, "#7a4008")]))
        ctx.fill_preserve()
        src(ctx, "#3a1800")
        ctx.set_line_width(2.2)
        ctx.stroke()
        for i, (a0, a1, prize) in enumerate(SEGMENTS):
            # cairo angle 0 = +x, clockwise in image space; bearing b -> cairo angle b - 90
            ctx.move_to(c, c)
            ctx.arc(c, c, R, math.radians(a0 - 90), math.radians(a1 - 90))
            ctx.close_path()
            col = SEG_COL[i]
            ctx.set_source(rad(c, c, 10, R, [(0, lighten(col, 0.45)), (0.7, col), (1, darken(col, 0.25))]))
            ctx.fill_preserve()
            src(ctx, "#fff6d0")
            ctx.set_line_width(2)
            ctx.stroke()
        # labels, written along the radius so narrow segments fit
        for i, (a0, a1, prize) in enumerate(SEGMENTS):
            mid = (a0 + a1) / 2
            ctx.save()
            ctx.translate(c, c)
            ctx.rotate(math.radians(mid))
            ctx.translate(0, -R * 0.62)
            ctx.rotate(math.radians(-90))
            size = 17 if (a1 - a0) >= 30 else 12
            fancy_text(ctx, str(prize), size, 0, 0, fill=("#ffffff", "#fff4c0"), outline="#2a1000", ow=size * 0.15,
                       shadow=False)
            ctx.restore()
        # rim lights
        for k in range(24):
            x, y = bearing_xy(c, c, c - 6.5, k * 15 + 7.5)
            circle(ctx, x, y, 2.6)
            ctx.set_source(rad(x, y, 0, 3, [(0, "#ffffff"), (1, "#ffe27a")]))
            ctx.fill()
        circle(ctx, c, c, R)
        src(ctx, "#3a1800")
        ctx.set_line_width(1.6)
        ctx.stroke()
        # centre boss
        circle(ctx, c, c, 24)
        ctx.set_source(rad(c - 6, c - 8, 2, 26, [(0, "#ffffff"), (0.4, "#ffd24a"), (1, "#8a5000")]))
        ctx.fill_preserve()
        src(ctx, "#3a1800")
        ctx.set_line_width(1.8)
        ctx.stroke()
    return render(s, s, fn)


def arrow():
    """Pointer: centred on the wheel, a hub in the middle and a tip at the top rim."""
    w, h = 64, WHEEL + 20

    def fn(ctx):
        cx = w / 2
        # pointer above the rim, tip pointing down into the wheel
        ctx.move_to(cx - 18, 2)
        ctx.line_to(cx + 18, 2)
        ctx.line_to(cx, 46)
        ctx.close_path()
        ctx.set_source(lin(cx - 18, 0, cx + 18, 0, [(0, "#b01a10"), (0.4, "#ff8a6a"), (1, "#8a0a00")]))
        ctx.fill_preserve()
        src(ctx, "#2a0500")
        ctx.set_line_width(2.2)
        ctx.stroke()
        circle(ctx, cx, 12, 6)
        ctx.set_source(rad(cx - 1, 11, 0, 6, [(0, "#ffffff"), (1, "#ffd24a")]))
        ctx.fill()
        # hub cap
        cy = h / 2
        star_path(ctx, cx, cy, 17, 11, 8, 0)
        ctx.set_source(rad(cx - 4, cy - 5, 1, 18, [(0, "#ffffff"), (0.5, "#ffd24a"), (1, "#a86400")]))
        ctx.fill_preserve()
        src(ctx, "#3a1800")
        ctx.set_line_width(1.6)
        ctx.stroke()
        icons.pearl(ctx, cx, cy + 2, 7, shell=False)
    return render(w, h, fn)


LEGEND = (150, 28)


def array_quay(i):
    w, h = LEGEND
    a0, a1, prize = SEGMENTS[i]

    def fn(ctx):
        rrect(ctx, 1, 1, w - 2, h - 2, h / 2 - 1)
        ctx.set_source(lin(0, 0, 0, h, [(0, "#0a2a50", 0.85), (1, "#041a33", 0.85)]))
        ctx.fill_preserve()
        src(ctx, "#ffd24a", 0.7)
        ctx.set_line_width(1.2)
        ctx.stroke()
        circle(ctx, 16, h / 2, 9)
        col = SEG_COL[i]
        ctx.set_source(rad(14, h / 2 - 3, 1, 10, [(0, lighten(col, 0.5)), (1, col)]))
        ctx.fill_preserve()
        src(ctx, "#fff6d0")
        ctx.set_line_width(1.6)
        ctx.stroke()
        icons.coin(ctx, w - 18, h / 2, 8)
        fancy_text(ctx, "+%d" % prize, 16, 62, h / 2, fill=("#ffffff", "#fff0a0"), outline="#2a1000", ow=2,
                   shadow=False)
    return render(w, h, fn)


def money_text(value, w=170, h=60):
    def fn(ctx):
        fancy_text(ctx, "+%d" % value, 40, w / 2 + 14, h / 2, fill=("#fffbe0", "#ffb000"), outline="#4a1a00", ow=4.5)
        icons.coin(ctx, 22, h / 2, 16)
    return render(w, h, fn)


# ---------------------------------------------------------------- chests
CHEST = (120, 100)


def khobau(n):
    w, h = CHEST if n != 1 else (110, 96)

    def fn(ctx):
        if n == 3:
            icons.chest(ctx, w / 2, h / 2 + 2, w - 8, h - 8, state="open", gold=False)
            for (x, y) in ((10, 18), (110, 14), (100, 60), (18, 62)):
                star_path(ctx, x, y, 6, 2.2, 4, 0.3)
                src(ctx, "#ffffff")
                ctx.fill()
        else:
            icons.chest(ctx, w / 2, h / 2 + 2, w - 8, h - 8)
            if n == 4:
                fancy_text(ctx, "?", 26, w / 2, h * 0.36, fill=("#ffffff", "#bff0ff"), outline="#06233f", ow=3,
                           shadow=False)
            if n == 1:
                # a few bubbles trailing from the sinking chest
                bubble_dots(ctx, [(16, 14, 4), (24, 6, 2.5), (92, 10, 3)], 0.7)
    return render(w, h, fn)


# ---------------------------------------------------------------- mermaid & pearl
def small_tienca(w=80, h=104):
    def fn(ctx):
        cx = w / 2
        # tail curling down and right
        ctx.move_to(cx - 15, 56)
        ctx.curve_to(cx - 20, 74, cx - 8, 90, cx + 14, 90)
        ctx.curve_to(cx + 22, 90, cx + 26, 86, cx + 26, 82)
        ctx.curve_to(cx + 16, 84, cx + 4, 80, cx + 2, 72)
        ctx.curve_to(cx + 4, 66, cx + 12, 60, cx + 14, 54)
        ctx.close_path()
        ctx.set_source(lin(0, 54, 0, 92, [(0, "#40f0c8"), (1, "#0b8a7a")]))
        ctx.fill_preserve()
        src(ctx, "#04403c")
        ctx.set_line_width(1.6)
        ctx.stroke()
        # fluke
        ctx.move_to(cx + 24, 84)
        ctx.curve_to(cx + 32, 74, cx + 38, 72, cx + 39, 66)
        ctx.curve_to(cx + 36, 80, cx + 38, 92, cx + 39, 102)
        ctx.curve_to(cx + 34, 96, cx + 30, 92, cx + 24, 88)
        ctx.close_path()
        ctx.set_source(lin(cx + 24, 0, cx + 39, 0, [(0, "#2ad0b0"), (1, "#c0fbff")]))
        ctx.fill_preserve()
        src(ctx, "#04403c")
        ctx.set_line_width(1.4)
        ctx.stroke()
        for k in range(4):
            ctx.new_sub_path()
            ctx.arc(cx - 6 + k * 5, 66 + k * 5, 3, 0.2, 2.6)
        src(ctx, "#b8fff0", 0.7)
        ctx.set_line_width(1)
        ctx.stroke()
        # back hair
        ctx.move_to(cx - 18, 20)
        ctx.curve_to(cx - 30, 36, cx - 26, 54, cx - 18, 62)
        ctx.curve_to(cx - 10, 52, cx + 10, 52, cx + 18, 62)
        ctx.curve_to(cx + 26, 50, cx + 28, 34, cx + 18, 18)
        ctx.close_path()
        ctx.set_source(lin(0, 10, 0, 62, [(0, "#ff7ab8"), (1, "#d8207a")]))
        ctx.fill_preserve()
        src(ctx, "#6a0a3a")
        ctx.set_line_width(1.4)
        ctx.stroke()
        # torso and arms
        ctx.move_to(cx - 12, 36)
        ctx.curve_to(cx - 14, 46, cx - 14, 52, cx - 15, 58)
        ctx.line_to(cx + 14, 56)
        ctx.curve_to(cx + 13, 50, cx + 12, 44, cx + 12, 36)
        ctx.close_path()
        ctx.set_source(lin(cx - 14, 0, cx + 14, 0, [(0, "#f0a880"), (0.5, "#ffe0c8"), (1, "#f0a880")]))
        ctx.fill_preserve()
        src(ctx, "#7a3a20")
        ctx.set_line_width(1.3)
        ctx.stroke()
        for s in (-1, 1):
            ctx.move_to(cx + s * 12, 38)
            ctx.curve_to(cx + s * 20, 44, cx + s * 22, 50, cx + s * 16, 54)
        src(ctx, "#7a3a20")
        ctx.set_line_width(4.6)
        ctx.stroke_preserve()
        src(ctx, "#ffd8bc")
        ctx.set_line_width(3)
        ctx.stroke()
        # shell top
        for s in (-1, 1):
            ctx.move_to(cx + s * 1, 44)
            ctx.curve_to(cx + s * 3, 38, cx + s * 10, 38, cx + s * 11, 44)
            ctx.close_path()
            ctx.set_source(lin(0, 38, 0, 44, [(0, "#fff0f8"), (1, "#ff7ab8")]))
            ctx.fill_preserve()
            src(ctx, "#6a0a3a")
            ctx.set_line_width(1)
            ctx.stroke()
        # head
        circle(ctx, cx, 24, 13)
        ctx.set_source(rad(cx - 3, 20, 1, 14, [(0, "#fff0e4"), (1, "#f6c0a0")]))
        ctx.fill_preserve()
        src(ctx, "#7a3a20")
        ctx.set_line_width(1.3)
        ctx.stroke()
        # fringe
        ctx.move_to(cx - 14, 24)
        ctx.curve_to(cx - 14, 8, cx + 14, 6, cx + 14, 22)
        ctx.curve_to(cx + 8, 16, cx - 2, 14, cx - 6, 20)
        ctx.curve_to(cx - 8, 16, cx - 12, 18, cx - 14, 24)
        ctx.close_path()
        ctx.set_source(lin(0, 6, 0, 24, [(0, "#ffb0d8"), (1, "#ff4f9a")]))
        ctx.fill_preserve()
        src(ctx, "#6a0a3a")
        ctx.set_line_width(1.2)
        ctx.stroke()
        for s in (-1, 1):
            ellipse(ctx, cx + s * 5, 26, 2, 2.6)
            src(ctx, "#1a1030")
            ctx.fill()
            circle(ctx, cx + s * 5 + 0.6, 25, 0.8)
            src(ctx, "#ffffff")
            ctx.fill()
            ellipse(ctx, cx + s * 8.5, 30, 2.4, 1.4)
            src(ctx, "#ff8aa8", 0.6)
            ctx.fill()
        ctx.new_sub_path()
        ctx.arc(cx, 30, 3, 0.3, math.pi - 0.3)
        src(ctx, "#a02a3a")
        ctx.set_line_width(1.2)
        ctx.stroke()
        star_path(ctx, cx + 9, 11, 5, 2, 5)
        ctx.set_source(rad(cx + 8, 10, 0, 5, [(0, "#ffffff"), (1, "#ffd24a")]))
        ctx.fill_preserve()
        src(ctx, "#8a5000")
        ctx.set_line_width(0.8)
        ctx.stroke()
    return render(w, h, fn)


def ngoctrai(w=120, h=100):
    def fn(ctx):
        # open clam in the top-left corner with a big pearl
        cx, cy = 52, 46
        ctx.move_to(cx - 44, cy - 4)
        ctx.curve_to(cx - 40, cy - 44, cx + 40, cy - 44, cx + 44, cy - 4)
        ctx.close_path()
        ctx.set_source(lin(0, cy - 44, 0, cy, [(0, "#ffd0e4"), (1, "#e070a0")]))
        ctx.fill_preserve()
        src(ctx, "#6e1840")
        ctx.set_line_width(2)
        ctx.stroke()
        for i in range(-3, 4):
            ctx.move_to(cx, cy - 4)
            ctx.line_to(cx + i * 13, cy - 36 + abs(i) * 3)
        src(ctx, "#6e1840", 0.4)
        ctx.set_line_width(1.2)
        ctx.stroke()
        icons.pearl(ctx, cx, cy + 14, 38)
        for (x, y) in ((100, 20), (96, 70), (20, 90)):
            star_path(ctx, x, y, 7, 2.4, 4, 0)
            src(ctx, "#ffffff", 0.9)
            ctx.fill()
    return render(w, h, fn)


# ---- settings, quit question, demo marker --------------------------------------------------

BOX_SETTINGS = (420, 250)
# Slider tracks in the settings panel, in the panel's own units from the bottom left (as the game
# places things): each runs from SLIDER_X0 to SLIDER_X1 at its row's height.
SLIDER_X0, SLIDER_X1 = 150, 320
SLIDER_ROWS = {"Music": 150, "Effects": 88}


def box_settings():
    w, h = BOX_SETTINGS

    def fn(ctx):
        sea_panel(ctx, 0, 0, w, h, 26, seed=19)
        dialog_title(ctx, "SETTINGS", w / 2, 40, 30)
        for label, y_up in SLIDER_ROWS.items():
            y = h - y_up
            plain_text(ctx, label, 17, 34, y, "#ffffff", align="left")
            rrect(ctx, SLIDER_X0 - 6, y - 7, SLIDER_X1 - SLIDER_X0 + 12, 14, 7)
            ctx.set_source(lin(0, y - 7, 0, y + 7, [(0, "#041a33", 0.9), (1, "#0a3a66", 0.9)]))
            ctx.fill_preserve()
            src(ctx, "#ffd24a", 0.8)
            ctx.set_line_width(1.6)
            ctx.stroke()
        plain_text(ctx, "Drag or tap a bar", 13, w / 2, h - 30, "#bff0ff")
        bubble_dots(ctx, [(30, 60, 4), (42, 46, 2.5), (392, 64, 3)], 0.6)
    return render(w, h, fn)


def slider_knob(size=30):
    def fn(ctx):
        glossy_circle(ctx, size / 2, size / 2, size / 2 - 3, "#ffd24a", outline="#5a2a00")
    return render(size, size, fn)


def slider_fill(w=8, h=10):
    """A strip stretched along the filled part of a slider track."""
    def fn(ctx):
        rrect(ctx, 0, 0, w, h, 4)
        ctx.set_source(lin(0, 0, 0, h, [(0, "#9fe8ff"), (1, "#2a8ae0")]))
        ctx.fill()
    return render(w, h, fn)


def sliders_icon(ctx, cx, cy, r, color="#ffffff", outline="#0b3b57"):
    for i, (dy, kx) in enumerate(((-0.62, 0.35), (0.0, -0.4), (0.62, 0.1))):
        y = cy + dy * r
        ctx.move_to(cx - r, y)
        ctx.line_to(cx + r, y)
        src(ctx, outline)
        ctx.set_line_width(r * 0.34)
        ctx.stroke()
        ctx.move_to(cx - r, y)
        ctx.line_to(cx + r, y)
        src(ctx, color)
        ctx.set_line_width(r * 0.16)
        ctx.stroke()
        circle(ctx, cx + kx * r, y, r * 0.26)
        src(ctx, color)
        ctx.fill_preserve()
        src(ctx, outline)
        ctx.set_line_width(r * 0.1)
        ctx.stroke()


def settings_buttons(size=60):
    return round_button(size, "#2a8ae0", lambda ctx, x, y, r: sliders_icon(ctx, x, y, r * 0.95), "#0b3b57")


BOX_QUIT = (340, 200)


def box_quit():
    w, h = BOX_QUIT

    def fn(ctx):
        sea_panel(ctx, 0, 0, w, h, 24, seed=23)
        dialog_title(ctx, "Quit?", w / 2, 44, 34)
        plain_text(ctx, "Your progress is saved.", 16, w / 2, 88, "#ffffff")
        icons.fish_glyph(ctx, 40, 48, 12, "#ffb52a")
        bubble_dots(ctx, [(300, 50, 4), (310, 36, 2.5)], 0.6)
    return render(w, h, fn)


def text_demo(w=230, h=64):
    def fn(ctx):
        rrect(ctx, 2, 2, w - 4, h - 4, 16)
        src(ctx, "#041a33", 0.7)
        ctx.fill_preserve()
        src(ctx, "#ffd24a", 0.9)
        ctx.set_line_width(2)
        ctx.stroke()
        fancy_text(ctx, "DEMO", 28, w / 2, 24, fill=TITLE_FILL, outline=TITLE_LINE)
        plain_text(ctx, "Tap to return to the menu", 12, w / 2, 49, "#bff0ff")
    return render(w, h, fn)
