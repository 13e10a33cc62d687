"""Sprite-sheet packing, the TexturePacker-style plist writer and the contact sheet."""
import numpy as np
from PIL import Image, ImageDraw, ImageFont

PAD = 2
MAX_PAGE = 2048
# Side of the opaque white block in the bottom-right corner of every page. The renderer draws solid
# colour quads from its centre, where linear filtering reads white alone, so that they stay in the
# draw batch of the page (an untextured quad would end it). Frames keep PAD clear of it.
WHITE_BLOCK = 4


def touches_white_block(rect, W, H):
    """Whether a frame at rect = (x, y, w, h) on a W x H page comes within PAD of the white block."""
    x, y, w, h = rect
    return x + w + PAD > W - WHITE_BLOCK and y + h + PAD > H - WHITE_BLOCK


def add_white_block(page, k=1):
    """The block at k pixels a design unit (k times the side)."""
    W, H = page.size
    side = WHITE_BLOCK * k
    page.paste((255, 255, 255, 255), (W - side, H - side, W, H))


def _shelf(items, W, H):
    x = y = PAD
    row_h = 0
    out = {}
    for name, img in items:
        w, h = img.size
        if w + 2 * PAD > W:
            return None
        if x + w + PAD > W:
            x = PAD
            y += row_h + PAD
            row_h = 0
        if y + h + PAD > H or touches_white_block((x, y, w, h), W, H):
            return None
        out[name] = (x, y, w, h)
        x += w + PAD
        row_h = max(row_h, h)
    return out


def pack(frames, step=None, last=()):
    """frames: dict key -> image (keys sortable).  Returns (page size, dict key -> (x, y, w, h)).

    Page sides are powers of two, or with step any multiple of step: a shared page is decoded
    into memory whole, so its sides follow the frames more closely. Keys in last go after all the
    others, which then keep the places they had without them."""
    order = lambda kv: (-kv[1].size[1], -kv[1].size[0], kv[0])  # noqa: E731
    items = (sorted([kv for kv in frames.items() if kv[0] not in last], key=order) +
             sorted([kv for kv in frames.items() if kv[0] in last], key=order))
    sizes = []
    dims = []
    if step:
        dims = list(range(step, MAX_PAGE + 1, step))
    else:
        s = 64
        while s <= MAX_PAGE:
            dims.append(s)
            s *= 2
    for W in dims:
        for H in dims:
            sizes.append((W * H, abs(W - H), W, H))
    for (_, _, W, H) in sorted(sizes):
        placed = _shelf(items, W, H)
        if placed is not None:
            return (W, H), placed
    raise RuntimeError("frames do not fit on a %d page" % MAX_PAGE)


def pack_shared(sheet_frames, step, last=()):
    """sheet_frames: dict sheet -> (dict name -> image), all onto one page; last: frame names packed
    after the others (see pack).
    Returns (page size, dict sheet -> (dict name -> (x, y, w, h))); frames of different sheets never overlap."""
    joined = {(sheet, name): img for sheet, frames in sheet_frames.items() for name, img in frames.items()}
    size, placed = pack(joined, step, {key for key in joined if key[1] in last})
    out = {sheet: {} for sheet in sheet_frames}
    for (sheet, name), rect in placed.items():
        out[sheet][name] = rect
    return size, out


def page_image(size, frames, placed, k=1):
    page = Image.new("RGBA", size, (0, 0, 0, 0))
    for name, (x, y, w, h) in placed.items():
        if frames[name].size != (w, h):
            raise RuntimeError("frame %s is %dx%d pixels, its place %dx%d" % (name, *frames[name].size, w, h))
        page.paste(frames[name], (x, y))
    add_white_block(page, k)
    return page


def xml_escape(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def extrude(img, k=1):
    """The picture with a one-unit (k-pixel) copy of its edge around it (see EXTRUDED in generate.py)."""
    return Image.fromarray(np.pad(np.asarray(img.convert("RGBA")), ((k, k), (k, k), (0, 0)), mode="edge"), "RGBA")


def inner(rect, k=1):
    """The rectangle of an extruded picture without its copied edge."""
    x, y, w, h = rect
    return (x + k, y + k, w - 2 * k, h - 2 * k)


def trims(page, placed, names):
    """For each frame in names, the part of its rectangle worth drawing: the bounding box of its
    non-transparent pixels grown by one transparent pixel (linear filtering reads one texel beyond
    an edge), and by one more where needed so that the margins cut off are even and the frame's
    offset stays a whole pixel. Drawing only that part covers the same pixels with the same colours;
    the rest would blend fully transparent texels. Returns name -> (x, y, w, h) inside the frame."""
    alpha = np.asarray(page.convert("RGBA"))[:, :, 3]
    out = {}
    for name in names:
        x, y, w, h = placed[name]
        ys, xs = np.nonzero(alpha[y:y + h, x:x + w])
        if len(xs) == 0:
            continue
        box = []
        for lo, hi, full in ((int(xs.min()), int(xs.max()) + 1, w), (int(ys.min()), int(ys.max()) + 1, h)):
            lo, hi = max(0, lo - 1), min(full, hi + 1)
            if (full - (hi - lo)) % 2:
                if hi < full:
                    hi += 1
                else:
                    lo -= 1
            box.append((lo, hi))
        (x0, x1), (y0, y1) = box
        if (x1 - x0, y1 - y0) != (w, h):
            out[name] = (x0, y0, x1 - x0, y1 - y0)
    return out


def check_trims(page, placed, trimmed, sheet):
    """Trims taken over from the 1x set must still hold every visible pixel of this page's frames."""
    alpha = np.asarray(page.convert("RGBA"))[:, :, 3]
    for name, (tx, ty, tw, th) in trimmed.items():
        x, y, w, h = placed[name]
        a = alpha[y:y + h, x:x + w].copy()
        a[ty:ty + th, tx:tx + tw] = 0
        if a.any():
            raise RuntimeError("%s / %s: %d visible pixels outside its 1x trim" % (sheet, name, np.count_nonzero(a)))


def plist_text(png_name, size, placed, trimmed=None):
    L = ['<?xml version="1.0" encoding="UTF-8"?>',
         '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
         '<plist version="1.0">',
         '    <dict>',
         '        <key>frames</key>',
         '        <dict>']
    for name in sorted(placed):
        x, y, w, h = placed[name]
        tx, ty, tw, th = (trimmed or {}).get(name, (0, 0, w, h))
        # The offset is the trimmed part's centre from the frame's centre, y up.
        ox, oy = (2 * tx + tw - w) // 2, (h - 2 * ty - th) // 2
        L += ['            <key>%s</key>' % xml_escape(name),
              '            <dict>',
              '                <key>frame</key>',
              '                <string>{{%d,%d},{%d,%d}}</string>' % (x + tx, y + ty, tw, th),
              '                <key>offset</key>',
              '                <string>{%d,%d}</string>' % (ox, oy),
              '                <key>rotated</key>',
              '                <false/>',
              '                <key>sourceColorRect</key>',
              '                <string>{{%d,%d},{%d,%d}}</string>' % (tx, ty, tw, th),
              '                <key>sourceSize</key>',
              '                <string>{%d,%d}</string>' % (w, h),
              '            </dict>']
    L += ['        </dict>',
          '        <key>metadata</key>',
          '        <dict>',
          '            <key>format</key>',
          '            <integer>2</integer>',
          '            <key>realTextureFileName</key>',
          '            <string>%s</string>' % png_name,
          '            <key>size</key>',
          '            <string>{%d,%d}</string>' % size,
          '            <key>textureFileName</key>',
          '            <string>%s</string>' % png_name,
          '        </dict>',
          '    </dict>',
          '</plist>']
    return "\n".join(L) + "\n"


def contact_sheet(sections, width=1800):
    """sections: list of (title, [(name, image)]).  Thumbnails at most 150 px, names below."""
    font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 11)
    hfont = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 20)
    cells = []
    y = 10
    layout = []
    for title, items in sections:
        layout.append(("title", title, 10, y))
        y += 30
        x = 10
        row_h = 0
        for name, img in items:
            w, h = img.size
            s = min(1.0, 150.0 / max(w, h)) if max(w, h) > 150 else 1.0
            if max(w, h) > 400:
                s = min(s, 200.0 / max(w, h))
            tw, th = max(1, int(w * s)), max(1, int(h * s))
            cw = max(tw, min(150, int(font.getlength(name)) + 4)) + 8
            ch = th + 18
            if x + cw > width:
                x = 10
                y += row_h + 8
                row_h = 0
            layout.append(("img", name, img, x, y, tw, th, cw))
            x += cw
            row_h = max(row_h, ch)
        y += row_h + 16
    sheet = Image.new("RGBA", (width, y + 10), (40, 58, 82, 255))
    d = ImageDraw.Draw(sheet)
    for item in layout:
        if item[0] == "title":
            d.text((item[2], item[3]), item[1], font=hfont, fill=(255, 230, 120, 255))
        else:
            _, name, img, x, y0, tw, th, cw = item
            d.rectangle([x, y0, x + tw - 1, y0 + th - 1], fill=(70, 92, 120, 255))
            thumb = img if (tw, th) == img.size else img.resize((tw, th), Image.LANCZOS)
            sheet.alpha_composite(thumb.convert("RGBA"), (x, y0))
            d.text((x, y0 + th + 2), name, font=font, fill=(230, 240, 255, 255))
    return sheet.convert("RGB")
