"""Drawing helpers shared by every picture of the generator.

All pictures are drawn with pycairo at SS times their final size and
box-filtered down, which gives smooth edges.  Images travel between steps
as premultiplied float arrays (H, W, 4) in RGBA order; the final PNGs are
straight (non-premultiplied) RGBA.
"""
import math

import cairo
import numpy as np
from PIL import Image

SS = 2  # supersampling factor
FONT = "DejaVu Sans"
# Pixels per design unit of the set being drawn (set_scale). Every picture is laid out in design
# units; only the pixels under them multiply, so both sets come from the same drawing code.
K = 1


def set_scale(k):
    global K
    K = int(k)


def lsize(img):
    """A picture's size in design units."""
    return img.size[0] // K, img.size[1] // K


# ---------------------------------------------------------------- colours
def hexrgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def C(c):
    """Accept '#rrggbb' or an (r, g, b) tuple of floats."""
    return hexrgb(c) if isinstance(c, str) else tuple(c)


def mix(a, b, t):
    a, b = C(a), C(b)
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def lighten(c, t):
    return mix(c, (1, 1, 1), t)


def darken(c, t):
    return mix(c, (0, 0, 0), t)


def src(ctx, c, a=1.0):
    c = C(c)
    ctx.set_source_rgba(c[0], c[1], c[2], a)


# ---------------------------------------------------------------- canvas
class Canvas:
    """A cairo surface drawn in design units; underneath, px = K * ss pixels a unit (ss for
    supersampling, K for the set)."""

    def __init__(self, w, h, ss=SS):
        self.w, self.h, self.ss = int(w), int(h), ss
        self.px = px = ss * K
        self.surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, self.w * px, self.h * px)
        self.ctx = cairo.Context(self.surf)
        self.ctx.scale(px, px)
        self.ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        self.ctx.set_line_cap(cairo.LINE_CAP_ROUND)

    def hi(self):
        """Premultiplied float RGBA array at full (supersampled) resolution."""
        self.surf.flush()
        stride = self.surf.get_stride()
        a = np.frombuffer(self.surf.get_data(), np.uint8).reshape(self.h * self.px, stride // 4, 4)
        a = a[:, : self.w * self.px, :].astype(np.float64)
        return a[..., [2, 1, 0, 3]].copy()

    def image(self):
        return hi_to_image(self.hi(), self.ss)


def hi_to_image(arr, ss=SS):
    """Box-filters a supersampled array (ss pixels a picture pixel) down."""
    h, w = arr.shape[0] // ss, arr.shape[1] // ss
    if ss > 1:
        arr = arr[: h * ss, : w * ss].reshape(h, ss, w, ss, 4).mean(axis=(1, 3))
    return premult_to_image(arr)


def premult_to_image(arr):
    a = arr[..., 3]
    out = np.zeros(arr.shape, np.float64)
    nz = a > 0.5
    out[..., :3][nz] = np.clip(arr[..., :3][nz] * 255.0 / a[nz][:, None], 0, 255)
    out[..., 3] = a
    return Image.fromarray(np.clip(np.round(out), 0, 255).astype(np.uint8), "RGBA")


def image_to_premult(img):
    a = np.asarray(img.convert("RGBA")).astype(np.float64)
    a[..., :3] *= a[..., 3:4] / 255.0
    return a


def hi_to_surface(arr):
    """Premultiplied RGBA float array -> cairo ImageSurface (for painting it again)."""
    h, w = arr.shape[:2]
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    stride = surf.get_stride()
    buf = np.zeros((h, stride // 4, 4), np.uint8)
    buf[:, :w, :] = np.clip(np.round(arr[..., [2, 1, 0, 3]]), 0, 255).astype(np.uint8)
    surf.get_data()[:] = buf.tobytes()
    surf.mark_dirty()
    return surf


def image_to_surface(img):
    return hi_to_surface(image_to_premult(img))


def render(w, h, fn, ss=SS):
    cv = Canvas(w, h, ss)
    fn(cv.ctx)
    return cv.image()


def paint_image(ctx, img, x, y, w=None, h=None, alpha=1.0):
    """Paint a PIL image (straight RGBA) at x, y scaled to w x h design units."""
    surf = image_to_surface(img)
    iw, ih = img.size
    w = iw / K if w is None else w
    h = ih / K if h is None else h
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(w / iw, h / ih)
    ctx.set_source_surface(surf, 0, 0)
    ctx.get_source().set_filter(cairo.FILTER_BEST)
    ctx.paint_with_alpha(alpha)
    ctx.restore()


def tint_image(img, rgb_mul=(1, 1, 1), alpha_mul=1.0):
    a = np.asarray(img).astype(np.float64)
    a[..., 0] *= rgb_mul[0]
    a[..., 1] *= rgb_mul[1]
    a[..., 2] *= rgb_mul[2]
    a[..., 3] *= alpha_mul
    return Image.fromarray(np.clip(np.round(a), 0, 255).astype(np.uint8), "RGBA")


def greyscale(img, keep=0.15, dim=0.75):
    a = np.asarray(img).astype(np.float64)
    g = a[..., 0] * 0.3 + a[..., 1] * 0.59 + a[..., 2] * 0.11
    for i in range(3):
        a[..., i] = (g * (1 - keep) + a[..., i] * keep) * dim
    return Image.fromarray(np.clip(np.round(a), 0, 255).astype(np.uint8), "RGBA")


# ---------------------------------------------------------------- paths
def rrect(ctx, x, y, w, h, r):
    r = max(0.0, min(r, w / 2.0, h / 2.0))
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    ctx.close_path()


def ellipse(ctx, cx, cy, rx, ry):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(max(rx, 1e-3), max(ry, 1e-3))
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def circle(ctx, cx, cy, r):
    ctx.new_sub_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)


def star_path(ctx, cx, cy, ro, ri, n=5, rot=-math.pi / 2):
    for i in range(2 * n):
        r = ro if i % 2 == 0 else ri
        a = rot + i * math.pi / n
        p = (cx + r * math.cos(a), cy + r * math.sin(a))
        if i == 0:
            ctx.move_to(*p)
        else:
            ctx.line_to(*p)
    ctx.close_path()


def smooth_closed(ctx, pts, tension=0.5):
    """Closed Catmull-Rom spline through pts."""
    n = len(pts)
    ctx.move_to(*pts[0])
    for i in range(n):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) * tension / 3, p1[1] + (p2[1] - p0[1]) * tension / 3)
        c2 = (p2[0] - (p3[0] - p1[0]) * tension / 3, p2[1] - (p3[1] - p1[1]) * tension / 3)
        ctx.curve_to(c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])
    ctx.close_path()


def smooth_open(ctx, pts, tension=0.5, move=True):
    n = len(pts)
    if move:
        ctx.move_to(*pts[0])
    for i in range(n - 1):
        p0 = pts[max(i - 1, 0)]
        p1, p2 = pts[i], pts[i + 1]
        p3 = pts[min(i + 2, n - 1)]
        c1 = (p1[0] + (p2[0] - p0[0]) * tension / 3, p1[1] + (p2[1] - p0[1]) * tension / 3)
        c2 = (p2[0] - (p3[0] - p1[0]) * tension / 3, p2[1] - (p3[1] - p1[1]) * tension / 3)
        ctx.curve_to(c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])


# ---------------------------------------------------------------- gradients
def lin(x0, y0, x1, y1, stops):
    p = cairo.LinearGradient(x0, y0, x1, y1)
    for s in stops:
        off, col = s[0], C(s[1])
        a = s[2] if len(s) > 2 else 1.0
        p.add_color_stop_rgba(off, col[0], col[1], col[2], a)
    return p


def rad(cx, cy, r0, r1, stops, fx=None, fy=None):
    fx = cx if fx is None else fx
    fy = cy if fy is None else fy
    p = cairo.RadialGradient(fx, fy, r0, cx, cy, r1)
    for s in stops:
        off, col = s[0], C(s[1])
        a = s[2] if len(s) > 2 else 1.0
        p.add_color_stop_rgba(off, col[0], col[1], col[2], a)
    return p


def vgrad(y0, y1, top, bottom, mid=None):
    st = [(0, top), (1, bottom)]
    if mid is not None:
        st.insert(1, (0.5, mid))
    return lin(0, y0, 0, y1, st)


def fill_stroke(ctx, fill, stroke=None, lw=1.5, stroke_alpha=1.0):
    if isinstance(fill, cairo.Pattern):
        ctx.set_source(fill)
    elif fill is not None:
        src(ctx, fill)
    if stroke is None:
        ctx.fill()
        return
    if fill is not None:
        ctx.fill_preserve()
    src(ctx, stroke, stroke_alpha)
    ctx.set_line_width(lw)
    ctx.stroke()


def gloss(ctx, x, y, w, h, r, strength=0.55):
    """White sheen on the upper half of a rounded shape."""
    ctx.save()
    rrect(ctx, x + w * 0.06, y + h * 0.06, w * 0.88, h * 0.46, r * 0.8)
    ctx.set_source(lin(0, y, 0, y + h * 0.55, [(0, "#ffffff", strength), (1, "#ffffff", 0.0)]))
    ctx.fill()
    ctx.restore()


# ---------------------------------------------------------------- text
def font(ctx, size, bold=True, face=FONT):
    ctx.select_font_face(face, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)


_MEASURE = []


def extents(ctx, txt):
    """ctx.text_extents(txt) as the 1x set measures it. Cairo rounds text metrics in device pixels,
    so the same text measures a little apart at another scale; sizes, fits and placements taken
    from it must be the same in both sets."""
    if K == 1:
        return ctx.text_extents(txt)
    if not _MEASURE:
        _MEASURE.append(cairo.Context(cairo.ImageSurface(cairo.FORMAT_ARGB32, 1, 1)))
    m, mc = ctx.get_matrix(), _MEASURE[0]
    mc.set_matrix(cairo.Matrix(m.xx / K, m.yx / K, m.xy / K, m.yy / K, m.x0 / K, m.y0 / K))
    mc.set_font_face(ctx.get_font_face())
    mc.set_font_matrix(ctx.get_font_matrix())
    mc.set_font_options(ctx.get_font_options())
    return mc.text_extents(txt)


def text_size(ctx, txt, size, bold=True):
    font(ctx, size, bold)
    e = extents(ctx, txt)
    return e.width, e.height


def fit_size(ctx, txt, size, max_w, bold=True):
    while size > 6:
        w, _ = text_size(ctx, txt, size, bold)
        if w <= max_w:
            return size
        size -= 0.5
    return size


def text_path_centered(ctx, txt, size, cx, cy, bold=True, align="center"):
    font(ctx, size, bold)
    e = extents(ctx, txt)
    if align == "center":
        x = cx - e.width / 2 - e.x_bearing
    elif align == "left":
        x = cx - e.x_bearing
    else:
        x = cx - e.width - e.x_bearing
    y = cy - e.height / 2 - e.y_bearing
    ctx.move_to(x, y)
    ctx.text_path(txt)
    return e


def fancy_text(ctx, txt, size, cx, cy, fill=("#fff7c0", "#ffb000"), outline="#5a2a00",
               ow=None, shadow=True, bold=True, max_w=None, align="center", inner_hi=True):
    """Outlined game text with a vertical gradient fill and a soft drop shadow."""
    if max_w:
        size = fit_size(ctx, txt, size, max_w, bold)
    ow = size * 0.16 if ow is None else ow
    ctx.save()
    if shadow:
        ctx.new_path()
        text_path_centered(ctx, txt, size, cx + size * 0.04, cy + size * 0.09, bold, align)
        src(ctx, "#000000", 0.35)
        ctx.set_line_width(ow * 2.0)
        ctx.stroke_preserve()
        ctx.fill()
    ctx.new_path()
    text_path_centered(ctx, txt, size, cx, cy, bold, align)
    if outline:
        src(ctx, outline)
        ctx.set_line_width(ow * 2)
        ctx.stroke_preserve()
    if isinstance(fill, (tuple, list)) and len(fill) == 2 and not isinstance(fill[0], float):
        ctx.set_source(lin(0, cy - size * 0.45, 0, cy + size * 0.45, [(0, fill[0]), (1, fill[1])]))
    elif isinstance(fill, cairo.Pattern):
        ctx.set_source(fill)
    else:
        src(ctx, fill)
    ctx.fill()
    if inner_hi:
        ctx.new_path()
        text_path_centered(ctx, txt, size, cx, cy, bold, align)
        ctx.clip()
        ctx.rectangle(cx - 2000, cy - size, 4000, size * 0.55)
        src(ctx, "#ffffff", 0.28)
        ctx.fill()
    ctx.restore()


def plain_text(ctx, txt, size, cx, cy, color="#ffffff", bold=True, align="center", alpha=1.0):
    ctx.save()
    ctx.new_path()
    text_path_centered(ctx, txt, size, cx, cy, bold, align)
    src(ctx, color, alpha)
    ctx.fill()
    ctx.restore()


# ---------------------------------------------------------------- common widgets
def bubble_dots(ctx, pts, alpha=0.6):
    for (x, y, r) in pts:
        circle(ctx, x, y, r)
        ctx.set_source(rad(x - r * 0.3, y - r * 0.3, 0, r * 1.2,
                           [(0, "#ffffff", alpha * 0.9), (0.5, "#bff6ff", alpha * 0.25), (1, "#bff6ff", alpha * 0.5)]))
        ctx.fill_preserve()
        src(ctx, "#ffffff", alpha * 0.7)
        ctx.set_line_width(max(0.6, r * 0.12))
        ctx.stroke()


def glossy_rrect(ctx, x, y, w, h, r, base, outline=None, lw=2.0, shadow=True, sheen=0.5):
    base = C(base)
    outline = darken(base, 0.55) if outline is None else C(outline)
    if shadow:
        rrect(ctx, x, y + 2, w, h, r)
        src(ctx, "#000000", 0.35)
        ctx.fill()
    rrect(ctx, x, y, w, h, r)
    ctx.set_source(lin(0, y, 0, y + h, [(0, lighten(base, 0.35)), (0.5, base), (1, darken(base, 0.3))]))
    ctx.fill_preserve()
    src(ctx, outline)
    ctx.set_line_width(lw)
    ctx.stroke()
    gloss(ctx, x, y, w, h, r, sheen)


def glossy_circle(ctx, cx, cy, r, base, outline=None, lw=2.0, shadow=True, sheen=0.55):
    base = C(base)
    outline = darken(base, 0.55) if outline is None else C(outline)
    if shadow:
        circle(ctx, cx, cy + 2, r)
        src(ctx, "#000000", 0.35)
        ctx.fill()
    circle(ctx, cx, cy, r)
    ctx.set_source(rad(cx - r * 0.3, cy - r * 0.4, r * 0.1, r * 1.3,
                       [(0, lighten(base, 0.45)), (0.6, base), (1, darken(base, 0.35))]))
    ctx.fill_preserve()
    src(ctx, outline)
    ctx.set_line_width(lw)
    ctx.stroke()
    ellipse(ctx, cx, cy - r * 0.45, r * 0.62, r * 0.36)
    ctx.set_source(lin(0, cy - r * 0.85, 0, cy - r * 0.05, [(0, "#ffffff", sheen), (1, "#ffffff", 0)]))
    ctx.fill()


def pressed(fn, w, h, shift=2, dark=0.78):
    """Render fn twice: normal and pressed (shifted down, darker)."""
    def f2(ctx):
        ctx.translate(0, shift)
        fn(ctx)
    a = render(w, h, fn)
    b = tint_image(render(w, h, f2), (dark, dark, dark))
    return a, b
