"""Headless Chromium driven over the DevTools protocol, and the site served to it.

Each Browser has its own profile folder and its own port on 127.0.0.1, and removes both when
closed. Everything runs in real time: waits poll the page until a condition holds or a time
limit passes.
"""

import base64
import functools
import http.server
import json
import os
import shutil
import signal
import subprocess
import tempfile
import threading
import time
import urllib.request

import websocket

CHROMIUM = os.environ.get("DXV_CHROMIUM", "/usr/bin/chromium")


class Timeout(AssertionError):
    pass


class SiteServer:
    """The static site on 127.0.0.1, on a port of its own."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=folder)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = f"http://127.0.0.1:{self.server.server_port}/"
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
    }

    def log_message(self, format, *args):
        pass

    def end_headers(self):
        # A test's page always gets the files as they are on disk.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()


class Browser:
    def __init__(self, extra_flags=()):
        self.profile = tempfile.mkdtemp(prefix="dxv-chromium-")
        self.downloads = os.path.join(self.profile, "downloads")
        os.mkdir(self.downloads)
        self.process = subprocess.Popen(
            [
                CHROMIUM,
                "--headless=new",
                "--no-sandbox",
                f"--user-data-dir={self.profile}",
                "--remote-debugging-address=127.0.0.1",
                "--remote-debugging-port=0",
                "--no-first-run",
                "--no-default-browser-check",
                "--disable-background-networking",
                "--disable-component-update",
                "--disable-sync",
                "--disable-extensions",
                "--disable-dev-shm-usage",
                "--window-size=1280,900",
                *extra_flags,
                "about:blank",
            ],
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
            start_new_session=True,
        )
        self.next_id = 0
        self.events = []
        self.dialogs_accepted = True
        try:
            self._connect()
        except BaseException:
            self.close()
            raise

    def _connect(self):
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + 30
        while not (os.path.exists(port_file) and open(port_file).read().strip()):
            if time.monotonic() > deadline or self.process.poll() is not None:
                raise RuntimeError("Chromium did not open its DevTools port")
            time.sleep(0.05)
        port = int(open(port_file).read().split()[0])
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list") as reply:
            targets = json.load(reply)
        page = next(t for t in targets if t["type"] == "page")
        self.socket = websocket.create_connection(
            page["webSocketDebuggerUrl"], suppress_origin=True, timeout=30
        )
        self.send("Page.enable")
        self.send("Runtime.enable")
        self.send("Network.enable")
        self.send(
            "Browser.setDownloadBehavior",
            behavior="allow",
            downloadPath=self.downloads,
            eventsEnabled=True,
        )

    def close(self):
        if getattr(self, "socket", None):
            try:
                self.socket.close()
            except Exception:
                pass
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # The protocol: one call at a time, the events that come meanwhile kept for the waits.
    def send(self, method, **params):
        self.next_id += 1
        call = self.next_id
        self.socket.send(json.dumps({"id": call, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == call:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})
            self._event(message)

    def _event(self, message):
        if message.get("method") == "Page.javascriptDialogOpening":
            # Answered from a thread: the page waits on the dialog, the socket on nothing.
            threading.Thread(target=self._answer_dialog, daemon=True).start()
        self.events.append(message)

    def _answer_dialog(self):
        self.socket.send(
            json.dumps(
                {
                    "id": 1_000_000 + len(self.events),
                    "method": "Page.handleJavaScriptDialog",
                    "params": {"accept": self.dialogs_accepted},
                }
            )
        )

    def requested_urls(self):
        """Every address the page asked for so far."""
        return [
            e["params"]["request"]["url"]
            for e in self.events
            if e.get("method") == "Network.requestWillBeSent"
        ]

    def evaluate(self, expression):
        result = self.send(
            "Runtime.evaluate", expression=expression, awaitPromise=True, returnByValue=True
        )
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise RuntimeError(
                f"{expression}: {details.get('exception', {}).get('description', details)}"
            )
        return result["result"].get("value")

    def wait_for(self, expression, seconds=20, what=None):
        """Polls the page until `expression` gives something true; returns it."""
        deadline = time.monotonic() + seconds
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise Timeout(f"waited {seconds} s for {what or expression}")
            time.sleep(0.05)

    def open(self, url):
        self.send("Page.navigate", url=url)

    def reload(self):
        self.send("Page.reload", ignoreCache=False)

    def screenshot(self, path):
        data = self.send("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as out:
            out.write(base64.b64decode(data))

    # Input, as the browser's own events.
    def key(self, name):
        """One key pressed and released: a named key (see KEYS) or one printable character."""
        if name in KEYS:
            key, code, virtual, text = KEYS[name]
        else:
            key, code, virtual, text = name, key_code(name), ord(name.upper()), name
        down = {"key": key, "code": code, "windowsVirtualKeyCode": virtual}
        if text:
            self.send("Input.dispatchKeyEvent", type="keyDown", text=text, **down)
        else:
            self.send("Input.dispatchKeyEvent", type="rawKeyDown", **down)
        self.send("Input.dispatchKeyEvent", type="keyUp", **down)

    def click(self, x, y, button="left"):
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            self.send(
                "Input.dispatchMouseEvent",
                type=kind,
                x=x,
                y=y,
                button=button if kind != "mouseMoved" else "none",
                clickCount=1 if kind != "mouseMoved" else 0,
            )

    def click_element(self, selector):
        box = self.evaluate(
            f"(() => {{ const r = document.querySelector({json.dumps(selector)})"
            ".getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()"
        )
        self.click(*box)

    def canvas_point(self, dot_x, dot_y):
        """The page point over dot (dot_x, dot_y) of the game's 640 × 400 screen."""
        return self.evaluate(
            "(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
            f" return [r.x + ({dot_x} + 0.5) * r.width / 640,"
            f" r.y + ({dot_y} + 0.5) * r.height / 400]; }})()"
        )

    def drop_files(self, paths, selector="#canvas"):
        x, y = self.evaluate(
            f"(() => {{ const r = document.querySelector({json.dumps(selector)})"
            ".getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()"
        )
        data = {"items": [], "files": list(paths), "dragOperationsMask": 1}
        for kind in ("dragEnter", "dragOver", "drop"):
            self.send("Input.dispatchDragEvent", type=kind, x=x, y=y, data=data)

    def choose_files(self, selector, paths):
        document = self.send("DOM.getDocument")
        node = self.send("DOM.querySelector", nodeId=document["root"]["nodeId"], selector=selector)
        self.send("DOM.setFileInputFiles", nodeId=node["nodeId"], files=list(paths))


# Named keys: DOM key, DOM code, Windows key code, the text a key-down carries.
KEYS = {
    "RETURN": ("Enter", "Enter", 13, "\r"),
    "ESC": ("Escape", "Escape", 27, ""),
    "BS": ("Backspace", "Backspace", 8, ""),
    "TAB": ("Tab", "Tab", 9, ""),
    "SPACE": (" ", "Space", 32, " "),
    "UP": ("ArrowUp", "ArrowUp", 38, ""),
    "DOWN": ("ArrowDown", "ArrowDown", 40, ""),
    "LEFT": ("ArrowLeft", "ArrowLeft", 37, ""),
    "RIGHT": ("ArrowRight", "ArrowRight", 39, ""),
    "F11": ("F11", "F11", 122, ""),
    "F12": ("F12", "F12", 123, ""),
}


def key_code(character):
    if character.isdigit():
        return f"Digit{character}"
    if character.isalpha():
        return f"Key{character.upper()}"
    return ""
