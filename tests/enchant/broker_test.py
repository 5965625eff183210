"""orth through the broker as pyenchant programs use it, with the module installed and ordered.
    broker_test.py TAGS-TXT DICT-DIR WORK-DIR
Prints one "ok: ..." or "FAILED: ..." line a check."""
import gc
import pathlib
import sys
import threading

import enchant

tags_txt, dict_dir, work = (pathlib.Path(a) for a in sys.argv[1:4])
failures = 0


def expect(ok, what):
    global failures
    print(("ok: " if ok else "FAILED: ") + what)
    failures += 0 if ok else 1


broker = enchant.Broker()
expect("orth" in [p.name for p in broker.describe()], "Broker().describe() includes orth")

# Every tag orth serves, and every tag of each dictionary built.
table = [line.split() for line in tags_txt.read_text().splitlines() if line and not line.startswith("#")]
built = {p.name[4:-5] for p in dict_dir.glob("orth*2.clx")}
listed = {tag for tag, provider in broker.list_dicts() if provider.name == "orth"}
expect(listed <= {tag for tag, _ in table}, "orth lists only tags of its table")
for tag, profile in table:
    if profile in built:
        expect(tag in listed, f"orth lists {tag}")
for tag in sorted(listed):
    d = broker.request_dict(tag)
    expect(d.provider.name == "orth", f"request_dict({tag!r}) is served by orth")

# tag, word, correct, a suggestion expected among the first five for a misspelled word (menus
# show ten)
CASES = [
    ("en_US", "receive", True, None),
    ("en_US", "recieve", False, "receive"),
    ("en_US", "don\u2019t", True, None),
    ("en_US", "dosn\u2019t", False, "doesn\u2019t"),
    ("en_US", "John\u2019s", True, None),
    ("en_US", "café", True, None),
    ("en", "neighbour", False, "neighbor"),
    ("en_GB", "neighbour", True, None),
    ("en_GB", "color", False, "colour"),
    ("fr_FR", "été", True, None),
    ("fr_FR", "aujourd\u2019hui", True, None),
    ("fr_FR", "l\u2019été", True, None),
    ("fr_FR", "francais", False, "français"),
    ("fr_FR", "bonjuor", False, "bonjour"),
    ("fr", "élève", True, None),
    ("de_DE", "Straße", True, None),
    ("de_DE", "Wörtebuch", False, "Wörterbuch"),
    ("de_DE", "Grüße", True, None),
    ("es_ES", "canción", True, None),
    ("es_ES", "cancion", False, "canción"),
    ("pt_BR", "ação", True, None),
    ("pt_BR", "acao", False, "ação"),
    ("it_IT", "perché", True, None),
    ("it_IT", "perche", False, "perché"),
    ("nl_NL", "fiets", True, None),
    ("sv_SE", "smörgås", True, None),
    ("sv_SE", "smorgås", False, "smörgås"),
    ("da_DK", "rødgrød", True, None),
    ("nb_NO", "blåbær", True, None),
    ("nn_NO", "ikkje", True, None),
    ("ca_ES", "català", True, None),
    ("en_US", "zażółć", False, None),
]
for tag, word, correct, suggestion in CASES:
    if tag not in listed:
        continue
    d = broker.request_dict(tag)
    expect(d.check(word) == correct, f"{tag}: {word} is {'correct' if correct else 'misspelled'}")
    if suggestion:
        got = d.suggest(word)
        expect(suggestion in got[:5], f"{tag}: {word} -> {suggestion} (got {got[:5]})")

d = broker.request_dict("en_US")
word = "zorbleck"
expect(not d.check(word), "a new word is misspelled")
d.add_to_session(word)
expect(d.check(word), "add_to_session, then check is true")
expect(word in d.suggest("zorbleek")[:5], "a session word is suggested")
d.remove_from_session(word)
expect(not d.check(word), "remove_from_session, then check is false")

pwl = work / "personal.txt"
pwl.write_text("")
d = enchant.DictWithPWL("en_US", str(pwl), broker=broker)
expect(d.provider.name == "orth", "DictWithPWL is served by orth")
expect(not d.check(word), "DictWithPWL: a new word is misspelled")
d.add(word)
expect(d.check(word), "DictWithPWL: an added word is correct")
expect(word in pwl.read_text().split(), "DictWithPWL: the word is in the personal list")
again = enchant.DictWithPWL("en_US", str(pwl), broker=enchant.Broker())
expect(again.check(word) and not again.check("recieve"), "DictWithPWL: a new broker reads the list")

# A broker per thread, each opening and freeing its dictionaries again and again (pyenchant's
# calls let go of the interpreter's lock, so the threads run at once): the answers stay those of
# a lone thread.
WORK = [(tag, word) for tag, word, _, _ in CASES if tag in listed]
alone = {(tag, word): (broker.request_dict(tag).check(word), broker.request_dict(tag).suggest(word)[:3])
         for tag, word in WORK}
differ = []


def worker(k):
    for _ in range(3):
        b = enchant.Broker()
        for tag, word in WORK[k % 4::4]:
            d = b.request_dict(tag)
            correct, suggested = alone[(tag, word)]
            if any(d.check(word) != correct for _ in range(20)) or d.suggest(word)[:3] != suggested:
                differ.append((tag, word))
            b.free_dict(d)
        del b
        gc.collect()


threads = [threading.Thread(target=worker, args=(k,)) for k in range(8)]
for t in threads:
    t.start()
for t in threads:
    t.join()
expect(not differ, f"eight threads with a broker each get a lone thread's answers (differ: {differ[:3]})")

sys.exit(1 if failures else 0)
