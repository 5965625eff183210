#!/usr/bin/env python3
"""The interactive check's response times in a real terminal, and orth check over many files on
1, 2, 4 and all cores.

usage: interactive_bench.py ORTH-BINARY [--lines N] [--rounds N] [--fortunes DIR]

Response: tmux runs `orth check -i` on a file of N lines (100,000 by default) with a misspelling
every 50 lines; the time from start until the first problem is on the screen, and from each
Ignore key until the next problem is, as seen through capture-pane (polled every 2 ms, so a
figure includes up to that much of polling).

Many files: the fortune corpus split into one file per fortune, checked with -j 1, 2, 4 and
the number of cores; every run's output must be the same as -j 1's.
"""
import argparse
import os
import statistics
import subprocess
import tempfile
import time

POLL = 0.002


def tmux(base, *args):
    return subprocess.run(base + list(args), capture_output=True, timeout=30)


def wait_screen(base, predicate, timeout=30.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        screen = tmux(base, "capture-pane", "-p", "-t", "b").stdout.decode("utf-8", "replace")
        if predicate(screen):
            return screen
        time.sleep(POLL)
    raise SystemExit("the screen did not change within %.0f s" % timeout)


def response(orth, lines, rounds, work):
    text = []
    for i in range(lines):
        text.append("the quick brown fox jumps over the lazy dog %s" % ("zzqx%d" % i if i % 50 == 49 else "again"))
    path = os.path.join(work, "long.txt")
    with open(path, "w") as f:
        f.write("\n".join(text) + "\n")
    env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"), LANG="C.UTF-8",
               TERM="xterm-256color")
    firsts, nexts = [], []
    for r in range(rounds):
        base = ["tmux", "-L", "orth-bench-%d-%d" % (os.getpid(), r), "-f", "/dev/null"]
        start = time.monotonic()
        subprocess.run(base + ["new-session", "-d", "-s", "b", "-x", "100", "-y", "30", orth, "check", "-i",
                               "--no-personal", path], check=True, env=env)
        try:
            screen = wait_screen(base, lambda s: "Misspelled: zzqx49" in s)
            firsts.append(time.monotonic() - start)
            for k in range(1, 21):
                want = "Misspelled: zzqx%d" % (49 + 50 * k)
                t0 = time.monotonic()
                tmux(base, "send-keys", "-t", "b", "i")
                wait_screen(base, lambda s: want in s)
                nexts.append(time.monotonic() - t0)
        finally:
            tmux(base, "kill-server")
    return firsts, nexts


def many_files(orth, fortunes, work):
    corpus = []
    for name in sorted(os.listdir(fortunes)):
        p = os.path.join(fortunes, name)
        if os.path.isfile(p) and not name.endswith(".dat") and not name.endswith(".u8"):
            with open(p, "rb") as f:
                corpus.extend(x for x in f.read().split(b"\n%\n") if x.strip())
    folder = os.path.join(work, "fortunes")
    os.makedirs(folder, exist_ok=True)
    for i, piece in enumerate(corpus):
        with open(os.path.join(folder, "%05d.txt" % i), "wb") as f:
            f.write(piece + b"\n")
    files = sorted(os.path.join(folder, n) for n in os.listdir(folder))
    results, reference = [], None
    for jobs in sorted({1, 2, 4, os.cpu_count() or 1}):
        times = []
        for _ in range(3):
            t0 = time.monotonic()
            r = subprocess.run([orth, "check", "--no-personal", "-j", str(jobs)] + files, capture_output=True)
            times.append(time.monotonic() - t0)
            if reference is None:
                reference = r.stdout
            elif r.stdout != reference:
                raise SystemExit("-j %d gave other output than -j 1" % jobs)
        results.append((jobs, min(times)))
    return len(files), results


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("orth")
    ap.add_argument("--lines", type=int, default=100000)
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--fortunes", default="/usr/share/games/fortunes")
    args = ap.parse_args()
    orth = os.path.abspath(args.orth)
    with tempfile.TemporaryDirectory() as work:
        firsts, nexts = response(orth, args.lines, args.rounds, work)
        print("| interactive check, %d lines | median | max |" % args.lines)
        print("|---|---|---|")
        print("| start to first problem on screen | %.0f ms | %.0f ms |" %
              (1000 * statistics.median(firsts), 1000 * max(firsts)))
        print("| Ignore key to next problem on screen | %.1f ms | %.1f ms |" %
              (1000 * statistics.median(nexts), 1000 * max(nexts)))
        if os.path.isdir(args.fortunes):
            count, results = many_files(orth, args.fortunes, work)
            print()
            print("| orth check -j N, %d files | time | speed-up |" % count)
            print("|---|---|---|")
            for jobs, t in results:
                print("| -j %d | %.0f ms | %.2f× |" % (jobs, 1000 * t, results[0][1] / t))


if __name__ == "__main__":
    main()
