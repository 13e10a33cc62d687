"""The pictures the home menu's first frame draws. The page's decoder does these first and holds
every other picture until that frame is drawn (web/page/decode-worker.js): a fresh browser makes
the game's WebGL context meanwhile, and decoding beside it made the context come later. A picture
missing here makes the first frame wait for it; the browser test counts the first frame's
pictures the browser decoded.
"""
PICTURES = ("home-menu.png", "bg-home.png")


def flag(name):
    """1 for a picture of the first frame, else 0: the last field of its entry in a pack's index
    and in the shared package's list of pictures."""
    return 1 if name.rsplit("/", 1)[-1] in PICTURES else 0
