"""A player in a real browser: headless Chromium driven by Selenium with JavaScript turned off
opens the personal link, clicks through the pages by their labels, goes back once, saves and reads
the receipt. Then an office season: the players open their links half-way and when it is finished
and find their place, points and prize on the first screen, their lost picks marked as lost, and
the standings with their own row marked, the place column readable after a sideways swipe and a
long team name whole. Every page passes tidy, and axe-core (the pinned package the build fetched)
finds no WCAG 2.2 AA violation on any of them at 390x844 or at 1280x900; screenshots of both sizes
go to the folder given. A save the pool refused (a team renamed at the terminal) shows why and
offers the picks again. Without axe-core the rest still runs and the check says it was skipped."""

import fcntl
import http.client
import os
import subprocess
import sys
import tempfile
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from entry_kit import Folder, GOOD_PICKS, ORIGIN, picks_form, wait_for  # noqa: E402
from entry_pool import TEAMS, pool_bytes  # noqa: E402
from axe_kit import axe_violations  # noqa: E402
import season  # noqa: E402

from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.options import Options  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.common.exceptions import WebDriverException  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

GAMES = ["GAME #1", "GAME #2", "GAME #3", "GAME #4", "CONS #1", "GAME #5", "CONS #2", "GAME #6", "CONS CHAMP",
         "3rd PLACE", "CHAMPIONSHIP"]
STEPS = [[1, 2, 3, 4], [5, 6, 7, 8], [9, 10, 11]]


def browser(width, height, javascript=False):
    options = Options()
    options.binary_location = "/usr/bin/chromium"
    for argument in ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--window-size=%d,%d" % (width, height), "--hide-scrollbars", "--force-device-scale-factor=1"]:
        options.add_argument(argument)
    if not javascript:
        options.add_experimental_option("prefs", {"profile.managed_default_content_settings.javascript": 2})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    # A desktop window cannot be as narrow as a phone: the phone's screen is emulated.
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": 1, "mobile": width < 600})
    return driver


def screenshot(driver, folder, name, width, first_screen=0):
    """The whole page at the window's width, or its first screen of that height."""
    import base64
    metrics = driver.execute_cdp_cmd("Page.getLayoutMetrics", {})
    height = first_screen or max(int(metrics["cssContentSize"]["height"]), 1)
    shot = driver.execute_cdp_cmd("Page.captureScreenshot", {
        "format": "png", "captureBeyondViewport": True,
        "clip": {"x": 0, "y": 0, "width": width, "height": height, "scale": 1}})
    path = os.path.join(folder, name)
    with open(path, "wb") as out:
        out.write(base64.b64decode(shot["data"]))
    return path


def tidy_clean(url):
    with urllib.request.urlopen(url, timeout=5) as response:
        page = response.read()
    with tempfile.NamedTemporaryFile(suffix=".html") as file:
        file.write(page)
        file.flush()
        done = subprocess.run(["tidy", "-q", "-e", "-utf8", file.name], capture_output=True, text=True, timeout=30)
    assert done.returncode == 0, "tidy on %s:\n%s" % (url, done.stderr)


def pick(driver, game, team):
    label = driver.find_element(By.XPATH, "//fieldset[legend[starts-with(normalize-space(), '%s')]]"
                                          "//label[normalize-space()='%s']" % (game, team))
    label.click()
    radio = label.find_element(By.TAG_NAME, "input")
    assert radio.is_selected(), (game, team)


def gone(element):
    """The page the element was on has been left (the driver says so in more than one way)."""
    try:
        element.is_enabled()
        return False
    except WebDriverException:
        return True


def button(driver, text):
    """Presses the button and waits for the page it leads to."""
    page = driver.find_element(By.TAG_NAME, "html")
    driver.find_element(By.XPATH, "//button[normalize-space()='%s']" % text).click()
    WebDriverWait(driver, 10).until(lambda _: gone(page))


def enter_picks(driver, base, player, shots, width):
    visited = []
    driver.get(base + player)
    assert "Enter your picks" in driver.page_source
    visited.append(driver.current_url)
    button(driver, "Enter your picks")
    for number, games in enumerate(STEPS, 1):
        assert "Step %d of 4" % number in driver.page_source, (driver.current_url, driver.page_source[driver.page_source.find("<main"):][:1500])
        visited.append(driver.current_url)
        if number == 1 and shots:
            screenshot(driver, shots, "step1-%d.png" % width, width)
        for game in games:
            pick(driver, GAMES[game - 1], GOOD_PICKS[game - 1])
        if number == 2 and shots:
            screenshot(driver, shots, "step2-picked-%d.png" % width, width)
        if number == 2:
            # Back once: the second round's picks stay, the first's are shown as chosen.
            button(driver, "Back")
            assert "Step 1 of 4" in driver.page_source
            assert driver.find_element(By.ID, "pick_1-a").is_selected()
            button(driver, "Next")
            assert driver.find_element(By.XPATH, "//label[normalize-space()='LIONS']/input[@name='pick_6']").is_selected()
        if number == 3:
            guess = driver.find_element(By.ID, driver.find_element(By.XPATH, "//label[@class='guess']").get_attribute("for"))
            guess.clear()
            guess.send_keys("40")
            button(driver, "Review")
        else:
            button(driver, "Next")
    assert "Nothing is saved until you press Save." in driver.page_source
    visited.append(driver.current_url)
    if shots:
        screenshot(driver, shots, "review-%d.png" % width, width)
    button(driver, "Save")
    text = driver.find_element(By.CLASS_NAME, "receipt").text
    assert text.startswith("Saved ") and " (UTC+01:00), change 1; " in text and ", change 1; you can change your picks until " in text, text
    assert driver.current_url.endswith("/saved"), driver.current_url
    visited.append(driver.current_url)
    if shots:
        screenshot(driver, shots, "receipt-%d.png" % width, width)
    # A reload shows the receipt again and saves nothing.
    page = driver.find_element(By.TAG_NAME, "html")
    driver.refresh()
    WebDriverWait(driver, 10).until(lambda _: gone(page))
    assert ", change 1; " in driver.find_element(By.CLASS_NAME, "receipt").text
    return visited


def rect(driver, selector):
    return driver.execute_script("const e = document.querySelector(arguments[0]);"
                                 "if (!e) return null; const r = e.getBoundingClientRect();"
                                 "return {top: r.top, bottom: r.bottom, left: r.left, right: r.right};", selector)


def text_of(driver, selector):
    return driver.find_element(By.CSS_SELECTOR, selector).get_attribute("textContent")


def own_line_on_first_screen(driver, height, prize):
    """The place, the points and (with a payout) the prize lie on the first screen."""
    for part in ["#you-place", "#you-points"] + (["#you-prize"] if prize else []):
        box = rect(driver, part)
        assert box and box["top"] >= 0 and box["bottom"] <= height, (part, box)


def place_column_after_a_swipe(driver):
    """The standings swiped to their far right: each place cell stays whole at the left, the
    player's name beside it, never over it."""
    scrolled = driver.execute_script(
        "const s = document.querySelector('#standings .scroll'); s.scrollLeft = s.scrollWidth;"
        "return [s.scrollLeft, s.scrollWidth - s.clientWidth];")
    assert scrolled[0] > 0 and scrolled[0] >= scrolled[1] - 1, "the standings do not scroll sideways: %s" % scrolled
    cells = driver.execute_script(
        "const s = document.querySelector('#standings .scroll').getBoundingClientRect(); const out = [];"
        "for (const tr of document.querySelectorAll('#standings tbody tr')) {"
        "  const place = tr.querySelector('.place'), name = tr.querySelector('.name');"
        "  const range = document.createRange(); range.setStart(place, 0);"
        "  range.setEndAfter(place.querySelector('.eq') || place.firstChild);"   # the number and its =, not the words for a screen reader
        "  const text = range.getBoundingClientRect(), p = place.getBoundingClientRect(), n = name.getBoundingClientRect();"
        "  out.push([tr.id, s.left, text.left, text.right, p.right, n.left]); }"
        "return out;")
    assert cells
    for row, left, text_left, text_right, place_right, name_left in cells:
        assert text_left >= left - 0.5, (row, "the place number runs off the left", text_left, left)
        assert text_right <= place_right + 0.5 and place_right <= name_left + 0.5, (row, text_right, place_right, name_left)


def long_name_whole(driver):
    """The long team name can be read whole: in the picks grid it wraps, in the bracket it is
    drawn within its box."""
    cells = driver.execute_script(
        "return [...document.querySelectorAll('#picks td.pick .team')].filter(e => e.textContent.startsWith('NORTHERN'))"
        "  .map(e => [e.textContent, e.scrollWidth, e.clientWidth, e.closest('td').scrollWidth, e.closest('td').clientWidth]);")
    assert cells, "no long name in the picks grid"
    for text, scroll_width, client_width, cell_scroll, cell_client in cells:
        assert text == season.LONG_TEAM and cell_scroll <= cell_client, (text, scroll_width, client_width, cell_scroll, cell_client)
    drawn = driver.execute_script(
        "return [...document.querySelectorAll('.bracket text.team')].filter(e => e.textContent.includes('NORTHERN'))"
        "  .map(e => [e.textContent, e.getBBox().width]);")
    assert drawn, "no long name in the bracket"
    for text, width in drawn:
        assert text.replace("\u2713 ", "") == season.LONG_TEAM and width <= 171, (text, width)


def check_axe(urls, axe_source, found):
    """axe-core on each page at both sizes, in a browser of its own with JavaScript on for axe
    alone (the pages have no script, so they are the same pages)."""
    if axe_source is None:
        return
    for width, height in [(390, 844), (1280, 900)]:
        driver = browser(width, height, javascript=True)
        try:
            for url in urls:
                driver.get(url)
                for violation in axe_violations(driver, axe_source):
                    found.append("%s at %d px: %s" % (url, width, violation))
        finally:
            driver.quit()


def season_folder(binary, decided, deadline="2020-03-19T12:00+01:00"):
    folder = Folder(binary, names=season.NAMES, deadline=deadline)
    with open(folder.file("CUP"), "wb") as out:
        out.write(season.pool(decided))
    with open(folder.file("CUP.conf"), "a", encoding="utf-8") as conf:
        conf.write("payout = %s\n" % season.PAYOUT)
    return folder


def season_checks(binary, outlook, shots, axe_source, found):
    """The players' links half-way and finished, the standings through them, and the page
    quintaro-outlook --html makes before the deadline."""
    visited = []
    for decided, stage in [(6, "halfway"), (11, "finished")]:
        folder = season_folder(binary, decided)
        try:
            port = folder.serve()
            base = "http://127.0.0.1:%d" % port
            for width, height in [(390, 844), (1280, 900)]:
                driver = browser(width, height)
                try:
                    driver.get(base + folder.links["Ann Smith"])
                    visited.append(driver.current_url)
                    own_line_on_first_screen(driver, height, prize=True)
                    place = text_of(driver, "#you-place .value")
                    # Tied for the lead with Bob: "1=" until the answer is in; then the closer guess.
                    assert place.startswith("1=, shared of 12") if stage == "halfway" else place.startswith("1 of 12"), place
                    assert "$" in text_of(driver, "#you-prize"), text_of(driver, "#you-prize")
                    screenshot(driver, shots, "link-%s-%d-first-screen.png" % (stage, width), width, height)
                    screenshot(driver, shots, "link-%s-%d.png" % (stage, width), width)
                    if stage == "finished":
                        # Ann's championship pick lost: marked as lost, in words too, never ticked.
                        lost = driver.find_element(By.CSS_SELECTOR, "#mine-11 td")
                        assert "pick wrong" in lost.get_attribute("class") and "wrong:" in lost.get_attribute("textContent"), \
                            lost.get_attribute("outerHTML")
                        driver.get(base + folder.links["Bob Jones"])
                        assert text_of(driver, "#you-place .value").startswith("2 of 12"), text_of(driver, "#you-place")
                    # The standings through the link: the player's row marked, before the bracket.
                    driver.get(base + folder.links["Ann Smith"])
                    driver.find_element(By.LINK_TEXT, "The full standings").click()
                    WebDriverWait(driver, 10).until(lambda d: d.current_url.endswith("/standings"))
                    visited.append(driver.current_url)
                    mine = driver.find_element(By.CSS_SELECTOR, "tr.me")
                    assert mine.get_attribute("id") == "player-1", mine.get_attribute("outerHTML")[:200]
                    assert rect(driver, "#standings")["top"] < rect(driver, "#bracket")["top"]
                    if width == 390:
                        assert rect(driver, "#standings")["top"] < height, "the standings start on the first screen"
                    long_name_whole(driver)
                    screenshot(driver, shots, "standings-%s-%d.png" % (stage, width), width)
                    screenshot(driver, shots, "standings-%s-%d-first-screen.png" % (stage, width), width, height)
                    if width == 390:   # the desktop has room for the whole table
                        place_column_after_a_swipe(driver)
                        screenshot(driver, shots, "standings-%s-%d-swiped.png" % (stage, width), width, height)
                finally:
                    driver.quit()
            for url in sorted(set(visited)):
                tidy_clean(url)
            check_axe(sorted(set(visited)), axe_source, found)
            visited = []
        finally:
            folder.remove()

    # Before the deadline the standings page to share shows nobody's picks or guess.
    folder = season_folder(binary, 0, deadline="2099-03-19T12:00+01:00")
    try:
        done = subprocess.run([outlook, "--html", "CUP"], cwd=folder.path, capture_output=True, timeout=60)
        assert done.returncode == 0, done.stderr
        page = done.stdout.decode()
        assert 'class="guess"' not in page and "Tie-breaker</th>" not in page and 'id="picks-1"' not in page
        assert "The picks and the guesses are shown once the entries close, Thursday 19 March 2099, 12:00 (UTC+01:00)." in page
        path = os.path.join(shots, "standings-before-deadline.html")
        with open(path, "w", encoding="utf-8") as out:
            out.write(page)
        for width, height in [(390, 844), (1280, 900)]:
            driver = browser(width, height)
            try:
                driver.get("file://" + path)
                screenshot(driver, shots, "standings-before-deadline-%d.png" % width, width)
            finally:
                driver.quit()
        check_axe(["file://" + path], axe_source, found)
    finally:
        folder.remove()


def main():
    binary, shots, outlook, axe_file = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
    os.makedirs(shots, exist_ok=True)
    axe_source = None
    if axe_file and os.path.exists(axe_file):
        with open(axe_file, encoding="utf-8") as script:
            axe_source = script.read()
    found = []
    folder = Folder(binary, names=("Ann Smith", "Bob Jones", "Carol <Diaz> & Co"))
    try:
        port = folder.serve()
        base = "http://127.0.0.1:%d" % port
        visited = []
        for (width, height), player in [((390, 844), "Ann Smith"), ((1280, 900), "Carol <Diaz> & Co")]:
            driver = browser(width, height)
            try:
                visited += enter_picks(driver, base, folder.links[player], shots, width)
                driver.get(base + folder.links[player])
                screenshot(driver, shots, "home-saved-%d.png" % width, width)
                visited.append(driver.current_url)
                # The plain way to stop the pool's mails, and to have them again.
                driver.find_element(By.LINK_TEXT, "Stop the pool's mails").click()
                screenshot(driver, shots, "mail-on-%d.png" % width, width)
                visited.append(driver.current_url)
                page = driver.find_element(By.TAG_NAME, "html")
                driver.find_element(By.CSS_SELECTOR, "form[action='mail'] button").click()
                WebDriverWait(driver, 10).until(lambda _: gone(page))
                assert "You get no more mail from this pool" in driver.page_source
                screenshot(driver, shots, "mail-off-%d.png" % width, width)
                button(driver, "Mail me again")
                assert driver.find_element(By.CSS_SELECTOR, "form[action='mail'] button").text == "Stop the pool's mails"
            finally:
                driver.quit()
        wait_for(lambda: folder.server_log().count("applied: ") == 2, what="both entries in the pool file")
        status = folder.run("status", "CUP", "--csv").stdout
        assert status.count(",entered,") == 2, status

        # Bob saves while the terminal holds the lock and renames LIONS: his page says why the pool
        # refused it and offers the picks again.
        with open(folder.file(".CUP.lock"), "a") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            connection = http.client.HTTPConnection("127.0.0.1", port, timeout=5)
            connection.request("POST", folder.links["Bob Jones"] + "save", picks_form(guess="12"),
                               {"Content-Type": "application/x-www-form-urlencoded", "Origin": ORIGIN})
            assert connection.getresponse().status == 303
            connection.close()
            with open(folder.file("CUP.new"), "wb") as out:
                out.write(pool_bytes(teams=["PUMAS"] + TEAMS[1:]))
            os.rename(folder.file("CUP.new"), folder.file("CUP"))
            fcntl.flock(lock, fcntl.LOCK_UN)
        wait_for(lambda: "refused: Bob Jones" in folder.server_log(), 15, "Bob's entry refused")
        for width, height in [(390, 844), (1280, 900)]:
            driver = browser(width, height)
            try:
                driver.get(base + folder.links["Bob Jones"])
                notice = driver.find_element(By.CLASS_NAME, "notice").text
                assert notice.startswith("Your saved picks (change 1) are not in the pool: game 1 \"LIONS\""), notice
                screenshot(driver, shots, "refused-%d.png" % width, width)
                visited.append(driver.current_url)
                button(driver, "Enter your picks again")
                assert "Step 1 of 4" in driver.page_source
                assert not driver.find_element(By.ID, "pick_1-a").is_selected(), "LIONS is no pick any more"
                assert driver.find_element(By.XPATH, "//label[normalize-space()='BEARS']/input[@name='pick_2']").is_selected()
            finally:
                driver.quit()
        assert ",refused," in folder.run("status", "CUP", "--csv").stdout
        for url in sorted(set(visited)):
            tidy_clean(url)
        check_axe(sorted(set(visited)), axe_source, found)
    finally:
        folder.remove()
    season_checks(binary, outlook, shots, axe_source, found)
    assert not found, "axe-core found violations:\n" + "\n".join(found)
    if axe_source is None:
        print("browser check passed, but axe-core was not fetched (%s): its checks were skipped" % (axe_file or "no file"))
        sys.exit(77)
    print("browser check passed, axe-core found no violation; screenshots in", shots)


if __name__ == "__main__":
    main()
