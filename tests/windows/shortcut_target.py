#!/usr/bin/env python3
"""Prints the target and the working folder of a Windows shortcut (.lnk, the Shell Link
format), one per line, as Explorer would start it. Usage: shortcut_target.py FILE.lnk"""
import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR, IS_UNICODE = 0x1, 0x2, 0x4, 0x8, 0x10, 0x80


def main():
    data = open(sys.argv[1], "rb").read()
    size, flags = struct.unpack_from("<I16xI", data, 0)
    if size != 0x4C or data[4:20] != bytes.fromhex("0114020000000000c000000000000046"):
        sys.exit(f"{sys.argv[1]}: not a shell link")
    at = 0x4C
    if flags & HAS_ID_LIST:
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = None
    if flags & HAS_LINK_INFO:
        info_size, header_size, info_flags, _, base_offset = struct.unpack_from("<IIIII", data, at)
        if info_flags & 1:  # VolumeIDAndLocalBasePath
            if header_size >= 0x24:
                unicode_offset = struct.unpack_from("<I", data, at + 0x1C)[0]
                end = data.index(b"\0\0", at + unicode_offset)
                end += (end - at - unicode_offset) % 2
                target = data[at + unicode_offset:end].decode("utf-16-le")
            else:
                target = data[at + base_offset:data.index(b"\0", at + base_offset)].decode("latin-1")
                suffix_offset = struct.unpack_from("<I", data, at + 0x18)[0]
                target += data[at + suffix_offset:data.index(b"\0", at + suffix_offset)].decode("latin-1")
        at += info_size

    def string():
        nonlocal at
        count = struct.unpack_from("<H", data, at)[0]
        width = 2 if flags & IS_UNICODE else 1
        text = data[at + 2:at + 2 + count * width].decode("utf-16-le" if width == 2 else "latin-1")
        at += 2 + count * width
        return text

    name = string() if flags & HAS_NAME else None
    relative = string() if flags & HAS_RELATIVE_PATH else None
    working = string() if flags & HAS_WORKING_DIR else ""
    del name
    if target is None:
        target = relative
    if not target:
        sys.exit(f"{sys.argv[1]}: no target path")
    print(target)
    print(working)


if __name__ == "__main__":
    main()
