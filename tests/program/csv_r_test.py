#!/usr/bin/env python3
"""The CSV volume file as R reads it: read.csv with no options, on the
example files, the real download and a generated file, against the fixed
form of the same run. R says what it read
(its column names and classes, and each row with its volume to 17
significant digits); the comparison is made here.

usage: csv_r_test.py TEKLIND EXAMPLES_DIR
Exits 77 (skipped) where Rscript is not installed."""
import math
import os
import shutil
import subprocess
import sys

from csv_runs import csv_runs, fixed_lines, same_site

rscript = shutil.which("Rscript")
if rscript is None:
    print("skipped: R is not installed (Debian: r-base-core, "
          "which scripts/install-build-deps --tests installs)")
    sys.exit(77)

# What read.csv made of the file, one line a fact, fields apart by tabs.
READ = r"""
table <- read.csv("v.csv")
cat("columns", names(table), sep = "\t"); cat("\n")
cat("classes", sapply(table, class), sep = "\t"); cat("\n")
for (i in seq_len(nrow(table))) {
  volume <- if (is.na(table$volume[i])) "NA" else sprintf("%.17g", table$volume[i])
  cat("row", table$site[i], table$start[i], table$end[i], volume, table$result[i], sep = "\t")
  cat("\n")
}
"""

teklind, examples = os.path.abspath(sys.argv[1]), sys.argv[2]
rows = volumes = 0
with csv_runs(teklind, examples) as runs:
    for what, work in runs:
        read = subprocess.run([rscript, "--vanilla", "-e", READ], cwd=work, check=True,
                              capture_output=True, text=True).stdout
        lines = fixed_lines(work)
        facts = [line.split("\t") for line in read.splitlines()]
        assert facts[0] == ["columns", "site", "start", "end", "volume", "result"], facts[0]
        # The volume a number (NA where there is none), the rest text; sites
        # that are all digits are read as numbers.
        assert facts[1][0] == "classes" and facts[1][1] in ("character", "integer"), facts[1]
        assert facts[1][2:] == ["character", "character", "numeric", "character"], facts[1]
        read_rows = [fact[1:] for fact in facts[2:] if fact[0] == "row"]
        assert len(read_rows) == len(facts) - 2
        assert len(read_rows) == len(lines), (what, len(read_rows), len(lines))
        for (site, start, end, volume, result), line in zip(read_rows, lines):
            assert same_site(site, line), (what, site, line)
            assert start < end and start[10] == "T", (what, start, end)
            shown = line[59:].strip()
            if result != "ok":
                assert volume == "NA" and result == shown, (what, volume, result, line)
                continue
            value = float(volume)
            unit = 10.0 ** (math.floor(math.log10(abs(value))) - 6) if value else 0.0
            assert abs(value - float(shown)) <= unit, (what, value, shown)
            volumes += 1
        rows += len(read_rows)
print(f"R read {rows} rows of {len(runs)} runs, {volumes} with volumes")
