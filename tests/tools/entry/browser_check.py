"""A player in a real browser: headless Chromium driven by Selenium with JavaScript turned off
opens the personal link, clicks through the pages by their labels, goes back once, saves and reads
the receipt; every page passes tidy; screenshots at a phone's 390x844 and a desktop's 1280x900 go
to the folder given."""

import os
import subprocess
import sys
import tempfile
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from entry_kit import Folder, GOOD_PICKS, wait_for  # noqa: E402

from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.options import Options  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.common.exceptions import WebDriverException  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

GAMES = ["GAME #1", "GAME #2", "GAME #3", "GAME #4", "CONS #1", "GAME #5", "CONS #2", "GAME #6", "CONS CHAMP",
         "3rd PLACE", "CHAMPIONSHIP"]
STEPS = [[1, 2, 3, 4], [5, 6, 7, 8], [9, 10, 11]]


def browser(width, height):
    options = Options()
    options.binary_location = "/usr/bin/chromium"
    for argument in ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--window-size=%d,%d" % (width, height), "--hide-scrollbars", "--force-device-scale-factor=1"]:
        options.add_argument(argument)
    options.add_experimental_option("prefs", {"profile.managed_default_content_settings.javascript": 2})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    # A desktop window cannot be as narrow as a phone: the phone's screen is emulated.
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": 1, "mobile": width < 600})
    return driver


def screenshot(driver, folder, name, width):
    """The whole page at the window's width."""
    import base64
    metrics = driver.execute_cdp_cmd("Page.getLayoutMetrics", {})
    height = max(int(metrics["cssContentSize"]["height"]), 1)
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


def main():
    binary, shots = sys.argv[1], sys.argv[2]
    os.makedirs(shots, exist_ok=True)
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
            finally:
                driver.quit()
        for url in sorted(set(visited)):
            tidy_clean(url)
        wait_for(lambda: folder.server_log().count("applied: ") == 2, what="both entries in the pool file")
        status = folder.run("status", "CUP", "--csv").stdout
        assert status.count(",entered,") == 2, status
        print("browser check passed; screenshots in", shots)
    finally:
        folder.remove()


if __name__ == "__main__":
    main()
