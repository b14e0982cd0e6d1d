#!/usr/bin/env python3
"""Volumes of real downloads against a reference worked apart from the
program: the 15-minute RDB file of examples/agency read here with Python's
own parsing and clock, integrated by the trapezoid rule, and compared with
the program's volume file for random requests.

The same samples go through each form a user meets: the RDB file as it
came; a multi-site RDB file whose second site's samples run on Eastern time
through the night daylight saving time ends; and both sites as a ';' file
with offsets and as a ',' file in UTC with a byte-order mark and CR LF.
Requests are ISO 8601 with and without offsets, and native, on the run's
default zone and on UTC.

usage: agency_reference_test.py TEKLIND EXAMPLES_DIR"""
import datetime
import os
import random
import subprocess
import sys
import tempfile

teklind, examples = os.path.abspath(sys.argv[1]), sys.argv[2]
ZONES = {"EST": -5, "EDT": -4, "MST": -7}
UTC = datetime.timezone.utc


def zone(hours):
    return datetime.timezone(datetime.timedelta(hours=hours))


# The real file: (moment as an aware datetime, flow) of every usable row.
real = []
with open(os.path.join(examples, "agency", "usgs-09512500-15min.rdb")) as rdb:
    rows = [line.rstrip("\n").split("\t") for line in rdb if not line.startswith("#")]
names = rows[0]
for row in rows[2:]:
    fields = dict(zip(names, row))
    wall = datetime.datetime.strptime(fields["datetime"], "%Y-%m-%d %H:%M")
    try:
        flow = float(fields["01_00060"])
    except ValueError:
        continue
    real.append((wall.replace(tzinfo=zone(ZONES[fields["tz_cd"]])), flow))
assert len(real) > 500, len(real)

# The second site: the same flows doubled, every 15 minutes from 00:00 EDT
# on 5 November 2016; at 02:00 EDT the wall clock goes back to 01:00 EST.
fall_back = datetime.datetime(2016, 11, 6, 6, 0, tzinfo=UTC)
start = datetime.datetime(2016, 11, 5, 4, 0, tzinfo=UTC)
eastern = []
for i, (_, flow) in enumerate(real):
    moment = start + datetime.timedelta(minutes=15 * i)
    code = "EDT" if moment < fall_back else "EST"
    eastern.append((moment.astimezone(zone(ZONES[code])), 2 * flow, code))
assert eastern[0][0] < fall_back < eastern[-1][0]

SITES = {"09512500": [(m, q) for m, q in real], "01646500": [(m, q) for m, q, _ in eastern]}


def rdb_block(site, samples):
    header = ("# Data provided for site %s\n#\nagency_cd\tsite_no\tdatetime\ttz_cd\t"
              "99_00060\t99_00060_cd\n5s\t15s\t20d\t6s\t14n\t10s\n" % site)
    return header + "".join("USGS\t%s\t%s\t%s\t%r\tP\n" % (site, m.strftime("%Y-%m-%d %H:%M"),
                                                            code, q) for m, q, code in samples)


def delimited(separator, to_utc, end):
    lines = [separator.join(("site_no", "dateTime", "value"))]
    for site, samples in SITES.items():
        for moment, flow in samples:
            written = (moment.astimezone(UTC).strftime("%Y-%m-%dT%H:%M:%SZ") if to_utc else
                       moment.isoformat(timespec="minutes"))
            lines.append(separator.join((site, written, repr(flow))))
    return end.join(lines) + end


forms = {
    "single.rdb": (open(os.path.join(examples, "agency", "usgs-09512500-15min.rdb")).read(),
                   ["09512500"]),
    "multi.rdb": (rdb_block("09512500", [(m, q, "MST") for m, q in real]) +
                  rdb_block("01646500", eastern), list(SITES)),
    "offsets.csv": (delimited(";", False, "\n"), list(SITES)),
    "utc.csv": ("\ufeff" + delimited(",", True, "\r\n"), list(SITES)),
}


def reference(samples, first, second):
    """The volume in flow × seconds from `first` to `second`, or the word
    for a request outside the samples."""
    times = [m.timestamp() for m, _ in samples]
    flows = [q for _, q in samples]
    a, b = first.timestamp(), second.timestamp()
    if a < times[0]:
        return "first_date/time_too_early"
    if a > times[-1]:
        return "first_date/time_too_late"
    if b > times[-1]:
        return "second_date/time_too_late"
    volume = 0.0

    def flow_at(t, i):  # on the line from sample i - 1 to sample i
        return flows[i - 1] + (flows[i] - flows[i - 1]) * (t - times[i - 1]) / (times[i] - times[i - 1])

    for i in range(1, len(times)):
        lo, hi = max(times[i - 1], a), min(times[i], b)
        if hi > lo:
            volume += (flow_at(lo, i) + flow_at(hi, i)) / 2 * (hi - lo)
    return volume


def request_text(moment, style, run_zone):
    if style == "offset":
        return moment.astimezone(zone(random.choice([-7, -5, 0, 5.5]))).isoformat(
            timespec="minutes")
    local = moment.astimezone(run_zone)
    if style == "plain":
        return local.strftime("%Y-%m-%d %H:%M:%S")
    return local.strftime("%d/%m/%Y %H:%M:%S")  # the program's own form


def volumes(text):
    return [line[59:].strip() for line in text.split("\r\n")[:-1]]


random.seed(20161106)
checked = 0
with tempfile.TemporaryDirectory() as work:
    with open(os.path.join(work, "settings.fig"), "w") as settings:
        settings.write("date = dd/mm/yyyy\n")
    for name, (text, sites) in forms.items():
        with open(os.path.join(work, name), "w", newline="") as out:
            out.write(text)
        # A run's zone is the standard time of the file's first code or its
        # first offset: the first site's MST, or UTC for a file in UTC.
        first_zone = UTC if name == "utc.csv" else zone(-7)
        for run_args, run_zone in (([], first_zone), (["--zone", "UTC"], UTC)):
            requests = []
            for _ in range(150):
                site = random.choice(sites)
                samples = SITES[site]
                span = samples[-1][0] - samples[0][0]
                # Some requests start before the first sample or end past the last.
                first = samples[0][0] + span * random.uniform(-0.05, 0.95)
                second = first + span * random.uniform(0.001, 0.3)
                first = first.replace(second=0, microsecond=0)
                second = second.replace(second=0, microsecond=0) + datetime.timedelta(minutes=1)
                style = random.choice(["offset", "plain", "native"])
                requests.append((site, first, second, style))
            with open(os.path.join(work, "dates.txt"), "w") as dates:
                for site, first, second, style in requests:
                    dates.write("%s %s %s\n" % (site, request_text(first, style, run_zone),
                                                request_text(second, style, run_zone)))
            run = subprocess.run([teklind, "-u", "s", "-d", "dates.txt", "-o", "v.txt", *run_args,
                                  name], cwd=work, capture_output=True, text=True)
            assert run.returncode == 0, (name, run_args, run.stderr)
            with open(os.path.join(work, "v.txt"), newline="") as fixed:
                shown = volumes(fixed.read())
            assert len(shown) == len(requests), (name, len(shown))
            for (site, first, second, _), got in zip(requests, shown):
                want = reference(SITES[site], first, second)
                where = (name, run_args, site, first.isoformat(), second.isoformat(), want, got)
                if isinstance(want, str):
                    assert got == want, where
                else:
                    # Seven significant digits are written: within one unit of the last.
                    assert abs(float(got) - want) <= 1e-6 * abs(want) + 1e-9, where
                checked += 1
print("%d requests over %d forms agree with the reference" % (checked, len(forms)))
