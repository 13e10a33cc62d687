"""The game's icon: the Sparkfin swimming out of a coral-pink "C" in the deep blue sea.

One drawing in a 256-unit square, in three cuts:

- "tile": a rounded, gold-rimmed tile with clear corners (the desktop and the web's "any" icons);
- "full": the same sea to every edge, opaque (iOS's apple-touch-icon, which iOS rounds itself);
- "maskable": "full" with the art in the central 80 % circle, where every launcher mask keeps it.

The art (letter, fish, bubbles) fits that circle; the other cuts show it a little larger.
`art_outside_safe_zone` lets the generator check the maskable cut.
"""
import math

import numpy as np

import fish
from gfx import (SS, Canvas, bubble_dots, circle, hi_to_image, lin, rad, rrect, src,
                 text_path_centered)

UNIT = 256.0
CENTRE = 128.0
SAFE_RADIUS = 0.4 * UNIT  # the maskable icon's safe zone: a circle of 80 % of the side
SEA = [(0, "#2a9ad8"), (0.55, "#0f4a80"), (1, "#082a52")]
CORAL = ("#ffe0f0", "#ff6ab8")  # one of the title's letter colours
GOLD = "#ffd24a"
INK = "#3a0a1a"


def _sea(ctx, cut):
    if cut == "tile":
        rrect(ctx, 8, 8, 240, 240, 48)
    else:
        ctx.rectangle(0, 0, UNIT, UNIT)
    ctx.set_source(lin(0, 0, 0, UNIT, SEA))
    ctx.fill_preserve()
    ctx.save()
    ctx.clip()
    # light from above, as on the home screen
    for i, (x, w) in enumerate(((40, 26), (98, 18), (150, 30), (214, 20))):
        ctx.move_to(x - w / 2, -4)
        ctx.line_to(x + w / 2, -4)
        ctx.line_to(x + w * 1.6 + 30, UNIT + 4)
        ctx.line_to(x - w * 0.6 + 30, UNIT + 4)
        ctx.close_path()
        src(ctx, "#e8ffff", 0.07 if i % 2 else 0.1)
        ctx.fill()
    # sand at the bottom edge
    ctx.move_to(0, 222)
    ctx.curve_to(70, 204, 170, 232, UNIT, 210)
    ctx.line_to(UNIT, UNIT)
    ctx.line_to(0, UNIT)
    ctx.close_path()
    ctx.set_source(lin(0, 204, 0, UNIT, [(0, "#e8cc8a"), (1, "#a87a3a")]))
    ctx.fill()
    ctx.restore()
    if cut == "tile":
        rrect(ctx, 8, 8, 240, 240, 48)
        src(ctx, GOLD)
        ctx.set_line_width(8)
        ctx.stroke()
    else:
        ctx.new_path()


# Without a mask to survive, the art may fill more of the square.
ART_SCALE = {"tile": 1.1, "full": 1.12, "maskable": 1.0}


def _art(ctx, scale=1.0):
    ctx.translate(CENTRE, CENTRE)
    ctx.scale(scale, scale)
    ctx.translate(-CENTRE, -CENTRE)
    # a soft light behind the letter so it stands off the sea
    circle(ctx, CENTRE, CENTRE, 98)
    ctx.set_source(rad(CENTRE, CENTRE, 10, 98, [(0, "#ffffff", 0.28), (1, "#ffffff", 0)]))
    ctx.fill()
    # the initial, in the title's style: dark outline, white inner line, gradient fill
    size, cx, cy = 164, CENTRE - 10, CENTRE + 2
    ctx.save()
    # a rounder letter than the font's, so it fills the circle the way the fish does
    ctx.translate(cx, cy)
    ctx.scale(1.14, 1.0)
    ctx.translate(-cx, -cy)
    ctx.new_path()
    text_path_centered(ctx, "C", size, cx + 3, cy + 6)
    src(ctx, "#06233f", 0.45)
    ctx.set_line_width(20)
    ctx.stroke()
    text_path_centered(ctx, "C", size, cx, cy)
    src(ctx, INK)
    ctx.set_line_width(13)
    ctx.stroke_preserve()
    src(ctx, "#ffffff")
    ctx.set_line_width(6)
    ctx.stroke_preserve()
    ctx.set_source(lin(0, cy - size * 0.4, 0, cy + size * 0.4, [(0, CORAL[0]), (1, CORAL[1])]))
    ctx.fill_preserve()
    ctx.save()
    ctx.clip()
    ctx.rectangle(0, 0, UNIT, cy - size * 0.12)
    src(ctx, "#ffffff", 0.25)
    ctx.fill()
    ctx.restore()
    ctx.restore()
    # the Sparkfin, swimming out through the letter's opening
    w, h = fish.KINDS[1][:2]
    s = 3.3
    ctx.save()
    ctx.translate(CENTRE + 8 - w * s / 2, CENTRE + 6 - h * s / 2)
    ctx.scale(s, s)
    fish.k1(ctx, w, h, 0.0)
    ctx.restore()
    bubble_dots(ctx, [(178, 90, 8), (191, 76, 5.5), (199, 66, 3.5)], 0.8)


def _draw(size, fn):
    cv = Canvas(size, size, SS if size >= 64 else 4)
    cv.ctx.scale(size / UNIT, size / UNIT)
    fn(cv.ctx)
    return cv


def icon(size, cut="tile"):
    """The icon as a size x size RGBA picture."""
    assert cut in ("tile", "full", "maskable")

    def fn(ctx):
        _sea(ctx, cut)
        _art(ctx, ART_SCALE[cut])
    img = _draw(size, fn).image()
    return img if cut == "tile" else img.convert("RGB")


def art_outside_safe_zone(size=256):
    """How many pixels of the art alone fall outside the safe circle (0 when it is respected)."""
    arr = _draw(size, _art).hi()
    n = arr.shape[0]
    yy, xx = np.mgrid[0:n, 0:n]
    r = (n / 2.0)
    outside = np.hypot(xx + 0.5 - r, yy + 0.5 - r) > SAFE_RADIUS * n / UNIT
    return int(np.count_nonzero(arr[..., 3][outside] > 0))
