#!/usr/bin/env python3
"""The tool as real editors drive it: Emacs (in batch) through its spelling commands, and Vim's
quickfix list over `orth check --format vim`.

usage: editors_test.py ORTH-BINARY DICTIONARY-DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ORTH = None
DICT_DIR = None

# What a user puts in their Emacs init file to have it speak UTF-8 with the tool.
EMACS_SETUP = """
(require 'cl-lib)
(require 'ispell)
(require 'flyspell)
(setq ispell-program-name (getenv "ORTH"))
(setq ispell-silently-savep t)
%s
"""
UTF8_DICTIONARY = """
(setq ispell-local-dictionary-alist
      '(("en_US" "[[:alpha:]]" "[^[:alpha:]]" "['’]" t ("-d" "en_US") nil utf-8)))
(setq ispell-dictionary "en_US")
"""

# Prints the words flyspell marks in the file $TEXT, one per line, in order.
FLAGGED = """
(switch-to-buffer (find-file-noselect (getenv "TEXT")))
(text-mode)
(flyspell-mode 1)
(flyspell-buffer)
(let (words)
  (dolist (o (overlays-in (point-min) (point-max)))
    (when (overlay-get o 'flyspell-overlay)
      (push (cons (overlay-start o) (buffer-substring-no-properties (overlay-start o) (overlay-end o))) words)))
  (dolist (w (sort words (lambda (a b) (< (car a) (car b)))))
    (princ (format "FLAGGED %s\\n" (cdr w)))))
"""

PLANTED = ["recieve", "teh", "wierd", "acommodate"]


def prose(sentence, size):
    """About size characters of the sentence over and over, with the planted misspellings
    among it; returns the text and the planted words in order."""
    out, planted, i = [], [], 0
    while sum(len(x) for x in out) < size:
        out.append(sentence)
        if i % 37 == 5:
            planted.append(PLANTED[len(planted) % len(PLANTED)])
            out.append(planted[-1] + " ")
        if i % 3 == 0:
            out.append("\n")
        i += 1
    return "".join(out), planted


class EditorCase(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name
        self.env = dict(os.environ, ORTH=ORTH, ORTH_DICT_PATH=DICT_DIR, HOME=self.dir,
                        XDG_CONFIG_HOME=os.path.join(self.dir, "config"))

    def tearDown(self):
        self.tmp.cleanup()

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)
        return self.path(name)

    def emacs(self, setup, script, **env):
        el = self.write("run.el", (EMACS_SETUP % setup + script).encode())
        r = subprocess.run(["emacs", "--batch", "-Q", "-l", el], capture_output=True, cwd=self.dir,
                           env=dict(self.env, **env), timeout=120)
        self.assertEqual(r.returncode, 0, r.stderr.decode(errors="replace")[-2000:])
        return r.stdout.decode()

    def flagged(self, output):
        return [line.split(" ", 1)[1] for line in output.splitlines() if line.startswith("FLAGGED ")]


@unittest.skipUnless(shutil.which("emacs"), "emacs is not installed")
class Emacs(EditorCase):
    def test_flyspell_buffer_flags_exactly_the_planted_misspellings(self):
        # A buffer over 1,000 characters goes to `orth -l` whole, and each word it lists is
        # checked again through the pipe. Accented words, curly quotes and a possessive with
        # a typographic apostrophe are all correct.
        sentence = ("The café in Bogotá was full, and Atatürk’s waiter said “Düsseldorf” twice. "
                    "Fauré’s Führer of Dürer’s town ‘agreed’ at once; it isn’t what I’m used to, don’t you think? ")
        text, planted = prose(sentence, 50000)
        out = self.emacs(UTF8_DICTIONARY, FLAGGED, TEXT=self.write("text.txt", text.encode()))
        self.assertEqual(self.flagged(out), planted)

    def test_the_default_latin1_dictionary_works_too(self):
        # Not knowing this checker's banner, Emacs speaks Latin-1 unless told otherwise.
        text, planted = prose("The café in Bogotá was full; Atatürk's waiter said Düsseldorf twice. ", 5000)
        out = self.emacs("", FLAGGED, TEXT=self.write("text.txt", text.encode("latin-1")))
        self.assertEqual(self.flagged(out), planted)

    def test_ispell_word_offers_the_right_word(self):
        out = self.emacs(UTF8_DICTIONARY, """
(switch-to-buffer (get-buffer-create "doc"))
(insert "In Bogotá we will recieve the café’s bill.")
(goto-char 22)
(let (offered)
  ;; The user picks the first word offered.
  (cl-letf (((symbol-function 'ispell-command-loop)
             (lambda (miss _guess _word _start _end) (setq offered miss) (car miss))))
    (ispell-word))
  (princ (format "OFFERED %s\\nTEXT %s\\n" (car offered) (buffer-string))))
""")
        self.assertIn("OFFERED receive\n", out)
        self.assertIn("TEXT In Bogotá we will receive the café’s bill.\n", out)

    def test_a_word_saved_to_the_personal_dictionary_is_there_in_a_new_emacs(self):
        text = self.write("text.txt", "The zorbix is in the café.\n".encode())
        self.assertEqual(self.flagged(self.emacs(UTF8_DICTIONARY, FLAGGED, TEXT=text)), ["zorbix"])
        personal = os.path.join(self.dir, "config", "orth", "personal.tlx")
        self.emacs(UTF8_DICTIONARY, """
(switch-to-buffer (find-file-noselect (getenv "TEXT")))
(goto-char 6)
(setq unread-command-events (list ?i))   ; the user types i: insert into the private dictionary
(ispell-word)
(ispell-pdict-save t)
;; The checker saves when it reads the save request; a user goes on working meanwhile.
(let ((tries 0))
  (while (and (< tries 100)
              (not (and (file-exists-p (getenv "PERSONAL"))
                        (with-temp-buffer
                          (insert-file-contents (getenv "PERSONAL"))
                          (search-forward "zorbix" nil t)))))
    (sleep-for 0.05)
    (setq tries (1+ tries))))
(ispell-kill-ispell t)
""", TEXT=text, PERSONAL=personal)
        with open(personal, "rb") as f:
            self.assertIn(b"\nzorbix\t", f.read())
        self.assertEqual(self.flagged(self.emacs(UTF8_DICTIONARY, FLAGGED, TEXT=text)), [])


@unittest.skipUnless(shutil.which("vim"), "vim is not installed")
class Vim(EditorCase):
    def test_quickfix_lands_on_the_word_of_an_accented_line(self):
        text = self.write("text.txt", "A café in Bogotá.\nFauré and Düsseldorf teh Bogotá.\n".encode())
        r = subprocess.run([ORTH, "check", "--format", "vim", "--suggestions", "0", "--no-personal", text],
                           capture_output=True, env=self.env, timeout=60)
        self.assertEqual(r.returncode, 1, r.stderr)
        errors = self.write("errors.txt", r.stdout)
        where = self.path("where.txt")
        # Vim's default error format reads FILE:LINE:COLUMN: MESSAGE, the column in bytes.
        subprocess.run(["vim", "-es", "-N", "-u", "NONE", "-i", "NONE", "-c", "cfile " + errors,
                        "-c", "cfirst",
                        "-c", "call writefile([line('.') . ' ' . col('.') . ' ' . expand('<cword>')], '%s')" % where,
                        "-c", "qa!"], env=self.env, timeout=60, stdin=subprocess.DEVNULL, capture_output=True)
        with open(where, encoding="utf-8") as f:
            self.assertEqual(f.read().split(), ["2", str(len("Fauré and Düsseldorf ".encode()) + 1), "teh"])


if __name__ == "__main__":
    ORTH = os.path.abspath(sys.argv[1])
    DICT_DIR = os.path.abspath(sys.argv[2])
    result = unittest.main(argv=[sys.argv[0], "-v"], exit=False).result
    failed = len(result.failures) + len(result.errors)
    skipped = len(result.skipped)
    print("editors: %d passed, %d failed, %d skipped" % (result.testsRun - failed - skipped, failed, skipped))
    sys.exit(1 if failed else 0)
