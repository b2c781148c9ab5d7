"""The program in its page, in headless Chromium, against the native headless program.

Each case is a list of steps that drives both: the native program runs them as an input
script, snapping the screen at each "snap"; the browser gets them as real key, mouse and
composition events, and at each "snap" the page's canvas must come to show that same
picture, dot for dot. A few steps belong to the page alone (the player's own files, reload,
play again).

Usage: browser_test.py SITE_FOLDER NATIVE_DXV FONT_ROM CASE
"""

import base64
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser, SiteServer, Timeout  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HERE, "fixture")
DATA = os.path.normpath(os.path.join(HERE, "..", "..", "data"))
GAME_FOLDER = "/dxv/game"
KEY_PAUSE = 0.12  # between two keys, as a quick typist

# What the page offers the tests: whether the canvas shows an expected picture, and how many
# dots differ when it does not.
SCREEN_HELPERS = """
window.dxvTest = {
    expected: {},
    pixels(source) {
        const canvas = new OffscreenCanvas(640, 400);
        const context = canvas.getContext('2d', { willReadFrequently: true });
        context.drawImage(source, 0, 0);
        return context.getImageData(0, 0, 640, 400).data;
    },
    async expect(name, url) {
        const blob = await (await fetch(url)).blob();
        const image = await createImageBitmap(blob, { colorSpaceConversion: 'none' });
        this.expected[name] = this.pixels(image);
    },
    differing(name) {
        const want = this.expected[name];
        const got = this.pixels(document.getElementById('canvas'));
        let count = 0;
        for (let i = 0; i < want.length; i += 4) {
            if (want[i] !== got[i] || want[i + 1] !== got[i + 1] || want[i + 2] !== got[i + 2]) {
                ++count;
            }
        }
        return count;
    },
};
"""


# The player's own files of the game cases, dropped on the page: QUIZ.INI names the data
# folder A:\WEB\, where the question file and its picture go. QUIZ.SCR, with the player Taro,
# is put in the game folder as it stands.
GAME_FILES = [
    os.path.join(FIXTURE, "QUIZ.INI"),
    os.path.join(FIXTURE, "WEB.DAT"),
    os.path.join(DATA, "DATA", "FUJI.MAG"),
]


def game_start(files):
    """From the title to the first question of the one question file dropped with `files`:
    select Taro, then the data folder; the file list is left open."""
    return [
        ("files", files),
        ("snap", "title"),
        ("key", "RETURN"),
        ("key", "DOWN"),
        ("key", "RETURN"),
        ("key", "RETURN"),
        ("key", "RETURN"),
        ("snap", "folder_list"),
        ("key", "RETURN"),
    ]


GAME_START = game_start(GAME_FILES) + [("key", "RETURN"), ("snap", "picture_question")]

FIRST_START = [
    ("snap", "title"),
    ("key", "RETURN"),
    ("snap", "no_score_file"),
    ("text", "Y"),
    ("snap", "menu"),
]

CASES = {
    "title": [("snap", "title")],
    "menu_keys": FIRST_START + [("key", "DOWN"), ("key", "DOWN"), ("snap", "menu_third")],
    "score_file_kept": FIRST_START
    + [("saved", "QUIZ.SCR"), ("reload",), ("snap", "title"), ("key", "RETURN"), ("snap", "menu")],
    "dropped_picture_quiz": GAME_START,
    "click_choice": GAME_START
    + [("text", "1"), ("snap", "water_question"), ("click", 320, 168), ("snap", "water_right")],
    "typed_answer_ime": GAME_START
    + [
        ("text", "1"),
        ("snap", "water_question"),
        ("text", "1"),
        ("snap", "typed_question"),
        ("compose", "さくら"),
        ("key", "RETURN"),
        ("snap", "typed_right"),
    ],
    # The right answer's tune.
    "sound": GAME_START + [("text", "1"), ("sound",)],
    # Entry 8 of the menu: the farewell, and the end.
    "play_again": FIRST_START
    + [("key", "DOWN")] * 7
    + [("snap", "menu_last"), ("key", "RETURN"), ("ended",), ("play_again",), ("snap", "title")],
}


class Run:
    def __init__(self, site, native, rom, name):
        self.site, self.native, self.rom, self.name = site, native, rom, name
        self.temp = tempfile.mkdtemp(prefix="dxv-browser-")

    def close(self):
        shutil.rmtree(self.temp, ignore_errors=True)

    # The native side: the steps as an input script, run headless in a folder of the
    # bundled files; returns the snapshots by name.
    def native_snaps(self, steps):
        folder = os.path.join(self.temp, "native")
        shutil.copytree(DATA, folder)
        script = []
        for step in steps:
            kind = step[0]
            if kind == "files":
                shutil.copy(os.path.join(FIXTURE, "QUIZ.SCR"), folder)
                os.mkdir(os.path.join(folder, "WEB"))
                for path in step[1]:
                    place = folder if path.endswith("QUIZ.INI") else os.path.join(folder, "WEB")
                    shutil.copy(path, place)
            elif kind == "snap":
                # The title once it is drawn; any later screen once the program waits at its
                # next prompt (it may read the keyboard and the mouse before it draws, and play
                # a tune before it asks): every snap is of a screen that stays.
                settle = "" if not script or script[-1].startswith("snap") else " 5"
                script.append(f"snap {self.temp}/{step[1]}.png{settle}")
            elif kind == "key":
                script.append(f"key {step[1]}")
            elif kind in ("text", "compose"):
                script.append(f"text {step[1]}")
            elif kind == "click":
                script.append(f"mouse {step[1]} {step[2]} left")
            elif kind in ("reload", "play_again"):
                # A new run in the same folder, from the title on.
                self.run_native(folder, script)
                script = []
        self.run_native(folder, script)
        return {
            step[1]: os.path.join(self.temp, f"{step[1]}.png")
            for step in steps
            if step[0] == "snap"
        }

    def run_native(self, folder, script):
        script_path = os.path.join(self.temp, "input")
        with open(script_path, "w", encoding="utf-8") as out:
            out.write("\n".join(script) + "\n")
        env = dict(
            os.environ,
            DXV_FRONTEND="headless",
            DXV_INPUT=script_path,
            DXV_FONT_ROM=self.rom,
            DXV_MOUSE="1",
            # The page's clock is the real one: the native run starts at the same time of day.
            DXV_CLOCK=time.strftime("%Y-%m-%dT%H:%M:%S"),
        )
        subprocess.run([self.native], cwd=folder, env=env, check=True, timeout=120)

    # The browser side; `then` gets the browser once the steps are done.
    def browse(self, steps, snaps, then=None):
        server = SiteServer(self.site)
        try:
            with Browser() as browser:
                self.browser = browser
                browser.send("Page.addScriptToEvaluateOnNewDocument", source=SCREEN_HELPERS)
                browser.open(server.url)
                self.wait_started()
                for step in steps:
                    self.step(step, snaps)
                if then:
                    then(browser)
        finally:
            server.close()

    def wait_started(self):
        self.browser.wait_for(
            "window.dxvPage && dxvPage.folder.fs !== null && "
            f"dxvPage.folder.fs.cwd() === '{GAME_FOLDER}'",
            30,
            "the program to start in the game folder",
        )

    def step(self, step, snaps):
        browser = self.browser
        kind = step[0]
        if kind == "snap":
            self.wait_screen(step[1], snaps[step[1]])
        elif kind == "key":
            browser.key(step[1])
            time.sleep(KEY_PAUSE)
        elif kind == "text":
            for character in step[1]:
                browser.key(character)
                time.sleep(KEY_PAUSE)
        elif kind == "compose":
            # As an input method does it: the text composed, then committed.
            text = step[1]
            browser.send(
                "Input.imeSetComposition",
                text=text,
                selectionStart=len(text),
                selectionEnd=len(text),
            )
            time.sleep(KEY_PAUSE)
            browser.send("Input.insertText", text=text)
            time.sleep(KEY_PAUSE)
        elif kind == "click":
            browser.click(*browser.canvas_point(step[1], step[2]))
            time.sleep(KEY_PAUSE)
        elif kind == "files":
            write_file(browser, "QUIZ.SCR", os.path.join(FIXTURE, "QUIZ.SCR"))
            browser.drop_files(step[1])
            added = browser.wait_for(
                f"dxvPage.folder.syncing === null && /{len(step[1])}/.test("
                "document.getElementById('status').textContent) && "
                "dxvPage.folder.files().map(f => f[0])",
                10,
                "the dropped files",
            )
            wanted = [
                name if name == "QUIZ.INI" else f"WEB/{name}"
                for name in map(os.path.basename, step[1])
            ]
            expect_in(wanted, added)
        elif kind == "saved":
            browser.wait_for(
                f"dxvPage.folder.syncing === null && dxvPage.folder.syncsDone > 0 && "
                f"dxvPage.folder.read('{step[1]}') !== null",
                10,
                f"{step[1]} saved",
            )
        elif kind == "reload":
            browser.reload()
            time.sleep(0.2)
            self.wait_started()
        elif kind == "sound":
            # The first key started the sound; the game's beeps and tunes reach WebAudio.
            browser.wait_for("(Module.dxvSoundBlocks ?? 0) > 0", 10, "sound reaching WebAudio")
        elif kind == "ended":
            browser.wait_for(
                "!document.getElementById('play-again').hidden", 20, "the program's end"
            )
            # The last screen stays.
            browser.evaluate(
                "dxvTest.expected.last = dxvTest.pixels(document.getElementById('canvas')); 0"
            )
            time.sleep(1)
            assert browser.evaluate("dxvTest.differing('last')") == 0, "the last screen changed"
        elif kind == "play_again":
            browser.click_element("#play-again")
            time.sleep(0.3)
            self.wait_started()
        else:
            raise ValueError(f"no such step: {kind}")

    def wait_screen(self, name, png, seconds=20):
        browser = self.browser
        with open(png, "rb") as image:
            url = "data:image/png;base64," + base64.b64encode(image.read()).decode()
        browser.evaluate(f"dxvTest.expect('{name}', '{url}')")
        try:
            browser.wait_for(f"dxvTest.differing('{name}') === 0", seconds, f"the screen {name}")
        except Timeout:
            # The page and the screen it should have shown, kept where the test ran.
            shot = os.path.abspath(f"{self.name}-{name}-page.png")
            browser.screenshot(shot)
            shutil.copy(png, f"{self.name}-{name}-expected.png")
            dots = browser.evaluate(f"dxvTest.differing('{name}')")
            raise AssertionError(
                f"{self.name}: the canvas never showed {name} ({dots} dots differ; page in {shot})"
            )


def write_file(browser, name, path):
    with open(path, "rb") as source:
        data = base64.b64encode(source.read()).decode()
    browser.evaluate(
        f"dxvPage.folder.write('', '{name}', Uint8Array.from(atob('{data}'), c => c.charCodeAt(0)))"
    )


def expect_in(wanted, found):
    missing = [name for name in wanted if name not in found]
    assert not missing, f"missing {missing} in {found}"


def main():
    site, native, rom, name = sys.argv[1:5]
    if not os.path.exists(os.path.join(site, "index.html")):
        print(f"no site in {site}: scripts/build-web.sh writes it")
        sys.exit(77)
    run = Run(site, native, rom, name)
    try:
        steps = CASES[name]
        run.browse(steps, run.native_snaps(steps))
    finally:
        run.close()
    print(f"{name}: passed")


if __name__ == "__main__":
    main()
