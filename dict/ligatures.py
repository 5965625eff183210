#!/usr/bin/env python3
"""The œ spellings of a word list that writes oe: French text writes cœur, œuvre, sœur, while
Debian's French list has only coeur, oeuvre, soeur. A word of the list gets its ligature form
where a word that the hunspell dictionary spells with œ stands in it (coeurs takes it from cœur,
chefs-d'oeuvre from œuvre); coefficient and poème, which no such word covers, get none. Data
only: the words of the hunspell dictionary's entries, nothing of its affix rules.

usage: ligatures.py WORD-LIST HUNSPELL.dic OUTPUT
"""
import sys


def read(path):
    data = open(path, "rb").read()
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return data.decode("latin-1")


def main():
    words, dic, output = sys.argv[1:4]
    stems = set()
    for line in read(dic).splitlines()[1:]:
        stem = line.split("/", 1)[0].split("\t", 1)[0].split(" ", 1)[0]
        if ("œ" in stem or "Œ" in stem) and len(stem) >= 3:
            stems.add(stem)
    # Each stem as the list writes it, longest first, so that a longer stem wins.
    written = sorted(((s.replace("œ", "oe").replace("Œ", "Oe"), s) for s in stems), key=lambda p: -len(p[0]))
    forms = set()
    for w in read(words).splitlines():
        if "oe" not in w and "Oe" not in w:
            continue
        form = w
        for plain, ligature in written:
            for case_plain, case_lig in ((plain, ligature), (plain.lower(), ligature.lower()),
                                         (plain.capitalize(), ligature[0].upper() + ligature[1:])):
                form = form.replace(case_plain, case_lig)
        if form != w:
            forms.add(form)
    forms.update(stems)
    with open(output, "w", encoding="utf-8") as f:
        f.write("".join(f + "\n" for f in sorted(forms)))


if __name__ == "__main__":
    main()
