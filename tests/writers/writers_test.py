#!/usr/bin/env python3
"""Several processes writing one user dictionary, as editors and the orth tool share one.

usage: writers_test.py LEX_WRITER ORTH

LEX_WRITER (lex_writer.c) adds words through the C interface and prints each word the engine
acknowledged. Every acknowledged word must be in the file at the end, whoever saved after it;
the file must be whole at every moment, even when a writer is killed in the middle of a save.
"""
import os
import random
import re
import signal
import subprocess
import sys
import tempfile
import time
import unittest

LEX_WRITER = None
ORTH = None

ENTRY = re.compile(rb"[A-Za-z0-9_]+\ti")
TEMPORARY = re.compile(r"orth\d+_\d+\.tmp")


def saved_words(path):
    """The words of a whole dictionary file; fails the caller's test on a torn or odd file."""
    with open(path, "rb") as f:
        data = f.read()
    assert data.startswith(b"#LID 24941\r\n"), data[:40]
    assert data.endswith(b"\r\n"), data[-40:]
    lines = data[:-2].split(b"\r\n")[1:]
    assert all(ENTRY.fullmatch(line) for line in lines), [l for l in lines if not ENTRY.fullmatch(l)][:3]
    words = [line[:-2].decode() for line in lines]
    assert words == sorted(set(words)), "entries out of order or repeated"
    return set(words)


class Writers(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name
        self.dict = os.path.join(self.dir, "shared.tlx")
        with open(self.dict, "wb") as f:
            f.write(b"#LID 24941\r\n")

    def tearDown(self):
        self.tmp.cleanup()

    def writers(self, count, adds, *mode):
        procs = [subprocess.Popen([LEX_WRITER, self.dict, "p%d_" % n, str(adds), *mode], stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE) for n in range(count)]
        acknowledged = set()
        for p in procs:
            out, err = p.communicate(timeout=300)
            self.assertEqual(p.returncode, 0, err.decode())
            acknowledged |= set(out.decode().split())
        return acknowledged

    def temporaries(self):
        return [name for name in os.listdir(self.dir) if TEMPORARY.fullmatch(name)]

    def test_processes_adding_at_once_lose_no_word(self):
        # (processes, adds each, mode): the lexicon kept open, and opened anew for every add.
        # Without the lock 8 writers lost seven words in eight of theirs, every run.
        runs = [(8, 500, []), (8, 500, []), (8, 60, ["reopen"]), (2, 300, [])]
        for count, adds, mode in runs:
            with self.subTest(count=count, adds=adds, mode=mode):
                self.tearDown()
                self.setUp()
                acknowledged = self.writers(count, adds, *mode)
                self.assertEqual(len(acknowledged), count * adds)
                self.assertEqual(acknowledged - saved_words(self.dict), set())
                self.assertEqual(self.temporaries(), [])

    def test_orth_lex_in_loops_loses_no_word(self):
        def loop(n):
            script = "for i in $(seq 0 24); do %s lex %s add l%d_$i || exit 1; done" % (ORTH, self.dict, n)
            return subprocess.Popen(["sh", "-c", script], stderr=subprocess.PIPE)
        procs = [loop(n) for n in range(4)]
        for p in procs:
            _, err = p.communicate(timeout=300)
            self.assertEqual(p.returncode, 0, err.decode())
        expected = {"l%d_%d" % (n, i) for n in range(4) for i in range(25)}
        self.assertEqual(expected - saved_words(self.dict), set())

    def test_kill_storm_leaves_a_whole_file_with_every_acknowledged_word(self):
        # Writers killed (SIGKILL) at random moments while they save, 50 times. After every kill
        # the file is whole and holds every word acknowledged so far; the temporary files the
        # kills leave go at the next save in the folder.
        rng = random.Random(27)
        acknowledged = set()
        left_behind = 0
        for round_ in range(50):
            p = subprocess.Popen([LEX_WRITER, self.dict, "k%d_" % round_, "100000"], stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL)
            first = p.stdout.readline()  # the writer is in its loop of saves
            # read while it saves: a reader never meets a torn file either
            self.assertLessEqual(acknowledged, saved_words(self.dict))
            time.sleep(rng.uniform(0, 0.008))
            p.send_signal(signal.SIGKILL)
            rest = p.stdout.read()
            p.wait()
            p.stdout.close()
            acknowledged |= set((first + rest).decode().split())
            missing = acknowledged - saved_words(self.dict)
            self.assertEqual(missing, set(), "round %d" % round_)
            left_behind += len(self.temporaries())
        self.assertGreater(left_behind, 0, "no kill fell in a save: the storm proved nothing")
        self.assertEqual(self.writers(1, 1), {"p0_0"})
        self.assertEqual(self.temporaries(), [])
        # a writer killed after its rename saved a word it could not acknowledge: that one may be there
        self.assertEqual((acknowledged | {"p0_0"}) - saved_words(self.dict), set())

    def test_two_pipe_sessions_saving_in_the_same_second(self):
        # Two editors' pipe sessions on one personal dictionary, each kept open, take turns
        # adding and saving a word many times a second.
        with open(os.path.join(self.dir, "words.txt"), "w") as f:
            f.write("the\ncat\n")
        tiny = os.path.join(self.dir, "tiny.clx")
        subprocess.run([ORTH, "compress", "-o", tiny, os.path.join(self.dir, "words.txt")], check=True,
                       capture_output=True)
        sessions = [subprocess.Popen([ORTH, "pipe", "--dict", tiny, "--personal", self.dict, "--suggestions", "0"],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                    for _ in range(2)]
        for s in sessions:
            s.stdout.readline()  # the banner
        expected = set()
        for i in range(40):
            for n, s in enumerate(sessions):
                word = "s%dw%d" % (n, i)
                expected.add(word)
                # "the" after the save is answered only once the save is done
                s.stdin.write(("*%s\n#\nthe\n" % word).encode())
                s.stdin.flush()
                self.assertEqual(s.stdout.readline(), b"*\n")
                self.assertEqual(s.stdout.readline(), b"\n")
        for s in sessions:
            _, err = s.communicate(timeout=60)
            self.assertEqual((s.returncode, err), (0, b""))
        self.assertEqual(saved_words(self.dict), expected)


if __name__ == "__main__":
    LEX_WRITER = os.path.abspath(sys.argv[1])
    ORTH = os.path.abspath(sys.argv[2])
    result = unittest.main(argv=[sys.argv[0], "-v"], exit=False).result
    # a test that failed in several of its subtests counts once
    failed = len({getattr(t, "test_case", t).id() for t, _ in result.failures + result.errors})
    skipped = len(result.skipped)
    print("writers: %d passed, %d failed, %d skipped" % (result.testsRun - failed - skipped, failed, skipped))
    sys.exit(1 if failed else 0)
