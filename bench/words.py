#!/usr/bin/env python3
"""What the tool reports on real text, beside aspell: the words each reports on two corpora of
prose (and in which they differ, by kind), the counts of each document mode against aspell's
modes on real documents, and the share of a real text's words flagged in each language.

usage: words.py ORTH-BINARY DICTIONARY-DIR [REPO-ROOT]
Prints markdown. The documents are files Debian packages that scripts/setup installs put on the
machine (and the repository's own Markdown); one that is missing is left out of the table.
"""
import os
import re
import subprocess
import sys
from collections import Counter
from pathlib import Path

WORD_RE = re.compile(r"[^\W\d_]+(?:['\u2019][^\W\d_]+)*")
FORTUNES = Path("/usr/share/games/fortunes")
LICENSES = Path("/usr/share/common-licenses")
REFCARDS = Path("/usr/share/emacs/28.2/etc/refcards")
TUTORIALS = Path("/usr/share/emacs/28.2/etc/tutorials")


def corpus(files):
    return b"".join(p.read_bytes() for p in files)


def fortune_files():
    return sorted(p for p in FORTUNES.iterdir()
                  if p.is_file() and not p.is_symlink() and p.suffix not in (".dat", ".u8"))


def license_files():
    return sorted(p for p in LICENSES.iterdir() if p.is_file() and not p.is_symlink())


def run(argv, data, env):
    return subprocess.run(argv, input=data, capture_output=True, env=env, timeout=600).stdout.decode(
        "utf-8", errors="replace").splitlines()


def kind(w):
    if re.search(r"\d", w):
        return "with digits"
    if w.endswith(".") or re.fullmatch(r"(\w\.)+\w?", w):
        return "abbreviation"
    if re.search(r"\w\.\w", w):
        return "domain or file name"
    if "'" in w or "\u2019" in w:
        return "with apostrophe"
    if "-" in w:
        return "hyphenated"
    if len(w) == 1:
        return "one letter"
    if w.isupper():
        return "all capitals"
    if w[0].isupper():
        return "capitalised"
    return "lower case"


def compare_corpora(orth, env):
    print("## Words reported on real prose: orth check --list against aspell list (en_US)\n")
    print("| corpus | words | orth | aspell | only orth, by kind | only aspell, by kind |")
    print("|---|---:|---:|---:|---|---|")
    for name, files in (("fortunes (fortunes, fortunes-min)", fortune_files()),
                        ("licenses (/usr/share/common-licenses)", license_files())):
        data = corpus(files)
        words = len(WORD_RE.findall(data.decode("utf-8", errors="replace")))
        o = Counter(run([orth, "check", "--list", "--no-personal", "-"], data, env))
        a = Counter(run(["aspell", "list", "--lang=en_US", "--encoding=utf-8"], data, env))

        def kinds(d):
            k = Counter()
            examples = {}
            for w, n in d.items():
                k[kind(w)] += n
                examples.setdefault(kind(w), []).append((n, w))
            return "; ".join(f"{what} {n} ({', '.join(w for _, w in sorted(examples[what], reverse=True)[:4])})"
                             for what, n in k.most_common())

        print(f"| {name} | {words:,} | {sum(o.values()):,} | {sum(a.values()):,} | {kinds(o - a)} | "
              f"{kinds(a - o)} |")
    print()


def documents(root):
    docs = {
        "markdown": [root / "README.md", root / "src" / "README.md", root.parent / "shared" / "DESIGN.md"],
        "html": [Path("/usr/share/doc/base-passwd/users-and-groups.html"),
                 Path("/usr/share/doc/python3/python-policy.html"),
                 Path("/usr/share/doc/zlib1g-dev/examples/zlib_how.html")],
        "tex": [REFCARDS / "refcard.tex", REFCARDS / "dired-ref.tex", REFCARDS / "survival.tex"],
        "email": [Path("/usr/share/emacs/28.2/etc/gnus-tut.txt"), Path("/usr/share/doc/libreadline8/USAGE")],
    }
    return {mode: [p for p in paths if p.exists()] for mode, paths in docs.items()}


def compare_modes(orth, env, root):
    print("## Document modes: words reported, orth --mode M against aspell --mode=M (en_US)\n")
    print("| mode | document | orth, mode | orth, as text | aspell, mode | aspell, none |")
    print("|---|---|---:|---:|---:|---:|")
    for mode, paths in documents(root).items():
        for p in paths:
            data = p.read_bytes()
            counts = [len(run([orth, "check", "--list", "--no-personal", "--mode", m, "-"], data, env))
                      for m in (mode, "text")]
            counts += [len(run(["aspell", "list", f"--mode={m}", "--lang=en_US", "--encoding=utf-8"], data, env))
                       for m in (mode, "none")]
            print(f"| {mode} | {p} | " + " | ".join(f"{c:,}" for c in counts) + " |")
    print()


def language_shares(orth, env):
    print("## Share of a real text's words flagged, by language (the Emacs tutorial in each)\n")
    print("| --dict | text | words | flagged | share |")
    print("|---|---|---:|---:|---:|")
    for name, text in (("en_US", "TUTORIAL"), ("es", "TUTORIAL.es"), ("fr", "TUTORIAL.fr"), ("de", "TUTORIAL.de"),
                       ("it", "TUTORIAL.it"), ("nl", "TUTORIAL.nl"), ("sv", "TUTORIAL.sv"),
                       ("pt_BR", "TUTORIAL.pt_BR")):
        p = TUTORIALS / text
        if not p.exists():
            continue
        data = p.read_bytes()
        words = len(WORD_RE.findall(data.decode("utf-8", errors="replace")))
        r = subprocess.run([orth, "check", "--list", "--no-personal", "--dict", name, "-"], input=data,
                           capture_output=True, env=env)
        if r.returncode == 2:
            continue  # a dictionary this build does not have
        flagged = len(r.stdout.splitlines())
        print(f"| {name} | {text} | {words:,} | {flagged:,} | {100 * flagged / words:.1f} % |")
    print()


def main():
    orth, dicts = sys.argv[1], sys.argv[2]
    root = Path(sys.argv[3]) if len(sys.argv) > 3 else Path(__file__).resolve().parent.parent
    env = dict(os.environ, ORTH_DICT_PATH=dicts, HOME="/nonexistent", XDG_CONFIG_HOME="/nonexistent")
    compare_corpora(orth, env)
    compare_modes(orth, env, root)
    language_shares(orth, env)


if __name__ == "__main__":
    main()
