#!/usr/bin/python3
"""Checks the generated game assets against the list of names the game loads, and the 2x set
beside them against the 1x one.

    /usr/bin/python3 tests/assets/check_assets.py [--assets DIR] [--scaled DIR]

Exit status 0 when every check passes; otherwise prints each failure and exits 1.
"""
import argparse
import os
import re
import struct
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

PLAY_SHEETS = ["shop-game", "box-event", "game-menu", "fish-list1", "fish-list2", "electric"]
HOME_SHEETS = ["home-menu", "item"]
MAX_PAGE = 2048
# Every sheet and font page ends in an opaque white block in its bottom-right corner, which the
# renderer draws solid colour quads from; pictures keep PAD clear of it.
WHITE_BLOCK, PAD = 4, 2
MAX_TOTAL = 30 * 1024 * 1024

# catalogue key -> expected placeholders in order ("d" for *d, "s" for *s); None = no placeholder or one *d
CATALOGUE = {
    "label-quest1": ["d"], "label-quest2": ["d", "s"], "label-quest3": ["d"], "label-quest4": ["d"],
    "str-item1": [], "str-item2": [], "str-item3": [],
    "label-bonus": ["d"],
    "str-guide1": [], "str-guide2": [], "str-guide3": [],
    "label-money-shop": [], "label-xo-shop": [],
    "str-dame": ["d"], "str-speed": ["d"], "str-upgrade": ["d"], "str-unlock": ["d"], "str-buy": ["d"],
    "label-info1": None, "label-info2": None, "label-info3": None, "label-info4": None,
    "label-current": ["d"], "label-next": ["d", "d"],
    "str-coin": [], "str-xo": [], "str-vnd": [],
    "label-shot": ["d"], "label-shot-free": [], "label-refill": [], "label-refill-idle": ["d"],
}

failures = []
SHEET_PAGE = {}  # sheet -> the page file its metadata names


def fail(msg):
    failures.append(msg)
    print("FAIL:", msg)


def parse_rect(s):
    nums = [int(v) for v in re.findall(r"-?\d+", s)]
    return nums


def read_plist(path):
    """Returns (frames dict name -> dict, metadata dict)."""
    tree = ET.parse(path)
    root = tree.getroot()
    top = root.find("dict")

    def to_py(node):
        if node.tag == "dict":
            out = {}
            kids = list(node)
            for i in range(0, len(kids), 2):
                out[kids[i].text] = to_py(kids[i + 1])
            return out
        if node.tag == "string":
            return node.text or ""
        if node.tag == "integer":
            return int(node.text)
        if node.tag in ("true", "false"):
            return node.tag == "true"
        if node.tag == "array":
            return [to_py(k) for k in node]
        return node.text
    d = to_py(top)
    return d.get("frames", {}), d.get("metadata", {})


def load_image(path):
    try:
        from PIL import Image
    except ImportError:
        Image = None
    if Image is not None:
        with Image.open(path) as im:
            im.load()
            return im.size, im.mode
    with open(path, "rb") as f:
        head = f.read(33)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    w, h = struct.unpack(">II", head[16:24])
    return (w, h), "?"


def check_sheets(assets, max_page=MAX_PAGE):
    sheet_frames = {}
    page_rects = {}  # page file -> [(sheet, frame name, rect)]
    for name in PLAY_SHEETS + HOME_SHEETS:
        plist = os.path.join(assets, name + ".plist")
        if not os.path.isfile(plist):
            fail("missing sheet %s.plist" % name)
            sheet_frames[name] = {}
            continue
        try:
            frames, meta = read_plist(plist)
        except Exception as e:  # noqa: BLE001
            fail("%s.plist does not parse: %s" % (name, e))
            sheet_frames[name] = {}
            continue
        sheet_frames[name] = frames
        if meta.get("format") != 2:
            fail("%s.plist: metadata format is not 2" % name)
        # A page may be shared by several sheets; it is a plain file next to the sheet.
        tex = meta.get("textureFileName")
        if (not isinstance(tex, str) or not tex.endswith(".png") or "/" in tex or ".." in tex
                or meta.get("realTextureFileName") != tex):
            fail("%s.plist: texture file name is %r (real %r)" % (name, tex, meta.get("realTextureFileName")))
            sheet_frames[name] = {}  # without a known page none of its frames can be looked at
            continue
        SHEET_PAGE[name] = tex
        page_path = os.path.join(assets, tex)
        try:
            (pw, ph), mode = load_image(page_path)
        except Exception as e:  # noqa: BLE001
            fail("%s: page %s does not decode: %s" % (name, tex, e))
            continue
        size = parse_rect(meta.get("size", ""))
        if size != [pw, ph]:
            fail("%s.plist: size %s differs from the page %s %dx%d" % (name, meta.get("size"), tex, pw, ph))
        if pw > max_page or ph > max_page:
            fail("%s is %dx%d, larger than %d" % (tex, pw, ph, max_page))
        for fname, fr in frames.items():
            r = parse_rect(fr.get("frame", ""))
            if len(r) != 4:
                fail("%s: frame %r has a bad rectangle" % (name, fname))
                continue
            x, y, w, h = r
            if w <= 0 or h <= 0 or x < 0 or y < 0 or x + w > pw or y + h > ph:
                fail("%s: frame %r %s lies outside the %dx%d page" % (name, fname, fr.get("frame"), pw, ph))
            if fr.get("rotated") not in (False, None):
                fail("%s: frame %r is rotated" % (name, fname))
            check_trim(name, fname, fr, w, h)
            page_rects.setdefault(tex, []).append((name, fname, r))
    check_shared_pages(page_rects)
    for tex, rects in sorted(page_rects.items()):
        check_white_block(assets, tex, [(fname, r) for _, fname, r in rects])
    return sheet_frames


def check_white_block(assets, page_file, rects):
    """rects: [(name, (x, y, w, h))] of the pictures on the page."""
    path = os.path.join(assets, page_file)
    try:
        from PIL import Image
        import numpy
        with Image.open(path) as im:
            pixels = numpy.asarray(im.convert("RGBA"))
    except ImportError:
        (pw, ph), _ = load_image(path)
        pixels = None
    else:
        ph, pw = pixels.shape[:2]
        if (pixels[ph - WHITE_BLOCK:, pw - WHITE_BLOCK:] != 255).any():
            fail("%s: no opaque white %dx%d block in the bottom-right corner" % (page_file, WHITE_BLOCK, WHITE_BLOCK))
    for name, (x, y, w, h) in rects:
        if x + w + PAD > pw - WHITE_BLOCK and y + h + PAD > ph - WHITE_BLOCK:
            fail("%s: %s comes within %d pixels of the white block" % (page_file, name, PAD))


def check_trim(name, fname, fr, w, h):
    """A frame is listed whole (sourceSize = its rectangle, no offset) or trimmed: its rectangle is the
    sourceColorRect part of a sourceSize picture, and the offset (y up) places that part where it was."""
    ss = parse_rect(fr.get("sourceSize", ""))
    off = parse_rect(fr.get("offset", "{0,0}"))
    scr = parse_rect(fr.get("sourceColorRect", "{{0,0},{%d,%d}}" % (w, h)))
    if len(ss) != 2 or len(off) != 2 or len(scr) != 4:
        fail("%s: frame %r has a bad sourceSize, offset or sourceColorRect" % (name, fname))
        return
    if ss == [w, h]:
        if off != [0, 0] or scr != [0, 0, w, h]:
            fail("%s: frame %r is whole but has an offset or a part" % (name, fname))
        return
    sx, sy, sw, sh = scr
    if [sw, sh] != [w, h] or sx < 0 or sy < 0 or sx + sw > ss[0] or sy + sh > ss[1]:
        fail("%s: frame %r sourceColorRect %s does not fit its frame and sourceSize %s"
             % (name, fname, fr.get("sourceColorRect"), fr.get("sourceSize")))
        return
    if [2 * off[0], 2 * off[1]] != [2 * sx + sw - ss[0], ss[1] - 2 * sy - sh]:
        fail("%s: frame %r offset %s does not place its part %s" % (name, fname, fr.get("offset"), fr.get("sourceColorRect")))


def check_shared_pages(page_rects):
    """Frames of different sheets on one page must not overlap: each sheet would draw the other's pixels."""
    for page, rects in sorted(page_rects.items()):
        if len({sheet for sheet, _, _ in rects}) < 2:
            continue
        rects = sorted(rects, key=lambda t: (t[2][0], t[2][1], t[0], t[1]))
        open_rects = []
        for sheet, fname, (x, y, w, h) in rects:
            open_rects = [o for o in open_rects if o[2][0] + o[2][2] > x]
            for osheet, oname, (ox, oy, ow, oh) in open_rects:
                if osheet != sheet and oy < y + h and y < oy + oh:
                    fail("%s: frame %r of %s overlaps frame %r of %s" % (page, fname, sheet, oname, osheet))
            open_rects.append((sheet, fname, (x, y, w, h)))


def read_font(path):
    """(common, {id: char}, {(first, second): amount}) of a .fnt file, numbers as ints."""
    kv = lambda line: dict(re.findall(r'(\w+)=("[^"]*"|\S+)', line))  # noqa: E731
    ints = lambda d: {k: int(v) for k, v in d.items() if re.fullmatch(r"-?\d+", v)}  # noqa: E731
    common, chars, kerns = {}, {}, {}
    for line in open(path, encoding="utf-8").read().splitlines():
        tag = line.split(" ", 1)[0]
        if tag == "common":
            common = ints(kv(line))
        elif tag == "char":
            c = ints(kv(line))
            chars[c["id"]] = c
        elif tag == "kerning":
            k = ints(kv(line))
            kerns[(k["first"], k["second"])] = k["amount"]
    return common, chars, kerns


# The 2x set: every picture, sheet and the font again at K pixels a design unit, the same names and
# the same layout in design units (the game swaps a loaded page for the other set's in place). The
# pictures of soft gradients stay 1x (the game takes them from the 1x folder); sounds and the text
# catalogue are shared.
K = 2
MAX_SCALED_PAGE = 4096  # the largest texture side phones' WebGL can be relied on for
KEPT_AT_1X = {"bg-home.png", "bg-game (1).png", "bg-game (2).png", "bg-game (3).png"}


def check_scaled_set(assets, scaled, sheet_frames_1x):
    if not os.path.isdir(scaled):
        fail("no 2x set at %s" % scaled)
        return
    names_1x, names_2x = set(os.listdir(assets)), set(os.listdir(scaled))
    for name in sorted(names_2x - names_1x):
        fail("2x set: %s is not in the 1x set" % name)
    for name in sorted(names_2x):
        if not (name.endswith(".png") or name.endswith(".plist") or name.endswith(".fnt")):
            fail("2x set: %s is not a picture, sheet or font (sounds and texts are shared)" % name)
    pictures = sorted(n for n in names_1x if n.endswith(".png"))
    for name in pictures:
        if name not in names_2x:
            if name not in KEPT_AT_1X:
                fail("2x set: picture %s missing (and not one kept at 1x)" % name)
            continue
        (w1, h1), _ = load_image(os.path.join(assets, name))
        (w2, h2), _ = load_image(os.path.join(scaled, name))
        if (w2, h2) != (K * w1, K * h1):
            fail("2x set: %s is %dx%d, not %d times the 1x %dx%d" % (name, w2, h2, K, w1, h1))
    for name in sorted(KEPT_AT_1X & names_2x):
        fail("2x set: %s is listed as kept at 1x but is in the set" % name)

    sheet_frames_2x = check_sheets(scaled, MAX_SCALED_PAGE)
    for sheet, frames in sheet_frames_1x.items():
        frames_2x = sheet_frames_2x.get(sheet, {})
        for fname in sorted(set(frames) ^ set(frames_2x)):
            fail("2x set: %s frame %r is in one set only" % (sheet, fname))
        for fname in sorted(set(frames) & set(frames_2x)):
            a, b = frames[fname], frames_2x[fname]
            for key in ("frame", "offset", "sourceColorRect", "sourceSize"):
                one = parse_rect(a.get(key, ""))
                if parse_rect(b.get(key, "")) != [K * v for v in one]:
                    fail("2x set: %s frame %r %s %s is not %d times the 1x %s" % (sheet, fname, key, b.get(key), K,
                                                                                  a.get(key)))

    font = "font-normal.fnt"
    check_font(scaled, font)
    common1, chars1, kerns1 = read_font(os.path.join(assets, font))
    common2, chars2, kerns2 = read_font(os.path.join(scaled, font))
    for key in ("lineHeight", "base", "scaleW", "scaleH"):
        if common2.get(key) != K * common1.get(key, 0):
            fail("2x set: font %s is %s, not %d times %s" % (key, common2.get(key), K, common1.get(key)))
    for cid in sorted(set(chars1) | set(chars2)):
        a, b = chars1.get(cid), chars2.get(cid)
        keys = ("x", "y", "width", "height", "xoffset", "yoffset", "xadvance")
        if a is None or b is None or any(b[k] != K * a[k] for k in keys):
            fail("2x set: font char %d is not %d times the 1x one" % (cid, K))
    if kerns2 != {pair: K * amount for pair, amount in kerns1.items()}:
        fail("2x set: font kerning is not %d times the 1x kerning" % K)


def check_font(assets, fnt_name):
    path = os.path.join(assets, fnt_name)
    try:
        text = open(path, encoding="utf-8").read()
    except OSError as e:
        fail("font %s cannot be read: %s" % (fnt_name, e))
        return
    kv = lambda line: dict(re.findall(r'(\w+)=("[^"]*"|\S+)', line))
    common = page = None
    chars = {}
    count = None
    for line in text.splitlines():
        tag = line.split(" ", 1)[0]
        if tag == "common":
            common = kv(line)
        elif tag == "page":
            page = kv(line)
        elif tag == "chars":
            count = int(kv(line)["count"])
        elif tag == "char":
            d = kv(line)
            chars[int(d["id"])] = {k: int(v) for k, v in d.items() if re.fullmatch(r"-?\d+", v)}
    if common is None or page is None:
        fail("font %s: missing common or page line" % fnt_name)
        return
    for key in ("lineHeight", "base", "scaleW", "scaleH", "pages"):
        if key not in common:
            fail("font %s: common line lacks %s" % (fnt_name, key))
    if count is not None and count != len(chars):
        fail("font %s: chars count=%d but %d char lines" % (fnt_name, count, len(chars)))
    missing = [c for c in range(32, 127) if c not in chars]
    if missing:
        fail("font %s: characters missing: %s" % (fnt_name, "".join(chr(c) for c in missing)))
    page_file = page.get("file", "").strip('"')
    try:
        (pw, ph), _ = load_image(os.path.join(assets, page_file))
    except Exception as e:  # noqa: BLE001
        fail("font page %r does not decode: %s" % (page_file, e))
        return
    if [pw, ph] != [int(common.get("scaleW", -1)), int(common.get("scaleH", -1))]:
        fail("font %s: scaleW/scaleH differ from the page size %dx%d" % (fnt_name, pw, ph))
    for cid, c in chars.items():
        if c["x"] < 0 or c["y"] < 0 or c["x"] + c["width"] > pw or c["y"] + c["height"] > ph:
            fail("font %s: char %d lies outside its page" % (fnt_name, cid))
    check_white_block(assets, page_file, [("char %d" % cid, (c["x"], c["y"], c["width"], c["height"]))
                                          for cid, c in chars.items() if c["width"] > 0 and c["height"] > 0])


def check_wav(path, name):
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        fail("sound %s cannot be read: %s" % (name, e))
        return
    if len(data) < 44 or data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        fail("sound %s is not a RIFF/WAVE file" % name)
        return
    pos = 12
    fmt = None
    has_data = False
    while pos + 8 <= len(data):
        cid = data[pos:pos + 4]
        size = struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if cid == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
        elif cid == b"data":
            has_data = size > 0 and len(body) == size
        pos += 8 + size + (size & 1)
    if fmt is None:
        fail("sound %s has no fmt chunk" % name)
        return
    tag, channels, rate, _, _, bits = fmt
    if tag != 1 or bits != 16:
        fail("sound %s is not 16-bit PCM (format %d, %d bits)" % (name, tag, bits))
    if channels not in (1, 2) or rate not in (22050, 44100):
        fail("sound %s has %d channels at %d Hz" % (name, channels, rate))
    if not has_data:
        fail("sound %s has no sample data" % name)


def check_catalogue(path):
    try:
        raw = open(path, "rb").read().decode("utf-8")
    except (OSError, UnicodeDecodeError) as e:
        fail("string.xml cannot be read: %s" % e)
        return
    entries = []
    for line in re.split(r"\r|\n", raw):
        # the game's own line rule: key between the first two quotes, text after the first '>' up to '<'
        q = line.split('"')
        if len(q) < 3 or not q[1]:
            continue
        key = q[1]
        gt = line.find(">")
        if gt < 0:
            continue
        value = line[gt + 1:].split("<", 1)[0]
        if not value:
            continue
        entries.append((key, value))
    seen = {}
    for k, v in entries:
        seen.setdefault(k, v)
    for key, want in CATALOGUE.items():
        if key not in seen:
            fail("string.xml: key %r missing" % key)
            continue
        v = seen[key]
        got = re.findall(r"\*([ds])", v)
        stray = re.findall(r"%(?!%)", v.replace("%%", ""))
        if stray:
            fail("string.xml: %r has a lone '%%' (write '%%%%')" % key)
        if want is None:
            if got not in ([], ["d"]):
                fail("string.xml: %r must have no placeholder or one *d, has %s" % (key, got))
        elif got != want:
            fail("string.xml: %r has placeholders %s, expected %s" % (key, got, want))


# ---------------------------------------------------------------- fit of texts and pictures
# The play scene lays its labels out with fixed formulas; these checks measure the catalogue's
# texts with the font's own advances and kerning, wrapped as the engine's Label wraps them
# (a word that does not fit goes to the next line; a word longer than a line breaks between
# letters), against the room those formulas leave. Wrap widths are in font units (before the
# label's scale, as the engine applies them); the room is in design units.

def font_metrics(assets, fnt_name="font-normal.fnt"):
    adv, kern, line_height = {}, {}, None
    try:
        text = open(os.path.join(assets, fnt_name), encoding="utf-8").read()
    except OSError:
        return None
    for line in text.splitlines():
        tag = line.split(" ", 1)[0]
        d = dict(re.findall(r'(\w+)=("[^"]*"|\S+)', line))
        if tag == "common":
            line_height = int(d["lineHeight"])
        elif tag == "char":
            adv[int(d["id"])] = int(d["xadvance"])
        elif tag == "kerning":
            kern[(int(d["first"]), int(d["second"]))] = int(d["amount"])
    if line_height is None:
        return None
    return adv, kern, line_height


def text_width(metrics, text):
    adv, kern, _ = metrics
    w, prev = 0, None
    for ch in text:
        cp = ord(ch)
        if cp not in adv:
            continue
        w += adv[cp] + (kern.get((prev, cp), 0) if prev is not None else 0)
        prev = cp
    return w


def wrap_lines(metrics, text, max_width):
    """The lines the engine's Label makes of `text` with this maximum line width (0: none)."""
    if max_width <= 0:
        return [text]
    lines, cur, has_word = [], "", False
    for piece in re.split(r"( +)", text):
        if not piece:
            continue
        if piece.startswith(" "):
            cur += piece
            continue
        if text_width(metrics, cur + piece) <= max_width:
            cur, has_word = cur + piece, True
            continue
        if has_word:
            lines.append(cur.rstrip(" "))
            cur, has_word = "", False
        if text_width(metrics, cur + piece) <= max_width:
            cur, has_word = cur + piece, True
            continue
        for ch in piece:
            if has_word and text_width(metrics, cur + ch) > max_width:
                lines.append(cur.rstrip(" "))
                cur = ""
            cur, has_word = cur + ch, True
    lines.append(cur)
    return lines


def filled(text, numbers=(), names=()):
    """A catalogue text with its *d and *s replaced in order, as the game fills it."""
    numbers, names = list(numbers), list(names)
    out = re.sub(r"\*d", lambda m: str(numbers.pop(0)) if numbers else "0", text)
    return re.sub(r"\*s", lambda m: names.pop(0) if names else "", out)


def catalogue_entries(path):
    try:
        raw = open(path, "rb").read().decode("utf-8")
    except (OSError, UnicodeDecodeError):
        return {}
    out = {}
    for line in re.split(r"\r|\n", raw):
        q = line.split('"')
        gt = line.find(">")
        if len(q) < 3 or not q[1] or gt < 0:
            continue
        out.setdefault(q[1], line[gt + 1:].split("<", 1)[0])
    return out


# Room on the screens, in design units, from the play scene's layout.
SHOP_INFO_WRAP = 230            # item description: wrap width, scale 11/18
SHOP_INFO_SCALE = 11 / 18
SHOP_INFO_ROOM = 53             # from the description's top (picture bottom - 5) to the count label's top
SHOP_COUNT_SCALE = 5 / 9        # count label, centred on the 270-wide info panel
SHOP_PANEL_W = 270
PANEL_MARGIN = 10
QUEST_WRAP = 250                # quest row description, scale 5/9
GUIDE_WRAP, GUIDE_MAX_LINES = 300, 3
CREAM_BUTTON_W, CREAM_CAPTION_X = 210, 40   # cannon page price buttons, caption at scale 0.5
TOPUP_W, TOPUP_AMOUNT_X = 244, 70           # top-up button: amount at 17/18, name at 5/9 after it
TOPUP_PRICE_RIGHT, TOPUP_PILL_LEFT = 244 - 25, 66  # price at scale 0.5, right-aligned on the dark pill
SETTINGS_BUTTON_W = 176         # the settings panel's row: copies, Install, full screen; captions at scale 0.5
SETTINGS_BUTTON_CAPTIONS = ("str-save-copy", "str-load-copy", "str-install", "str-full-screen-on",
                            "str-full-screen-off")


def check_text_fit(assets, frame_rect_sizes):
    metrics = font_metrics(assets)
    texts = catalogue_entries(os.path.join(assets, "string.xml"))
    if metrics is None or not texts:
        fail("text fit: the font or the catalogue cannot be read")
        return
    line_height = metrics[2]

    def width(text, scale):
        return text_width(metrics, text) * scale

    for n in range(1, 5):
        key = "label-info%d" % n
        lines = wrap_lines(metrics, filled(texts.get(key, ""), [n]), SHOP_INFO_WRAP)
        height = len(lines) * line_height * SHOP_INFO_SCALE
        if height > SHOP_INFO_ROOM:
            fail("string.xml: %r makes %d lines at width %d (%.0f units high, room for %d): %s"
                 % (key, len(lines), SHOP_INFO_WRAP, height, SHOP_INFO_ROOM, lines))
    room = SHOP_PANEL_W - 2 * PANEL_MARGIN
    for key, numbers in (("label-current", [999]), ("label-next", [975, 1000])):
        text = filled(texts.get(key, ""), numbers)
        if width(text, SHOP_COUNT_SCALE) > room:
            fail("string.xml: %r (%r) is %.0f units wide, more than the info panel's %d"
                 % (key, text, width(text, SHOP_COUNT_SCALE), room))

    widest_item = max((texts.get("str-item%d" % n, "") for n in (1, 2, 3)), key=lambda t: text_width(metrics, t))
    # the biggest quantities the quests ask for (20 passes through the quest list)
    quest_rows = {"label-quest1": ([1200], []), "label-quest2": ([1], [widest_item]), "label-quest3": ([1], []),
                  "label-quest4": ([6000], [])}
    for key, (numbers, names) in sorted(quest_rows.items()):
        lines = wrap_lines(metrics, filled(texts.get(key, ""), numbers, names), QUEST_WRAP)
        if len(lines) > 1:
            fail("string.xml: quest row %r wraps to %d lines at width %d: %s" % (key, len(lines), QUEST_WRAP, lines))

    for n in (1, 2, 3):
        key = "str-guide%d" % n
        lines = wrap_lines(metrics, texts.get(key, ""), GUIDE_WRAP)
        if len(lines) > GUIDE_MAX_LINES:
            fail("string.xml: guide hint %r makes %d lines at width %d" % (key, len(lines), GUIDE_WRAP))

    for key in ("str-upgrade", "str-unlock"):
        text = filled(texts.get(key, ""), [63000])
        if CREAM_CAPTION_X + width(text, 0.5) > CREAM_BUTTON_W - 4:
            fail("string.xml: %r (%r) runs past its %d-wide button" % (key, text, CREAM_BUTTON_W))
    # the widest amounts of the six packages, as the top-up writes them
    for key, amount in (("str-coin", "1.500"), ("str-xo", "75")):
        end = TOPUP_AMOUNT_X + width(amount, 17 / 18) + 5 + width(texts.get(key, ""), 5 / 9)
        if end > TOPUP_W - 7:
            fail("string.xml: top-up name %r ends at %.0f, past the %d-wide button" % (key, end, TOPUP_W))
    # The shop's balance (scale 11/18) starts 89 units into the panel; the top-up button beside
    # it ends 10 units left of the panel's middle (x = 300).
    button = frame_rect_sizes.get("bt-topup-coin.png")
    if button:
        end = 89 + width("1234567", SHOP_INFO_SCALE)
        if end > 300 - button[0] - 4:
            fail("bt-topup-coin.png is %d wide: a 7-digit shop balance (to x = %.0f) runs into it" % (button[0], end))
    for key in SETTINGS_BUTTON_CAPTIONS:
        if key not in texts:
            fail("string.xml: the settings panel's %r is missing" % key)
        elif width(texts[key], 0.5) > SETTINGS_BUTTON_W - 2 * PANEL_MARGIN:
            fail("string.xml: %r (%r) is %.0f units wide, more than its %d-wide button leaves"
                 % (key, texts[key], width(texts[key], 0.5), SETTINGS_BUTTON_W))
    price = "15.000" + texts.get("str-vnd", "")
    if TOPUP_PRICE_RIGHT - width(price, 0.5) < TOPUP_PILL_LEFT + 4:
        fail("string.xml: top-up price %r is wider than the price pill" % price)


def frame_pixels(assets, sheet, rect):
    from PIL import Image
    with Image.open(os.path.join(assets, SHEET_PAGE.get(sheet, sheet + ".png"))) as im:
        x, y, w, h = rect
        return im.convert("RGBA").crop((x, y, x + w, y + h))


# Diary: 5-digit counts start at a portrait's right edge and the next column's portrait starts
# 80 units further on. Quest rows are one text line apart (43 x 5/9, truncated: 23 units) and a
# portrait is centred 10 units below its row's top. The money counter (9 digits at scale 0.8)
# starts 40 units into the money box, whose divider before the refill countdown is at 152.
DIARY_COLUMN_GAP, DIARY_DIGITS, DIARY_CLEARANCE = 80, 5, 3
QUEST_ROW_H, QUEST_PICTURE_BELOW_TOP, QUEST_OVERREACH = 23, 10, 8
MONEY_BOX_DIVIDER, MONEY_NUMBER_X, MONEY_SCALE, MONEY_DIGITS_BEFORE_DIVIDER = 152, 40, 0.8, 9


def check_picture_fit(assets, sheet_frames):
    try:
        import PIL  # noqa: F401
    except ImportError:
        print("SKIP: picture fit checks need python3-pil")
        return
    rects = {}
    for sheet, frames in sheet_frames.items():
        for name, fr in frames.items():
            r = parse_rect(fr.get("frame", ""))
            if len(r) == 4:
                rects.setdefault(name, []).append((sheet, r))

    def same_everywhere(name):
        """The frame's picture, failing when the sheets holding it disagree."""
        where = rects.get(name, [])
        if not where:
            return None
        first = frame_pixels(assets, *where[0])
        for sheet, r in where[1:]:
            other = frame_pixels(assets, sheet, r)
            if other.size != first.size or other.tobytes() != first.tobytes():
                fail("frame %r differs between %s and %s" % (name, where[0][0], sheet))
        return first

    digits = [same_everywhere("num-money (%d).png" % d) for d in range(10)]
    if all(digits):
        heights = {im.size[1] for im in digits}
        widest = max(im.size[0] for im in digits)
        if len(heights) != 1:
            fail("num-money digits have different heights %s" % sorted(heights))
        if DIARY_DIGITS * widest > DIARY_COLUMN_GAP - DIARY_CLEARANCE:
            fail("num-money digits up to %d wide: a %d-digit diary count reaches the next column (gap %d)"
                 % (widest, DIARY_DIGITS, DIARY_COLUMN_GAP))
        if MONEY_NUMBER_X + MONEY_DIGITS_BEFORE_DIVIDER * widest * MONEY_SCALE > MONEY_BOX_DIVIDER:
            fail("num-money digits up to %d wide: %d digits of money cross the money box's divider"
                 % (widest, MONEY_DIGITS_BEFORE_DIVIDER))
    else:
        fail("num-money digits 0-9 are not all in the sheets")

    portraits = [same_everywhere("fish-diary (%d).png" % i) for i in range(13)]
    if all(portraits):
        sizes = {im.size for im in portraits}
        if len(sizes) != 1:
            fail("fish-diary portraits have different sizes %s" % sorted(sizes))
        h = max(hh for _, hh in sizes)
        below = h / 2 + QUEST_PICTURE_BELOW_TOP - QUEST_ROW_H
        if below > QUEST_OVERREACH:
            fail("fish-diary portraits %d high reach %.0f units into the next quest row" % (h, below))
    else:
        fail("fish-diary portraits 0-12 are not all in the sheets")

    arrow = same_everywhere("arrow-guide.png")
    if arrow is not None:
        # The hint starts 3 units right of the picture's centre, below it (above it when the
        # picture is flipped upside down); the arrow keeps to the up-left half and its tip to
        # the up-left corner, toward the spotlight ring.
        w, h = arrow.size
        alpha = arrow.getchannel("A")
        ink = [(x, y) for y in range(h) for x in range(w) if alpha.getpixel((x, y)) > 24]
        if not ink:
            fail("arrow-guide.png is empty")
        else:
            into_text = [p for p in ink if p[0] >= w / 2 + 3 and p[1] >= h / 2]
            past_half = [p for p in ink if p[0] + p[1] > w + 2]
            if into_text or past_half:
                fail("arrow-guide.png draws %d pixels beside the hint text and %d past its half"
                     % (len(into_text), len(past_half)))
            tip = min(ink, key=lambda p: p[0] + p[1])
            if tip[0] > w / 4 or tip[1] > h / 4:
                fail("arrow-guide.png: the arrow's tip at %s does not point to the up-left corner" % (tip,))
    else:
        fail("arrow-guide.png is in none of the sheets")



def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--assets", default=os.path.join(ROOT, "assets"))
    ap.add_argument("--scaled", default=None, help="the 2x set (default: the asset folder's name with -2x)")
    ap.add_argument("--list", default=os.path.join(HERE, "asset-list.txt"))
    args = ap.parse_args()
    assets = args.assets
    if not os.path.isdir(assets):
        print("FAIL: no assets folder at", assets)
        return 1

    entries = []
    for line in open(args.list, encoding="utf-8"):
        line = line.rstrip("\n")
        if not line.strip() or line.startswith("#"):
            continue
        where, name = line.split(" ", 1)
        entries.append((where, name))

    sheet_frames = check_sheets(assets)
    play = set()
    for s in PLAY_SHEETS:
        play |= set(sheet_frames.get(s, {}))
    home = set()
    for s in HOME_SHEETS:
        home |= set(sheet_frames.get(s, {}))

    n_checked = 0
    for where, name in entries:
        n_checked += 1
        if where == "play":
            if name not in play:
                fail("play frame %r is in none of the play sheets" % name)
        elif where == "home":
            if name not in home:
                fail("home frame %r is in none of the home sheets" % name)
        elif where == "file":
            path = os.path.join(assets, name)
            if not os.path.isfile(path):
                fail("file %r missing" % name)
                continue
            low = name.lower()
            if low.endswith(".png"):
                try:
                    load_image(path)
                except Exception as e:  # noqa: BLE001
                    fail("picture %r does not decode: %s" % (name, e))
            elif low.endswith(".wav"):
                check_wav(path, name)
            elif low.endswith(".fnt"):
                check_font(assets, name)
            elif low == "string.xml":
                check_catalogue(path)
        else:
            fail("unknown kind %r for %r" % (where, name))

    sizes = {}
    for frames in sheet_frames.values():
        for fname, fr in frames.items():
            r = parse_rect(fr.get("frame", ""))
            if len(r) == 4:
                sizes.setdefault(fname, (r[2], r[3]))
    check_text_fit(assets, sizes)
    check_picture_fit(assets, sheet_frames)
    scaled = args.scaled or os.path.abspath(assets).rstrip("/") + "-2x"
    check_scaled_set(assets, scaled, sheet_frames)

    total = 0
    for f in os.listdir(assets):
        p = os.path.join(assets, f)
        if os.path.isfile(p):
            total += os.path.getsize(p)
            if f.lower().endswith(".png"):
                try:
                    load_image(p)
                except Exception as e:  # noqa: BLE001
                    fail("picture %r does not decode: %s" % (f, e))
    if total > MAX_TOTAL:
        fail("assets total %.1f MB, more than 30 MB" % (total / 1048576.0))

    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    total_2x = sum(os.path.getsize(os.path.join(scaled, f)) for f in os.listdir(scaled))
    print("ok: %d names resolved, %d sheets, %.2f MB in total; the 2x set %.2f MB" % (
        n_checked, len(PLAY_SHEETS + HOME_SHEETS), total / 1048576.0, total_2x / 1048576.0))
    return 0


if __name__ == "__main__":
    sys.exit(main())
