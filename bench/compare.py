#!/usr/bin/env python3
"""orth beside its peers on this machine: one run, one markdown table.

Called by scripts/bench after it has built the Release tree. Everything this script makes
(corpus, word lists, peer dictionaries, raw results) goes under the build tree.

What is measured, each figure the median of several runs:
  list mode     the whole process over the corpus (`orth check --list`, `aspell list`,
                `hunspell -l`): wall time, words per second, peak resident memory; each run of
                one contestant followed by one of each other, round after round;
  one word      a fresh process that checks one word: mostly opening the dictionary;
  engine        ORTH_CheckString on one core and with 1, 2, 4 and all cores, one session per
                thread, and ORTH_OpenLex (bench/engine_bench);
  suggestions   time per misspelling and how often the intended word comes first or among the
                first five (orth: bench/suggest_quality at depths 50, 75 and 100; the peers through
                `-a`), on the same evenly spread sample of each misspelling list for everyone, in
                rounds where all run side by side (hunspell, which needs a minute a round, only in
                the first).

The peers run twice: with dictionaries built from the very word list orth's ortham2.clx is
built from (aspell master; hunspell .dic with an .aff that sets the encoding, the apostrophe as a
word character and TRY in the list's letter frequency order), which is the fair comparison,
and with their own packaged en_US dictionaries for reference.
"""

import argparse
import codecs
import concurrent.futures
import datetime
import json
import os
import platform
import re
import shutil
import statistics
import subprocess
import sys
import time
from pathlib import Path

FORTUNES = Path("/usr/share/games/fortunes")
WORD_LIST = Path("/usr/share/dict/american-english-large")
ONE_WORD = "hello\n"

# ---------------------------------------------------------------------------------------------
# inputs


def fortune_files():
    """The plain fortune texts: no .dat/.u8 indexes, no links to them."""
    return sorted(p for p in FORTUNES.iterdir()
                  if p.is_file() and not p.is_symlink() and p.suffix not in (".dat", ".u8"))


# Words as a reader counts them: runs of letters, joined by inner apostrophes. One count for
# every contestant, so that words per second compare like with like.
WORD_RE = re.compile(r"[^\W\d_]+(?:['\u2019][^\W\d_]+)*")


def fresh(target, *sources):
    return target.exists() and all(target.stat().st_mtime >= s.stat().st_mtime for s in sources)


def prepare(data, orth_list):
    """Corpus, word lists and peer dictionaries under `data`; returns facts about them."""
    data.mkdir(parents=True, exist_ok=True)
    facts = {}

    corpus = data / "corpus.txt"
    files = fortune_files()
    if not fresh(corpus, *files):
        corpus.write_bytes(b"".join(p.read_bytes() for p in files))
    text = corpus.read_bytes().decode("utf-8", errors="replace")
    facts["corpus_files"] = len(files)
    facts["corpus_bytes"] = corpus.stat().st_size
    facts["corpus_words"] = len(WORD_RE.findall(text))
    # The engine reads Windows-1252, as the tool hands it; characters 1252 lacks become the
    # tool's placeholder byte, which no word contains.
    corpus1252 = data / "corpus.1252"
    if not fresh(corpus1252, corpus):
        codecs.register_error("unheld", lambda e: (b"\x81", e.end))
        corpus1252.write_bytes(text.encode("cp1252", errors="unheld"))

    one = data / "one_word.txt"
    one.write_text(ONE_WORD)

    # The word list of ortham2.clx: the dict/ build's own when there is one, else the same
    # conversion (UTF-8 to Windows-1252, words 1252 cannot hold left out, byte order).
    words = data / "words.1252"
    if orth_list and orth_list.exists():
        shutil.copyfile(orth_list, words)
        facts["word_list"] = str(orth_list)
    elif not fresh(words, WORD_LIST):
        held = set()
        for line in WORD_LIST.read_text(encoding="utf-8").splitlines():
            try:
                if line:
                    held.add(line.encode("cp1252"))
            except UnicodeEncodeError:
                pass
        words.write_bytes(b"".join(w + b"\n" for w in sorted(held)))
        facts["word_list"] = f"{WORD_LIST} converted to Windows-1252"
    else:
        facts["word_list"] = f"{WORD_LIST} converted to Windows-1252"
    entries = [w for w in words.read_bytes().replace(b"\r", b"").split(b"\n") if w]
    facts["dictionary_words"] = len(entries)
    # Both peers read the list as ISO-8859-1; a word with one of the few letters 1252 has beyond
    # it would be misread, so such words are counted and left out (there are none in wamerican).
    latin1 = [w for w in entries if not any(0x80 <= b <= 0x9F for b in w)]
    facts["peer_words"] = len(latin1)

    dic, aff = data / "same.dic", data / "same.aff"
    if not fresh(dic, words) or not fresh(aff, words) or b"TRY" not in aff.read_bytes():
        dic.write_bytes(str(len(latin1)).encode() + b"\n" + b"".join(w + b"\n" for w in latin1))
        # The list's encoding, the apostrophe as a word character (so that contractions stay one
        # word) and the letters to try in the list's own order of frequency.
        letters = {}
        for w in latin1:
            for b in w.lower():
                if chr(b).isalpha():
                    letters[b] = letters.get(b, 0) + 1
        tried = bytes(sorted(letters, key=lambda b: -letters[b]))
        aff.write_bytes(b"SET ISO8859-1\nWORDCHARS '\nTRY " + tried + b"\n")
    rws = data / "same.rws"
    if not fresh(rws, words):
        subprocess.run(["aspell", "--lang=en", "--encoding=iso-8859-1", "create", "master", str(rws)],
                       input=b"".join(w + b"\n" for w in latin1), check=True,
                       stdout=subprocess.DEVNULL)
    (data / "home").mkdir(exist_ok=True)
    return facts


def read_misspellings(path):
    """(misspelling, intended) pairs of one list; items with spaces (written "_"), the unknown
    intended word "?", misspellings equal to their word and words too long for the engine are
    left out. bench/suggest_quality reads the lists by the same rules."""
    pairs = []
    intended = None
    for line in path.read_text(encoding="latin-1").splitlines():
        line = line.rstrip("\r ")
        if not line:
            continue
        if line.startswith("$"):
            intended = line[1:]
            continue
        wrong = line.split(" ")[0]  # holbrook adds a frequency after the word
        if (intended and intended != "?" and "_" not in intended and "_" not in wrong and wrong != intended
                and len(wrong) <= 63):
            pairs.append((wrong, intended))
    return pairs


def sample(pairs, limit):
    """At most `limit` pairs (0: all), evenly spread over the list, the same for every contestant."""
    if not limit or len(pairs) <= limit:
        return pairs
    step = len(pairs) / limit
    return [pairs[int(i * step)] for i in range(limit)]


# ---------------------------------------------------------------------------------------------
# running


def run_once(argv, stdin_path, env, out_path, rss_path=None):
    """Wall time (s), peak resident memory (KiB, when rss_path is given) and output lines.

    The peak comes from /usr/bin/time: a child started straight from this script would report
    this script's own peak, which the kernel carries across the exec."""
    if rss_path:
        argv = ["/usr/bin/time", "-f", "%M", "-o", str(rss_path)] + argv
    with open(stdin_path, "rb") as stdin, open(out_path, "wb") as out:
        start = time.perf_counter()
        rc = subprocess.run(argv, stdin=stdin, stdout=out, stderr=subprocess.DEVNULL, env=env).returncode
        wall = time.perf_counter() - start
    if rc not in (0, 1):  # orth exits 1 when it found problems
        raise RuntimeError(f"{' '.join(argv)} exited with {rc}")
    rss = int(rss_path.read_text().split()[-1]) if rss_path else None
    return wall, rss, out_path.read_bytes().count(b"\n")


def measure_side_by_side(commands, stdin_path, env, out_path, runs, rss_path=None):
    """{name: figures} for {name: argv}: each command runs once a round, in turn, so that every
    contestant meets the same moments of a machine whose speed drifts from one minute to the
    next, and each figure is the median of its runs."""
    walls = {name: [] for name in commands}
    rss = {name: [] for name in commands}
    lines = {}
    for argv in commands.values():
        run_once(argv, stdin_path, env, out_path)  # warm the page cache
    for _ in range(runs):
        for name, argv in commands.items():
            w, r, lines[name] = run_once(argv, stdin_path, env, out_path, rss_path)
            walls[name].append(w)
            rss[name].append(r)
    return {name: {"wall": statistics.median(walls[name]),
                   "rss_kib": statistics.median(rss[name]) if rss_path else None,
                   "lines": lines[name]} for name in commands}


def measure(argv, stdin_path, env, out_path, runs, rss_path=None):
    return measure_side_by_side({"": argv}, stdin_path, env, out_path, runs, rss_path)[""]


def percentile(values, p):
    ordered = sorted(values)
    k = (len(ordered) - 1) * p
    lo = int(k)
    hi = min(lo + 1, len(ordered) - 1)
    return ordered[lo] + (ordered[hi] - ordered[lo]) * (k - lo)


def suggestion_figures(results):
    """results: list of (seconds, suggestions, intended) -> the suggestion figures."""
    times = [t for t, _, _ in results]
    first = sum(1 for _, s, i in results if s[:1] == [i])
    top5 = sum(1 for _, s, i in results if i in s[:5])
    n = len(results)
    return {"median_ms": statistics.median(times) * 1e3, "p95_ms": percentile(times, 0.95) * 1e3,
            "first": first / n, "top5": top5 / n, "pairs": n}


BANDS = (("≤ 5", 0, 5), ("6–7", 6, 7), ("8–9", 8, 9), ("≥ 10", 10, 999))


def band_of(word):
    n = len(word)
    return next(name for name, lo, hi in BANDS if lo <= n <= hi)


def grouped_figures(records, dictionary):
    """records: (list, misspelling, intended, seconds, suggestions) for each pair. The headline
    ("all"), each list's and each word-length band's figures are those of the misspellings that
    are no dictionary word (the peers accept such a word at once, offering nothing); those that
    are ("dictionary") are counted apart."""
    plain = [r for r in records if r[1] not in dictionary]
    real = [r for r in records if r[1] in dictionary]

    def figs(rs):
        return suggestion_figures([(t, sg, i) for _, _, i, t, sg in rs]) if rs else None

    figures = {"all": figs(plain), "lists": {}, "bands": {}, "dictionary": figs(real)}
    for name in dict.fromkeys(r[0] for r in records):
        f = figs([r for r in plain if r[0] == name])
        if f:
            figures["lists"][name] = f
    for name, _, _ in BANDS:
        f = figs([r for r in plain if band_of(r[1]) == name])
        if f:
            figures["bands"][name] = f
    return figures


def pipe_suggestions(argv, env, pairs, dictionary):
    """Drives a peer's `-a` pipe: one misspelling per line, timed from write to its blank line."""
    proc = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, env=env)
    proc.stdout.readline()  # the banner
    results = []

    def ask(word):
        start = time.perf_counter()
        proc.stdin.write(b"^" + word.encode("utf-8") + b"\n")
        proc.stdin.flush()
        answer = None
        while True:
            line = proc.stdout.readline()
            if not line:
                raise RuntimeError(f"{argv[0]} closed its pipe")
            line = line.rstrip(b"\n").decode("utf-8", errors="replace")
            if line == "":
                break
            if answer is None:  # the first word of the line is the one asked about
                answer = line
        elapsed = time.perf_counter() - start
        suggestions = []
        if answer and answer.startswith("&") and ": " in answer:
            suggestions = answer.split(": ", 1)[1].split(", ")
        return elapsed, suggestions

    # The round trip of the pipe itself, with a word every dictionary holds.
    trips = [ask("the")[0] for _ in range(200)]
    for name, wrong, intended in pairs:
        elapsed, suggestions = ask(wrong)
        results.append((name, wrong, intended, elapsed, suggestions))
    proc.stdin.close()
    proc.wait()
    figures = grouped_figures(results, dictionary)
    figures["all"]["round_trip_ms"] = statistics.median(trips) * 1e3
    return figures


# A contestant whose median time per misspelling stays below this runs the suggestions again in
# every round; the others run once.
QUICK_SUGGESTION_MS = 5


def median_of_rounds(rounds):
    """One contestant's suggestion figures from its rounds: the times are the medians of the
    rounds' figures; the shares, which do not change from round to round, are the first round's."""
    figures = json.loads(json.dumps(rounds[0]))
    timed = [(("all",), figures["all"]), (("dictionary",), figures["dictionary"])]
    timed += [(("lists", n), f) for n, f in figures["lists"].items()]
    timed += [(("bands", n), f) for n, f in figures["bands"].items()]
    for path, f in timed:
        if not f:
            continue
        for key in ("median_ms", "p95_ms", "round_trip_ms"):
            if key in f:
                f[key] = statistics.median((r[path[0]] if len(path) == 1 else r[path[0]][path[1]])[key] for r in rounds)
    figures["all"]["rounds"] = len(rounds)
    figures["all"]["round_medians_ms"] = [r["all"]["median_ms"] for r in rounds]
    return figures


def orth_suggestions(quality, clx, depth, pairs_file, env, dictionary, likely=False):
    """orth in its own process (bench/suggest_quality): no pipe, the engine's own time."""
    dump = pairs_file.with_name(f"dump-{depth}{'-likely' if likely else ''}.tsv")
    subprocess.run([str(quality), "--dict", str(clx), "--depth", str(depth), "--json", "--pairs", str(pairs_file),
                    "--dump", str(dump)] + (["--likely"] if likely else []), env=env, check=True,
                   stdout=subprocess.DEVNULL)
    names = [line.split("\t")[0] for line in pairs_file.read_text(encoding="latin-1").splitlines()]
    records = []
    for name, line in zip(names, dump.read_bytes().decode("latin-1").splitlines()):
        wrong, intended, ms, listed = (line.split("\t") + [""])[:4]
        suggestions = [item.rsplit(" ", 1)[0] for item in listed.split(", ")] if listed else []
        records.append((name, wrong, intended, float(ms) / 1e3, suggestions))
    return grouped_figures(records, dictionary)


def engine_figures(engine_bench, env, reps):
    """Medians of bench/engine_bench's benchmarks, by name. The repetitions of all of them are run
    in a random order, not each benchmark's one after another, so that the rates compared (N
    threads against one) are taken over the same stretch of a machine whose speed drifts."""
    out = subprocess.run([str(engine_bench), "--benchmark_format=json", f"--benchmark_repetitions={reps}",
                          "--benchmark_report_aggregates_only=true", "--benchmark_enable_random_interleaving=true"],
                         env=env, check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
    figures = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            figures[b["run_name"]] = b
    return figures


# ---------------------------------------------------------------------------------------------
# the table


def fmt_time(seconds):
    if seconds is None:
        return None
    if seconds >= 1:
        return f"{seconds:.2f} s"
    if seconds >= 1e-3:
        return f"{seconds * 1e3:.1f} ms"
    return f"{seconds * 1e6:.1f} µs"


def fmt_rate(r):
    if r is None:
        return None
    if r >= 1e6:
        return f"{r / 1e6:.2f} M/s"
    return f"{r / 1e3:.0f} k/s"


def fmt_mib(kib):
    return None if kib is None else f"{kib / 1024:.1f} MiB"


def fmt_ms(ms):
    return None if ms is None else (f"{ms:.3f} ms" if ms < 1 else f"{ms:.2f} ms")


def fmt_share(s):
    return None if s is None else f"{s * 100:.1f} %"


class Table:
    """Rows of figures; each peer cell carries how many times better orth is than that peer."""

    def __init__(self, columns):
        self.columns = columns
        self.rows = []

    def add(self, label, values, fmt, better, ratios_only=False):
        # better: "lower" (times, memory), "higher" (rates, shares) or None (no ratio)
        cells = []
        base = values.get("orth")
        for col in self.columns:
            v = values.get(col)
            text = fmt(v) if v is not None else None
            if text is None:
                cells.append("—")
                continue
            if ratios_only and col != "orth":
                text = ""
            if better and col != "orth" and base is not None and v and base:
                factor = v / base if better == "lower" else base / v
                text += f" ({factor:.1f}×)"
            elif ratios_only and col != "orth":
                text = "—"
            cells.append(text)
        self.rows.append((label, cells))

    def markdown(self):
        lines = ["| figure | " + " | ".join(self.columns) + " |",
                 "|---|" + "---:|" * len(self.columns)]
        for label, cells in self.rows:
            lines.append(f"| {label} | " + " | ".join(cells) + " |")
        return "\n".join(lines)


# ---------------------------------------------------------------------------------------------


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", required=True, type=Path, help="the Release build tree")
    ap.add_argument("--shared", required=True, type=Path, help="the shared data folder")
    ap.add_argument("--runs", type=int, default=5,
                    help="runs per whole-process figure, and rounds of suggestions for the contestants quick "
                         "enough to repeat them")
    ap.add_argument("--misspellings", type=int, default=400, metavar="N",
                    help="misspellings taken from each list, evenly spread; 0 for all of them (hunspell "
                         "takes about a tenth of a second for each, so all 40,000 take it an hour)")
    ap.add_argument("--quick", action="store_true", help="one run each and 40 misspellings from each list")
    args = ap.parse_args()
    if args.quick:
        args.runs = 1
        args.misspellings = 40

    build = args.build.resolve()
    data = build / "bench-data"
    orth = build / "orth"
    clx = build / "dict" / "ortham2.clx"
    orth_list = next(iter(sorted((build / "dict").glob("ortham*.words*"))), None) if (build / "dict").exists() else None
    have_orth = orth.exists() and clx.exists()

    facts = prepare(data, orth_list)
    env = dict(os.environ, HOME=str(data / "home"), LC_ALL="C.UTF-8")

    peers = {
        "aspell, same list": ["aspell", f"--master={data / 'same.rws'}", "--encoding=utf-8",
                              f"--home-dir={data / 'home'}"],
        "hunspell, same list": ["hunspell", "-d", str(data / "same"), "-i", "utf-8"],
        "aspell, en_US": ["aspell", "--lang=en_US", "--encoding=utf-8", f"--home-dir={data / 'home'}"],
        "hunspell, en_US": ["hunspell", "-d", "en_US", "-i", "utf-8"],
    }
    list_cmd = {name: argv + (["list"] if argv[0] == "aspell" else ["-l"]) for name, argv in peers.items()}
    pipe_cmd = {name: argv + ["-a"] for name, argv in peers.items()}
    orth_args = ["--no-personal", "--dict", str(clx)]
    if have_orth:
        list_cmd = {"orth": [str(orth), "check", "--list"] + orth_args + ["-"], **list_cmd}

    columns = ["orth"] + list(peers)
    results = {"facts": facts, "list": {}, "rss": {}, "one_word": {}, "suggest": {}, "engine": {}}

    # 1 and 3: whole-process list mode, one word in a fresh process, peak memory.
    print(f"bench: list mode, {', '.join(list_cmd)}, side by side", file=sys.stderr)
    results["list"] = measure_side_by_side(list_cmd, data / "corpus.txt", env, data / "out.txt", args.runs)
    rss = measure_side_by_side(list_cmd, data / "corpus.txt", env, data / "out.txt", args.runs, data / "rss.txt")
    results["rss"] = {name: figures["rss_kib"] for name, figures in rss.items()}
    results["one_word"] = measure_side_by_side(list_cmd, data / "one_word.txt", env, data / "out.txt",
                                               max(20, args.runs * 4))
    baseline = measure(["/bin/true"], data / "one_word.txt", env, data / "out.txt", 20)["wall"]

    # 2 and 5: the engine on one core and on several.
    engine_bench = build / "engine_bench"
    if engine_bench.exists():
        print("bench: engine", file=sys.stderr)
        eenv = dict(env, ORTH_BENCH_CORPUS=str(data / "corpus.1252"), ORTH_BENCH_DICT=str(clx))
        results["engine"] = engine_figures(engine_bench, eenv, max(3, args.runs))

    # 4: suggestions, every contestant on the same sample of each list. Each contestant is one
    # process on a core of its own, so they all run side by side.
    dat = args.shared / "data" / "misspellings"
    sets = ["wikipedia.dat", "aspell.dat", "holbrook-missp.dat", "missp.dat"]
    pairs = [(name, w, i) for name in sets for w, i in sample(read_misspellings(dat / name), args.misspellings)]
    facts["misspelling_sets"] = sets
    facts["misspelling_pairs"] = len(pairs)
    facts["misspelling_counts"] = {name: sum(1 for p in pairs if p[0] == name) for name in sets}
    pairs_file = data / "pairs.tsv"
    pairs_file.write_bytes("".join(f"{n}\t{w}\t{i}\n" for n, w, i in pairs).encode("latin-1"))
    quality = build / "suggest_quality"
    print(f"bench: suggestions, {len(pairs)} misspellings: {', '.join(pipe_cmd)}, orth at depths 50, 75, 100",
          file=sys.stderr)
    dictionary = {w.decode("latin-1") for w in (data / "words.1252").read_bytes().replace(b"\r", b"").split(b"\n") if w}
    facts["dictionary_misspellings"] = sum(1 for _, w, _ in pairs if w in dictionary)
    contestants = {name: (lambda argv=argv: pipe_suggestions(argv, env, pairs, dictionary))
                   for name, argv in pipe_cmd.items()}
    if have_orth:
        # orth through its own pipe, as the peers are timed: the likely ranking (the tool's
        # default) and the defined ranking at depth 50.
        opipe = [str(orth), "pipe", "--suggestions", "16"] + orth_args
        contestants["orth likely, pipe"] = lambda: pipe_suggestions(opipe, env, pairs, dictionary)
        contestants["orth 50, pipe"] = lambda: pipe_suggestions(opipe + ["--exact-ranking", "--depth", "50"], env,
                                                                pairs, dictionary)
    if quality.exists() and clx.exists():
        contestants["orth likely"] = lambda: orth_suggestions(quality, clx, 50, pairs_file, env, dictionary, True)
        for depth in (50, 75, 100):
            contestants[f"orth {depth}"] = lambda depth=depth: orth_suggestions(quality, clx, depth, pairs_file, env,
                                                                                dictionary)
    # The first round runs everyone; the rounds after it, those quick enough to repeat (hunspell
    # takes a minute or more a round). A contestant's times are the medians of its rounds.
    rounds = {name: [] for name in contestants}
    for r in range(args.runs):
        names = [n for n in contestants if r == 0 or rounds[n][0]["all"]["median_ms"] < QUICK_SUGGESTION_MS]
        with concurrent.futures.ThreadPoolExecutor(len(names)) as pool:
            running = {name: pool.submit(contestants[name]) for name in names}
            for name, future in running.items():
                rounds[name].append(future.result())
    results["suggest"] = {name: median_of_rounds(r) for name, r in rounds.items()}

    (data / "results.json").write_text(json.dumps(results, indent=1))

    # ---- the table
    t = Table(columns)
    words = facts["corpus_words"]
    lst = results["list"]
    t.add("1. list mode over the corpus: wall time", {k: v["wall"] for k, v in lst.items()}, fmt_time, "lower")
    t.add("1. list mode: words per second", {k: words / v["wall"] for k, v in lst.items()}, fmt_rate, "higher")
    t.add("1. list mode: words reported", {k: v["lines"] for k, v in lst.items()}, lambda v: f"{v:,}", None)
    eng = results["engine"]

    def rate(name):
        b = eng.get(name)
        return b["items_per_second"] if b else None

    def real(name):
        b = eng.get(name)
        return b["real_time"] * {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1}[b["time_unit"]] if b else None

    t.add("2. engine ORTH_CheckString, one core: words per second", {"orth": rate("BM_CheckString")}, fmt_rate,
          "higher")
    t.add("3. dictionary open (ORTH_OpenLex)", {"orth": real("BM_OpenLex")}, fmt_time, "lower")
    t.add("3. one word in a fresh process", {k: v["wall"] for k, v in results["one_word"].items()}, fmt_time,
          "lower")
    t.add("3. peak resident memory after the corpus", results["rss"], fmt_mib, "lower")
    sug = results["suggest"]
    for depth in (50, 75, 100):
        o = sug.get(f"orth {depth}", {}).get("all", {})
        for key, label, fmt, better in (("median_ms", "median time per word", fmt_ms, "lower"),
                                        ("p95_ms", "95th percentile", fmt_ms, "lower"),
                                        ("first", "intended word first", fmt_share, "higher"),
                                        ("top5", "intended word in the first five", fmt_share, "higher")):
            values = {name: sug[name]["all"][key] for name in peers if name in sug}
            if key in o:
                values["orth"] = o[key]
            t.add(f"4. suggestions, orth at depth {depth}: {label}", values, fmt, better)
    def thread_scaling(bench):
        """Rate and rate over (N × one thread's rate) of a benchmark run on 1, 2, 4 ... threads."""
        rates = {}
        for n, b in eng.items():
            m = re.search(rf"{bench}.*threads:(\d+)$", n)
            if m:
                rates[int(m.group(1))] = b["items_per_second"]
        one = rates.get(1)
        return {n: (r, r / (n * one)) for n, r in sorted(rates.items())} if one else {}

    runs = thread_scaling("BM_CheckStringThreads")
    scaling = {n: f for n, (_, f) in runs.items()}
    machine = {n: f for n, (_, f) in thread_scaling("BM_ArithmeticThreads").items()}
    for n, (r, f) in runs.items():
        t.add(f"5. threads: {n} session{'s' if n > 1 else ''} on {n} core{'s' if n > 1 else ''}, words per second",
              {"orth": r}, lambda v, n=n, f=f: f"{fmt_rate(v)} ({f:.2f} × {n} × one)", None)
    for n, f in machine.items():
        if n > 1:
            t.add(f"5. threads: the machine itself, independent arithmetic on {n} threads", {"orth": f},
                  lambda v, n=n: f"{v:.2f} × {n} × one", None)

    now = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
    cpu = next((l.split(":", 1)[1].strip() for l in Path("/proc/cpuinfo").read_text().splitlines()
                if l.startswith("model name")), platform.processor())
    load = os.getloadavg()[0]
    print(f"orth benchmarks, {now}, {cpu}, {os.cpu_count()} cores (load average {load:.1f} at the end); "
          f"medians of {args.runs} runs\n")
    print(t.markdown())
    print()
    counts = ", ".join(f"{n} {facts['misspelling_counts'][n]:,}" for n in sets)
    print(f"- Corpus: {facts['corpus_files']} fortune files, {facts['corpus_bytes']:,} bytes, "
          f"{facts['corpus_words']:,} words. Same list: {facts['dictionary_words']:,} words "
          f"({facts['word_list']}); the peers' copies hold {facts['peer_words']:,}.")
    rounds = ", ".join(f"{sug[n]['all']['rounds']} ({n})" for n in ["orth 50"] + list(peers) if n in sug)
    print(f"- Suggestions: {facts['misspelling_pairs']:,} misspellings ({counts}), the same for everyone; orth "
          "asks for 16 suggestions with the default options. The peers' times include their pipe's round trip, "
          + ", ".join(f"{sug[n]['all']['round_trip_ms']:.3f} ms ({n})" for n in peers if n in sug)
          + f". Times are medians of rounds run side by side: {rounds}.")
    print("- (k×): how many times better orth is than that peer. The engine checks the corpus fortune by "
          "fortune (bench/engine_bench.cpp says why).")
    print(f"- Peak resident memory is measured with /usr/bin/time. An empty process takes {fmt_time(baseline)}.")
    if not have_orth:
        print("- orth: the command-line tool or ortham2.clx is not built yet, so its column is empty.")

    # The suggestion figures list by list.
    print("\nSuggestions list by list:\n")
    print("| list | contestant | misspellings | median | 95th percentile | first | first five |")
    print("|---|---|---:|---:|---:|---:|---:|")
    contestants = ["orth likely, pipe", "orth likely"] + [f"orth {d}" for d in (50, 75, 100)] + list(peers)
    for name in sets:
        for c in contestants:
            f = sug.get(c, {}).get("lists", {}).get(name)
            if not f:
                continue
            label = f"orth, depth {c.split()[1]}" if c.split()[-1].isdigit() else c
            print(f"| {name} | {label} | {f['pairs']:,} | {fmt_ms(f['median_ms'])} | {fmt_ms(f['p95_ms'])} | "
                  f"{fmt_share(f['first'])} | {fmt_share(f['top5'])} |")

    # Every contestant side by side: the misspellings that are no dictionary word, list by list
    # and by the misspelling's length; those that are, apart.
    order = ["orth likely, pipe", "orth likely", "orth 50, pipe", "orth 50", "orth 75", "orth 100"] + list(peers)
    present = [c for c in order if c in sug]
    print("\nSuggestions side by side (misspellings that are no dictionary word; first / first five):\n")
    print("| contestant | all | " + " | ".join(sets) + " | median | " + " | ".join(f"median {b}" for b, _, _ in BANDS)
          + " | dictionary words: first / five |")
    print("|---|" + "---:|" * (len(sets) + 3 + len(BANDS)))
    for c in present:
        f = sug[c]
        cells = [f"{fmt_share(f['all']['first'])} / {fmt_share(f['all']['top5'])}"]
        for name in sets:
            l = f["lists"].get(name)
            cells.append(f"{fmt_share(l['first'])} / {fmt_share(l['top5'])}" if l else "—")
        cells.append(fmt_ms(f["all"]["median_ms"]))
        for b, _, _ in BANDS:
            band = f["bands"].get(b)
            cells.append(fmt_ms(band["median_ms"]) if band else "—")
        d = f.get("dictionary")
        cells.append(f"{fmt_share(d['first'])} / {fmt_share(d['top5'])} ({d['pairs']})" if d else "—")
        print(f"| {c} | " + " | ".join(cells) + " |")
    print(f"\n- {facts['dictionary_misspellings']:,} of the {facts['misspelling_pairs']:,} misspellings are words of the "
          "same list; they are counted in the last column only. Bands: the misspelling's length in characters. "
          "\"pipe\": timed as the peers are, write to answer, round trip included; the others in orth's own process.")

    # The targets, as the figures of this run meet them.
    def verdict(ok):
        return "met" if ok else "missed"

    def value(row, col):
        return row.get(col) if row else None

    lines = []
    o, a, h = lst.get("orth"), lst.get("aspell, same list"), lst.get("hunspell, same list")
    if o and a and h:
        lines.append(f"list mode ≥ 3× aspell and ≥ 30× hunspell (same list): {a['wall'] / o['wall']:.1f}× and "
                     f"{h['wall'] / o['wall']:.1f}×: {verdict(a['wall'] >= 3 * o['wall'] and h['wall'] >= 30 * o['wall'])}")
    if rate("BM_CheckString"):
        lines.append(f"engine ≥ 5 M words/s on one core: {fmt_rate(rate('BM_CheckString'))}: "
                     f"{verdict(rate('BM_CheckString') >= 5e6)}")
    ow = results["one_word"]
    if "orth" in ow:
        ho, ao = ow["hunspell, same list"]["wall"], ow["aspell, same list"]["wall"]
        lines.append(f"one word ≥ 10× quicker than hunspell and no slower than aspell: {ho / ow['orth']['wall']:.1f}× "
                     f"and {ao / ow['orth']['wall']:.2f}×: {verdict(ho >= 10 * ow['orth']['wall'] and ao >= ow['orth']['wall'])}")
    rss = results["rss"]
    if "orth" in rss:
        lines.append(f"peak memory under a third of hunspell's and under aspell's: {fmt_mib(rss['orth'])} against "
                     f"{fmt_mib(rss['hunspell, same list'] / 3)} and {fmt_mib(rss['aspell, same list'])}: "
                     f"{verdict(rss['orth'] < rss['hunspell, same list'] / 3 and rss['orth'] < rss['aspell, same list'])}")
    o50 = sug.get("orth 50", {}).get("all")
    asp = sug.get("aspell, same list", {}).get("all")
    if o50 and asp:
        lines.append(f"suggestions at depth 50: median under 0.5 ms and under aspell's ({fmt_ms(asp['median_ms'])}): "
                     f"{fmt_ms(o50['median_ms'])}: {verdict(o50['median_ms'] < 0.5 and o50['median_ms'] < asp['median_ms'])}")
        lines.append(f"suggestions at depth 50: 95th percentile at most 10× the median: "
                     f"{o50['p95_ms'] / o50['median_ms']:.1f}×: {verdict(o50['p95_ms'] <= 10 * o50['median_ms'])}")
    lk, lkp = sug.get("orth likely", {}), sug.get("orth likely, pipe", {})
    for peer in ("aspell, en_US", "hunspell, en_US"):
        pf = sug.get(peer)
        if not (lk and pf):
            continue
        worse = [n for n in sets if n in pf["lists"] and n in lk["lists"]
                 and (lk["lists"][n]["first"] < pf["lists"][n]["first"] or lk["lists"][n]["top5"] < pf["lists"][n]["top5"])]
        lines.append(f"likely ranking first and first five at least {peer}'s on each list: "
                     f"{verdict(not worse)}" + (f" (short on {', '.join(worse)})" if worse else ""))
    asp_us = sug.get("aspell, en_US", {}).get("all")
    if lkp and asp_us:
        lines.append(f"likely ranking through its pipe: median {fmt_ms(lkp['all']['median_ms'])} against aspell en_US's "
                     f"{fmt_ms(asp_us['median_ms'])}: {verdict(lkp['all']['median_ms'] <= asp_us['median_ms'])}")
    o50b = sug.get("orth 50", {}).get("bands", {})
    asp_b = sug.get("aspell, en_US", {}).get("bands", {})
    if o50b and asp_b:
        short = [b for b in o50b if b in asp_b and o50b[b]["median_ms"] > asp_b[b]["median_ms"]]
        lines.append("defined ranking at depth 50, median no higher than aspell en_US's in every band: "
                     + ", ".join(f"{b}: {fmt_ms(o50b[b]['median_ms'])} against {fmt_ms(asp_b[b]['median_ms'])}"
                                 for b in o50b if b in asp_b) + f": {verdict(not short)}")
    if scaling:
        worst = min(scaling.values())
        ceiling = (" (the machine's own arithmetic on N threads: " + ", ".join(f"{n}: {v:.2f}" for n, v in machine.items() if n > 1)
                   + ")") if machine else ""
        lines.append("threads: N sessions ≥ 0.8 × N × one: " + ", ".join(f"{n}: {v:.2f}" for n, v in scaling.items())
                     + f": {verdict(worst >= 0.8)}{ceiling}")
    print("\nTargets:\n")
    for line in lines:
        print(f"- {line}")


if __name__ == "__main__":
    main()
