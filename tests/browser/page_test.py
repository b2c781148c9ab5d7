"""The page's own behaviour in headless Chromium: the player's files added by drop and by the
file button, kept across a reload; the ZIP export; reset; the site offline after a visit.

Usage: page_test.py SITE_FOLDER CASE
"""

import os
import shutil
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser, SiteServer  # noqa: E402

GAME_FOLDER = "/dxv/game"
HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.normpath(os.path.join(HERE, "..", "..", "data"))


def bundled_files():
    found = []
    for root, _, names in os.walk(DATA):
        for name in names:
            found.append(os.path.relpath(os.path.join(root, name), DATA))
    return sorted(found)


def wait_started(browser):
    browser.wait_for(
        "window.dxvPage && dxvPage.folder.fs !== null && "
        f"dxvPage.folder.fs.cwd() === '{GAME_FOLDER}' && dxvPage.folder.syncing === null",
        30,
        "the program to start in the game folder",
    )


def folder_files(browser):
    return sorted(browser.evaluate("dxvPage.folder.files().map(f => f[0])"))


def settled(browser, what):
    return browser.wait_for(f"dxvPage.folder.syncing === null && ({what})", 10, what)


def write_ini(path, data_folder):
    """A QUIZ.INI whose first line names `data_folder` (Shift-JIS bytes)."""
    label = "ﾃﾞｰﾀ･ﾃﾞｨﾚｸﾄﾘ#1       = ".encode("cp932")
    second = "ﾃﾞｰﾀ･ﾃﾞｨﾚｸﾄﾘ#2       = ".encode("cp932")
    lines = [label + data_folder + b";", second]
    lines += [b"x" * 23 + b"1" for _ in range(8)]
    with open(path, "wb") as out:
        out.write(b"\r\n".join(lines) + b"\r\n")


def case_add_files(browser, server, temp):
    # A dropped folder: QUIZ.INI names its data folder, which the question file and the
    # picture go to whatever folder they came in; a file of no known kind stays out.
    dropped = os.path.join(temp, "mine")
    os.makedirs(os.path.join(dropped, "sub"))
    write_ini(os.path.join(dropped, "QUIZ.INI"), "B:\\問題\\新作 \\".encode("cp932"))
    for name, content in [
        ("sub/MINE.DAT", b"*Q\r\nA\r\n*\r\n"),
        ("PIC.mag", b"MAKI"),
        ("NOTES.TXT", b"x"),
    ]:
        with open(os.path.join(dropped, name), "wb") as out:
            out.write(content)
    browser.drop_files([dropped])
    files = settled(browser, "/NOTES.TXT/.test(document.getElementById('status').textContent)"
                    " && dxvPage.folder.files().map(f => f[0])")
    for wanted in ["QUIZ.INI", "問題/新作/MINE.DAT", "問題/新作/PIC.mag"]:
        assert wanted in files, f"{wanted} not in {files}"
    assert not any("NOTES" in f for f in files), files

    # The file button: SLOT.GRA to the game folder; a name that differs in case replaces the
    # file the folder has.
    for name, content in [("SLOT.GRA", b"slot"), ("mine.dat", b"*R\r\nB\r\n*\r\n")]:
        with open(os.path.join(temp, name), "wb") as out:
            out.write(content)
    browser.choose_files(
        "#add-input", [os.path.join(temp, "SLOT.GRA"), os.path.join(temp, "mine.dat")]
    )
    settled(browser, "/2/.test(document.getElementById('status').textContent)")
    assert read(browser, "問題/新作/MINE.DAT") == "*R\r\nB\r\n*\r\n"
    assert read(browser, "SLOT.GRA") == "slot"
    assert not [f for f in folder_files(browser) if f.endswith("mine.dat")]

    # Kept in IndexedDB across a reload.
    before = folder_files(browser)
    browser.reload()
    time.sleep(0.2)
    wait_started(browser)
    assert folder_files(browser) == before


def case_export_reset(browser, server, temp):
    browser.evaluate("dxvPage.folder.write('DATA', 'EXTRA.DAT', new Uint8Array([42, 13, 10]))")
    browser.evaluate("dxvPage.folder.save()")
    browser.click_element("#export")
    zip_path = os.path.join(browser.downloads, "dxv-game.zip")
    deadline = time.monotonic() + 10
    while not os.path.exists(zip_path):
        assert time.monotonic() < deadline, f"no download in {os.listdir(browser.downloads)}"
        time.sleep(0.05)
    # The keys are the game's again: RETURN does not press the button a second time.
    browser.key("RETURN")
    time.sleep(0.5)
    assert os.listdir(browser.downloads) == ["dxv-game.zip"], os.listdir(browser.downloads)
    with zipfile.ZipFile(zip_path) as archive:
        names = sorted(archive.namelist())
        assert names == folder_files(browser), names
        assert archive.read("DATA/EXTRA.DAT") == b"*\r\n"
        with open(os.path.join(DATA, "QUIZ.INI"), "rb") as ini:
            assert archive.read("QUIZ.INI") == ini.read()

    # Reset asks first: declined, nothing goes.
    browser.dialogs_accepted = False
    browser.click_element("#reset")
    time.sleep(0.3)
    assert "DATA/EXTRA.DAT" in folder_files(browser)
    # Accepted: the folder is emptied and the page starts afresh with the bundled files.
    browser.dialogs_accepted = True
    browser.click_element("#reset")
    time.sleep(0.5)
    wait_started(browser)
    left = folder_files(browser)
    assert left == bundled_files(), set(left) ^ set(bundled_files())


def case_offline(browser, server, temp):
    browser.wait_for(
        "navigator.serviceWorker.ready"
        ".then(r => r.active !== null && r.active.state === 'activated')",
        20,
        "the offline cache",
    )
    # The site is gone: the page still starts from the cache, and nothing left it.
    server.close()
    browser.reload()
    time.sleep(0.2)
    wait_started(browser)
    assert browser.evaluate("navigator.serviceWorker.controller !== null")
    browser.evaluate("0")  # takes in the events that came meanwhile
    outside = [
        url
        for url in browser.requested_urls()
        if not url.startswith((server.url, "data:", "blob:"))
    ]
    assert not outside, outside


CASES = {
    "add_files": case_add_files,
    "export_reset": case_export_reset,
    "offline": case_offline,
}


def read(browser, path):
    return browser.evaluate(
        f"new TextDecoder().decode(dxvPage.folder.fs.readFile('{GAME_FOLDER}/{path}'))"
    )


def main():
    site, name = sys.argv[1:3]
    if not os.path.exists(os.path.join(site, "index.html")):
        print(f"no site in {site}: scripts/build-web.sh writes it")
        sys.exit(77)
    temp = tempfile.mkdtemp(prefix="dxv-page-")
    server = SiteServer(site)
    try:
        with Browser() as browser:
            browser.open(server.url)
            wait_started(browser)
            CASES[name](browser, server, temp)
    finally:
        server.close()
        shutil.rmtree(temp, ignore_errors=True)
    print(f"{name}: passed")


if __name__ == "__main__":
    main()
