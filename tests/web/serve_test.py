#!/usr/bin/env python3
"""The page's loopback server against hostile and careless clients."""
import os
import re
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest

SERVE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web", "serve.py")


def start(directory, *extra):
    server = subprocess.Popen([sys.executable, SERVE, directory, "--port", "0", *extra],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    line = server.stdout.readline()
    match = re.search(r"127\.0\.0\.1:(\d+)/", line)
    if not match:
        server.kill()
        raise AssertionError(f"the server did not start: {line!r} {server.stderr.read()!r}")
    return server, int(match.group(1))


def stop(server):
    server.terminate()
    _, err = server.communicate(timeout=10)
    return err


def status_of(port, target):
    """The status code of a raw request line (sent unaltered, unlike a client library)."""
    with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
        s.sendall(b"GET " + target + b" HTTP/1.0\r\n\r\n")
        reply = b""
        while chunk := s.recv(65536):
            reply += chunk
    return int(reply.split(b" ", 2)[1]) if reply else None


class ServeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.page = os.path.join(cls.tmp.name, "page")
        os.makedirs(os.path.join(cls.page, "data"))
        with open(os.path.join(cls.page, "index.html"), "w") as f:
            f.write("<!doctype html><title>page</title>")
        with open(os.path.join(cls.page, "zandorax.data"), "wb") as f:
            f.write(os.urandom(8 << 20))
        with open(os.path.join(cls.tmp.name, "secret"), "w") as f:
            f.write("not for the page")
        os.symlink(os.path.join(cls.tmp.name, "secret"), os.path.join(cls.page, "outside"))

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_paths_get_an_answer_never_an_exception(self):
        cases = [
            (b"/", 200),
            (b"/index.html?v=2", 200),
            (b"/.%00./etc/passwd", 400),
            (b"/index.html%00", 400),
            (b"/%ff%fe", 400),
            (b"/a%5c..%5c..%5csecret", 400),
            (b"*", 400),
            (b"/../secret", 404),
            (b"/%2e%2e/%2e%2e/etc/passwd", 404),
            (b"/outside", 404),
            (b"/data/", 404),
            (b"/data", 404),
            (b"/index.html/", 404),
            (b"/zandorax.data/", 404),
            (b"/index.html/page.js", 404),
            (b"/missing.js", 404),
        ]
        server, port = start(self.page)
        try:
            for target, expected in cases:
                with self.subTest(target=target):
                    self.assertEqual(status_of(port, target), expected)
        finally:
            err = stop(server)
        self.assertEqual(err, "")

    def test_clients_gone_early_leave_no_traceback(self):
        server, port = start(self.page)
        try:
            for _ in range(5):
                s = socket.create_connection(("127.0.0.1", port))
                s.sendall(b"GET /zandorax.data HTTP/1.1\r\nHost: x\r\n\r\n")
                s.recv(1024)
                # A reset rather than a polite close, mid-file.
                s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                s.close()
                socket.create_connection(("127.0.0.1", port)).close()
            self.assertEqual(status_of(port, b"/index.html"), 200)
            time.sleep(0.5)
        finally:
            err = stop(server)
        self.assertEqual(err, "")

    def test_idle_connections_are_closed(self):
        server, port = start(self.page, "--idle-timeout", "0.5")
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=20) as s:
                began = time.monotonic()
                self.assertEqual(s.recv(1024), b"")
                self.assertLess(time.monotonic() - began, 10)
        finally:
            err = stop(server)
        self.assertEqual(err, "")

    def test_a_build_tree_is_not_served(self):
        with tempfile.TemporaryDirectory() as tree:
            open(os.path.join(tree, "index.html"), "w").close()
            open(os.path.join(tree, "CMakeCache.txt"), "w").close()
            run = subprocess.run([sys.executable, SERVE, tree, "--port", "0"],
                                 capture_output=True, text=True, timeout=20)
        self.assertEqual(run.returncode, 2)
        self.assertIn("build tree", run.stderr)


if __name__ == "__main__":
    unittest.main()
