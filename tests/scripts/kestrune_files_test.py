#!/usr/bin/python3
"""The content scripts' whole-file writer (scripts/kestrune_files.py) keeps the game writer's
rules: only a regular file is replaced, names up to the folder's limit work, a failed fill
leaves the old file and no temporary, and a killed writer's temporary goes at the next write."""
import os
import socket
import stat
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..", "scripts"))
import kestrune_files  # noqa: E402


def fill_with(data):
    def fill(tmp):
        with open(tmp, "wb") as f:
            f.write(data)
    return fill


class WriterTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="kestrune-scripts-")
        self.d = self.dir.name

    def tearDown(self):
        self.dir.cleanup()

    def p(self, name):
        return os.path.join(self.d, name)

    def test_only_a_regular_file_or_nothing_is_replaced(self):
        os.mkfifo(self.p("fifo"))
        os.mkdir(self.p("folder"))
        sock = socket.socket(socket.AF_UNIX)
        sock.bind(self.p("socket"))
        os.symlink("/dev/null", self.p("to-null"))
        os.symlink(self.p("nowhere"), self.p("dangling"))
        with open(self.p("real.png"), "wb") as f:
            f.write(b"old")
        os.chmod(self.p("real.png"), 0o640)
        os.symlink(self.p("real.png"), self.p("to-real.png"))
        before = sorted(os.listdir(self.d))
        for name, says in [("fifo", "is a FIFO"), ("folder", "is a folder"), ("socket", "is a socket"),
                           ("to-null", "is a link to a device"), ("dangling", "is a link to nothing")]:
            kind = stat.S_IFMT(os.lstat(self.p(name)).st_mode)
            with self.assertRaises(OSError, msg=name) as caught:
                kestrune_files.write_atomically(self.p(name), fill_with(b"new"))
            self.assertIn(says, str(caught.exception))
            self.assertIn("nothing written", str(caught.exception))
            self.assertEqual(stat.S_IFMT(os.lstat(self.p(name)).st_mode), kind, name)
            self.assertEqual(sorted(os.listdir(self.d)), before, name)
        kestrune_files.write_atomically(self.p("to-real.png"), fill_with(b"new"))
        self.assertTrue(os.path.islink(self.p("to-real.png")))
        with open(self.p("real.png"), "rb") as f:
            self.assertEqual(f.read(), b"new")
        self.assertEqual(stat.S_IMODE(os.stat(self.p("real.png")).st_mode), 0o640)
        sock.close()

    def test_a_failed_fill_keeps_the_old_file_and_no_temporary(self):
        kestrune_files.write_text(self.p("a.json"), "old\n")

        def fail(tmp):
            with open(tmp, "w") as f:
                f.write("half")
            raise RuntimeError("encoder failed")
        with self.assertRaises(RuntimeError):
            kestrune_files.write_atomically(self.p("a.json"), fail)
        self.assertEqual(os.listdir(self.d), ["a.json"])
        with open(self.p("a.json")) as f:
            self.assertEqual(f.read(), "old\n")

    def test_names_up_to_the_limit_and_leftovers_of_a_killed_writer(self):
        for length in (200, 241, 255):
            for last in "ab":
                name = "n" * (length - 1) + last
                kestrune_files.write_text(self.p(name), "first")
                kestrune_files.write_text(self.p(name), "second")
        self.assertEqual(len(os.listdir(self.d)), 6)
        # A writer killed with its temporary written: the next write of that file removes it.
        child = subprocess.Popen([sys.executable, "-c", "pass"])
        child.wait()
        for name in ("a.png", "n" * 250):
            stem = kestrune_files._stem(os.fsencode(name), 255)
            left = os.fsdecode(stem + b".%d-3.tmp" % child.pid)
            with open(self.p(left), "w") as f:
                f.write("half a pict")
            kestrune_files.write_text(self.p(name), "whole")
            self.assertFalse(os.path.exists(self.p(left)), name)
        # The names the game's writer gives (tests/engine/FilesTest.cpp pins the same two), so
        # each cleans up after the other.
        self.assertEqual(kestrune_files._stem(b"a.json", 255) + b".42-7.tmp", b".a.json.42-7.tmp")
        self.assertEqual(kestrune_files._stem(b"n" * 250, 255) + b".42-7.tmp",
                         b"." + b"n" * 211 + b"~0cc2566b9cafe80d.42-7.tmp")


if __name__ == "__main__":
    unittest.main()
