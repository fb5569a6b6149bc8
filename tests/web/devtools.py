"""Headless Chromium driven through the DevTools protocol, for the browser build's tests.

Runs with Debian's /usr/bin/python3 and its python3-websocket. One Browser is one Chromium
process with a throw-away profile; it talks to the first page target. Every wait has a
deadline and says what it waited for when it runs out.
"""
import base64
import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.request

import websocket


class DevToolsError(Exception):
    pass


def find_chromium():
    """Chromium from $MIMOSA_CHROMIUM, else the first of its usual names on PATH."""
    named = os.environ.get("MIMOSA_CHROMIUM")
    if named:
        return named
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    raise DevToolsError("no Chromium found: install Debian's chromium or set MIMOSA_CHROMIUM")


# Keys as Input.dispatchKeyEvent takes them: (key, code, Windows virtual key code, text).
KEYS = {
    "space": (" ", "Space", 32, " "),
    "z": ("z", "KeyZ", 90, "z"),
    "x": ("x", "KeyX", 88, "x"),
    "up": ("ArrowUp", "ArrowUp", 38, ""),
    "down": ("ArrowDown", "ArrowDown", 40, ""),
    "left": ("ArrowLeft", "ArrowLeft", 37, ""),
    "right": ("ArrowRight", "ArrowRight", 39, ""),
    "escape": ("Escape", "Escape", 27, ""),
    "return": ("Enter", "Enter", 13, "\r"),
    "f3": ("F3", "F3", 114, ""),
}


class Browser:
    def __init__(self, extra_args=(), start_timeout=30.0):
        self.profile = tempfile.mkdtemp(prefix="mimosa-chromium-")
        args = [
            find_chromium(),
            "--headless=new",
            "--user-data-dir=" + self.profile,
            "--remote-debugging-port=0",
            # The machine's network is closed: Chromium's own connections would only fail.
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            "--disable-quic",
            "--no-first-run",
            "--no-default-browser-check",
            "--window-size=1000,800",
            # This machine has no GPU: WebGL runs on SwiftShader, which Chromium asks to be named.
            "--enable-unsafe-swiftshader",
        ]
        # Chromium's sandbox refuses to start as root; users run the tests as themselves.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.append("--no-sandbox")
        args.extend(extra_args)
        args.append("about:blank")
        self.log = open(os.path.join(self.profile, "chromium.log"), "w+")
        self.process = subprocess.Popen(args, stdout=self.log, stderr=subprocess.STDOUT)
        self.console = []  # (level, text) of every console message and uncaught exception
        self.events = []
        self._id = 0
        try:
            port = self._wait_for_port(start_timeout)
            self.ws = self._connect_page(port, start_timeout)
            self.call("Runtime.enable")
            self.call("Log.enable")
            self.call("Page.enable")
        except BaseException:
            self.close()
            raise

    def _wait_for_port(self, timeout):
        path = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                self.log.seek(0)
                raise DevToolsError("Chromium ended at start (status %d): %s" % (self.process.returncode, self.log.read()[-2000:]))
            try:
                with open(path) as f:
                    first = f.readline().strip()
                if first:
                    return int(first)
            except (FileNotFoundError, ValueError):
                pass
            time.sleep(0.05)
        raise DevToolsError("Chromium wrote no %s within %.0f s" % (path, timeout))

    def _connect_page(self, port, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port, timeout=5) as r:
                targets = json.load(r)
            pages = [t for t in targets if t.get("type") == "page"]
            if pages:
                return websocket.create_connection(pages[0]["webSocketDebuggerUrl"], suppress_origin=True, timeout=timeout)
            time.sleep(0.05)
        raise DevToolsError("Chromium showed no page within %.0f s" % timeout)

    def close(self):
        try:
            if getattr(self, "ws", None):
                self.ws.close()
        except Exception:
            pass
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # --- the protocol --------------------------------------------------------------------

    def _note(self, message):
        method = message.get("method")
        params = message.get("params", {})
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params.get("args", []))
            self.console.append((params.get("type", "log"), text))
        elif method == "Runtime.exceptionThrown":
            d = params.get("exceptionDetails", {})
            self.console.append(("exception", d.get("exception", {}).get("description", d.get("text", ""))))
        elif method == "Log.entryAdded":
            e = params.get("entry", {})
            self.console.append((e.get("level", "info"), e.get("text", "") + " " + e.get("url", "")))
        self.events.append(message)

    def call(self, method, timeout=60.0, **params):
        self._id += 1
        mine = self._id
        self.ws.send(json.dumps({"id": mine, "method": method, "params": params}))
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise DevToolsError("no answer to %s within %.0f s" % (method, timeout))
            self.ws.settimeout(left)
            message = json.loads(self.ws.recv())
            if message.get("id") == mine:
                if "error" in message:
                    raise DevToolsError("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            self._note(message)

    def pump(self, seconds):
        """Takes the events that arrive within `seconds` (console messages, mostly)."""
        self.evaluate("0", timeout=max(seconds, 1.0))

    def evaluate(self, expression, timeout=60.0, await_promise=False):
        r = self.call("Runtime.evaluate", timeout=timeout, expression=expression, returnByValue=True,
                      awaitPromise=await_promise)
        if "exceptionDetails" in r:
            raise DevToolsError("%s threw: %s" % (expression, r["exceptionDetails"]))
        return r.get("result", {}).get("value")

    def wait_for(self, expression, timeout, what=None, poll=0.05):
        """Evaluates expression until it is truthy; returns its value."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise DevToolsError("waited %.0f s for %s" % (timeout, what or expression))
            time.sleep(poll)

    def add_script_on_new_document(self, source):
        self.call("Page.addScriptToEvaluateOnNewDocument", source=source)

    def navigate(self, url):
        self.call("Page.navigate", url=url)

    def reload(self):
        self.call("Page.reload")

    def key(self, name, kind="press"):
        """A real key event: kind "down", "up" or "press" (down, then up)."""
        key, code, vk, text = KEYS[name]
        if kind in ("down", "press"):
            params = dict(type="keyDown" if text else "rawKeyDown", key=key, code=code,
                          windowsVirtualKeyCode=vk, nativeVirtualKeyCode=vk)
            if text:
                params["text"] = text
            self.call("Input.dispatchKeyEvent", **params)
        if kind in ("up", "press"):
            self.call("Input.dispatchKeyEvent", type="keyUp", key=key, code=code,
                      windowsVirtualKeyCode=vk, nativeVirtualKeyCode=vk)

    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def errors(self):
        """Console errors and warnings, and uncaught exceptions, so far."""
        return [(level, text) for level, text in self.console if level in ("error", "warning", "exception", "assert")]
