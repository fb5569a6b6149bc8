#!/usr/bin/env python3
"""Whether a window shows the program's icon: the 16 and 32 px pictures Wine publishes for it
(_NET_WM_ICON, as `xprop -notype 32c` prints it, on stdin) must be those of the icon file.
Usage: xprop -id WINDOW -notype 32c _NET_WM_ICON | window_icon.py ICON_FILE"""
import struct
import sys


def main():
    text = sys.stdin.read()
    if "=" not in text:
        sys.exit("the window has no icon (_NET_WM_ICON is not set)")
    numbers = [int(x) for x in text.split("=", 1)[1].replace("\n", "").split(",") if x.strip()]
    shown, i = {}, 0
    while i + 2 <= len(numbers):
        w, h = numbers[i], numbers[i + 1]
        shown[w] = numbers[i + 2:i + 2 + w * h]
        i += 2 + w * h
    data = open(sys.argv[1], "rb").read()
    count = struct.unpack_from("<H", data, 4)[0]
    problems = []
    for j in range(count):
        w, _, _, _, _, _, _, at = struct.unpack_from("<BBBBHHII", data, 6 + 16 * j)
        w = w or 256
        if w not in (16, 32):
            continue
        rows = [struct.unpack_from(f"<{w}I", data, at + 40 + 4 * w * (w - 1 - y)) for y in range(w)]
        expected = [p for row in rows for p in row]
        if shown.get(w) != expected:
            problems.append(f"the window's {w} px icon is not the program's" if w in shown
                            else f"the window has no {w} px icon (it has {sorted(shown)})")
    print("; ".join(problems) or f"the window shows the program's icon ({', '.join(str(s) for s in sorted(shown))} px)")
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
