#!/usr/bin/python3
"""Checks the generated game assets against the list of names the game loads.

    /usr/bin/python3 tests/assets/check_assets.py [--assets DIR]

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
}

failures = []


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


def check_sheets(assets):
    sheet_frames = {}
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
        tex = meta.get("textureFileName")
        if tex != name + ".png" or meta.get("realTextureFileName") != name + ".png":
            fail("%s.plist: texture file name is %r" % (name, tex))
        page_path = os.path.join(assets, name + ".png")
        try:
            (pw, ph), mode = load_image(page_path)
        except Exception as e:  # noqa: BLE001
            fail("%s.png does not decode: %s" % (name, e))
            continue
        size = parse_rect(meta.get("size", ""))
        if size != [pw, ph]:
            fail("%s.plist: size %s differs from the page %dx%d" % (name, meta.get("size"), pw, ph))
        if pw > MAX_PAGE or ph > MAX_PAGE:
            fail("%s.png is %dx%d, larger than %d" % (name, pw, ph, MAX_PAGE))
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
            ss = parse_rect(fr.get("sourceSize", ""))
            if ss != [w, h]:
                fail("%s: frame %r sourceSize %s differs from its frame" % (name, fname, fr.get("sourceSize")))
            if parse_rect(fr.get("offset", "{0,0}")) != [0, 0]:
                fail("%s: frame %r has an offset" % (name, fname))
    return sheet_frames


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


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--assets", default=os.path.join(ROOT, "assets"))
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
    print("ok: %d names resolved, %d sheets, %.2f MB in total" % (n_checked, len(PLAY_SHEETS + HOME_SHEETS),
                                                                total / 1048576.0))
    return 0


if __name__ == "__main__":
    sys.exit(main())
