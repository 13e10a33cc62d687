"""The game's text catalogue (English).  One entry per line; "*d" is a number, "*s" a name.

The texts are sized for the labels that show them (font-normal is 36 px, widths below are in
its units, before the label's scale); tests/assets/check_assets.py measures them:
  - quest rows ("label-quest%d"): one line at the wrap width 250 (about 11 characters);
  - shop item texts ("label-info%d"): at most two lines at the wrap width 230 (about 10
    characters each), between the item picture and the count label above the buy button;
  - "label-current" / "label-next": one line inside the 270-unit info panel at scale 5/9;
  - guide hints ("str-guide%d"): at most three lines at the wrap width 300.
  - the settings panel's copy buttons ("str-save-copy", "str-load-copy"): one line on a 176-unit
    button at scale 0.5; its notes ("str-copy-*") wrap at 1000 units at scale 0.45; "str-install"
    and the full-screen switch ("str-full-screen-on", "str-full-screen-off") the same, on the
    buttons beside them.
No "<" or "&" in a text: the game reads the file line by line up to the next "<".
"""

ENTRIES = [
    ("label-quest1", "Catch *d"),
    ("label-quest2", "Use *d *s"),
    ("label-quest3", "Fire *d laser"),
    ("label-quest4", "Spend *d"),
    ("str-item1", "Bomb"),
    ("str-item2", "Trap"),
    ("str-item3", "Stun"),
    ("label-bonus", "Reward: *d"),
    ("str-guide1", "Tap the sea to throw a net over two fish"),
    ("str-guide2", "Well done! Let the others swim away"),
    ("str-guide3", "Tap here to change your cannon"),
    ("label-money-shop", "Gold"),
    ("label-xo-shop", "Pearls"),
    ("str-dame", "Power: *d/20"),
    ("str-speed", "Speed: *d/10"),
    ("str-upgrade", "*d  Upgrade"),
    ("str-unlock", "*d  Unlock"),
    ("str-top-level", "Top level"),
    ("str-buy", "*d    Buy"),
    ("label-info1", "Blasts fish under it"),
    ("label-info2", "Pulls fish in for 8 s"),
    ("label-info3", "Stuns fish for 6 s"),
    ("label-info4", "Raises the free refill"),
    ("label-current", "Owned: *d"),
    ("label-next", "Refill *d, next *d"),
    ("str-coin", "gold"),
    ("str-xo", "pearls"),
    ("str-vnd", " credits"),
    ("label-shot", "*d a shot"),
    ("label-shot-free", "Laser: free"),
    ("label-refill", "+1 gold in"),
    ("label-refill-idle", "refill below *d"),
    ("str-save-copy", "Save a copy"),
    ("str-load-copy", "Load a copy"),
    ("str-copy-saved", "Saved to *s"),
    ("str-copy-not-saved", "Not saved: *s"),
    ("str-copy-refused", "Not loaded, your game is unchanged: *s"),
    ("str-install", "Install"),
    ("str-full-screen-on", "Full screen: on"),
    ("str-full-screen-off", "Full screen: off"),
]


def text():
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<resources>"]
    for key, value in ENTRIES:
        lines.append('    <string name="%s">%s</string>' % (key, value))
    lines.append("</resources>")
    return "\n".join(lines) + "\n"
