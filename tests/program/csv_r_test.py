#!/usr/bin/env python3
"""The CSV volume file as R reads it: read.csv with no options, on the
example files, against the fixed form of the same run. R says what it read
(its column names and classes, and each row with its volume to 17
significant digits); the comparison is made here.

usage: csv_r_test.py TEKLIND EXAMPLES_DIR
Exits 77 (skipped) where Rscript is not installed."""
import math
import os
import shutil
import subprocess
import sys
import tempfile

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
with tempfile.TemporaryDirectory() as work:
    for name in ("settings.fig", "files.fig", "flows.txt", "dates.txt"):
        shutil.copy(os.path.join(examples, name), work)
    for args in (["-o", "v.txt"], ["--format", "csv", "-o", "v.csv"]):
        subprocess.run([teklind, "-u", "s", "-d", "dates.txt", *args, "flows.txt"],
                       cwd=work, check=True, stderr=subprocess.DEVNULL)
    read = subprocess.run([rscript, "--vanilla", "-e", READ], cwd=work, check=True,
                          capture_output=True, text=True).stdout
    with open(os.path.join(work, "v.txt"), newline="") as fixed:
        lines = fixed.read().split("\r\n")[:-1]

facts = [line.split("\t") for line in read.splitlines()]
assert facts[0] == ["columns", "site", "start", "end", "volume", "result"], facts[0]
# The volume a number (NA where there is none), the rest text.
assert facts[1] == ["classes", "character", "character", "character", "numeric",
                    "character"], facts[1]
rows = [fact[1:] for fact in facts[2:] if fact[0] == "row"]
assert len(rows) == len(facts) - 2
assert len(rows) == len(lines), (len(rows), len(lines))
for (site, start, end, volume, result), line in zip(rows, lines):
    assert site == line[1:11].strip(), (site, line)
    assert start < end and start[10] == "T", (start, end)
    shown = line[59:].strip()
    if result != "ok":
        assert volume == "NA" and result == shown, (volume, result, line)
        continue
    value = float(volume)
    unit = 10.0 ** (math.floor(math.log10(abs(value))) - 6) if value else 0.0
    assert abs(value - float(shown)) <= unit, (value, shown)
print(f"R read {len(rows)} rows, {sum(r[4] == 'ok' for r in rows)} with volumes")
