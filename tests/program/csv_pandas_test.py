#!/usr/bin/env python3
"""The CSV volume file as a notebook reads it: pandas.read_csv with no
options, on the example files, the real download and a generated file,
against the fixed form of the same run.

usage: csv_pandas_test.py TEKLIND EXAMPLES_DIR
Exits 77 (skipped) where pandas cannot be imported."""
import math
import os
import sys

from csv_runs import csv_runs, fixed_lines, same_site

try:
    import pandas
except ImportError:
    print("skipped: pandas is not installed (Debian: python3-pandas)")
    sys.exit(77)

teklind, examples = os.path.abspath(sys.argv[1]), sys.argv[2]
rows = volumes = 0
with csv_runs(teklind, examples) as runs:
    for what, work in runs:
        table = pandas.read_csv(os.path.join(work, "v.csv"))
        lines = fixed_lines(work)
        assert list(table.columns) == ["site", "start", "end", "volume", "result"], table.columns
        assert str(table["volume"].dtype) == "float64", (what, table.dtypes)
        assert len(table) == len(lines), (what, len(table), len(lines))
        starts = pandas.to_datetime(table["start"])
        ends = pandas.to_datetime(table["end"])
        assert (ends > starts).all(), what
        for row, line in zip(table.itertuples(), lines):
            assert same_site(row.site, line), (what, row.site, line)
            shown = line[59:].strip()
            if row.result != "ok":
                assert math.isnan(row.volume) and row.result == shown, (what, row, line)
                continue
            unit = 10.0 ** (math.floor(math.log10(abs(row.volume))) - 6) if row.volume else 0.0
            assert abs(row.volume - float(shown)) <= unit, (what, row.volume, shown)
            volumes += 1
        rows += len(table)
print(f"pandas {pandas.__version__} read {rows} rows of {len(runs)} runs, {volumes} with volumes")
