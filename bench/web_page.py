"""Figures of the browser build, in headless Chromium (Debian's) on the site that
scripts/build-web.sh wrote:
  size         the site's files gzipped (-9), each and in all;
  first-frame  the time from the start of the page's load to the program's first picture on the
               canvas, on a first visit and on later ones (served by the offline cache);
  idle         the CPU that the page's renderer process takes over 10 s while the program waits
               at each prompt (title, menu, lists, line input, a timed question, the ranking),
               from /proc, as a percentage of one core. The prompt is checked dot for dot against
               the native headless program's before it is measured. The live region is always
               fed; --voice also switches the browser's voice (Web Speech) on at the start.

Usage: /usr/bin/python3 bench/web_page.py size|first-frame|idle [PROMPT...] [--voice]
           [--site build-web/site] [--build build]
       (idle takes the native dxv and its font ROM from the build folder; PROMPTs: title, menu,
       lists, "line input", "timed question", ranking)
"""

import argparse
import gzip
import os
import statistics
import sys
import time

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "browser"))
from browser_test import FIRST_START, GAME_FILES, TIMED_FILES, Run, game_start  # noqa: E402
from devtools import Browser, SiteServer  # noqa: E402

# The time of the first picture: the first rows the program puts on the canvas.
FIRST_FRAME_PROBE = """
(() => {
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        window.dxvFirstFrame ??= performance.now();
        return put.apply(this, args);
    };
})();
"""


def size(site):
    total = 0
    compressed = 0
    rows = []
    for root, _, names in os.walk(site):
        for name in sorted(names):
            path = os.path.join(root, name)
            with open(path, "rb") as source:
                data = source.read()
            packed = len(gzip.compress(data, 9))
            total += len(data)
            compressed += packed
            rows.append((os.path.relpath(path, site), len(data), packed))
    for name, plain, packed in sorted(rows, key=lambda row: -row[2]):
        print(f"  {name:<20} {plain / 1024:8.1f} KB  gzipped {packed / 1024:7.1f} KB")
    print(f"site: {total / 1024:.0f} KB, gzipped {compressed / 1024:.0f} KB (aim: under 600 KB)")


def first_frame(site):
    server = SiteServer(site)
    try:
        with Browser() as browser:
            browser.send("Page.addScriptToEvaluateOnNewDocument", source=FIRST_FRAME_PROBE)
            times = []
            after_script = []  # from the program's script having arrived
            for visit in range(6):
                if visit == 0:
                    browser.open(server.url)
                else:
                    browser.reload()
                    time.sleep(0.1)
                frame = browser.wait_for("window.dxvFirstFrame", 30, "the first frame")
                script = browser.evaluate(
                    "performance.getEntriesByType('resource')"
                    ".find(e => e.name.endsWith('/dxv.js')).responseEnd"
                )
                times.append(frame)
                after_script.append(frame - script)
                if visit == 0:
                    # Later visits come from the offline cache once it is in place.
                    browser.wait_for(
                        "navigator.serviceWorker.ready.then(r => r.active.state === 'activated')",
                        30,
                    )
    finally:
        server.close()
    print(
        f"first frame after the start of the page's load: first visit {times[0]:.0f} ms, "
        f"later visits {statistics.median(times[1:]):.0f} ms (median of {len(times) - 1}; "
        f"aim: under 100 ms); after the program's script arrived: {after_script[0]:.0f} ms, "
        f"{statistics.median(after_script[1:]):.0f} ms"
    )


def prompts():
    return {
        "title": [("snap", "title")],
        "menu": FIRST_START,
        "lists": game_start(GAME_FILES) + [("snap", "file_list")],
        "line input": FIRST_START
        + [("text", "3"), ("key", "RETURN"), ("text", "Y"), ("snap", "name_prompt")],
        # Measured from the question's start: its countdown runs the 10 s.
        "timed question": game_start(TIMED_FILES) + [("key", "RETURN")],
        "ranking": FIRST_START + [("key", "DOWN")] * 4 + [("key", "RETURN"), ("snap", "ranking")],
    }


def renderer_time(browser):
    """Time on a CPU of the browser's renderer processes, in seconds: from user and system
    clock ticks, and from the scheduler's nanoseconds of every thread."""
    ticks = 0
    nanoseconds = 0
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as source:
                command = source.read()  # Chromium rewrites it: arguments may be one string
            with open(f"/proc/{pid}/stat") as source:
                fields = source.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        # The browser started a session of its own: every process of it is in that session.
        if b"--type=renderer" in command and int(fields[3]) == browser.process.pid:
            ticks += int(fields[11]) + int(fields[12])
            for thread in os.listdir(f"/proc/{pid}/task"):
                with open(f"/proc/{pid}/task/{thread}/schedstat") as source:
                    nanoseconds += int(source.read().split()[0])
    return ticks / os.sysconf("SC_CLK_TCK"), nanoseconds / 1e9


def idle(site, build, only, voice):
    native = os.path.join(build, "dxv")
    rom = os.path.join(build, "dxv-font.rom")
    seconds = 10
    for prompt, steps in prompts().items():
        if only and prompt not in only:
            continue
        if voice:
            steps = [("speak_switch",)] + steps
        run = Run(site, native, rom, prompt.replace(" ", "_"))
        figure = {}

        def measure(browser):
            time.sleep(0.5)
            first = renderer_time(browser)
            time.sleep(seconds)
            last = renderer_time(browser)
            figure["ticks"], figure["sched"] = (
                100 * (b - a) / seconds for a, b in zip(first, last)
            )

        try:
            run.browse(steps, run.native_snaps(steps), measure)
        finally:
            run.close()
        print(
            f"idle at the {prompt} prompt{' with the voice on' if voice else ''}: renderer "
            f"{figure['ticks']:.2f}% of one core over {seconds} s (utime+stime), "
            f"{figure['sched']:.3f}% (schedstat; aim: under 0.5%)"
        )


def main():
    parser = argparse.ArgumentParser(description="Figures of the browser build.")
    parser.add_argument("what", choices=["size", "first-frame", "idle"])
    parser.add_argument("prompts", nargs="*", help="idle: only these prompts")
    parser.add_argument("--voice", action="store_true", help="idle: the browser's voice on")
    parser.add_argument("--site", default=os.path.join(ROOT, "build-web", "site"))
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    args = parser.parse_args()
    if args.what == "size":
        size(args.site)
    elif args.what == "first-frame":
        first_frame(args.site)
    else:
        idle(args.site, args.build, args.prompts, args.voice)


if __name__ == "__main__":
    main()
