#!/usr/bin/env python3
"""Compares a run of the key scripts with the reference: every file of REFERENCE must be in RUN
with the same content (the dumps byte for byte, the pictures by their decoded pixels), and RUN
must hold no file the reference lacks. Prints each file that differs and where; exits 1 then.
With --dumps-only the pictures are left out (Wine's Direct3D rounds some edges the other way,
so the Windows build's pictures are not the Linux ones; its dumps are).
Usage: compare.py [--dumps-only] REFERENCE RUN"""
import os
import struct
import sys
import zlib


def png_pixels(path):
    """(width, height, colour type, rows): the decoded rows of a non-interlaced 8-bit PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or interlace != 0 or colour not in (0, 2, 4, 6):
        raise ValueError("unsupported PNG layout")
    bpp = {0: 1, 2: 3, 4: 2, 6: 4}[colour]
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, colour, rows


def compare_png(ref, run):
    try:
        rw, rh, rc, rrows = png_pixels(ref)
        uw, uh, uc, urows = png_pixels(run)
    except (ValueError, zlib.error, struct.error, TypeError) as e:
        return f"cannot be decoded ({e})"
    if (rw, rh, rc) != (uw, uh, uc):
        return f"is {uw}x{uh} colour type {uc}, the reference {rw}x{rh} colour type {rc}"
    bpp = {0: 1, 2: 3, 4: 2, 6: 4}[rc]
    differing, first = 0, None
    for y in range(rh):
        if rrows[y] == urows[y]:
            continue
        for x in range(rw):
            if rrows[y][x * bpp:(x + 1) * bpp] != urows[y][x * bpp:(x + 1) * bpp]:
                differing += 1
                if first is None:
                    first = (x, y, rrows[y][x * bpp:(x + 1) * bpp].hex(), urows[y][x * bpp:(x + 1) * bpp].hex())
    if not differing:
        return None
    x, y, want, got = first
    return f"{differing} pixels differ; the first at ({x}, {y}) (top left origin): {got}, the reference {want}"


def compare_text(ref, run):
    with open(ref, "rb") as f:
        want = f.read().split(b"\n")
    with open(run, "rb") as f:
        got = f.read().split(b"\n")
    for i, (a, b) in enumerate(zip(want, got)):
        if a != b:
            return f"line {i + 1} differs:\n    reference: {a.decode(errors='replace').strip()}\n    this run:  {b.decode(errors='replace').strip()}"
    if len(want) != len(got):
        return f"has {len(got)} lines, the reference {len(want)}"
    return None


def files(root, kinds):
    out = set()
    for folder, dirs, names in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith(".")]
        for n in names:
            if n.endswith(kinds):
                out.add(os.path.relpath(os.path.join(folder, n), root))
    return out


def main():
    args = sys.argv[1:]
    kinds = (".json", ".png")
    if args and args[0] == "--dumps-only":
        kinds = (".json",)
        args = args[1:]
    reference, run = args
    want, got = files(reference, kinds), files(run, kinds)
    if not want:
        print(f"{reference} holds no reference files")
        return 1
    problems = []
    for name in sorted(want - got):
        problems.append(f"{name}: missing from this run")
    for name in sorted(got - want):
        problems.append(f"{name}: made by this run but not in the reference (refresh it?)")
    for name in sorted(want & got):
        a, b = os.path.join(reference, name), os.path.join(run, name)
        with open(a, "rb") as f, open(b, "rb") as g:
            if f.read() == g.read():
                continue
        problem = compare_png(a, b) if name.endswith(".png") else compare_text(a, b)
        if problem:
            script, frame = os.path.split(name)
            problems.append(f"{script}, frame {frame.split('.')[0]} ({name}): {problem}")
    for p in problems:
        print(p)
    print(f"{len(want & got) - sum(1 for p in problems if ', frame ' in p)} of {len(want)} reference files equal")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
