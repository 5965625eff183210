#!/usr/bin/env python3
"""orth check over many files at once: -j N gives the output of -j 1, in the files' order,
messages included; -r walks folders, --exclude passes over what it names.

usage: jobs_test.py ORTH-BINARY
"""
import json
import os
import subprocess
import sys
import tempfile
import unittest

ORTH = None
WORDS = ["the", "cat", "sat", "on", "mat", "a", "dog", "ran"]


class JobsCase(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name
        self.env = dict(os.environ, HOME=self.dir, XDG_CONFIG_HOME=os.path.join(self.dir, "config"))
        self.write("words.txt", "\n".join(WORDS) + "\n")
        r = self.orth("compress", "--lang", "am", "-o", os.path.join(self.dir, "tiny.clx"),
                      os.path.join(self.dir, "words.txt"))
        self.assertEqual(r.returncode, 0, r.stderr)
        # Files of several sizes, one that is not UTF-8 (a warning of its own), one missing.
        self.files = []
        for i in range(40):
            text = ("the cat sat on the mat %s\n" % ("zzq" + "abcdefghijklmnopqrstuvwxyz"[i % 26] if i % 3 else "")) * (1 + i % 7)
            self.files.append(self.write("docs/%02d.txt" % i, text))
        self.files.insert(10, self.write("docs/legacy.txt", b"the caf\xe9 sat\n"))
        self.files.insert(20, os.path.join(self.dir, "docs", "missing.txt"))

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, name, data):
        path = os.path.join(self.dir, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data.encode() if isinstance(data, str) else data)
        return path

    def orth(self, *args):
        return subprocess.run([ORTH, *args], capture_output=True, env=self.env, cwd=self.dir, timeout=120)

    def check(self, *args):
        return self.orth("check", "--no-personal", "--dict", os.path.join(self.dir, "tiny.clx"), *args)

    def test_every_format_is_the_same_on_any_number_of_threads(self):
        for fmt in ("text", "json", "list", "vim"):
            one = self.check("--format", fmt, "-j", "1", *self.files)
            self.assertEqual(one.returncode, 2, one.stderr)  # the missing file
            self.assertIn(b"missing.txt", one.stderr)
            for jobs in ("2", "4", "16"):
                with self.subTest(format=fmt, jobs=jobs):
                    many = self.check("--format", fmt, "-j", jobs, *self.files)
                    self.assertEqual((many.returncode, many.stdout, many.stderr),
                                     (one.returncode, one.stdout, one.stderr))
            if fmt == "json":
                self.assertGreater(len(json.loads(one.stdout)), 26)

    def test_json_of_files_without_problems_is_an_empty_array(self):
        clean = [self.write("clean/%d.txt" % i, "the cat\n") for i in range(5)]
        r = self.check("--json", "-j", "3", *clean)
        self.assertEqual((r.returncode, json.loads(r.stdout)), (0, []))
        self.assertEqual(r.stdout, self.check("--json", "-j", "1", *clean).stdout)

    def test_recursive_walks_folders_in_name_order_and_excludes(self):
        self.write("tree/b/x.txt", "zzb\n")
        self.write("tree/a.txt", "zza\n")
        self.write("tree/skip/y.txt", "zzs\n")
        self.write("tree/c.md", "zzc\n")
        r = self.check("--list", "-r", "tree", "--exclude", "skip", "--exclude", "*.md")
        self.assertEqual(r.stdout, b"zza\nzzb\n", r.stderr)
        r = self.check("--list", "tree")
        self.assertEqual(r.returncode, 2)  # a folder without -r is no file

    def test_bad_job_counts_are_refused(self):
        for value in ("0", "x", "-3", ""):
            with self.subTest(value=value):
                r = self.check("-j", value, self.files[0])
                self.assertEqual(r.returncode, 2)
                self.assertTrue(r.stderr.startswith(b"orth: "), r.stderr)


if __name__ == "__main__":
    ORTH = os.path.abspath(sys.argv[1])
    result = unittest.main(argv=[sys.argv[0], "-v"], exit=False).result
    failed = len(result.failures) + len(result.errors)
    print("jobs: %d passed, %d failed" % (result.testsRun - failed, failed))
    sys.exit(1 if failed else 0)
