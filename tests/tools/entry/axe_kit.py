"""axe-core run in a page that Selenium has open: the WCAG 2.2 AA rules (wcag2a, wcag2aa, wcag21a,
wcag21aa, wcag22aa), every violation named with the elements it was found on. The script is the
pinned npm package the build fetched; the pages have none of their own."""

TAGS = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22aa"]


def axe_violations(driver, axe_source):
    """The violations on the page the driver shows, one line each."""
    driver.execute_script(axe_source)
    driver.set_script_timeout(60)
    result = driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "axe.run(document, {runOnly: {type: 'tag', values: arguments[0]}, resultTypes: ['violations']})"
        "  .then(r => done(r.violations.map(v => v.id + ': ' + v.help + ' at ' +"
        "    v.nodes.slice(0, 3).map(n => n.target.join(' ')).join(', '))))"
        "  .catch(e => done(['axe failed: ' + e]));", TAGS)
    return result
