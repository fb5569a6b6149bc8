#!/usr/bin/env python3
"""The resources of the Windows programs, read from their PE files: the icon group holds the
16, 32, 48 and 256 px images of the generated icon file (byte for byte), the version
information names the product, its version and its copyright, and the manifest asks for no
elevation, names the supported Windows versions and declares per-monitor DPI awareness.
Usage: check_resources.py ICON_FILE VERSION PROGRAM.exe..."""
import struct
import sys
import xml.etree.ElementTree as ET

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"


def resources(path):
    """{(type, id): bytes} of the first language of every resource."""
    data = open(path, "rb").read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise SystemExit(f"{path}: not a PE file")
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    rsrc_rva, rsrc_size = struct.unpack_from("<II", data, directories + 2 * 8)
    if not rsrc_size:
        raise SystemExit(f"{path}: no resources")
    table = optional + optional_size

    def offset(rva):
        for i in range(sections):
            _, vsize, vaddr, rawsize, rawptr = struct.unpack_from("<8sIIII", data, table + 40 * i)
            if vaddr <= rva < vaddr + max(vsize, rawsize):
                return rawptr + rva - vaddr
        raise SystemExit(f"{path}: address {rva:#x} is in no section")

    base = offset(rsrc_rva)

    def entries(directory):
        named, ids = struct.unpack_from("<12xHH", data, base + directory)
        for i in range(named + ids):
            name, target = struct.unpack_from("<II", data, base + directory + 16 + 8 * i)
            yield name, target

    found = {}
    for rtype, types in entries(0):
        for rid, ids in entries(types & 0x7FFFFFFF):
            for _, leaf in entries(ids & 0x7FFFFFFF):
                rva, size = struct.unpack_from("<II", data, base + leaf)
                found[(rtype, rid)] = data[offset(rva):offset(rva) + size]
                break
    return found


def icon_file_images(path):
    data = open(path, "rb").read()
    _, kind, count = struct.unpack_from("<HHH", data, 0)
    assert kind == 1, f"{path} is not an icon file"
    images = {}
    for i in range(count):
        w, h, _, _, _, bits, size, at = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        images[w or 256] = (bits, data[at:at + size])
    return images


def check(program, icon_images, version):
    problems = []
    res = resources(program)
    group = res.get((RT_GROUP_ICON, 1))
    if group is None:
        problems.append("no icon group 1")
    else:
        _, kind, count = struct.unpack_from("<HHH", group, 0)
        sizes = []
        for i in range(count):
            w, h, _, _, _, bits, size, icon_id = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
            w = w or 256
            sizes.append(w)
            image = res.get((RT_ICON, icon_id))
            if image is None:
                problems.append(f"icon {icon_id} ({w} px) is missing")
            elif w not in icon_images or image != icon_images[w][1] or bits != 32:
                problems.append(f"the {w} px icon is not the generated one")
        if sorted(sizes) != [16, 32, 48, 256]:
            problems.append(f"icon sizes {sorted(sizes)}, not [16, 32, 48, 256]")

    info = res.get((RT_VERSION, 1))
    if info is None:
        problems.append("no version information")
    else:
        fixed = info.find(struct.pack("<I", 0xFEEF04BD))
        major_minor, patch_build = struct.unpack_from("<II", info, fixed + 8)
        numbers = [major_minor >> 16, major_minor & 0xFFFF, patch_build >> 16, patch_build & 0xFFFF]
        expected = [int(n) for n in version.split(".")] + [0]
        if numbers != expected[:4]:
            problems.append(f"file version {numbers}, not {expected[:4]}")
        text = info.decode("utf-16-le", errors="replace")
        for key, value in [("ProductName", "Mimosa Rush"), ("ProductVersion", version),
                           ("FileVersion", version), ("LegalCopyright", "Copyright 20"),
                           ("OriginalFilename", program.rsplit("/", 1)[-1])]:
            at = text.find(key + "\0")
            if at < 0 or value not in text[at + len(key):at + len(key) + 80]:
                problems.append(f"version information lacks {key} {value!r}")

    manifest = res.get((RT_MANIFEST, 1))
    if manifest is None:
        problems.append("no manifest")
    else:
        root = ET.fromstring(manifest)
        names = {el.tag.split("}")[-1]: el for el in root.iter()}
        level = names.get("requestedExecutionLevel")
        if level is None or level.get("level") != "asInvoker":
            problems.append("the manifest does not run the program as its user (asInvoker)")
        oses = {el.get("Id") for el in root.iter() if el.tag.endswith("supportedOS")}
        if WINDOWS_10 not in oses:
            problems.append("the manifest does not name Windows 10 and 11")
        awareness = names.get("dpiAwareness")
        aware = names.get("dpiAware")
        if awareness is None or "PerMonitorV2" not in awareness.text:
            problems.append("the manifest does not declare PerMonitorV2 DPI awareness")
        if aware is None or aware.text.strip() != "true/pm":
            problems.append("the manifest lacks the older per-monitor declaration (true/pm)")
    return problems


def main():
    icon, version, programs = sys.argv[1], sys.argv[2], sys.argv[3:]
    images = icon_file_images(icon)
    failed = False
    for program in programs:
        problems = check(program, images, version)
        for p in problems:
            print(f"{program}: {p}")
        failed |= bool(problems)
        if not problems:
            print(f"{program}: icon 16/32/48/256, version {version}, manifest: as expected")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
