#!/usr/bin/python3
"""The browser build's tests: the site served on the loopback address and driven in headless
Chromium through the DevTools protocol. One case a run:

    web_test.py CASE --site SITE --capture LINUX_CAPTURE --data LINUX_DATA --scripts SCRIPTS --out DIR

    dumps     the identity test's key scripts through index.html?capture=: every dump equals
              the Linux runner's (numbers within 1e-4; deltaTime and the debug text aside)
    shots     the same runs' shots beside Linux's, within the tolerance below; the title's and
              the menu's equal, pixel for pixel, a page's that renders every glyph with the face
    play      the real page: started by a real Space, a whole game to the result with real
              keys, the best count still there after a reload, the console free of errors
    gamepad   a stubbed standard pad (navigator.getGamepads replaced before the page loads)
              moves the title's menu
    audio     after the start gesture the audio tap hears the music, then an effect
    rest      with the rest of the data held back, the title waits with its progress shown and
              takes no key or pad; once it is in, the game plays on into scenes that use it;
              without it, the page says which file it could not load
    nowebgl   without WebGL the page says plainly that it needs WebGL 2, and starts nothing
"""
import argparse
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser, DevToolsError  # noqa: E402
from serve import Server  # noqa: E402

# The shots: WebGL samples each pixel's texel at the pixel's centre and covers pixels by their
# centres, as Direct3D does; SDL's software renderer, which draws the Linux shots, takes
# texels from corner coordinates truncated per quad and spreads them over the span, so the
# two differ by a texel at the edges of scaled and moved sprites, of glyphs and of tiles.
# Measured on the identity scripts' shots: about 2 % of pixels differ at all, none elsewhere.
SHOT_LEVEL = 8            # a pixel counts as different when a channel differs by more
SHOT_MOST_DIFFERENT = 0.04  # at most this share of a shot's pixels may
SHOT_MEAN_LEVEL = 2.0     # and the mean difference over every channel stays below this

# Chromium's own notes on this machine's software WebGL (SwiftShader), not the page's.
BROWSER_NOTES = ("GL Driver Message", "Automatic fallback to software WebGL")


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def read_scripts(path):
    """NAME -> (arguments, dump frames, shot frames), as run_scripts.sh reads scripts.txt."""
    scripts = {}
    with open(path) as f:
        for line in f:
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            name, arguments, dumps, shots = (part.strip() for part in line.split("|"))
            words = []
            for word in arguments.split():
                if word.startswith("@every:"):
                    _, first, step, last, key = word.split(":")
                    for frame in range(int(first), int(last) + 1, int(step)):
                        words += ["--press", "%d:%s" % (frame, key)]
                else:
                    words.append(word)
            scripts[name] = (words, dumps.split(), shots.split())
    return scripts


def with_outputs(words, dumps, shots):
    words = list(words)
    for f in dumps:
        words += ["--dump", "%s:%s.json" % (f, f)]
    for f in shots:
        words += ["--shot", "%s:%s.png" % (f, f)]
    return words


def run_linux(capture, data, words, out):
    os.makedirs(out, exist_ok=True)
    home = tempfile.mkdtemp(prefix="mimosa-web-test-home-")
    env = dict(os.environ, XDG_DATA_HOME=home + "/data", XDG_CACHE_HOME=home + "/cache", HOME=home,
               SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", MIMOSA_NO_DIALOGS="1")
    try:
        r = subprocess.run([capture, "--data", data] + words, cwd=out, env=env, capture_output=True, text=True,
                           timeout=300)
    finally:
        shutil.rmtree(home, ignore_errors=True)
    if r.returncode != 0:
        fail("the Linux runner failed (%d): %s" % (r.returncode, r.stderr[-2000:]))


def run_page(browser, server, words, out, timeout=240, query=""):
    """The same command line through index.html?capture=; writes its files into out."""
    browser.navigate(server.url + "index.html?capture=" + urllib.parse.quote(" ".join(words)) + query)
    result = browser.wait_for("window.mimosaCapture", timeout, "the page's capture run to end")
    if result["status"] != 0:
        fail("the page's capture run ended with status %d: %s" % (result["status"], result.get("stderr")))
    os.makedirs(out, exist_ok=True)
    for name, content in result["files"].items():
        path = os.path.join(out, name)
        if content.startswith("data:image/png;base64,"):
            with open(path, "wb") as f:
                f.write(base64.b64decode(content.split(",", 1)[1]))
        else:
            with open(path, "w") as f:
                f.write(content)
    return result


def differences(a, b, where="", skip=("deltaTime", "debugText")):
    """Where two dumps differ: numbers by more than 1e-4, anything else at all."""
    found = []
    if isinstance(a, dict) and isinstance(b, dict):
        for key in sorted(set(a) | set(b)):
            if key in skip:
                continue
            if key not in a or key not in b:
                found.append("%s/%s: only in %s" % (where, key, "Linux" if key in a else "the browser"))
                continue
            found += differences(a[key], b[key], where + "/" + key, skip)
    elif isinstance(a, list) and isinstance(b, list):
        if len(a) != len(b):
            found.append("%s: %d items on Linux, %d in the browser" % (where, len(a), len(b)))
        for i, (x, y) in enumerate(zip(a, b)):
            found += differences(x, y, "%s[%d]" % (where, i), skip)
    elif isinstance(a, (int, float)) and isinstance(b, (int, float)) and not isinstance(a, bool):
        if abs(a - b) > 1e-4:
            found.append("%s: %r on Linux, %r in the browser" % (where, a, b))
    elif a != b:
        found.append("%s: %r on Linux, %r in the browser" % (where, a, b))
    return found


def pixels(path):
    """The RGB bytes of a picture (ImageMagick decodes every PNG layout either side writes)."""
    return subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout


def compare_shot(linux, web):
    a, b = pixels(linux), pixels(web)
    if len(a) != len(b):
        return "the pictures differ in size"
    count = len(a) // 3
    different = 0
    total = 0
    for i in range(0, len(a), 3):
        d = max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2]))
        total += abs(a[i] - b[i]) + abs(a[i + 1] - b[i + 1]) + abs(a[i + 2] - b[i + 2])
        if d > SHOT_LEVEL:
            different += 1
    share, mean = different / count, total / (3.0 * count)
    line = "%.2f %% of pixels differ by more than %d levels, mean difference %.2f" % (100 * share, SHOT_LEVEL, mean)
    print("  " + os.path.basename(web) + ": " + line)
    if share > SHOT_MOST_DIFFERENT or mean > SHOT_MEAN_LEVEL:
        return line
    return None


def capture_cases(args, names, check):
    scripts = read_scripts(args.scripts)
    with Server(args.site) as server, Browser() as browser:
        for name in names:
            words, dumps, shots = scripts[name]
            words = with_outputs(words, dumps, shots)
            linux_out = os.path.join(args.out, name, "linux")
            web_out = os.path.join(args.out, name, "web")
            for folder in (linux_out, web_out):
                shutil.rmtree(folder, ignore_errors=True)
            start = time.monotonic()
            run_linux(args.capture, args.data, words, linux_out)
            linux_s = time.monotonic() - start
            start = time.monotonic()
            run_page(browser, server, words, web_out)
            print("%s: Linux runner %.1f s, the page %.1f s" % (name, linux_s, time.monotonic() - start))
            check(name, linux_out, web_out, dumps, shots)


def case_dumps(args):
    problems = []

    def check(name, linux_out, web_out, dumps, shots):
        for f in dumps:
            with open(os.path.join(linux_out, f + ".json")) as a, open(os.path.join(web_out, f + ".json")) as b:
                found = differences(json.load(a), json.load(b))
            print("  %s/%s.json: %s" % (name, f, "equal" if not found else "%d differences" % len(found)))
            problems.extend("%s/%s.json%s" % (name, f, d) for d in found[:10])

    capture_cases(args, ["menu", "play"], check)
    if problems:
        fail("the browser's dumps differ from Linux's:\n" + "\n".join(problems))


def case_shots(args):
    problems = []

    def check(name, linux_out, web_out, dumps, shots):
        for f in shots:
            why = compare_shot(os.path.join(linux_out, f + ".png"), os.path.join(web_out, f + ".png"))
            if why:
                problems.append("%s/%s.png: %s" % (name, f, why))

    capture_cases(args, ["menu", "play"], check)
    # The title's labels are drawn from glyphs rendered ahead at build time until the face is
    # in; a page that renders them with the face itself (?glyphs=face) must show the very
    # same title and menu, pixel for pixel.
    words, dumps, shots = read_scripts(args.scripts)["menu"]
    face_out = os.path.join(args.out, "menu", "web-face")
    shutil.rmtree(face_out, ignore_errors=True)
    with Server(args.site) as server, Browser() as browser:
        run_page(browser, server, with_outputs(words, [], shots), face_out, query="&glyphs=face")
    for f in shots:
        same = pixels(os.path.join(args.out, "menu", "web", f + ".png")) == pixels(os.path.join(face_out, f + ".png"))
        print("  menu/%s.png with the face's own glyphs: %s" % (f, "the same" if same else "different"))
        if not same:
            problems.append("menu/%s.png differs from the page's that renders the title's glyphs with the face" % f)
    if problems:
        fail("the browser's shots are not beside Linux's:\n" + "\n".join(problems))


def page_errors(browser):
    return [(level, text) for level, text in browser.errors() if not any(n in text for n in BROWSER_NOTES)]


def inspect(browser):
    return json.loads(browser.evaluate("Module.mimosaInspect()"))


def title_cursor(browser):
    """The title's menu cursor's height, or None while the buttons are not open."""
    def find(node):
        if node.get("name") == "buttonselect":
            return node.get("position", [0, 0])[1]
        for child in node.get("children", []):
            found = find(child)
            if found is not None:
                return found
        return None
    return find(inspect(browser)["root"] or {})


def wait_frames(browser, count, timeout=30):
    """Waits until the page has shown count more animation frames (the game runs one in each)."""
    browser.evaluate("new Promise(done => { let n = 0; const f = () => (++n >= %d ? done(n) : requestAnimationFrame(f));"
                     " requestAnimationFrame(f); })" % count, timeout=timeout, await_promise=True)


def start_page(browser, server):
    browser.navigate(server.url)
    browser.wait_for("window.Module && Module.mimosaReady", 60, "the page's first frame")
    if browser.evaluate("document.getElementById('start').hidden"):
        fail("the start panel is not shown")


def case_play(args):
    with Server(args.site) as server, Browser() as browser:
        start_page(browser, server)
        browser.key("space")  # the start gesture
        browser.wait_for("document.getElementById('start').hidden", 10, "the start panel to go")
        if inspect(browser)["scene"] != "RompTitleScene":
            fail("the start gesture reached the game")
        # The page must not scroll under Space and the arrows.
        browser.evaluate("window.scrollTo(0, 0)")
        browser.key("space")
        time.sleep(0.3)
        browser.key("space")
        browser.wait_for("JSON.parse(Module.mimosaInspect()).scene === 'RompPlayScene'", 20, "the game to start")
        # A whole game: strikes until the third heart is lost or every character has run.
        # (Z, not Space: a Space that lands on the result screen between two looks at the
        # scene would take the game back to the title.)
        deadline = time.monotonic() + 240
        i = 0
        while inspect(browser)["scene"] == "RompPlayScene":
            if time.monotonic() > deadline:
                fail("the game did not reach its result within 240 s")
            browser.key("z")
            i += 1
            time.sleep(0.25)
        scene = inspect(browser)["scene"]
        if scene != "RompResultScene":
            fail("the game ended in %s, not the result" % scene)
        if browser.evaluate("window.scrollY") != 0:
            fail("the page scrolled under the game's keys")
        browser.wait_for("FS.analyzePath('/persist/mimosa-rush/best.txt').exists", 10, "the best count's file")
        best = browser.evaluate("new TextDecoder().decode(FS.readFile('/persist/mimosa-rush/best.txt'))")
        browser.screenshot(os.path.join(args.out, "result.png"))
        print("result reached after %d keys; best count %r" % (i, best))
        # Written to the browser's storage as a whole; a reload reads it back.
        browser.wait_for("Module.mimosaPersisted !== undefined || true", 1)
        time.sleep(1.0)
        browser.reload()
        browser.wait_for("window.Module && Module.mimosaReady", 60, "the reloaded page's first frame")
        kept = browser.evaluate("FS.analyzePath('/persist/mimosa-rush/best.txt').exists && "
                                "new TextDecoder().decode(FS.readFile('/persist/mimosa-rush/best.txt'))")
        if kept != best:
            fail("after a reload the best count file holds %r, not %r" % (kept, best))
        errors = page_errors(browser)
        if errors:
            fail("the page's console: %s" % errors)
        print("the best count %r is kept across a reload; the console holds no error" % best.strip())


GAMEPAD_STUB = """
(() => {
  const buttons = Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}));
  const pad = {id: "Stub pad (STANDARD GAMEPAD)", index: 0, connected: true, mapping: "standard",
               timestamp: 0, axes: [0, 0, 0, 0], buttons: buttons};
  window.mimosaStubPad = {
    press(b, down) { buttons[b].pressed = down; buttons[b].value = down ? 1 : 0; pad.timestamp += 1; }
  };
  navigator.getGamepads = () => [pad, null, null, null];
})();
"""


def case_gamepad(args):
    with Server(args.site) as server, Browser() as browser:
        browser.add_script_on_new_document(GAMEPAD_STUB)
        start_page(browser, server)
        browser.key("space")  # the start gesture
        browser.wait_for("document.getElementById('start').hidden", 10, "the start panel to go")

        def press(button):
            browser.evaluate("mimosaStubPad.press(%d, true)" % button)
            time.sleep(0.2)
            browser.evaluate("mimosaStubPad.press(%d, false)" % button)
            time.sleep(0.2)

        def wait_cursor(test, what):
            deadline = time.monotonic() + 10
            while True:
                y = title_cursor(browser)
                if y is not None and test(y):
                    return y
                if time.monotonic() > deadline:
                    fail("the stubbed pad: %s (the cursor is at %r)" % (what, y))
                time.sleep(0.05)

        press(0)  # A opens the title's buttons
        first = wait_cursor(lambda y: True, "A did not open the title's buttons")
        press(13)  # d-pad down moves the cursor
        moved = wait_cursor(lambda y: abs(y - first) > 1, "d-pad down did not move the menu's cursor")
        press(12)  # and up brings it back
        wait_cursor(lambda y: abs(y - first) < 1e-3, "d-pad up did not bring the cursor back")
        print("cursor at %.1f, down %.1f, up again" % (first, moved))
        errors = page_errors(browser)
        if errors:
            fail("the page's console: %s" % errors)
        print("the stubbed pad's A and d-pad moved the title's menu")


def case_rest(args):
    # The title's first frame needs only the first part of the data; the server holds the rest
    # back here. Meanwhile the progress stays on the title, and neither a key nor the pad
    # reaches the game (the title's buttons would lead to files not yet in); once the rest is
    # in, the start panel takes the gesture and the game plays into scenes that use it.
    panels = "[document.getElementById('loading').hidden, document.getElementById('start').hidden]"
    with Server(args.site, held=["mimosa-rush-more.data"]) as server, Browser() as browser:
        browser.add_script_on_new_document(GAMEPAD_STUB)
        browser.navigate(server.url)
        browser.wait_for("window.Module && Module.mimosaFirstFrame", 60, "the title's first frame")
        wait_frames(browser, 30)
        if browser.evaluate(panels) != [False, True] or browser.evaluate("!!Module.mimosaReady"):
            fail("with the rest of the data on its way the page shows (loading hidden, start hidden) = %r"
                 % browser.evaluate(panels))
        browser.key("space")
        browser.evaluate("mimosaStubPad.press(0, true)")  # A opens the title's buttons once the game has it
        wait_frames(browser, 30)
        if title_cursor(browser) is not None:
            fail("a key or the pad reached the game before the rest of its data was in")
        browser.evaluate("mimosaStubPad.press(0, false)")
        server.release()
        browser.wait_for("Module.mimosaReady && !document.getElementById('start').hidden", 60,
                         "the start panel once the rest of the data is in")
        if browser.evaluate(panels) != [True, False]:
            fail("once the data is in the page shows (loading hidden, start hidden) = %r" % browser.evaluate(panels))
        browser.key("space")  # the start gesture
        browser.wait_for("document.getElementById('start').hidden", 10, "the start panel to go")
        browser.key("space")
        time.sleep(0.3)
        browser.key("space")
        browser.wait_for("JSON.parse(Module.mimosaInspect()).scene === 'RompPlayScene'", 20, "the game to start")
        wait_frames(browser, 30)
        said = browser.evaluate("Module.mimosaStderr || []")
        if said:
            fail("the game said on stderr: %s" % said)
        errors = page_errors(browser)
        if errors:
            fail("the page's console: %s" % errors)
        print("the title waited for the rest of the data with its progress shown, then played on")
    # A rest that cannot be had stops the game with a message that names it.
    folder = tempfile.mkdtemp(prefix="mimosa-web-rest-")
    try:
        for name in os.listdir(args.site):
            if name != "mimosa-rush-more.data":
                os.symlink(os.path.join(args.site, name), os.path.join(folder, name))
        with Server(folder) as server, Browser() as browser:
            browser.navigate(server.url)
            text = browser.wait_for("(d => d && !d.hidden && d.innerText)(document.getElementById('dialog'))", 60,
                                    "the page's message for the missing rest of the data")
            if "mimosa-rush-more.data" not in text or browser.evaluate("!!Module.mimosaReady"):
                fail("without the rest of the data the page says %r (ready: %r)"
                     % (text, browser.evaluate("!!Module.mimosaReady")))
            print("without the rest of the data the page says: %s" % " ".join(text.split()))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def case_audio(args):
    with Server(args.site) as server, Browser() as browser:
        start_page(browser, server)
        if browser.evaluate("!!Module.mimosaAudio"):
            fail("the sound started before the start gesture")
        browser.key("space")  # the start gesture
        browser.wait_for("Module.mimosaAudio && Module.mimosaAudio.context.state === 'running'", 10,
                         "the audio context to run")
        if browser.evaluate("Module.mimosaAudio.started.effects") != 0:
            fail("effects asked for before the gesture sounded after it")
        browser.evaluate("Module.mimosaAudio.trackPeaks()", await_promise=True)
        level = browser.wait_for("(l => l > 0.01 && l)(Module.mimosaAudio.peaks.music)", 30, "the music at the tap")
        if browser.evaluate("Module.mimosaAudio.peaks.effects") != 0:
            fail("an effect sounded before any was asked for")
        browser.key("space")  # the title's buttons open with an effect
        effect = browser.wait_for("(l => l > 0.01 && l)(Module.mimosaAudio.peaks.effects)", 30, "an effect at the tap")
        errors = page_errors(browser)
        if errors:
            fail("the page's console: %s" % errors)
        print("the tap heard the music (peak %.3f) and an effect (peak %.3f)" % (level, effect))


def case_nowebgl(args):
    # Without WebGL at all (as on a browser or machine that refuses it) the page says so plainly.
    with Server(args.site) as server, Browser(extra_args=["--disable-3d-apis"]) as browser:
        browser.navigate(server.url)
        text = browser.wait_for("(d => d && !d.hidden && d.innerText)(document.getElementById('dialog'))", 30,
                                "the page's message")
        if "WebGL 2" not in text:
            fail("the message does not name WebGL 2: %r" % text)
        # The page learns it has none once the title's data is in, after the program was asked
        # for; the program is never given that data, so its runtime never starts the game.
        if browser.evaluate("!!(window.Module && (Module.calledRun || Module.mimosaFirstFrame))"):
            fail("the game was started without WebGL 2")
        errors = page_errors(browser)
        if errors:
            fail("the page's console: %s" % errors)
        print("without WebGL the page says: %s" % " ".join(text.split()))


CASES = {"dumps": case_dumps, "nowebgl": case_nowebgl, "shots": case_shots, "play": case_play, "gamepad": case_gamepad,
         "audio": case_audio, "rest": case_rest}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--site", required=True)
    parser.add_argument("--capture", help="the Linux build's mimosa-capture")
    parser.add_argument("--data", help="the Linux build's data folder")
    parser.add_argument("--scripts", help="the identity test's scripts.txt")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    for name in ("site", "capture", "data", "scripts", "out"):
        if getattr(args, name):
            setattr(args, name, os.path.abspath(getattr(args, name)))
    os.makedirs(args.out, exist_ok=True)
    try:
        CASES[args.case](args)
    except DevToolsError as e:
        fail(str(e))
    print("PASS")


if __name__ == "__main__":
    main()
