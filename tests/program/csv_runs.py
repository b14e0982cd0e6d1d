"""The runs whose CSV volume file the notebook tests read: the example
files, the real download of examples/agency, and a generated file of many
sites whose flows span many orders of magnitude. Each run is made twice,
once for the fixed form and once for CSV."""
import datetime
import os
import random
import shutil
import subprocess
import tempfile
from contextlib import contextmanager


def _generated(work):
    """Twenty sites of hourly samples, with requests inside, across and
    outside their samples."""
    rng = random.Random(30)
    flows, dates = [], []
    for s in range(20):
        site = "GEN%02d" % s
        scale = 10.0 ** rng.randint(-4, 6)
        for hour in range(24 * 30):
            flows.append("%s %02d/%02d/2021 %02d:00:00 %.6g" % (
                site, 1 + hour // 24, 4, hour % 24, scale * rng.uniform(0, 3)))
        for _ in range(10):
            first = rng.randint(-48, 24 * 30)
            second = first + rng.randint(1, 24 * 10)
            dates.append("%s %s %s" % (site, _moment(first), _moment(second)))
    dates.append("NOSUCH 01/04/2021 00:00:00 02/04/2021 00:00:00")
    with open(os.path.join(work, "flows.txt"), "w") as out:
        out.write("\n".join(flows) + "\n")
    with open(os.path.join(work, "dates.txt"), "w") as out:
        out.write("\n".join(dates) + "\n")


def _moment(hour):
    """Hours from 1 April 2021, on the half hour now and then, as the dates
    file writes them."""
    at = datetime.datetime(2021, 4, 1) + datetime.timedelta(hours=hour,
                                                            minutes=30 if hour % 5 else 0)
    return at.strftime("%d/%m/%Y %H:%M:%S")


@contextmanager
def csv_runs(teklind, examples):
    """Yields (what, work directory) pairs in which v.txt is the fixed form
    and v.csv the CSV form of the same run."""
    with tempfile.TemporaryDirectory() as top:
        runs = []
        for what in ("examples", "download", "generated"):
            work = os.path.join(top, what)
            os.mkdir(work)
            shutil.copy(os.path.join(examples, "settings.fig"), work)
            if what == "examples":
                for name in ("files.fig", "flows.txt", "dates.txt"):
                    shutil.copy(os.path.join(examples, name), work)
                flows = "flows.txt"
            elif what == "download":
                for name in ("usgs-09512500-15min.rdb", "dates.txt"):
                    shutil.copy(os.path.join(examples, "agency", name), work)
                flows = "usgs-09512500-15min.rdb"
            else:
                _generated(work)
                flows = "flows.txt"
            for args in (["-o", "v.txt"], ["--format", "csv", "-o", "v.csv"]):
                subprocess.run([teklind, "-u", "s", "-d", "dates.txt", *args, flows],
                               cwd=work, check=True, stderr=subprocess.DEVNULL)
            runs.append((what, work))
        yield runs


def fixed_lines(work):
    """The lines of the fixed-form volume file, without their CR LF."""
    with open(os.path.join(work, "v.txt"), newline="") as fixed:
        return fixed.read().split("\r\n")[:-1]


def same_site(read, line):
    """Whether a site as a notebook read it is the fixed form's: a site of
    digits is read as a number, and loses its leading zeros."""
    written = line[1:11].strip()
    read = str(read)
    return read == written or (written.isdigit() and read.isdigit() and int(read) == int(written))
