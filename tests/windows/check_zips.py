#!/usr/bin/env python3
"""The two Windows zips: the player's holds the game, data/ (pictures, sounds, the font and its
licence), the game's licence and a README.txt with Windows line ends that lists every key, and
no developer tool; the developer's holds the runner and its notes, unpacked beside the game.
Usage: check_zips.py PLAYER.zip DEVELOPER.zip"""
import sys
import zipfile

KEYS = ["Space", "Z ", "Arrow keys", "Escape", "F11", "Alt+Enter", "F3", "Alt+F4"]


def main():
    player, developer = sys.argv[1:3]
    problems = []
    with zipfile.ZipFile(player) as z:
        names = set(z.namelist())
        for needed in ["mimosa-rush/mimosa-rush.exe", "mimosa-rush/README.txt", "mimosa-rush/LICENSE.txt",
                       "mimosa-rush/data/texture/default.png", "mimosa-rush/data/sound/bgm/title.wav",
                       "mimosa-rush/data/fonts/ipaexg.ttf", "mimosa-rush/data/fonts/IPA_Font_License.txt"]:
            if needed not in names:
                problems.append(f"{player} lacks {needed}")
        for name in names:
            if "mimosa-capture" in name or "/test/" in name:
                problems.append(f"{player} holds {name}, which players do not need")
        for text in ["mimosa-rush/README.txt", "mimosa-rush/LICENSE.txt", "mimosa-rush/data/fonts/IPA_Font_License.txt"]:
            if text not in names:
                continue
            body = z.read(text)
            if body.count(b"\n") != body.count(b"\r\n"):
                problems.append(f"{text}: not every line ends in CRLF")
            if text.endswith("README.txt"):
                words = body.decode("utf-8")
                for key in KEYS:
                    if key not in words:
                        problems.append(f"README.txt does not name the key {key.strip()}")
                if "@VERSION@" in words:
                    problems.append("README.txt still says @VERSION@")
        print(f"{player}: {len(names)} entries, {sum(i.file_size for i in z.infolist())} bytes unpacked")
    with zipfile.ZipFile(developer) as z:
        names = set(z.namelist())
        for needed in ["mimosa-rush/mimosa-capture.exe", "mimosa-rush/CAPTURE.txt"]:
            if needed not in names:
                problems.append(f"{developer} lacks {needed}")
        print(f"{developer}: {sorted(names)}")
    for p in problems:
        print("FAIL:", p)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
