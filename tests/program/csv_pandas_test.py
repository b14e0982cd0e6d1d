#!/usr/bin/env python3
"""The CSV volume file as a notebook reads it: pandas.read_csv with no
options, on the example files, against the fixed form of the same run.

usage: csv_pandas_test.py TEKLIND EXAMPLES_DIR
Exits 77 (skipped) where pandas cannot be imported."""
import math
import os
import shutil
import subprocess
import sys
import tempfile

try:
    import pandas
except ImportError:
    print("skipped: pandas is not installed (Debian: python3-pandas)")
    sys.exit(77)

teklind, examples = os.path.abspath(sys.argv[1]), sys.argv[2]
with tempfile.TemporaryDirectory() as work:
    for name in ("settings.fig", "files.fig", "flows.txt", "dates.txt"):
        shutil.copy(os.path.join(examples, name), work)
    for args in (["-o", "v.txt"], ["--format", "csv", "-o", "v.csv"]):
        subprocess.run([teklind, "-u", "s", "-d", "dates.txt", *args, "flows.txt"],
                       cwd=work, check=True, stderr=subprocess.DEVNULL)
    table = pandas.read_csv(os.path.join(work, "v.csv"))
    with open(os.path.join(work, "v.txt"), newline="") as fixed:
        lines = fixed.read().split("\r\n")[:-1]

assert list(table.columns) == ["site", "start", "end", "volume", "result"], table.columns
assert str(table["volume"].dtype) == "float64", table.dtypes
assert len(table) == len(lines), (len(table), len(lines))
starts = pandas.to_datetime(table["start"])
ends = pandas.to_datetime(table["end"])
assert (ends > starts).all()
for row, line in zip(table.itertuples(), lines):
    assert row.site == line[1:11].strip(), (row.site, line)
    shown = line[59:].strip()
    if row.result != "ok":
        assert math.isnan(row.volume) and row.result == shown, (row, line)
        continue
    unit = 10.0 ** (math.floor(math.log10(abs(row.volume))) - 6) if row.volume else 0.0
    assert abs(row.volume - float(shown)) <= unit, (row.volume, shown)
print(f"pandas {pandas.__version__} read {len(table)} rows, "
      f"{int((table['result'] == 'ok').sum())} with volumes")
