#!/usr/bin/python3
"""Coralnest asset generator.

Draws every picture, sheet, the bitmap font, the sounds and the text catalogue
from code and writes them flat into the output folder:

    /usr/bin/python3 tools/assetgen/generate.py --out assets

The output is deterministic: fixed random seeds and PNGs without timestamps.
"""
import argparse
import re
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import appicon  # noqa: E402
import bmfont  # noqa: E402
import gfx  # noqa: E402
import dialogs  # noqa: E402
import fish  # noqa: E402
import guns  # noqa: E402
import hud  # noqa: E402
import scenery  # noqa: E402
import sheets  # noqa: E402
import sounds  # noqa: E402
import strings_xml  # noqa: E402
from gfx import greyscale  # noqa: E402

PLAY_SHEETS = ["shop-game", "box-event", "game-menu", "fish-list1", "fish-list2", "electric"]
HOME_SHEETS = ["home-menu", "item"]
# hicolor sizes installed for the desktop entry.
DESKTOP_ICON_SIZES = [32, 48, 64, 128, 256]
# The site's icons: the manifest's "any" and "maskable" sets, and iOS's 180 px apple-touch-icon.
WEB_ICONS = {"icon-192.png": (192, "tile"), "icon-512.png": (512, "tile"),
             "icon-maskable-192.png": (192, "maskable"), "icon-maskable-512.png": (512, "maskable"),
             "apple-touch-icon.png": (180, "full")}

# Sheets that pack onto one page, named by the page. Every fish sits at the same z-order in the
# order it was added, so fish of two pages interleave and each change of page ends a draw batch;
# on one page all fish (and what is drawn among them) are one batch. Page sides are multiples of
# SHARED_STEP pixels rather than powers of two, since the page is held decoded in memory.
SHARED_PAGES = {"fish-list.png": ["fish-list1", "fish-list2"]}
SHARED_STEP = 256

# Play frames drawn in among the fish: flying coins (same z-order as the fish), the stun effect
# (a child of its fish) and the catch pop-up digits (just below the fish). On the fish page they
# join the fish's batch instead of splitting it; they move out of game-menu into fish-list1,
# and a copy of the star (the coins' trail particles) is added there.
AMONG_FISH = (["coin-ingame (%d).png" % k for k in range(1, 6)] +
              ["stun-effect (%d).png" % k for k in range(1, 4)] +
              ["num-coin-play (%d).png" % d for d in range(11)])

# Frames stored with a one-pixel copy of their edge around them and listed without it. The star's
# edge is not fully transparent, and the trail particles stretch it: drawn from the loose file,
# linear filtering past its edge meets the edge itself (clamped); on a page it would meet the
# transparent padding and the particles' rims would come out a shade darker. They are packed after
# the other frames, which keep their places (moved, they would sample the page a hair apart).
EXTRUDED = {"star.png"}
# Frames listed trimmed to their visible part (see sheets.trims): the swimming fish, most of the
# crowded sea's pixels; other frames keep their full rectangles, which some layouts measure.
TRIMMED = re.compile(r"fish\d+ \(\d+\)\.png$")


def page_of(sheet):
    for page, members in SHARED_PAGES.items():
        if sheet in members:
            return page
    return sheet + ".png"


def log(*a):
    print(*a, flush=True)


def build_frames():
    S = {name: {} for name in PLAY_SHEETS + HOME_SHEETS}

    # ---- fish
    log("fish ...")
    portraits = {}
    for k in range(1, 14):
        sheet = "fish-list1" if k <= 7 else "fish-list2"
        for i, img in enumerate(fish.frames(k), 1):
            S[sheet]["fish%d (%d).png" % (k, i)] = img
        portraits[k - 1] = fish.portrait(k)
    for i, img in portraits.items():
        S["fish-list1"]["fish-diary (%d).png" % i] = img
        S["item"]["fish-diary (%d).png" % i] = img

    # ---- cannons and shots
    log("cannons ...")
    G = S["game-menu"]
    for i in range(1, 10):
        G["b-gun%d.png" % i] = guns.body_image(i)
        G["gun%d.png" % i] = guns.barrel_image(i)
    G["b-gun10.png"] = guns.laser_body()
    G["gia-sung.png"] = guns.stand()
    for n in (1, 2, 3):
        G["bullet (%d).png" % n] = guns.bullet(n)
    for n in (1, 2):
        G["snare (%d).png" % n] = guns.snare(n)
    E = S["electric"]
    for n in range(1, 18):
        E["electric (%d).png" % n] = guns.electric(n)
    for f in (1, 2):
        E["start-laser%d.png" % f] = guns.laser_segment(True, f)
        E["laser%d.png" % f] = guns.laser_segment(False, f)

    # ---- HUD
    log("hud ...")
    G["bar-game.png"] = hud.bar_game()
    G["box-money.png"] = hud.panel_box(200, 44, icon="coin", divider=152)
    G["box-so.png"] = hud.panel_box(110, 44, icon="pearl")
    G["stroke-power.png"] = hud.stroke_power()
    G["power.png"] = hud.power_fill()
    a, b = hud.change_gun_buttons()
    G["bt-change-gun1.png"], G["bt-change-gun2.png"] = a, b
    G["buble.png"] = hud.buble()
    items = {n: hud.item_icon(n) for n in range(1, 5)}
    for n, img in items.items():
        G["mathang (%d).png" % n] = img
    G["range-item.png"] = hud.range_item()
    G["box-stage.png"] = hud.box_stage()
    G["stroke-bar-stage.png"] = hud.stroke_bar_stage()
    G["bar-stage.png"] = hud.bar_stage()
    for n in (1, 2, 3):
        G["treasure (%d).png" % n] = hud.treasure(n)
    G["bt-shop-game.png"] = hud.round_icon_button("shop")
    G["bt-quest-game.png"] = hud.round_icon_button("quest")
    for style, count in (("num-money", 10), ("num-coin-play", 11), ("num-suport", 10), ("num-stage", 10),
                         ("big-num", 10), ("num-complete", 11)):
        for d, img in hud.digit_set(style, count, style in ("num-money", "num-suport")).items():
            G["%s (%d).png" % (style, d)] = img
    for k in range(1, 6):
        G["coin-ingame (%d).png" % k] = hud.coin_frame(k - 1)
    for k in range(1, 7):
        G["effect-explore (%d).png" % k] = hud.explosion(k)
        G["change-map (%d).png" % k] = hud.change_map(k)
    for k in range(1, 6):
        G["effect-sp2 (%d).png" % k] = hud.whirlpool(k)
    for k in range(1, 4):
        G["stun-effect (%d).png" % k] = hud.stun_effect(k)
    G["icon-xo.png"] = hud.pearl_icon(40)
    for k, s in ((1, 30), (2, 38), (3, 50)):
        G["xu%d.png" % k] = hud.coin_icon(s) if k == 1 else hud.coin_stack_icon(s, k)
        G["so%d.png" % k] = hud.pearl_icon(s, k)
    G["circle-guide.png"] = hud.circle_guide()
    G["circle-tranfer.png"] = hud.circle_transfer()
    G["arrow-guide.png"] = hud.arrow_guide()
    G["guide-hand.png"] = hud.guide_hand()

    # ---- dialogs of the play scene
    log("dialogs ...")
    G["box-pause.png"] = dialogs.box_pause()
    G["bt-resume1.png"], G["bt-resume2.png"] = dialogs.label_button(
        180, 56, "RESUME", "#2ac06a", icon=lambda ctx, x, y, r: __import__("icons").play_triangle(ctx, x, y, r * 1.1, "#ffffff", "#063a1a"))
    G["bt-menu1.png"], G["bt-menu2.png"] = dialogs.label_button(180, 56, "MENU", "#ff9a2a")
    G["bt-sound1.png"], G["bt-sound2.png"] = dialogs.sound_buttons()
    # The volume settings, shared by the pause dialog and the home menu.
    settings_frames = {"box-settings.png": dialogs.box_settings(), "slider-knob.png": dialogs.slider_knob(),
                       "slider-fill.png": dialogs.slider_fill()}
    settings_frames["bt-settings1.png"], settings_frames["bt-settings2.png"] = dialogs.settings_buttons(60)
    # "Save a copy" / "Load a copy": a plain button under a caption from the text catalogue.
    settings_frames["bt-copy1.png"], settings_frames["bt-copy2.png"] = dialogs.label_button(176, 50, None, "#2a8ae0")
    G.update(settings_frames)
    G["text-demo.png"] = dialogs.text_demo()
    G["box-quest.png"] = dialogs.box_quest()
    G["bt-ok (1).png"], G["bt-ok (2).png"] = dialogs.label_button(130, 50, "OK", "#2ac06a")
    G["complete-task.png"] = dialogs.complete_task()
    G["text-quaman.png"] = dialogs.text_quaman()
    G["box-free-coin.png"] = dialogs.box_free_coin()
    G["box-tomorrow.png"] = dialogs.box_tomorrow()
    G["box-reminder.png"] = dialogs.box_reminder()

    P = S["shop-game"]
    P["box-shop.png"] = dialogs.box_shop()
    P["layer-info.png"] = dialogs.layer_info()
    P["tab-shop (1).png"] = dialogs.tab_shop(1)
    P["tab-shop (2).png"] = dialogs.tab_shop(2)
    for i in range(1, 9):
        P["gun-shop%d.png" % i] = guns.shop_tile(i)
    P["gun-shop9 (1).png"] = guns.shop_tile(9, locked=True)
    P["gun-shop9 (2).png"] = guns.shop_tile(9)
    P["stroke-shop-gun.png"] = guns.shop_frame(*guns.SHOP_TILE)
    P["stroke-item-shop.png"] = guns.shop_frame(*dialogs.ITEM_ROW)
    for n in range(1, 5):
        P["bt-mathang (%d).png" % n] = dialogs.item_row(n, items[n])
    P["lock.png"] = dialogs.lock()
    P["bt-lenght-gun1.png"], P["bt-lenght-gun2.png"] = dialogs.cream_button(210, 46)
    P["bt-length_item1.png"], P["bt-length_item2.png"] = dialogs.cream_button(210, 46)
    x1, x2 = dialogs.close_buttons()
    P["bt-x1.png"], P["bt-x2.png"] = x1, x2
    P["bt-topup.png"] = dialogs.bt_topup()
    P["bt-topup-coin.png"] = dialogs.topup_small("coin")
    P["bt-topup-xo.png"] = dialogs.topup_small("pearl")
    P["rope1.png"] = dialogs.rope(1)
    P["rope2.png"] = dialogs.rope(2)
    P["text-topup.png"] = dialogs.title_text("TOP UP", 200, 48, 32)

    B = S["box-event"]
    B["non-xoay.png"] = dialogs.non_xoay()
    B["arrow.png"] = dialogs.arrow()
    for i in range(6):
        B["array-quay (%d).png" % (i + 1)] = dialogs.array_quay(i)
        B["text-money-quay (%d).png" % (i + 1)] = dialogs.money_text(dialogs.SEGMENTS[i][2])
    for n in (2, 3, 4):
        B["khobau (%d).png" % n] = dialogs.khobau(n)
    B["text-money-khobau (1).png"] = dialogs.money_text(200)
    B["text-money-khobau (2).png"] = dialogs.money_text(600)
    B["bt-quay1.png"], B["bt-quay2.png"] = dialogs.label_button(140, 50, "SPIN", "#ffb52a")
    stop_on, stop_down = dialogs.label_button(140, 50, "STOP", "#e8402a")
    B["bt-stop1.png"] = greyscale(stop_on, keep=0.1, dim=0.85)
    B["bt-stop2.png"], B["bt-stop3.png"] = stop_on, stop_down
    B["title-quay.png"] = dialogs.title_text("LUCKY WHEEL", 240, 50, 32)
    B["title-khobau.png"] = dialogs.title_text("TREASURE HUNT", 260, 50, 32)
    mermaid = dialogs.small_tienca()
    B["small-tienca.png"] = mermaid
    B["ngoctrai.png"] = dialogs.ngoctrai()

    # ---- home scene
    log("home ...")
    Hm = S["home-menu"]
    Hm["logo-game.png"] = scenery.logo()
    for n in range(1, 6):
        Hm["sand (%d).png" % n] = scenery.sand(n)
    import icons
    Hm["bt-rate.png"] = scenery.round_home(60, "#ffb52a", lambda c, x, y, r: icons.star_icon(c, x, y, r * 1.1), "#4a1e00")
    m1, m2 = dialogs.music_buttons(60)
    Hm["bt-music1.png"], Hm["bt-music2.png"] = m1, m2
    Hm["free-xu.png"] = scenery.home_button(130, 56, "FREE", "#2ac06a", icon=lambda c, x, y, r: icons.coin(c, x, y, r * 1.15))
    Hm["bt-shop.png"] = scenery.home_button(140, 60, "SHOP", "#ff5a8a", icon=lambda c, x, y, r: icons.cart(c, x, y, r * 1.05))
    Hm["bt-history.png"] = scenery.home_button(130, 56, "DIARY", "#2a8ae0", icon=lambda c, x, y, r: icons.book(c, x, y, r * 0.95))
    Hm["bt-play.png"] = scenery.bt_play()
    Hm["bt-moregame.png"] = scenery.home_button(120, 56, "MORE", "#9a4ad8", icon=lambda c, x, y, r: icons.grid4(c, x, y, r * 0.95))
    Hm["khobau (1).png"] = dialogs.khobau(1)
    Hm["khobau (2).png"] = B["khobau (2).png"]
    Hm["khobau (3).png"] = B["khobau (3).png"]
    Hm["bt-x1.png"], Hm["bt-x2.png"] = x1, x2
    Hm.update(settings_frames)
    Hm["box-quit.png"] = dialogs.box_quit()
    Hm["bt-yes1.png"], Hm["bt-yes2.png"] = dialogs.label_button(120, 50, "YES", "#2ac06a")
    Hm["bt-no1.png"], Hm["bt-no2.png"] = dialogs.label_button(120, 50, "NO", "#e8402a")
    Hm["small-tienca.png"] = mermaid
    for d in list(range(10)) + list(hud.SHORT_FORM_CHARS):
        Hm["num-money (%d).png" % d] = G["num-money (%d).png" % d]
    It = S["item"]
    It["diary.png"] = scenery.diary_page(portraits)
    bd1, bd2 = scenery.button_diary()
    It["button-diary (1).png"], It["button-diary (2).png"] = bd1, bd2

    for name in AMONG_FISH:
        S["fish-list1"][name] = G.pop(name)
    # The flying coins' star trails are drawn among the fish too; the loose star.png stays for
    # the home menu's sparkles.
    S["fish-list1"]["star.png"] = sheets.extrude(hud.star_png(), gfx.K)
    return S


def save_png(img, path):
    img.save(path, format="PNG", optimize=False, compress_level=9)


# The second set, drawn again at twice the design size for screens that show the design area
# larger. Pictures of soft gradients gain nothing visible from it and would take four times the
# memory and download: those stay in the 1x set only, and the game takes them from there.
SCALED_SET = 2
KEPT_AT_1X = {"bg-home.png", "bg-game (1).png", "bg-game (2).png", "bg-game (3).png"}


class Box:
    """Stands in for a picture in the packer: its size in design units."""

    def __init__(self, size):
        self.size = size


def scaled(rect, k):
    return tuple(v * k for v in rect)


def write_set(S, out, k, trims_1x=None):
    """Packs and writes the sheets, loose pictures and the font of one set (k pixels a design unit).

    Both sets share one layout in design units: the packer places the frames by their design size
    and a k-times set multiplies every position, so a frame's rectangle, offset and trim (taken from
    the 1x set) are the same in design units in both. Returns the trims, sheet -> name -> rect."""
    report = []
    all_trims = {}
    done_pages = set()
    for name in PLAY_SHEETS + HOME_SHEETS:
        page_name = page_of(name)
        if page_name in done_pages:
            continue
        done_pages.add(page_name)
        members = SHARED_PAGES.get(page_name, [name])
        boxes = {m: {n: Box(gfx.lsize(img)) for n, img in S[m].items()} for m in members}
        if len(members) > 1:
            size, placed_by_sheet = sheets.pack_shared(boxes, SHARED_STEP, EXTRUDED)
        else:
            size, placed = sheets.pack(boxes[name])
            placed_by_sheet = {name: placed}
        size = scaled(size, k)
        placed_by_sheet = {m: {n: scaled(r, k) for n, r in p.items()} for m, p in placed_by_sheet.items()}
        page = sheets.page_image(size, {(m, n): img for m in members for n, img in S[m].items()},
                                 {(m, n): r for m in members for n, r in placed_by_sheet[m].items()}, k)
        save_png(page, os.path.join(out, page_name))
        for m in members:
            with open(os.path.join(out, m + ".plist"), "w", encoding="utf-8", newline="\n") as f:
                listed = {n: sheets.inner(r, k) if n in EXTRUDED else r for n, r in placed_by_sheet[m].items()}
                names = [n for n in listed if TRIMMED.match(n)]
                if trims_1x is None:
                    trimmed = sheets.trims(page, listed, names)
                else:
                    trimmed = {n: scaled(r, k) for n, r in trims_1x[m].items()}
                    sheets.check_trims(page, listed, trimmed, m)
                all_trims[m] = trimmed
                f.write(sheets.plist_text(page_name, size, listed, trimmed))
            report.append((m, size, len(S[m])))
            log("  %-12s %4dx%-4d %3d frames on %s" % (m, size[0], size[1], len(S[m]), page_name))
            # A page the sheet had before it moved onto a shared one would be left behind unused.
            own = os.path.join(out, m + ".png")
            if own != os.path.join(out, page_name) and os.path.exists(own):
                os.remove(own)

    log("loose pictures ...")
    loose = {
        "bg-home.png": scenery.bg_home,
        "bg-game (1).png": lambda: scenery.bg_game(1),
        "bg-game (2).png": lambda: scenery.bg_game(2),
        "bg-game (3).png": lambda: scenery.bg_game(3),
        "star.png": hud.star_png,
    }
    drawn = {}
    for n, draw in loose.items():
        if k != 1 and n in KEPT_AT_1X:
            continue
        img = drawn[n] = draw()
        save_png(img if n == "star.png" else img.convert("RGB"), os.path.join(out, n))

    log("font ...")
    fnt, font_page = bmfont.build(k=k)
    with open(os.path.join(out, "font-normal.fnt"), "w", encoding="utf-8", newline="\n") as f:
        f.write(fnt)
    save_png(font_page, os.path.join(out, "font-normal.png"))
    return all_trims, drawn, font_page


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default="assets", help="output folder (flat)")
    ap.add_argument("--out-2x", default=None,
                    help="output folder of the 2x set (default: --out with -2x; 'none' skips it)")
    ap.add_argument("--desktop", default=os.path.join(HERE, "..", "..", "desktop"),
                    help="folder of the desktop install's files (icons go to icons/<size>/)")
    ap.add_argument("--web", default=os.path.join(HERE, "..", "..", "web", "page"),
                    help="folder of the site's page files (its icons go there)")
    ap.add_argument("--contact", default=os.path.join(HERE, "contact-sheet.png"), help="contact sheet path")
    args = ap.parse_args()
    out = args.out
    out2 = args.out_2x or os.path.abspath(out).rstrip("/") + "-%dx" % SCALED_SET
    os.makedirs(out, exist_ok=True)

    gfx.set_scale(1)
    S = build_frames()
    log("packing ...")
    trims, loose, page = write_set(S, out, 1)

    log("text catalogue ...")
    with open(os.path.join(out, "string.xml"), "w", encoding="utf-8", newline="\n") as f:
        f.write(strings_xml.text())

    log("sounds ...")
    for n, data in sounds.all_sounds().items():
        with open(os.path.join(out, n), "wb") as f:
            f.write(data)

    log("desktop icons ...")
    for size in DESKTOP_ICON_SIZES:
        folder = os.path.join(args.desktop, "icons", "%dx%d" % (size, size))
        os.makedirs(folder, exist_ok=True)
        save_png(appicon.icon(size, "tile"), os.path.join(folder, "coralnest.png"))

    log("site icons ...")
    outside = appicon.art_outside_safe_zone()
    if outside:
        sys.exit("generate: %d pixels of the icon's art fall outside the maskable safe zone" % outside)
    os.makedirs(args.web, exist_ok=True)
    for name, (size, cut) in WEB_ICONS.items():
        save_png(appicon.icon(size, cut), os.path.join(args.web, name))

    log("contact sheet ...")
    sections = []
    for name in PLAY_SHEETS + HOME_SHEETS:
        sections.append((name + ".plist", sorted(S[name].items(), key=lambda kv: natural(kv[0]))))
    sections.append(("loose files", list(loose.items()) + [("font-normal.png", page)]))
    sheets.contact_sheet(sections).save(args.contact, format="PNG", optimize=False, compress_level=9)
    total = sum(os.path.getsize(os.path.join(out, f)) for f in os.listdir(out))
    log("done: %d files, %.2f MB" % (len(os.listdir(out)), total / 1e6))

    if args.out_2x == "none":
        return
    del S
    log("the %dx set ..." % SCALED_SET)
    os.makedirs(out2, exist_ok=True)
    gfx.set_scale(SCALED_SET)
    S2 = build_frames()
    log("packing ...")
    write_set(S2, out2, SCALED_SET, trims)
    total = sum(os.path.getsize(os.path.join(out2, f)) for f in os.listdir(out2))
    log("done: %d files, %.2f MB" % (len(os.listdir(out2)), total / 1e6))


def natural(s):
    import re
    return [int(t) if t.isdigit() else t for t in re.split(r"(\d+)", s)]


if __name__ == "__main__":
    main()
