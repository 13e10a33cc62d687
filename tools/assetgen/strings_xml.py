"""The game's text catalogue (English).  One entry per line; "*d" is a number, "*s" a name."""

ENTRIES = [
    ("label-quest1", "Catch *d"),
    ("label-quest2", "Use *d x *s"),
    ("label-quest3", "Fire the laser *d times"),
    ("label-quest4", "Spend *d gold"),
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
    ("str-buy", "*d    Buy"),
    ("label-info1", "Blows up every fish under it"),
    ("label-info2", "Pulls small fish in for 8 seconds"),
    ("label-info3", "Freezes fish for 6 seconds"),
    ("label-info4", "Free money refills at a higher level"),
    ("label-current", "You own: *d"),
    ("label-next", "Refill below *d, next *d"),
    ("str-coin", "gold"),
    ("str-xo", "pearls"),
    ("str-vnd", " credits"),
]


def text():
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<resources>"]
    for key, value in ENTRIES:
        lines.append('    <string name="%s">%s</string>' % (key, value))
    lines.append("</resources>")
    return "\n".join(lines) + "\n"
