#!/usr/bin/env python3
"""Compares the JSON dumps of two capture runs (same names in two folders): the same node
tree, the same strings and booleans, and numbers within a tolerance. Prints the figures and
the first differences; exits 1 when any differ.

usage: compare_dumps.py EXPECTED_DIR ACTUAL_DIR [TOLERANCE [LAST_SCENE]]
LAST_SCENE: the scene the last dump must show (the run reached the end it was meant to)."""
import json
import math
import os
import sys


def compare(a, b, path, tolerance, stats, faults):
    if isinstance(a, bool) or isinstance(b, bool) or a is None or b is None or isinstance(a, str):
        if a != b:
            faults.append(f"{path}: {a!r} != {b!r}")
        return
    if isinstance(a, (int, float)):
        if not isinstance(b, (int, float)):
            faults.append(f"{path}: {a!r} != {b!r}")
            return
        stats["numbers"] += 1
        if not (math.isfinite(a) and math.isfinite(b)):
            if not (a == b or (math.isnan(a) and math.isnan(b))):
                faults.append(f"{path}: {a!r} != {b!r}")
            return
        d = abs(a - b)
        if d > 0:
            stats["differing"] += 1
        if d > stats["max"]:
            stats["max"], stats["maxPath"] = d, path
        if d > tolerance:
            faults.append(f"{path}: {a!r} vs {b!r} (difference {d:.3g})")
        return
    if isinstance(a, list):
        if not isinstance(b, list) or len(a) != len(b):
            faults.append(f"{path}: a list of {len(a)} vs {b!r:.80}")
            return
        for i, (x, y) in enumerate(zip(a, b)):
            compare(x, y, f"{path}[{i}]", tolerance, stats, faults)
        return
    if isinstance(a, dict):
        if not isinstance(b, dict) or list(a.keys()) != list(b.keys()):
            faults.append(f"{path}: keys {list(a.keys())} vs {list(b.keys()) if isinstance(b, dict) else b!r:.80}")
            return
        stats["nodes"] += "class" in a
        for k in a:
            compare(a[k], b[k], f"{path}.{k}" if path else k, tolerance, stats, faults)
        return
    faults.append(f"{path}: unexpected value {a!r}")


def main():
    if len(sys.argv) not in (3, 4, 5):
        print(__doc__, file=sys.stderr)
        return 2
    expected_dir, actual_dir = sys.argv[1], sys.argv[2]
    tolerance = float(sys.argv[3]) if len(sys.argv) >= 4 else 1e-4
    last_scene = sys.argv[4] if len(sys.argv) == 5 else None
    names = sorted((n for n in os.listdir(expected_dir) if n.endswith(".json")), key=lambda n: (len(n), n))
    if not names:
        print(f"compare_dumps: no dumps in {expected_dir}", file=sys.stderr)
        return 1
    stats = {"numbers": 0, "differing": 0, "nodes": 0, "max": 0.0, "maxPath": "-"}
    faults = []
    scenes = []
    for name in names:
        other = os.path.join(actual_dir, name)
        if not os.path.exists(other):
            faults.append(f"{name}: missing in {actual_dir}")
            continue
        with open(os.path.join(expected_dir, name)) as f:
            a = json.load(f)
        with open(other) as f:
            b = json.load(f)
        scenes.append(a.get("scene"))
        before = len(faults)
        compare(a, b, "", tolerance, stats, faults)
        for i in range(before, len(faults)):
            faults[i] = f"{name}: {faults[i]}"
    seen = []
    for s in scenes:
        if not seen or seen[-1] != s:
            seen.append(s)
    print(f"compared {len(names)} dumps ({' -> '.join(map(str, seen))}): {stats['nodes']} nodes, "
          f"{stats['numbers']} numbers, {stats['differing']} differing, largest difference "
          f"{stats['max']:.3g} at {stats['maxPath']} (tolerance {tolerance:g})")
    if last_scene and scenes and scenes[-1] != last_scene:
        faults.append(f"the last dump shows {scenes[-1]}, not {last_scene}")
    for fault in faults[:20]:
        print("  " + fault)
    if len(faults) > 20:
        print(f"  ... and {len(faults) - 20} more")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
