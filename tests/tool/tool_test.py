#!/usr/bin/env python3
"""End-to-end tests of the orth command-line tool, run as a user runs it.

usage: tool_test.py ORTH-BINARY DICTIONARY-DIR

Each test writes its own tiny word list and texts in a fresh folder and builds its dictionary
with `orth compress`, so the expected lines and columns do not hang on a large dictionary.
"""
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

ORTH = None
DICT_DIR = None

WORDS = ["the", "cat", "sat", "on", "mat", "a", "café", "naïve", "über", "is", "here", "test",
         "John", "London", "don't", "this", "thus", "Thai"]


class ToolCase(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name
        self.env = dict(os.environ, HOME=self.dir, ORTH_DICT_PATH=os.path.join(self.dir, "none"))
        self.env.pop("ORTH_DICT_PATH_EXTRA", None)
        self.write("words.txt", "\n".join(WORDS) + "\n")
        r = self.orth("compress", "--lang", "am", "-o", self.path("tiny.clx"), self.path("words.txt"))
        self.assertEqual(r.returncode, 0, r.stderr)

    def tearDown(self):
        self.tmp.cleanup()

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, text):
        data = text.encode("utf-8") if isinstance(text, str) else text
        with open(self.path(name), "wb") as f:
            f.write(data)
        return self.path(name)

    def read(self, path):
        with open(path, "rb") as f:
            return f.read()

    def orth(self, *args, stdin=b"", env=None):
        return subprocess.run([ORTH, *args], input=stdin, capture_output=True, cwd=self.dir,
                              env=env or self.env, timeout=120)

    def check(self, *args, stdin=b""):
        return self.orth("check", "--dict", self.path("tiny.clx"), "--suggestions", "0", *args, stdin=stdin)

    def assertOneError(self, r, *fragments):
        """Exit 2, nothing on stdout, exactly one message on stderr that names the fault."""
        self.assertEqual(r.returncode, 2, r)
        self.assertEqual(r.stdout, b"")
        lines = r.stderr.decode("utf-8", "replace").splitlines()
        self.assertEqual(len(lines), 1, r.stderr)
        for fragment in fragments:
            self.assertIn(fragment, lines[0])


# A UTF-8 text with CR LF line ends: columns count characters, so the accented letters before
# a word must not shift it; the doubled word and the capitalisation are kinds of their own.
TEXT = ("The cät sat on teh mat.\r\n"
        "A naïve café, über wrds.\r\n"
        "the the mat is london\r\n")


class Check(ToolCase):
    def test_problems_with_lines_and_columns_in_the_original_text(self):
        f = self.write("text.txt", TEXT)
        r = self.check(f)
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertEqual(r.stderr, b"")
        self.assertEqual(r.stdout.decode("utf-8").splitlines(), [
            f + ":1:5: cät: misspelled",
            f + ":1:16: teh: misspelled",
            f + ":2:20: wrds: misspelled",
            f + ":3:5: the: doubled word",
            f + ":3:16: london: capitalisation -> London",
        ])

    def test_clean_text_exits_zero_silently(self):
        r = self.check(self.write("ok.txt", "The cat sat on the mat.\r\nJohn's café is here.\n"))
        self.assertEqual((r.returncode, r.stdout, r.stderr), (0, b"", b""))

    def test_stdin_and_several_files(self):
        a = self.write("a.txt", "teh cat\n")
        r = self.check(a, "-", stdin="mat zzq\n".encode())
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stdout.decode().splitlines(),
                         [a + ":1:1: teh: misspelled", "<stdin>:1:5: zzq: misspelled"])

    def test_list_prints_only_misspelled_words(self):
        r = self.check("--list", self.write("text.txt", TEXT))
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stdout.decode("utf-8"), "cät\nteh\nwrds\nlondon\n")
        # A repeated word is listed only when misspelled, then at each place, even across a blank line.
        for args in ([], ["--no-doubled"]):
            with self.subTest(args=args):
                r = self.check("--list", *args, stdin=b"the the cat\n")
                self.assertEqual((r.returncode, r.stdout), (0, b""))
                r = self.check("--list", *args, stdin=b"zzq zzq cat\n\nzzq\n")
                self.assertEqual((r.returncode, r.stdout), (1, b"zzq\nzzq\nzzq\n"))

    def test_characters_outside_windows_1252_do_not_make_false_reports(self):
        # Ł is not in Windows-1252: the word around it is left alone, the rest is checked.
        r = self.check("--list", stdin="Łódź teh cat\n".encode())
        self.assertEqual(r.stdout.decode(), "teh\n")

    def test_json_parses_and_carries_positions(self):
        r = self.check("--json", self.write("text.txt", TEXT))
        self.assertEqual(r.returncode, 1)
        problems = json.loads(r.stdout)
        self.assertEqual([p["word"] for p in problems], ["cät", "teh", "wrds", "the", "london"])
        wrds = problems[2]
        self.assertEqual((wrds["line"], wrds["column"], wrds["kinds"]), (2, 20, ["misspelled"]))
        # The byte offset counts the UTF-8 bytes and the CR of the line before.
        self.assertEqual(TEXT.encode()[wrds["offset"]:wrds["offset"] + 4], b"wrds")
        self.assertEqual(problems[3]["kinds"], ["doubled word"])
        self.assertEqual((problems[4]["kinds"], problems[4]["replacement"]), (["misspelled", "capitalisation"], "London"))
        clean = self.check("--json", stdin=b"the cat\n")
        self.assertEqual((clean.returncode, json.loads(clean.stdout)), (0, []))

    def test_suggestions_are_offered(self):
        # The first suggestions follow each misspelled word, in case with it; a capitalisation
        # error carries its replacement instead.
        r = self.orth("check", "--dict", self.path("tiny.clx"), "--no-personal", "--exact-ranking",
                      stdin="teh cat\nTeh london cät\n".encode())
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertEqual(r.stdout.decode("utf-8").splitlines(), [
            "<stdin>:1:1: teh: misspelled (suggestions: the, this, thus)",
            "<stdin>:2:1: Teh: misspelled (suggestions: The, Thai)",
            "<stdin>:2:5: london: capitalisation -> London",
            "<stdin>:2:12: cät: misspelled (suggestions: cat, sat, a)",
        ])
        one = self.orth("check", "--dict", self.path("tiny.clx"), "--suggestions", "1", "--json", "--exact-ranking",
                        stdin=b"teh\n")
        self.assertEqual(json.loads(one.stdout)[0]["suggestions"], ["the"])

    def test_suggest_ranks_with_scores(self):
        r = self.orth("suggest", "--dict", self.path("tiny.clx"), "--exact-ranking", "--max", "3", "teh", "cafe")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.decode("utf-8").splitlines(),
                         ["teh: the (73), this (70), thus (70)", "cafe: café (97), cat (65), a (62)"])
        # The engine may give one spelling twice once it has restored the case (This, for
        # "this" and for "This"); it is listed once, where it ranks best, and scores fall.
        r = self.orth("suggest", "--dict", self.path("tiny.clx"), "--exact-ranking", "Thsi")
        line = r.stdout.decode().strip()
        words = [w.rsplit(" ", 1)[0] for w in line.split(": ", 1)[1].split(", ")]
        scores = [int(w.rsplit("(", 1)[1].rstrip(")")) for w in line.split(": ", 1)[1].split(", ")]
        self.assertEqual(words[:3], ["This", "Thai", "Thus"])
        self.assertEqual(len(words), len(set(words)))
        self.assertEqual(scores, sorted(scores, reverse=True))
        for args in (["--max", "0", "teh"], ["--depth", "101", "teh"], [], ["Łódź"]):
            with self.subTest(args=args):
                self.assertOneError(self.orth("suggest", "--dict", self.path("tiny.clx"), *args))

    def test_doubled_word_across_a_line_break_but_not_across_a_blank_line(self):
        cases = [("the the cat\n", [(1, 5)]),
                 ("the\nthe cat\n", [(2, 1)]),
                 ("the\r\nthe cat\r\n", [(2, 1)]),
                 ("the\n\nthe cat\n", []),          # a heading and the paragraph after it
                 ("the\r\n \t\r\nthe cat\r\n", []),
                 ("the, the cat\n", [])]
        for text, expected in cases:
            with self.subTest(text=text):
                r = self.check("--json", stdin=text.encode())
                found = [(p["line"], p["column"]) for p in json.loads(r.stdout)]
                self.assertEqual(found, expected)
                self.assertEqual(r.returncode, 1 if expected else 0)
        # A doubled word that is misspelled too keeps its spelling report across a blank line.
        r = self.check(stdin=b"zzq\n\nzzq\n")
        self.assertEqual(r.stdout.decode().splitlines(), ["<stdin>:1:1: zzq: misspelled", "<stdin>:3:1: zzq: misspelled"])

    def test_a_text_longer_than_one_read_reports_as_its_parts_do(self):
        # The tool reads a large input piece by piece; wherever the pieces end, every word keeps
        # its line, column and offset, and a word doubled across a line break is still caught.
        part = ("cat teh naïve\r\n"
                "the\n"
                "the mat, zzq\n"
                "café\n"
                "\n"
                "café über wrds\n")
        found = lambda text, **kw: json.loads(self.check("--json", stdin=text.encode(), **kw).stdout)
        one = found(part)
        self.assertEqual([p["word"] for p in one], ["teh", "the", "zzq", "wrds"])
        text, expected, line, offset = "", [], 0, 0
        for i in range(6000):
            filler = "a cat " * (i % 13) + "sat\n"  # moves the parts against the pieces' ends
            chunk = filler + part
            for p in one:
                expected.append((p["word"], p["line"] + line + 1, p["column"], p["offset"] + offset + len(filler)))
            text += chunk
            line += chunk.count("\n")
            offset += len(chunk.encode())
        self.assertGreater(len(text.encode()), 1 << 19)
        self.assertEqual([(p["word"], p["line"], p["column"], p["offset"]) for p in found(text)], expected)
        self.assertEqual(self.check("--list", stdin=text.encode()).stdout.decode().split(),
                         [e[0] for e in expected if e[0] != "the"])
        # A line longer than many reads, and lines after it.
        long_line = "a cat " * 50000 + "zzq teh\nwrds cat\n"
        self.assertEqual([(p["word"], p["line"], p["column"], p["offset"]) for p in found(long_line)],
                         [("zzq", 1, 300001, 300000), ("teh", 1, 300005, 300004), ("wrds", 2, 1, 300008)])
        # A fault far into the input still means that nothing of it is reported.
        bad = text.encode() + b"ok\nab \xc3\x28\n"
        self.assertOneError(self.check(stdin=bad), "<stdin>:%d:4" % (line + 2), "invalid UTF-8")
        self.assertOneError(self.check(stdin=bad + b"nul \x00\n"), "binary")

    def test_flags_map_onto_option_bits(self):
        text = "the the London LONDON\n"
        self.assertEqual(self.check("--list", stdin=b"Teh cat\n").stdout, b"Teh\n")
        self.assertEqual(self.check("--ignore-capped", "--list", stdin=b"Teh cat\n").stdout, b"")
        self.assertEqual(self.check("--no-doubled", stdin=text.encode()).returncode, 0)
        self.assertEqual(self.check("--markup", stdin=b"<b>the</b> &nbsp; cat\n").returncode, 0)
        self.assertEqual(self.check(stdin=b"<b>the</b> cat\n").returncode, 1)


class PersonalDictionary(ToolCase):
    def test_personal_dictionary_silences_a_word_and_carries_actions(self):
        p = self.path("mine.tlx")
        self.assertEqual(self.orth("lex", p, "add", "wrds").returncode, 0)
        self.assertEqual(self.orth("lex", p, "add", "--action", "auto", "--other", "the", "teh").returncode, 0)
        listed = self.orth("lex", p, "list")
        self.assertEqual(listed.stdout.decode(), "teh\ta\tthe\nwrds\ti\n")
        r = self.check("--personal", p, self.write("text.txt", "teh wrds cat\n"))
        self.assertEqual(r.stdout.decode().splitlines(), [self.path("text.txt") + ":1:1: teh: auto change -> the"])
        self.assertEqual(self.orth("lex", p, "delete", "teh").returncode, 0)
        self.assertEqual(self.check("--personal", p, "--list", stdin=b"teh wrds\n").stdout, b"teh\n")
        # An accented word goes to the file in Windows-1252 and comes back as UTF-8.
        self.assertEqual(self.orth("lex", p, "add", "crème").returncode, 0)
        self.assertIn(b"\ncr\xe8me\t", self.read(p))
        self.assertEqual(self.check("--personal", p, stdin="crème\n".encode()).returncode, 0)

    def test_default_personal_dictionary_in_home(self):
        self.assertEqual(self.orth("lex", self.path(".orth.tlx"), "add", "zorp").returncode, 0)
        self.assertEqual(self.check(stdin=b"zorp\n").returncode, 0)
        self.assertEqual(self.check("--no-personal", stdin=b"zorp\n").returncode, 1)

    def test_lex_errors(self):
        p = self.path("new.tlx")
        self.assertEqual(self.orth("lex", p, "create", "--lang", "br").returncode, 0)
        self.assertEqual(self.read(p), b"#LID 25202\r\n")
        self.assertOneError(self.orth("lex", p, "create"), p)
        self.assertOneError(self.orth("lex", self.path("absent.tlx"), "list"), "absent.tlx")
        self.assertOneError(self.orth("lex", p, "add", "--action", "q", "x"), "q")
        self.assertOneError(self.orth("lex", p, "add", "Łódź"), "Łódź")


class Pipe(ToolCase):
    def test_scripted_session_byte_for_byte(self):
        session = ("the cat\n"
                   "^teh mat\n"
                   "^naïve teh\n"
                   "!\n"
                   "the cat zzq\n"
                   "%\n"
                   "@zorp\n"
                   "zorp John's\n"
                   "*blah\n"
                   "&ÉTÉ\n"
                   "#\n"
                   "blah été\n")
        r = self.orth("pipe", "--dict", self.path("tiny.clx"), "--personal", self.path("p.tlx"),
                      "--suggestions", "0", stdin=session.encode())
        self.assertEqual(r.returncode, 0, r.stderr)
        version = self.orth("version").stdout.decode().split()[1]
        expected = ("@(#) orth pipe protocol 3.1.20 (orth %s)\n" % version +
                    "*\n*\n\n"
                    "# teh 1\n*\n\n"
                    "*\n# teh 7\n\n"
                    "# zzq 8\n\n"
                    "*\n+ John\n\n"
                    "*\n*\n\n")
        self.assertEqual(r.stdout.decode("utf-8"), expected)
        # "*" adds the word as given, "&" in lower case; "#" writes both (in Windows-1252).
        saved = self.read(self.path("p.tlx"))
        self.assertIn(b"\nblah\t", saved)
        self.assertIn(b"\n\xe9t\xe9\t", saved)

    def test_run_together_words_and_terse_misspellings(self):
        # With split words on, a word made of two correct ones is answered "-"; in terse mode
        # only the misspelled words are answered.
        r = self.orth("pipe", "--dict", self.path("tiny.clx"), "--split-words", "--suggestions", "0",
                      stdin=b"catmat the\n!\ncatmat zzq the\n")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.decode().split("\n", 1)[1], "-\n*\n\n# zzq 7\n\n")

    def test_misspelling_with_suggestions(self):
        # "& WORD COUNT OFFSET: ..." with the offset in characters of the line as sent, the "^"
        # included; a capitalisation error offers its replacement.
        r = self.orth("pipe", "--dict", self.path("tiny.clx"), "--suggestions", "3", "--no-personal", "--exact-ranking",
                      stdin="^teh mat\nnaïve cät london\n".encode())
        self.assertEqual(r.stdout.decode("utf-8").split("\n", 1)[1],
                         "& teh 3 1: the, this, thus\n*\n\n"
                         "*\n& cät 3 6: cat, sat, a\n& london 1 10: London\n\n")

    def test_version_line_and_dash_a(self):
        vv = self.orth("-vv")
        self.assertEqual(vv.returncode, 0)
        self.assertTrue(vv.stdout.startswith(b"@(#) "))
        r = self.orth("-a", "--dict", self.path("tiny.clx"), "--suggestions", "0", stdin="cät\n".encode())
        self.assertEqual(r.stdout.decode("utf-8"), vv.stdout.decode() + "# cät 0\n\n")

    def test_invalid_line_is_answered_and_reported(self):
        r = self.orth("pipe", "--dict", self.path("tiny.clx"), stdin=b"\xff\xfe\nthe\n")
        self.assertEqual(r.returncode, 0)
        self.assertTrue(r.stdout.endswith(b"\n\n*\n\n"), r.stdout)
        self.assertIn(b"line 1: invalid UTF-8", r.stderr)

    def test_a_nul_byte_is_an_invalid_byte_and_every_line_is_answered(self):
        # (input, answers after the banner, lines reported on stderr); --suggestions 0 keeps
        # the answers short. A NUL never cuts a line nor joins the next one to it.
        cases = [
            (b"the\x00cat\nthe\n", "\n*\n\n", [1]),
            (b"\x00\n\x00\x00\r\nthe mat\n", "\n\n*\n*\n\n", [1, 2]),
            (b"^zz\x00the\nthe", "\n*\n\n", [1]),
            # The added word's line is refused whole: neither "zz" nor the next line's text
            # reaches the dictionary.
            (b"*zz\x00\nthe\n#\nzz the\n", "\n*\n\n# zz 0\n*\n\n", [1]),
        ]
        for data, answers, reported in cases:
            with self.subTest(data=data):
                p = self.path("nul.tlx")
                r = self.orth("pipe", "--dict", self.path("tiny.clx"), "--personal", p, "--suggestions", "0",
                              stdin=data)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(r.stdout.decode().split("\n", 1)[1], answers)
                self.assertEqual(re.findall(r"line (\d+): NUL byte", r.stderr.decode()), [str(n) for n in reported])
                self.assertFalse(os.path.exists(p) and b"zz" in self.read(p))


class BadInput(ToolCase):
    def test_each_bad_input_gives_one_message_and_exit_2(self):
        self.assertOneError(self.check(self.path("missing.txt")), "missing.txt")
        os.mkdir(self.path("folder"))
        self.assertOneError(self.check(self.path("folder")), "folder", "directory")
        self.assertOneError(self.check(self.write("bin.dat", b"ab\x00\x01cd teh")), "bin.dat", "binary")
        self.assertOneError(self.check(self.write("bad.txt", b"ok teh\nab \xc3\x28 cd\n")), "bad.txt:2:4",
                            "invalid UTF-8")
        self.assertOneError(self.orth("check", "--dict", "zz", stdin=b"x\n"), "zz", "not found")
        self.assertOneError(self.orth("check", "--dict", self.path("no.clx"), stdin=b"x\n"), "no.clx")
        self.assertOneError(self.orth("check", "--dict", self.write("fake.clx", "not a lexicon\n"), stdin=b"x\n"),
                            "fake.clx")
        self.assertOneError(self.orth("check", "--bogus"), "--bogus")
        for args in (["--suggestions"], ["--dict="], ["--personal", ""], ["--depth", "0"]):
            with self.subTest(args=args):
                self.assertOneError(self.orth("check", *args, stdin=b"x\n"), args[0].rstrip("="))

    def test_a_bad_file_does_not_stop_the_others(self):
        good = self.write("good.txt", "teh\n")
        r = self.check(self.path("missing.txt"), good)
        self.assertEqual(r.returncode, 2)
        self.assertEqual(r.stdout.decode(), good + ":1:1: teh: misspelled\n")


class Compress(ToolCase):
    def test_suffix_table_chosen_saved_and_reused(self):
        # Words with many shared endings: the chosen table is the one saved, a saved table given
        # back builds the same bytes, and no table builds a larger file.
        stems = ["walk", "talk", "jump", "play", "work", "call", "help", "look", "turn", "open",
                 "paint", "print", "point", "plant", "start", "train", "treat", "trust", "visit", "wander"]
        endings = ["", "s", "ed", "ing", "er", "ers", "able", "ment", "ments", "ful", "ness", "ly",
                   "ings", "ingly", "ish", "ive", "ively", "less", "lessly", "ation", "ations", "ist",
                   "ists", "ism", "isms", "ize", "izes", "ized", "izing", "ization", "ward", "wards"]
        words = self.write("many.txt", "\n".join(s + e for e in endings for s in stems) + "\n")
        auto, again, none = self.path("auto.clx"), self.path("again.clx"), self.path("none.clx")
        table = self.path("table.txt")
        r = self.orth("compress", "-v", "--save-suffixes", table, "-o", auto, words)
        self.assertEqual(r.returncode, 0, r.stderr)
        counts = re.search(r"640 words, \d+ bytes .*; (\d+) simple and (\d+) extended suffixes, which save \d+ bytes",
                           r.stdout.decode())
        self.assertTrue(counts, r.stdout)
        lines = self.read(table).decode().splitlines()
        simple = lines[1:lines.index("# extended suffixes")] if "# extended suffixes" in lines else lines[1:]
        self.assertEqual(lines[0], "# simple suffixes")
        self.assertEqual(len(simple), int(counts.group(1)))
        every = [s + e for s in stems for e in endings]
        self.assertTrue(0 < len(simple) <= 30, simple)
        self.assertTrue(all(any(w.endswith(x) for w in every) for x in simple), simple)
        self.assertEqual(self.orth("compress", "--suffixes", table, "-o", again, words).returncode, 0)
        self.assertEqual(self.read(again), self.read(auto))
        self.assertEqual(self.orth("compress", "--suffixes", "none", "-o", none, words).returncode, 0)
        self.assertGreater(len(self.read(none)), len(self.read(auto)))
        r = self.orth("check", "--dict", auto, "--list", stdin=b"walkingly wanderization zorp\n")
        self.assertEqual(r.stdout, b"zorp\n")

    def test_word_lists(self):
        unsorted = self.write("unsorted.txt", "apple\nbanana\nazure\n")
        # Sorted by the tool unless told the list is sorted already.
        self.assertEqual(self.orth("compress", "-o", self.path("u.clx"), unsorted).returncode, 0)
        self.assertEqual(self.orth("check", "--dict", self.path("u.clx"), stdin=b"azure apple\n").returncode, 0)
        r = self.orth("compress", "--sorted", "-o", self.path("s.clx"), unsorted)
        self.assertOneError(r, "unsorted.txt:3", "azure", "out of sequence")
        self.assertFalse(os.path.exists(self.path("s.clx")))
        tab = self.write("tab.txt", "one\ntw\to\nthree\n")
        self.assertOneError(self.orth("compress", "-o", self.path("t.clx"), tab), "tab.txt:2", "invalid word")
        r = self.orth("compress", "--skip-invalid", "-o", self.path("t.clx"), tab)
        self.assertEqual((r.returncode, r.stderr.count(b"\n")), (0, 1), r.stderr)
        self.assertIn(b"1 word left out", r.stderr)
        # Words Windows-1252 cannot hold are left out with a note; the rest is compressed.
        r = self.orth("compress", "-o", self.path("p.clx"), self.write("pl.txt", "Łódź\nzorp\n"))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn(b"1 word left out: not in Windows-1252", r.stderr)
        self.assertEqual(self.orth("check", "--dict", self.path("p.clx"), stdin=b"zorp\n").returncode, 0)
        self.assertOneError(self.orth("compress", "-o", self.path("x.clx"), self.write("b.txt", b"ok\n\xff\n")),
                            "b.txt:2", "invalid UTF-8")
        # A list without a word (empty, comments only, or only words left out) gives no
        # dictionary, rather than one that would not open.
        for name, text in (("empty.txt", b""), ("comments.txt", b"# words\n\n"), ("none.txt", "Łódź\n".encode())):
            with self.subTest(name=name):
                r = self.orth("compress", "-o", self.path("e.clx"), self.write(name, text))
                self.assertEqual(r.returncode, 2, r)
                self.assertIn(b"no word to compress", r.stderr)
                self.assertFalse(os.path.exists(self.path("e.clx")))


class Dictionaries(ToolCase):
    def test_suggestions_come_likeliest_first_unless_exact_ranking_is_asked(self):
        # With the shipped dictionary and its counts the intended word comes first, in suggest
        # and in the pipe; --exact-ranking gives the defined order, whose first for teh is tech.
        env = dict(self.env, ORTH_DICT_PATH=DICT_DIR)
        r = self.orth("suggest", "--no-personal", "--max", "1", "teh", "adn", "hte", env=env)
        self.assertEqual(r.stdout.decode().splitlines(), ["teh: the (100)", "adn: and (100)", "hte: the (100)"],
                         r.stderr)
        r = self.orth("suggest", "--no-personal", "--exact-ranking", "--max", "1", "teh", env=env)
        self.assertEqual(r.stdout.decode().splitlines(), ["teh: tech (87)"], r.stderr)
        p = self.orth("pipe", "--no-personal", "--suggestions", "1", stdin=b"adn\n", env=env)
        self.assertEqual(p.stdout.decode().split("\n", 1)[1], "& adn 1 0: and\n\n")

    def test_default_dictionary_is_american_english(self):
        env = dict(self.env, ORTH_DICT_PATH=DICT_DIR)
        r = self.orth("check", "--list", stdin=b"This sentence has one mistake: recieve.\n", env=env)
        self.assertEqual((r.returncode, r.stdout), (1, b"recieve\n"), r.stderr)
        r = self.orth("check", "--dict", "br", "--list", stdin=b"The colour of the color.\n", env=env)
        if r.returncode != 2:  # British English is built where all dictionaries are
            self.assertEqual(r.stdout, b"color\n")
        # A profile brings its option defaults, which flags still override: French splits
        # contracted words, German accepts two words run together.
        for args, text, expected in ((["--dict", "fr"], "l'homme est ici\n", b""),
                                     (["--dict", "fr", "--no-split-contracted"], "l'homme est ici\n", b"l'homme\n"),
                                     (["--dict", "ge"], "Baumgrün\n", b""),
                                     (["--dict", "ge", "--no-split-words"], "Baumgrün\n", "Baumgrün\n".encode())):
            r = self.orth("check", "--list", *args, stdin=text.encode(), env=env)
            if r.returncode != 2:
                self.assertEqual(r.stdout, expected, args)

    def test_the_readme_as_the_readme_says(self):
        # The README's first command, on the real dictionary: every problem points at its word
        # in the file, and no word of the list the dictionary was built from is called misspelled.
        readme = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "README.md")
        env = dict(self.env, ORTH_DICT_PATH=DICT_DIR)
        r = self.orth("check", "--json", "--suggestions", "0", readme, env=env)
        self.assertEqual((r.returncode, r.stderr), (1, b""))
        problems = json.loads(r.stdout)
        with open(readme, encoding="utf-8") as f:
            lines = f.read().splitlines()
        with open("/usr/share/dict/american-english-large", encoding="utf-8") as f:
            known = set(f.read().split("\n"))
        self.assertTrue(problems)
        for p in problems:
            self.assertTrue(lines[p["line"] - 1][p["column"] - 1:].startswith(p["word"]), p)
            if p["kinds"] == ["misspelled"]:
                self.assertNotIn(p["word"], known, p)

    def test_dictionaries_by_name_by_path_and_in_order(self):
        # The tiny list stands in for American English in a folder of its own: --dict-dir is
        # searched before ORTH_DICT_PATH, whose folders are searched in order.
        os.mkdir(self.path("dicts"))
        with open(self.path("tiny.clx"), "rb") as f:
            tiny = f.read()
        for name in ("ortham2.clx", "orthzz2.clx"):
            with open(os.path.join(self.path("dicts"), name), "wb") as f:
                f.write(tiny)
        text = b"sentence cat\n"  # "sentence" is English, not in the tiny list
        env = dict(self.env, ORTH_DICT_PATH=DICT_DIR)
        self.assertEqual(self.orth("check", "--list", stdin=text, env=env).stdout, b"")
        self.assertEqual(self.orth("check", "--list", "--dict-dir", self.path("dicts"), stdin=text, env=env).stdout,
                         b"sentence\n")
        env = dict(self.env, ORTH_DICT_PATH=self.path("none") + ":" + self.path("dicts") + ":" + DICT_DIR)
        self.assertEqual(self.orth("check", "--list", stdin=text, env=env).stdout, b"sentence\n")
        # A name outside the language profiles follows their file names.
        self.assertEqual(self.orth("check", "--list", "--dict", "zz", stdin=text, env=env).stdout, b"sentence\n")
        # Several dictionaries: a word in any of them is correct.
        self.write("extra.txt", "sentence\n")
        self.assertEqual(self.orth("compress", "-o", self.path("extra.clx"), self.path("extra.txt")).returncode, 0)
        r = self.check("--dict", self.path("extra.clx"), "--list", stdin=text + b"zorp\n")
        self.assertEqual((r.returncode, r.stdout), (1, b"zorp\n"), r.stderr)


if __name__ == "__main__":
    ORTH = os.path.abspath(sys.argv[1])
    DICT_DIR = os.path.abspath(sys.argv[2])
    result = unittest.main(argv=[sys.argv[0], "-v"], exit=False).result
    failed = len(result.failures) + len(result.errors)
    skipped = len(result.skipped)
    print("tool: %d passed, %d failed, %d skipped" % (result.testsRun - failed - skipped, failed, skipped))
    sys.exit(1 if failed else 0)
