#!/usr/bin/env python3
"""The hydrograph report opened in a real browser, headless: the example
run and a generated run of 1000 requests. Checks that the browser reports no
console errors, that the page asks for nothing outside itself, that each
request with a volume has one chart, that the results table says what the
volume file says, and that the shaded area lies between the two moments
marked, all read from the browser's DOM.

usage: report_browser_test.py TEKLIND EXAMPLES_DIR
Exits 77 (skipped) where no browser is installed."""
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
from datetime import datetime, timedelta
from html.parser import HTMLParser

BROWSERS = ("chromium", "chromium-browser", "google-chrome")
browser = next((shutil.which(b) for b in BROWSERS if shutil.which(b)), None)
if browser is None:
    print("skipped: no chromium to open the report in "
          "(Debian: scripts/install-build-deps --tests installs it)")
    sys.exit(77)

teklind, examples = os.path.abspath(sys.argv[1]), sys.argv[2]


class Page(HTMLParser):
    """What the checks need of the DOM the browser dumped."""

    def __init__(self):
        super().__init__()
        self.figures = {}      # id -> {"moments": [x, x], "area": [x...]}
        self.figure = None
        self.rows = []         # cell texts of the results table's body
        self.row = None
        self.cell = None
        self.links = []        # chart links of the table, by row
        self.outside = []      # attributes that would reach outside the page
        self.svg_titles = 0
        self.svg_descs = 0
        self.in_svg = False
        self.in_body = False

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        for name in ("src", "href", "xlink:href", "action", "data"):
            value = a.get(name)
            if value is not None and not value.startswith("#"):
                self.outside.append((tag, name, value))
        if "url(" in a.get("style", "") or re.search(r"url\((?!#)", a.get("clip-path", "")):
            self.outside.append((tag, "url", a.get("style") or a.get("clip-path")))
        if tag == "tbody":
            self.in_body = True
        elif tag == "figure":
            self.figure = {"moments": {}, "area": []}
            self.figures[a["id"]] = self.figure
        elif tag == "svg":
            self.in_svg = True
        elif tag == "title" and self.in_svg and a.get("id", "").startswith("title-"):
            self.svg_titles += 1
        elif tag == "desc" and self.in_svg:
            self.svg_descs += 1
        elif tag == "line" and "moment" in a.get("class", ""):
            self.figure["moments"][a["data-moment"]] = float(a["x1"])
        elif tag == "path" and a.get("class") == "area":
            numbers = [float(n) for n in re.findall(r"-?[0-9.]+(?:e[-+]?[0-9]+)?", a["d"])]
            self.figure["area"] = numbers[0::2]
        elif tag == "tr" and self.row is None and self.in_body:
            self.row = []
            self.links.append(None)
        elif tag == "td" and self.row is not None:
            self.cell = ""
        elif tag == "a" and self.row is not None:
            self.links[-1] = a["href"][1:]

    def handle_endtag(self, tag):
        if tag == "figure":
            self.figure = None
        elif tag == "svg":
            self.in_svg = False
        elif tag == "tbody":
            self.in_body = False
        elif tag == "td" and self.row is not None:
            self.row.append(self.cell)
            self.cell = None
        elif tag == "tr" and self.row is not None:
            self.rows.append(self.row)
            self.row = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data



def parse(dom):
    page = Page()
    page.feed(dom)
    return page


def open_in_browser(path, work):
    profile = tempfile.mkdtemp(dir=work)
    run = subprocess.run(
        [browser, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
         "--no-first-run", "--disable-background-networking", "--disable-component-update",
         "--disable-sync", "--user-data-dir=" + profile, "--enable-logging=stderr", "--v=0",
         "--dump-dom", "file://" + path],
        capture_output=True, text=True, timeout=300)
    assert run.returncode == 0, run.stderr
    console = [line for line in run.stderr.splitlines() if "CONSOLE" in line]
    assert not console, console
    return run.stdout


def check(work, name, expect_charts):
    report = os.path.join(work, "report.html")
    dom = open_in_browser(report, work)
    page = parse(dom)
    assert not page.outside, page.outside[:5]
    with open(os.path.join(work, "volumes.txt"), newline="") as f:
        lines = f.read().split("\r\n")[:-1]
    assert len(page.rows) == len(lines), (len(page.rows), len(lines))
    charts = 0
    for row, link, line in zip(page.rows, page.links, lines):
        fields = line.split()
        assert row[:6] == fields, (row, fields)
        if fields[5][0] not in "fns":  # a volume, not a word
            assert link is not None, line
        if link is None:
            continue
        charts += 1
        figure = page.figures[link]
        start, end = figure["moments"]["start"], figure["moments"]["end"]
        assert start < end, (link, start, end)
        if figure["area"]:
            assert min(figure["area"]) >= start - 0.01, (link, min(figure["area"]), start)
            assert max(figure["area"]) <= end + 0.01, (link, max(figure["area"]), end)
        elif fields[5][0] not in "fns":
            raise AssertionError(f"{link}: a volume without its area shaded")
    assert charts >= expect_charts, (charts, expect_charts)
    assert page.svg_titles == len(page.figures) and page.svg_descs == len(page.figures)
    size = os.path.getsize(report)
    print(f"{name}: {len(lines)} requests, {charts} charts linked, {len(page.figures)} drawn, "
          f"{size} bytes, {size // max(len(page.figures), 1)} bytes a chart")
    return size, len(page.figures)


def run_teklind(work):
    subprocess.run([teklind, "-u", "s", "-d", "dates.txt", "-o", "volumes.txt",
                    "--report", "report.html", "flows.txt"],
                   cwd=work, check=True, stderr=subprocess.DEVNULL)


with tempfile.TemporaryDirectory() as work:
    for name in ("settings.fig", "files.fig", "flows.txt", "dates.txt"):
        shutil.copy(os.path.join(examples, name), work)
    run_teklind(work)
    check(work, "examples", 4)

def at(seconds):
    """Seconds from 1 January 2023 as a date and time of the native files."""
    return (datetime(2023, 1, 1) + timedelta(seconds=seconds)).strftime("%d/%m/%Y %H:%M:%S")


with tempfile.TemporaryDirectory() as work:
    # 20 sites of quarter-hourly flows over 60 days, with spikes and gaps,
    # and 1000 requests on them and on a site that is not there.
    rng = random.Random(30)
    with open(os.path.join(work, "settings.fig"), "w") as f:
        f.write("date = dd/mm/yyyy\n")
    with open(os.path.join(work, "flows.txt"), "w") as f:
        for s in range(20):
            flow = rng.uniform(1, 100)
            for q in range(60 * 96):
                if 2000 < q < 2000 + s * 10:
                    continue  # a gap
                flow = max(0.0, flow + rng.gauss(0, 1))
                spike = 50 * flow if rng.random() < 0.001 else 0
                f.write(f"G{s:02d} {at(q * 900)} {flow + spike:.3f}\n")
    with open(os.path.join(work, "dates.txt"), "w") as f:
        for r in range(1000):
            site = f"G{rng.randrange(21):02d}"
            first = rng.randrange(-2 * 96, 62 * 96) * 900
            second = first + rng.randrange(1, 20 * 96) * 900
            f.write(f"{site} {at(first)} {at(second)}\n")
    run_teklind(work)
    if os.environ.get("TEKLIND_KEEP_RUN"):
        shutil.copytree(work, os.environ["TEKLIND_KEEP_RUN"], dirs_exist_ok=True)
    size, figures = check(work, "1000 requests", 700)
    assert size < figures * 120_000, size
