#!/usr/bin/env python3
"""The hydrograph report opened in a real browser, headless: the example
run and a generated run of 1000 requests. Checks that the browser reports no
console errors, that the page asks for nothing outside itself, that each
request with a volume has one chart, that the results table says what the
volume file says, and that the shaded area lies between the two moments
marked, all read from the browser's DOM; and, on files that have them,
that samples marked x, rows without a flow, qualifier codes and charts of
superseded groups are drawn as such.

usage: report_browser_test.py TEKLIND EXAMPLES_DIR
Exits 77 (skipped) where no browser is installed."""
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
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
            self.figure = {"moments": {}, "area": [], "marks": [], "text": ""}
            self.figures[a["id"]] = self.figure
        elif tag == "svg":
            self.in_svg = True
        elif tag == "title" and self.in_svg and a.get("id", "").startswith("title-"):
            self.svg_titles += 1
        elif tag == "desc" and self.in_svg:
            self.svg_descs += 1
        elif self.figure is not None and tag in ("circle", "g") and a.get("class") in (
                "excluded", "estimated", "band", "nodata"):
            self.figure["marks"].append((a["class"], a.get("data-code"), a.get("cx")))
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
        if self.figure is not None:
            self.figure["text"] += data + " "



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


def evaluate_in_browser(path, expressions, work):
    """The values of JavaScript expressions on the page once loaded, asked of
    the browser over its debugging pipe (file descriptors 3 and 4)."""
    to_browser_r, to_browser_w = os.pipe()
    from_browser_r, from_browser_w = os.pipe()
    def pipes():
        # Copied away first: a pipe may already be on 3 or 4, and dup2 onto
        # itself would leave it closed at exec.
        reading, writing = os.dup(to_browser_r), os.dup(from_browser_w)
        os.dup2(reading, 3)
        os.dup2(writing, 4)
    proc = subprocess.Popen(
        [browser, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--user-data-dir=" + tempfile.mkdtemp(dir=work), "--remote-debugging-pipe",
         "file://" + path],
        preexec_fn=pipes, close_fds=False, start_new_session=True, stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL)
    os.close(to_browser_r)
    os.close(from_browser_w)
    buffered = b""
    count = 0
    def call(method, session=None, **params):
        nonlocal buffered, count
        count += 1
        message = {"id": count, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        os.write(to_browser_w, json.dumps(message).encode() + b"\0")
        while True:
            while b"\0" not in buffered:
                chunk = os.read(from_browser_r, 65536)
                assert chunk, "the browser closed its pipe"
                buffered += chunk
            text, buffered = buffered.split(b"\0", 1)
            reply = json.loads(text)
            if reply.get("id") == count:
                assert "error" not in reply, reply
                return reply["result"]
    try:
        for _ in range(100):
            pages = [t for t in call("Target.getTargets")["targetInfos"] if t["type"] == "page"]
            if pages:
                break
            time.sleep(0.1)
        session = call("Target.attachToTarget", targetId=pages[0]["targetId"],
                       flatten=True)["sessionId"]
        for _ in range(300):
            state = call("Runtime.evaluate", session, returnByValue=True,
                         expression="document.URL.startsWith('file:') && document.readyState")
            if state["result"].get("value") == "complete":
                break
            time.sleep(0.1)
        values = []
        for expression in expressions:
            result = call("Runtime.evaluate", session, expression=expression,
                          returnByValue=True)
            assert "exceptionDetails" not in result, result
            values.append(result["result"].get("value"))
        return values
    finally:
        # Closed as a user closes it, so that its helper processes are done
        # with the profile before the directory is removed; killed, with all
        # of them, where it does not close.
        try:
            call("Browser.close")
        except (AssertionError, OSError, ValueError):
            pass
        try:
            proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            pass
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        proc.wait()
        os.close(to_browser_w)
        os.close(from_browser_r)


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


def run_teklind(work, flows="flows.txt"):
    subprocess.run([teklind, "-u", "s", "-d", "dates.txt", "-o", "volumes.txt",
                    "--report", "report.html", flows],
                   cwd=work, check=True, stderr=subprocess.DEVNULL)


with tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as work:
    for name in ("settings.fig", "files.fig", "flows.txt", "dates.txt"):
        shutil.copy(os.path.join(examples, name), work)
    run_teklind(work)
    check(work, "examples", 4)

def at(seconds):
    """Seconds from 1 January 2023 as a date and time of the native files."""
    return (datetime(2023, 1, 1) + timedelta(seconds=seconds)).strftime("%d/%m/%Y %H:%M:%S")


with tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as work:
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


def marks_of(page, figure_id, kind):
    return [m for m in page.figures[figure_id]["marks"] if m[0] == kind]


with tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as work:
    # Samples marked x, a spike among them, and a site in two groups, of
    # which the second counts.
    with open(os.path.join(work, "settings.fig"), "w") as f:
        f.write("date = dd/mm/yyyy\n")
    with open(os.path.join(work, "flows.txt"), "w") as f:
        for q in range(48):
            mark = " x" if 20 <= q < 24 else ""
            flow = 90 if q == 22 else 5 + q % 4
            f.write(f"X01 {at(q * 900)} {flow}{mark}\n")
        f.write(f"X02 {at(0)} 1\nX02 {at(47 * 900)} 1\n")
        f.write(f"X01 {at(0)} 3\nX01 {at(47 * 900)} 3\n")
    with open(os.path.join(work, "dates.txt"), "w") as f:
        f.write(f"X01 {at(3600)} {at(10 * 3600)}\nX02 {at(3600)} {at(10 * 3600)}\n")
    run_teklind(work)
    check(work, "marked x and superseded", 2)
    page = parse(open_in_browser(os.path.join(work, "report.html"), work))
    first, counts = "chart-1-1", "chart-1-51"
    excluded = marks_of(page, first, "excluded")
    assert 4 <= len(excluded) <= 8, excluded  # the lowest and highest of each column
    assert "excluded (marked x), not integrated" in page.figures[first]["text"]
    # The note of the superseded chart shown, naming the group that counts;
    # that of the chart that counts not: as the browser styles them.
    shown, note, hidden = evaluate_in_browser(os.path.join(work, "report.html"), [
        f"getComputedStyle(document.querySelector('#{first} .superseded')).display",
        f"getComputedStyle(document.querySelector('#{first} .superseded'), '::after').content",
        f"getComputedStyle(document.querySelector('#{counts} .superseded')).display"], work)
    assert (shown, hidden) == ("inline", "none"), (shown, hidden)
    assert "the group from line 51" in note, note
    assert "replaces the chart of the group from line 1" in page.figures[counts]["text"]
    assert not marks_of(page, counts, "excluded")
    assert page.links[0] == counts, page.links

with tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as work:
    # A download with qualifier codes, estimated samples and rows of the
    # no-data codes.
    with open(os.path.join(work, "settings.fig"), "w") as f:
        f.write("date = dd/mm/yyyy\n")
    with open(os.path.join(work, "flows.rdb"), "w") as f:
        f.write("# a download\nagency_cd\tsite_no\tdatetime\ttz_cd\t01_00060\t01_00060_cd\n"
                "5s\t15s\t20d\t6s\t14n\t10s\n")
        for q in range(4 * 48):
            t = datetime(2016, 5, 9) + timedelta(minutes=15 * q)
            code = "A" if q < 60 else "A:e" if q < 80 else "P"
            flow = "Ice" if 120 <= q < 130 else "Eqp" if q == 150 else f"{5 + q % 9}.5"
            f.write(f"USGS\t09512500\t{t:%Y-%m-%d %H:%M}\tMST\t{flow}\t{code}\n")
    with open(os.path.join(work, "dates.txt"), "w") as f:
        f.write("09512500 2016-05-09 06:00 2016-05-10 18:00\n")
    run_teklind(work, "flows.rdb")
    check(work, "qualifier codes and rows without flow", 1)
    page = parse(open_in_browser(os.path.join(work, "report.html"), work))
    chart = page.links[0]
    bands = [code for _, code, _ in marks_of(page, chart, "band")]
    assert bands == ["A", "A:e", "P"], bands
    assert marks_of(page, chart, "estimated")
    nodata = [code for _, code, _ in marks_of(page, chart, "nodata")]
    assert nodata == ["Ice", "Eqp"], nodata
    text = page.figures[chart]["text"]
    for words in ("A approved", "A:e approved, estimated", "P provisional", "no flow"):
        assert words in text, (words, text)
    print("marks: excluded, superseded, qualifier bands and rows without flow drawn")
