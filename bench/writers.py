#!/usr/bin/env python3
"""Adds per second to one user dictionary, from 1 and from 8 processes at once.

usage: writers.py --build BUILD [--quick] [--folder DIR]

Each process (lex_writer) keeps the dictionary open and adds its own words; every add merges
what the others saved, writes the whole file and syncs it and its folder, all under the writers'
lock. The figure is all acknowledged adds over the wall time of the whole run, the median of the
runs, in a folder of the system's temporary directory or of --folder (the disk matters: a file
system in memory syncs for free).
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


def run(writer, processes, adds, where):
    with tempfile.TemporaryDirectory(prefix="orth-bench-writers-", dir=where) as folder:
        path = os.path.join(folder, "user.tlx")
        with open(path, "wb") as f:
            f.write(b"#LID 24941\r\n")
        start = time.perf_counter()
        procs = [subprocess.Popen([writer, path, "w%d_" % n, str(adds)], stdout=subprocess.PIPE)
                 for n in range(processes)]
        acknowledged = sum(len(p.communicate()[0].split()) for p in procs)
        elapsed = time.perf_counter() - start
        if any(p.returncode for p in procs) or acknowledged != processes * adds:
            sys.exit("writers: a writer failed (%d of %d adds acknowledged)" % (acknowledged, processes * adds))
        return acknowledged / elapsed


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", required=True, help="the Release build tree")
    ap.add_argument("--quick", action="store_true", help="one run of each")
    ap.add_argument("--folder", default=tempfile.gettempdir(), help="where the dictionary is made")
    args, _ = ap.parse_known_args()
    writer = os.path.join(args.build, "lex_writer")
    runs = 1 if args.quick else 3
    print("\nUser dictionary writers (%s):\n" % args.folder)
    print("| writers | adds each | file at the end | adds per second |")
    print("|---:|---:|---:|---:|")
    for processes, adds in ((1, 2000), (8, 250)):
        rates = [run(writer, processes, adds, args.folder) for _ in range(runs)]
        print("| %d | %d | %d words | %.0f |" % (processes, adds, processes * adds, statistics.median(rates)))


if __name__ == "__main__":
    main()
