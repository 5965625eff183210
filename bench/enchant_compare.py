#!/usr/bin/env python3
"""The enchant-2 broker's speed with orth beside its hunspell and aspell providers, en_US.

Called by scripts/bench with the Release build tree. bench/enchant_speed (a C program, built
with the provider) checks the fortune corpus word by word through the broker, as a program that
checks through enchant does, then asks for suggestions for a sample of the aspell misspelling
list. Each provider's own en_US dictionary is used (orth's ortham2.clx, hunspell-en-us, aspell-en),
so the counts of misspelled words differ with the dictionaries. Figures are medians of --runs runs.

orth's module is put into the broker's provider folder for the run and the folder is left as it
was; that needs root, and without it the table has the peers alone.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from compare import WORD_RE, fortune_files, read_misspellings, sample  # noqa: E402


def module_dir():
    libdir = subprocess.run(["pkg-config", "--variable=libdir", "enchant-2"], capture_output=True, text=True,
                            check=True).stdout.strip()
    return Path(libdir) / "enchant-2"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", required=True, type=Path)
    ap.add_argument("--shared", required=True, type=Path)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--misspellings", type=int, default=400)
    ap.add_argument("--quick", action="store_true", help="one run and 40 misspellings")
    args = ap.parse_args()
    if args.quick:
        args.runs, args.misspellings = 1, 40

    speed = args.build / "enchant_speed"
    module = args.build / "enchant_orth.so"
    if not speed.exists() or not module.exists():
        print("\n(enchant-2 broker: not measured, libenchant-2-dev was missing from the build)")
        return

    work = Path(tempfile.mkdtemp(prefix="orth-enchant-bench-"))
    text = b"".join(p.read_bytes() for p in fortune_files()).decode("utf-8", errors="replace")
    words = WORD_RE.findall(text)
    (work / "words.txt").write_text("\n".join(words) + "\n", encoding="utf-8")
    pairs = sample(read_misspellings(args.shared / "data" / "misspellings" / "aspell.dat"), args.misspellings)
    (work / "hard.txt").write_text("\n".join(w for w, _ in pairs) + "\n", encoding="utf-8")

    env = dict(os.environ, HOME=str(work), ENCHANT_CONFIG_DIR=str(work / "enchant"),
               ORTH_DICT_PATH=str(args.build / "dict"))
    env["LD_LIBRARY_PATH"] = str(args.build) + (":" + env["LD_LIBRARY_PATH"] if env.get("LD_LIBRARY_PATH") else "")
    target = module_dir() / "enchant_orth.so"
    saved = work / "saved.so"
    providers = ["hunspell", "aspell"]
    try:
        if target.exists():
            shutil.copy2(target, saved)
        shutil.copy2(module, target)
        providers.insert(0, "orth")
    except OSError as e:
        print(f"\n(orth's module could not be put into {target.parent}: {e.strerror}; the peers alone)")

    results = {}
    try:
        for _ in range(args.runs):
            for name in providers:  # one run of each, round after round
                out = subprocess.run([str(speed), "en_US", name, str(work / "words.txt"), str(work / "hard.txt")],
                                     capture_output=True, text=True, env=env)
                if out.returncode != 0:
                    print(f"\n(enchant-2 broker, {name}: {out.stderr.strip()})")
                    providers.remove(name)
                    continue
                _, count, wrong, check_s, suggested, suggest_s = out.stdout.split()
                results.setdefault(name, []).append((int(count), int(wrong), float(check_s), int(suggested),
                                                     float(suggest_s)))
    finally:
        if "orth" in providers or target.exists():
            if saved.exists():
                shutil.copy2(saved, target)
            else:
                target.unlink(missing_ok=True)
        shutil.rmtree(work, ignore_errors=True)

    if not results:
        return
    print(f"\n## The enchant-2 broker, en_US, word by word ({len(words):,} words of the fortune corpus; "
          f"suggestions for {len(pairs)} aspell misspellings; median of {args.runs} runs)\n")
    print("| provider | words/s | µs a word | misspelled | ms a suggestion list | check time ÷ orth's | "
          "suggest time ÷ orth's |")
    print("|---|---:|---:|---:|---:|---:|---:|")
    med = {}
    for name, runs in results.items():
        count, wrong = runs[0][0], runs[0][1]
        check = statistics.median(r[2] for r in runs)
        suggest = statistics.median(r[4] for r in runs)
        med[name] = (count, wrong, check, runs[0][3], suggest)
    base = med.get("orth")
    for name, (count, wrong, check, suggested, suggest) in med.items():
        ratios = "| | |"
        if base and name != "orth":
            ratios = f"| {check / base[2]:.2f} | {suggest / base[4]:.2f} |"
        print(f"| {name} | {count / check:,.0f} | {check / count * 1e6:.2f} | {wrong:,} | "
              f"{suggest / max(suggested, 1) * 1e3:.2f} {ratios}")


if __name__ == "__main__":
    main()
