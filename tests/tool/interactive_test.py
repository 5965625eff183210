#!/usr/bin/env python3
"""The interactive check (orth check -i) in a real terminal: tmux runs it, send-keys types, and
capture-pane reads the screen, as a user at a terminal sees it.

usage: interactive_test.py ORTH-BINARY LIBORTH

Each session is a table row: the files in, the keys typed, what the screen shows after each key,
and the files (and exit status) after. A tiny dictionary keeps the suggestions known.
"""
import ctypes
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

ORTH = None
LIBORTH = None
WORDS = ["the", "cat", "sat", "on", "mat", "a", "is", "this", "test", "of", "word", "words", "receive",
         "system", "file", "line", "and", "see", "café", "cœur", "don't", "it", "has", "end", "last", "new"]
TIMEOUT = 10.0  # seconds any one step may take before the test fails


class Terminal:
    """One tmux server of its own, running one command in a window of a given size."""

    def __init__(self, cwd, env, command, width=100, height=30):
        self.socket = "orth-test-%d-%d" % (os.getpid(), id(self))
        self.base = ["tmux", "-L", self.socket, "-f", "/dev/null"]
        shell = " ".join(_quote(c) for c in command) + "; echo EXIT=$?; sleep 60"
        subprocess.run(self.base + ["new-session", "-d", "-s", "t", "-x", str(width), "-y", str(height),
                                    "-c", cwd, "sh", "-c", shell], check=True, env=env, timeout=TIMEOUT)

    def screen(self, escapes=False):
        r = subprocess.run(self.base + ["capture-pane", "-p", "-t", "t"] + (["-e"] if escapes else []),
                           capture_output=True, timeout=TIMEOUT)
        return r.stdout.decode("utf-8", "replace")

    def keys(self, *keys, literal=False):
        subprocess.run(self.base + ["send-keys", "-t", "t"] + (["-l"] if literal else []) + list(keys),
                       check=True, timeout=TIMEOUT)

    def wait_for(self, text, gone=False):
        """Waits until the screen shows `text` (or, with gone, no longer shows it)."""
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            seen = self.screen()
            if (text in seen) != gone:
                return seen
            time.sleep(0.02)
        raise AssertionError("screen did not %s %r within %.0f s:\n%s" %
                             ("lose" if gone else "show", text, TIMEOUT, self.screen()))

    def exit_status(self):
        seen = self.wait_for("EXIT=")
        return int(seen.split("EXIT=")[1].split()[0])

    def resize(self, width, height):
        subprocess.run(self.base + ["resize-window", "-t", "t", "-x", str(width), "-y", str(height)],
                       check=True, timeout=TIMEOUT)

    def close(self):
        subprocess.run(self.base + ["kill-server"], capture_output=True, timeout=TIMEOUT)


def _quote(s):
    return "'" + s.replace("'", "'\\''") + "'"


class InteractiveCase(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name
        self.env = dict(os.environ, HOME=self.dir, XDG_CONFIG_HOME=os.path.join(self.dir, "config"),
                        LANG="C.UTF-8", LC_ALL="C.UTF-8", TERM="xterm-256color")
        self.env.pop("NO_COLOR", None)
        self.write("words.txt", "\n".join(WORDS) + "\n")
        r = subprocess.run([ORTH, "compress", "--lang", "am", "-o", self.path("tiny.clx"), self.path("words.txt")],
                           capture_output=True, env=self.env, timeout=60)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.terminals = []

    def tearDown(self):
        for t in self.terminals:
            t.close()
        self.tmp.cleanup()

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data.encode("utf-8") if isinstance(data, str) else data)
        return self.path(name)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def start(self, *args, env=None, width=100, height=30):
        command = [ORTH, "check", "-i", "--dict", self.path("tiny.clx"),
                   "--personal", self.path("personal.tlx")] + list(args)
        t = Terminal(self.dir, env or self.env, command, width, height)
        self.terminals.append(t)
        return t

    def run_session(self, text, steps, args=(), name="doc.txt"):
        """Types each step's keys, checks what the screen shows after it, and returns the exit
        status and the file's bytes. A step is (keys, text expected on screen) or with a third
        entry True: (keys, text, True) to send the keys literally (typed text)."""
        self.write(name, text)
        t = self.start(name, *args)
        t.wait_for("orth  ")
        for step in steps:
            keys, expected = step[0], step[1]
            literal = len(step) > 2 and step[2]
            if keys:
                t.keys(keys, literal=literal)
            if expected:
                t.wait_for(expected)
        return t.exit_status(), self.read(name), t

    # ---- a table of whole sessions ------------------------------------------------------------
    def test_sessions(self):
        cases = [
            # name, text in, steps, text out
            ("ignore then a suggestion", "a tset of the sistem\n",
             [(None, "Misspelled: tset"), ("i", "Misspelled: sistem"), ("1", "EXIT=")],
             b"a tset of the system\n"),
            ("ignore all skips every copy", "zzq cat zzq mat zzq\n",
             [(None, "Misspelled: zzq"), ("I", "EXIT=")], b"zzq cat zzq mat zzq\n"),
            ("replace with typed text", "the wrdo sat\n",
             [(None, "Misspelled: wrdo"), ("r", "replace with:"), ("C-u", None), ("word", None, True),
              ("Enter", "EXIT=")], b"the word sat\n"),
            ("change all by number", "recieve it and recieve it\n",
             [(None, "Misspelled: recieve"), ("c", "change every one"), ("C-u", None), ("1", None, True),
              ("Enter", "EXIT=")], b"receive it and receive it\n"),
            ("undo brings the word back", "a tset zzq\n",
             [(None, "Misspelled: tset"), ("1", "Misspelled: zzq"), ("u", "undone"), (None, "Misspelled: tset"),
              ("i", "Misspelled: zzq"), ("i", "EXIT=")], b"a tset zzq\n"),
            ("undo of change all withdraws it", "recieve recieve zzq\n",
             [(None, "Misspelled: recieve"), ("c", "change every one"), ("C-u", None), ("1", None, True),
              ("Enter", "automatically"), (None, "Misspelled: zzq"), ("u", "undone"),
              (None, "> receive recieve zzq"), (None, "Misspelled: recieve"), ("u", "undone"),
              (None, "> recieve recieve zzq"), ("i", "Misspelled: recieve"), ("i", "Misspelled: zzq"),
              ("i", "EXIT=")],
             b"recieve recieve zzq\n"),
            ("delete a doubled word", "the the cat\n",
             [(None, "Doubled word: the"), ("d", "EXIT=")], b"the cat\n"),
            ("bytes outside the changes stay", "caf\u00e9 \u201cwrod\u201d\r\nc\u0153ur \u0141\u00f3d\u017a sat",
             [(None, "Misspelled: wrod"), ("1", None), ("s", "EXIT=")],
             "caf\u00e9 \u201cword\u201d\r\nc\u0153ur \u0141\u00f3d\u017a sat".encode()),
            ("a legacy file keeps its encoding", b"caf\xe9 wrod cat\n",
             [(None, "Misspelled: wrod"), ("1", "EXIT=")], b"caf\xe9 word cat\n"),
        ]
        for name, text, steps, out in cases:
            with self.subTest(name):
                args = ("--doubled",) if "doubled" in name else ()
                status, data, _ = self.run_session(text, steps, args)
                self.assertEqual(status, 0, name)
                self.assertEqual(data, out, name)

    def test_markdown_code_is_passed_over_and_kept(self):
        text = "# A tset\n\nSee `zzcode` and [a lnik](http://zzq.example/zzpath).\n\n```\nzzblock\n```\n"
        status, data, t = self.run_session(text, [(None, "Misspelled: tset"), ("1", "Misspelled: lnik"),
                                                  ("r", "replace with:"), ("C-u", None), ("line", None, True),
                                                  ("Enter", "EXIT=")], name="doc.md")
        self.assertEqual(status, 0)
        self.assertEqual(data, text.replace("tset", "test").replace("lnik", "line").encode())

    def test_add_goes_to_the_personal_dictionary_on_disk(self):
        status, data, _ = self.run_session("zzq cat zzq\n", [(None, "Misspelled: zzq"), ("a", "EXIT=")])
        self.assertEqual(status, 0)
        self.assertEqual(data, b"zzq cat zzq\n")
        self.assertIn(b"zzq", self.read("personal.tlx"))
        # A new check knows the word.
        r = subprocess.run([ORTH, "check", "--list", "--dict", self.path("tiny.clx"), "--personal",
                            self.path("personal.tlx"), self.path("doc.txt")], capture_output=True, env=self.env)
        self.assertEqual((r.returncode, r.stdout), (0, b""))

    def test_add_chooses_among_user_dictionaries(self):
        for name in ("one.tlx", "two.tlx"):
            subprocess.run([ORTH, "lex", self.path(name), "create"], check=True, capture_output=True, env=self.env)
        r = subprocess.run([ORTH, "config", "UserLexFiles", self.path("one.tlx") + "," + self.path("two.tlx")],
                           capture_output=True, env=self.env)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.write("doc.txt", "zzq cat\n")
        t = Terminal(self.dir, self.env, [ORTH, "check", "-i", "--dict", self.path("tiny.clx"), "doc.txt"])
        self.terminals.append(t)
        t.wait_for("Misspelled: zzq")
        t.keys("a")
        t.wait_for("add to:")
        t.keys("2")
        self.assertEqual(t.exit_status(), 0)
        self.assertNotIn(b"zzq", self.read("one.tlx"))
        self.assertIn(b"zzq", self.read("two.tlx"))

    def test_automatic_change_is_applied_and_shown(self):
        subprocess.run([ORTH, "lex", self.path("personal.tlx"), "create"], check=True, env=self.env)
        r = subprocess.run([ORTH, "lex", self.path("personal.tlx"), "add", "--action", "auto", "--other", "the",
                            "teh"], capture_output=True, env=self.env)
        self.assertEqual(r.returncode, 0, r.stderr)
        status, data, _ = self.run_session("teh cat zzq\n", [(None, "changed teh to the automatically"),
                                                             ("i", "EXIT=")])
        self.assertEqual((status, data), (0, b"the cat zzq\n"))

    def test_more_suggestions_and_next_file(self):
        self.write("b.txt", "the mtt\n")
        status, data, t = self.run_session("zzq\n", [(None, "file 1 of 2"), ("m", "searched deeper"),
                                                     ("n", "file 2 of 2"), (None, "Misspelled: mtt"),
                                                     ("1", "EXIT=")], args=("b.txt",), name="a.txt")
        self.assertEqual(status, 0)
        self.assertEqual(self.read("a.txt"), b"zzq\n")
        self.assertNotEqual(self.read("b.txt"), b"the mtt\n")

    def test_quit_asks_when_there_are_changes_and_leaves_files(self):
        status, data, _ = self.run_session("tset zzq\n", [(None, "Misspelled: tset"), ("1", "Misspelled: zzq"),
                                                          ("q", "quit without saving"), ("n", None),
                                                          ("q", "quit without saving"), ("y", "EXIT=")])
        self.assertEqual((status, data), (0, b"tset zzq\n"))

    def test_save_and_quit_writes_what_was_changed(self):
        status, data, _ = self.run_session("tset zzq\n", [(None, "Misspelled: tset"), ("1", "Misspelled: zzq"),
                                                          ("s", "EXIT=")])
        self.assertEqual((status, data), (0, b"test zzq\n"))

    def test_ctrl_c_leaves_the_file_untouched(self):
        status, data, t = self.run_session("tset zzq\n", [(None, "Misspelled: tset"), ("1", "Misspelled: zzq"),
                                                          ("C-c", "EXIT=")])
        self.assertEqual((status, data), (2, b"tset zzq\n"))
        self.assertIn("no file was changed", t.screen())

    def test_backup_keeps_the_original(self):
        status, data, _ = self.run_session("a tset\n", [(None, "Misspelled"), ("1", "EXIT=")], args=("--backup",))
        self.assertEqual((status, data), (0, b"a test\n"))
        self.assertEqual(self.read("doc.txt.bak"), b"a tset\n")

    def test_save_keeps_mode_and_writes_through_a_link(self):
        self.write("real.txt", "a tset\n")
        os.chmod(self.path("real.txt"), 0o640)
        os.symlink("real.txt", self.path("link.txt"))
        t = self.start("link.txt")
        t.wait_for("Misspelled")
        t.keys("1")
        self.assertEqual(t.exit_status(), 0)
        self.assertTrue(os.path.islink(self.path("link.txt")))
        self.assertEqual(self.read("real.txt"), b"a test\n")
        self.assertEqual(os.stat(self.path("real.txt")).st_mode & 0o777, 0o640)
        self.assertEqual([n for n in os.listdir(self.dir) if n.endswith(".tmp")], [])

    def test_a_file_changed_on_disk_is_not_overwritten(self):
        self.write("doc.txt", "a tset zzq\n")
        t = self.start("doc.txt")
        t.wait_for("Misspelled: tset")
        t.keys("1")
        t.wait_for("Misspelled: zzq")
        self.write("doc.txt", "someone else's words\n")
        t.keys("s")
        self.assertEqual(t.exit_status(), 2)
        self.assertIn("changed on disk", t.screen())
        self.assertEqual(self.read("doc.txt"), b"someone else's words\n")

    def test_a_read_only_file_is_not_saved(self):
        self.write("doc.txt", "a tset\n")
        os.chmod(self.path("doc.txt"), 0o444)
        t = self.start("doc.txt")
        t.wait_for("Misspelled: tset")
        t.keys("1")
        self.assertEqual(t.exit_status(), 2)
        self.assertIn("read-only", t.screen())
        self.assertEqual(self.read("doc.txt"), b"a tset\n")

    def test_resize_draws_the_problem_again(self):
        self.write("doc.txt", "a tset\n")
        t = self.start("doc.txt", width=100, height=30)
        t.wait_for("Misspelled: tset")
        t.resize(60, 16)
        t.wait_for("Misspelled: tset")
        self.assertLessEqual(max(len(line) for line in t.screen().splitlines()), 60)
        t.keys("i")
        self.assertEqual(t.exit_status(), 0)

    def test_colour_and_no_color(self):
        self.write("doc.txt", "a tset\n")
        t = self.start("doc.txt")
        t.wait_for("Misspelled: tset")
        self.assertIn("\x1b[", t.screen(escapes=True).split("Misspelled")[0])
        colour = "41m" in t.screen(escapes=True)
        t.keys("q")
        t.exit_status()
        env = dict(self.env, NO_COLOR="1")
        t = self.start("doc.txt", env=env)
        t.wait_for("Misspelled: tset")
        self.assertTrue(colour, "the problem word is marked in red where colour is allowed")
        self.assertNotIn("41m", t.screen(escapes=True))
        t.keys("q")
        self.assertEqual(t.exit_status(), 0)

    def test_refuses_without_a_terminal(self):
        self.write("doc.txt", "a tset\n")
        r = subprocess.run([ORTH, "check", "-i", "--dict", self.path("tiny.clx"), self.path("doc.txt")],
                           stdin=subprocess.DEVNULL, capture_output=True, env=self.env, timeout=30)
        self.assertEqual(r.returncode, 2)
        self.assertIn(b"needs a terminal", r.stderr)
        self.assertEqual(self.read("doc.txt"), b"a tset\n")

    def test_long_file_reaches_its_last_line(self):
        lines = ["the cat sat on the mat"] * 100000
        lines[-1] = "the last lnie"
        self.write("doc.txt", "\n".join(lines) + "\n")
        t = self.start("doc.txt")
        t.wait_for("line 100000")
        t.keys("1")
        self.assertEqual(t.exit_status(), 0)
        self.assertTrue(self.read("doc.txt").endswith(b"the last line\n"))

    # ---- orth config ----------------------------------------------------------------------------
    def config(self, *args):
        return subprocess.run([ORTH, "config", *args], capture_output=True, env=self.env, timeout=30)

    def test_config_round_trip_and_a_host_sees_it(self):
        self.assertEqual(self.config("MinSuggestDepth", "70").returncode, 0)
        self.assertEqual(self.config("ReportDoubledWords", "1").returncode, 0)
        self.assertEqual(self.config("MinSuggestDepth").stdout, b"70\n")
        listing = self.config().stdout.decode()
        self.assertRegex(listing, r"MinSuggestDepth\s+user\s+70")
        self.assertRegex(listing, r"ReportDoubledWords\s+user\s+1")
        self.assertRegex(listing, r"AutoCorrect\s+default\s+1")
        ini = os.path.join(self.dir, "config", "orth", "orth.ini")
        with open(ini) as f:
            self.assertIn("[ORTH User]", f.read())
        # An installation default below the user's part.
        with open(ini, "a") as f:
            f.write("[ORTH]\nAutoCorrect=0\n")
        self.assertRegex(self.config().stdout.decode(), r"AutoCorrect\s+installation\s+0")
        # A program of another kind, through the library's own settings calls, sees the same.
        if LIBORTH is None:
            return
        code = ("import ctypes,sys; l=ctypes.CDLL(sys.argv[1]); "
                "print(l.ORTH_GetMinSuggestDepth(), l.ORTH_GetAutoCorrect())")
        r = subprocess.run([sys.executable, "-c", code, LIBORTH], capture_output=True, env=self.env, timeout=30)
        self.assertEqual(r.stdout.split(), [b"70", b"0"], r.stderr)

    def test_the_tool_takes_its_defaults_from_the_settings(self):
        text = b"the zzq cat TSET\n"
        def listed(*args):
            return subprocess.run([ORTH, "check", "--list", *args], input=text, capture_output=True,
                                  env=self.env, timeout=30).stdout
        self.write("mine.txt", "zzq\n")
        subprocess.run([ORTH, "lex", self.path("mine.tlx"), "add", "zzq"], check=True, capture_output=True,
                       env=self.env)
        for key, value in (("MainLexPath", self.dir), ("MainLexFiles", "tiny.clx"), ("UserLexFiles", "mine.tlx"),
                           ("IgnoreAllCapsWords", "1")):
            self.assertEqual(self.config(key, value).returncode, 0)
        # The settings' dictionary, user dictionary and options; then each overridden by a flag.
        self.assertEqual(listed(), b"")
        self.assertEqual(listed("--no-personal"), b"zzq\n")
        self.assertEqual(listed("--no-ignore-all-caps"), b"TSET\n")
        self.assertEqual(listed("--dict", "am", "--no-personal", "--no-ignore-all-caps"), b"zzq\nTSET\n")

    def test_a_personal_dictionary_that_is_not_one_is_refused(self):
        readme = self.write("README.md", "# Notes\n\nSome text.\n")
        for args in (["check", "--personal", readme], ["pipe", "--personal", readme]):
            with self.subTest(args=args):
                r = subprocess.run([ORTH, *args], input=b"*zorp\n#\n", capture_output=True, env=self.env,
                                   timeout=30)
                self.assertEqual(r.returncode, 2, r)
                self.assertIn(b"not a user dictionary", r.stderr)
                self.assertEqual(self.read("README.md"), b"# Notes\n\nSome text.\n")

    def test_config_refuses_bad_keys_and_values(self):
        for args in (("NoSuchKey", "1"), ("MinSuggestDepth", "deep"), ("CaseSensitive", "7"), ("NoSuchKey",)):
            with self.subTest(args=args):
                r = self.config(*args)
                self.assertEqual(r.returncode, 2, r)
                self.assertTrue(r.stderr.startswith(b"orth: "))

    def test_config_edit_runs_the_editor_on_the_file(self):
        editor = self.write("editor.sh", "#!/bin/sh\necho \"MinSuggestDepth=80\" >> \"$1\"\n")
        os.chmod(editor, 0o755)
        env = dict(self.env, VISUAL="", EDITOR=editor)
        r = subprocess.run([ORTH, "config", "--edit"], capture_output=True, env=env, timeout=30)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(self.config("MinSuggestDepth").stdout, b"80\n")


if __name__ == "__main__":
    ORTH = os.path.abspath(sys.argv[1])
    LIBORTH = None if sys.argv[2] == "-" else os.path.abspath(sys.argv[2])
    if not shutil.which("tmux"):
        print("interactive: 0 passed, 1 failed (tmux is not installed)")
        sys.exit(1)
    result = unittest.main(argv=[sys.argv[0], "-v"], exit=False).result
    failed = len(result.failures) + len(result.errors)
    skipped = len(result.skipped)
    print("interactive: %d passed, %d failed, %d skipped" % (result.testsRun - failed - skipped, failed, skipped))
    sys.exit(1 if failed else 0)
