"""Bitmap font in the AngelCode BMFont text format, rendered from DejaVu Sans Bold.

Glyphs are plain white with alpha so that labels can be tinted to any colour."""
from PIL import Image, ImageDraw, ImageFont

import sheets

FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
SIZE = 36
PAD = 2
PAGE_W = 512

KERN_CHARS = "AFLPTVWYacdeorsuvwy.,-1"


def build(face_name="DejaVu Sans Bold", k=1):
    """The font at k pixels a design unit. Glyph boxes, offsets, advances, kerning and the page
    layout are those of the 1x font times k, so text measures the same in both sets; only the
    glyphs' pixels are drawn k times finer (from the font at k times the size)."""
    font = ImageFont.truetype(FONT_FILE, SIZE)
    fine = ImageFont.truetype(FONT_FILE, SIZE * k) if k != 1 else font
    ascent, descent = font.getmetrics()
    line_height = ascent + descent
    glyphs = []
    for code in range(32, 127):
        ch = chr(code)
        adv = int(round(font.getlength(ch)))
        if ch == " ":
            glyphs.append((code, None, 0, 0, 0, 0, adv))
            continue
        l, t, r, b = font.getbbox(ch, anchor="la")
        w, h = r - l, b - t
        img = Image.new("L", (w * k, h * k), 0)
        ImageDraw.Draw(img).text((-l * k, -t * k), ch, font=fine, fill=255, anchor="la")
        glyphs.append((code, img, w, h, l, t, adv))
    # shelf-pack the glyphs
    x = y = PAD
    row_h = 0
    placed = []
    for g in sorted(glyphs, key=lambda g: (-g[3], g[0])):
        code, img, w, h, xo, yo, adv = g
        if x + w + PAD > PAGE_W:
            x = PAD
            y += row_h + PAD
            row_h = 0
        placed.append((code, x, y, w, h, xo, yo, adv, img))
        x += w + PAD
        row_h = max(row_h, h)
    page_h = 1
    need = y + row_h + PAD
    # Glyphs keep clear of the page's white block (see sheets.WHITE_BLOCK), as sheet frames do.
    while page_h < need or any(sheets.touches_white_block(p[1:5], PAGE_W, page_h) for p in placed):
        page_h *= 2
    page = Image.new("RGBA", (PAGE_W * k, page_h * k), (255, 255, 255, 0))
    white = Image.new("RGBA", (1, 1), (255, 255, 255, 255))
    for (code, px, py, w, h, xo, yo, adv, img) in placed:
        if img is not None and w > 0 and h > 0:
            layer = Image.new("RGBA", (w * k, h * k), (255, 255, 255, 255))
            layer.putalpha(img)
            page.alpha_composite(layer, (px * k, py * k))
    sheets.add_white_block(page, k)
    # zero the colour of fully transparent pixels but keep them white for clean tinting
    kern = []
    for a in KERN_CHARS:
        for b in KERN_CHARS:
            amount = int(round(font.getlength(a + b) - font.getlength(a) - font.getlength(b)))
            if amount != 0:
                kern.append((ord(a), ord(b), amount))
    lines = []
    lines.append('info face="%s" size=%d bold=1 italic=0 charset="" unicode=0 stretchH=100 smooth=1 aa=1 '
                 'padding=0,0,0,0 spacing=%d,%d' % (face_name, SIZE * k, PAD * k, PAD * k))
    lines.append("common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0"
                 % (line_height * k, ascent * k, PAGE_W * k, page_h * k))
    lines.append('page id=0 file="font-normal.png"')
    lines.append("chars count=%d" % len(placed))
    for (code, px, py, w, h, xo, yo, adv, img) in sorted(placed):
        lines.append("char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15"
                     % (code, px * k, py * k, w * k, h * k, xo * k, yo * k, adv * k))
    lines.append("kernings count=%d" % len(kern))
    for (a, b, amount) in kern:
        lines.append("kerning first=%d second=%d amount=%d" % (a, b, amount * k))
    return "\n".join(lines) + "\n", page
