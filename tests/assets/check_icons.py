#!/usr/bin/python3
"""The site's and the desktop's icons are what the places that show them expect.

Every icon the manifest and index.html name exists at its declared size; iOS's
apple-touch-icon is 180 px and opaque (iOS shows clear pixels as black); a
maskable icon is opaque to its edges (the launcher's mask cuts it); the desktop
has one square icon per hicolor size folder.

Usage: check_icons.py [ROOT]    (exit status 1 with one line per fault)
"""
import json
import os
import re
import sys

from PIL import Image


def check(root):
    faults = []
    page = os.path.join(root, "web", "page")

    def picture(name):
        path = os.path.join(page, name)
        if not os.path.exists(path):
            faults.append(f"web/page/{name}: named but missing")
            return None
        return Image.open(path)

    with open(os.path.join(page, "manifest.webmanifest"), encoding="utf-8") as f:
        manifest = json.load(f)
    purposes = set()
    for entry in manifest["icons"]:
        img = picture(entry["src"])
        purposes.update(entry["purpose"].split())
        if img is None:
            continue
        if "%dx%d" % img.size != entry["sizes"]:
            faults.append(f"{entry['src']}: {img.size[0]}x{img.size[1]}, the manifest says {entry['sizes']}")
        if "maskable" in entry["purpose"] and img.convert("RGBA").getextrema()[3][0] < 255:
            faults.append(f"{entry['src']}: a maskable icon with clear pixels")
    for needed in ("any", "maskable"):
        if needed not in purposes:
            faults.append(f"manifest: no icon for the purpose {needed}")

    with open(os.path.join(page, "index.html"), encoding="utf-8") as f:
        html = f.read()
    touch = re.search(r'<link rel="apple-touch-icon" href="([^"]+)"', html)
    if not touch:
        faults.append("index.html: no apple-touch-icon")
    else:
        img = picture(touch.group(1))
        if img is not None:
            if img.size != (180, 180):
                faults.append(f"{touch.group(1)}: {img.size}, iOS wants 180x180")
            if img.convert("RGBA").getextrema()[3][0] < 255:
                faults.append(f"{touch.group(1)}: clear pixels, which iOS shows black")
    for name in re.findall(r'<link rel="icon" href="([^"]+)"', html):
        if not name.startswith("data:"):
            picture(name)

    icons = os.path.join(root, "desktop", "icons")
    for folder in sorted(os.listdir(icons)):
        m = re.fullmatch(r"(\d+)x\1", folder)
        path = os.path.join(icons, folder, "coralnest.png")
        if not m or not os.path.exists(path):
            faults.append(f"desktop/icons/{folder}: not a size folder with coralnest.png")
        elif Image.open(path).size != (int(m.group(1)),) * 2:
            faults.append(f"desktop/icons/{folder}/coralnest.png: {Image.open(path).size}")
    return faults


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
    faults = check(root)
    for fault in faults:
        print("check-icons: " + fault)
    if not faults:
        print("check-icons: the site's and the desktop's icons are as their users expect")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
