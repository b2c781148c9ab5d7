"""The program in its page, in headless Chromium, against the native headless program.

Each case is a list of steps that drives both: the native program runs them as an input
script, snapping the screen at each "snap"; the browser gets them as real key, mouse and
composition events, and at each "snap" the page's canvas must come to show that same
picture, dot for dot. At a "screen_text" the canvas's text alternative must come to hold the
native text dump, and at "said" the live region must have had the native run's "say" lines,
each once and in turn. A few steps belong to the page alone (the player's own files, reload,
play again, the speech switch and the voice).

Usage: browser_test.py SITE_FOLDER NATIVE_DXV FONT_ROM CASE
"""

import base64
import json
import os
import re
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

# What the page gives a screen reader: every paragraph added to the live region.
LIVE_REGION_HELPERS = """
window.dxvSaid = [];
new MutationObserver((changes) => {
    for (const change of changes) {
        if (change.target.id !== 'speech') continue;
        for (const node of change.addedNodes) dxvSaid.push(node.textContent);
    }
}).observe(document, { childList: true, subtree: true });
"""

# What the page gives the voice, for the cases that check it: every utterance and cancel
# handed to the browser's speech synthesis, which a stand-in takes (headless Chromium has no
# voice). It lists a Japanese voice among others, and it is speaking until dxvSpeech.end().
VOICE_STEPS = {"spoken", "cut", "countdown_after_speech"}
SWITCH = "document.getElementById('speak')"
VOICE_HELPERS = """
window.dxvSpeech = {
    calls: [],
    speaking: [],
    end() {
        for (const utterance of this.speaking.splice(0)) utterance.onend();
    },
};
window.SpeechSynthesisUtterance = class {
    constructor(text) {
        this.text = text;
    }
};
Object.defineProperty(window, 'speechSynthesis', {
    configurable: true,
    value: {
        getVoices: () => [
            { name: 'English', lang: 'en-US', localService: true },
            { name: 'Japanese', lang: 'ja-JP', localService: true },
            { name: 'Japanese online', lang: 'ja-JP', localService: false },
        ],
        addEventListener() {},
        speak(utterance) {
            dxvSpeech.calls.push([utterance.text, utterance.lang, utterance.voice?.name]);
            dxvSpeech.speaking.push(utterance);
        },
        cancel() {
            dxvSpeech.calls.push(['cancel']);
            for (const utterance of dxvSpeech.speaking.splice(0)) {
                utterance.onerror({ error: 'interrupted' });
            }
        },
    },
});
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

# A question file of one question against the countdown, beside the game's QUIZ.INI.
TIMED_FILES = [os.path.join(FIXTURE, "QUIZ.INI"), os.path.join(FIXTURE, "TIMED.DAT")]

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
    # What the screen reader hears and reads: the title, the menu walked, the picture question
    # answered right, the next one wrong.
    "live_region": GAME_START
    + [
        ("screen_text", "picture_question"),
        ("text", "1"),
        ("snap", "water_question"),
        ("text", "2"),
        ("snap", "typed_question"),
        ("screen_text", "typed_question"),
        ("said",),
    ],
    # The voice switched on at the title by its key and kept for the next visit; a key cuts
    # what is still being said; a timed question's countdown waits until its words have been
    # spoken; the page's switch turns it off.
    "web_speech": [
        ("snap", "title"),
        ("speech_key",),
        ("spoken", "音声オン"),
        ("reload",),
        ("spoken", "何かキーを押して下さい"),
        ("key", "RETURN"),
        ("cut", "QUIZ.SCRﾌｧｲﾙがありません"),
        ("reload",),
    ]
    + game_start(TIMED_FILES)
    + [("key", "RETURN"), ("countdown_after_speech",), ("speak_switch",), ("spoken", "音声オフ")],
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
    # bundled files; returns the snapshots by name. What it said is kept for "said".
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
            elif kind in ("snap", "screen_text"):
                # The title once it is drawn; any later screen once the program waits at its
                # next prompt (it may read the keyboard and the mouse before it draws, and play
                # a tune before it asks): every snap is of a screen that stays.
                settle = "" if not script or script[-1].startswith("snap") else " 5"
                extension = "png" if kind == "snap" else "txt"
                script.append(f"snap {self.temp}/{step[1]}.{extension}{settle}")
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
            DXV_SPEECH="1",
            DXV_LOG=os.path.join(self.temp, "log"),
            # The page's clock is the real one: the native run starts at the same time of day.
            DXV_CLOCK=time.strftime("%Y-%m-%dT%H:%M:%S"),
        )
        subprocess.run([self.native], cwd=folder, env=env, check=True, timeout=120)
        with open(env["DXV_LOG"], encoding="utf-8") as log:
            self.said = [line[4:].rstrip("\n") for line in log if line.startswith("say ")]

    # The browser side; `then` gets the browser once the steps are done.
    def browse(self, steps, snaps, then=None):
        server = SiteServer(self.site)
        try:
            with Browser() as browser:
                self.browser = browser
                helpers = [SCREEN_HELPERS, LIVE_REGION_HELPERS]
                if any(step[0] in VOICE_STEPS for step in steps):
                    helpers.append(VOICE_HELPERS)
                for source in helpers:
                    browser.send("Page.addScriptToEvaluateOnNewDocument", source=source)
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
        elif kind == "screen_text":
            with open(os.path.join(self.temp, f"{step[1]}.txt"), encoding="utf-8") as dump:
                wanted = dump.read()
            self.wait_same(
                "document.getElementById('screen-text').textContent",
                wanted,
                f"the text of {step[1]}",
            )
        elif kind == "said":
            self.wait_same("dxvSaid", self.said, "the live region's utterances")
        elif kind == "speak_switch":
            browser.wait_for(f"!{SWITCH}.disabled", 10, "the speech switch")
            browser.click_element("#speak")
            time.sleep(KEY_PAUSE)
        elif kind == "speech_key":
            # The page's switch follows the key.
            was = browser.evaluate(f"{SWITCH}.checked")
            browser.key("F12")
            browser.wait_for(
                f"{SWITCH}.checked === {json.dumps(not was)}", 10, "the switch to follow F12"
            )
        elif kind == "spoken":
            # Every utterance in Japanese, with the Japanese voice on the machine.
            calls = browser.wait_for(
                f"dxvSpeech.calls.some(c => c[0] === {json.dumps(step[1])}) && dxvSpeech.calls",
                20,
                f"{step[1]} spoken",
            )
            odd = [c for c in calls if c[0] != "cancel" and c[1:] != ["ja-JP", "Japanese"]]
            assert not odd, f"not in Japanese with the Japanese voice: {odd}"
        elif kind == "cut":
            calls = browser.wait_for(
                f"dxvSpeech.calls.some(c => c[0] === {json.dumps(step[1])}) && dxvSpeech.calls",
                20,
                f"{step[1]} spoken",
            )
            said = [c[0] for c in calls]
            before = said[said.index(step[1]) - 1]
            assert before == "cancel", f"{step[1]} did not cut what was being said: {said}"
        elif kind == "countdown_after_speech":
            self.countdown_after_speech()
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

    def wait_same(self, expression, wanted, what, seconds=20):
        """Waits until `expression` gives `wanted`; fails with both when it never does."""
        try:
            self.browser.wait_for(
                f"JSON.stringify({expression}) === JSON.stringify({json.dumps(wanted)})",
                seconds,
                what,
            )
        except Timeout:
            got = self.browser.evaluate(expression)
            raise AssertionError(f"{self.name}: {what}:\n  got    {got!r}\n  wanted {wanted!r}")

    def countdown_after_speech(self):
        """The question is on the screen and still being spoken: its time does not run until
        the voice has ended."""
        browser = self.browser

        def time_left():
            rows = browser.evaluate("document.getElementById('screen-text').textContent")
            shown = re.search(r"TIME +(\d+)$", rows.split("\n")[21])
            return shown.group(1) if shown else ""

        browser.wait_for(
            "dxvSpeech.calls.some(c => c[0].endsWith('H2O'))", 20, "the choices spoken"
        )
        time.sleep(2.5)
        assert time_left() == "", f"the countdown ran while the question was spoken: {time_left()}"
        browser.evaluate("dxvSpeech.end()")
        deadline = time.monotonic() + 5
        while time_left() != "10":
            assert time.monotonic() < deadline, "the countdown did not start once it was spoken"
            time.sleep(0.1)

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
