#!/usr/bin/env python3
"""Serves the built page on the loopback address only, until Ctrl+C."""
import argparse
import functools
import http.server
import os
import posixpath
import sys
import urllib.parse

# A folder that holds one of these is a build tree, not a page: its cache and build rules
# are nobody's business.
BUILD_TREE_MARKS = ("CMakeCache.txt", "CMakeFiles", "Makefile", "build.ninja")


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
    }
    # Seconds a connection may sit without sending a request before it is closed.
    timeout = 30

    def end_headers(self):
        # A rebuilt page must not mix with a cached older half.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        path = self.page_file()
        if path is None:
            return None
        try:
            return super().send_head()
        except (OSError, ValueError):
            self.send_error(404)
            return None

    def page_file(self):
        """The file inside the page's folder that the request names, after answering 400 or
        404 itself when there is none."""
        raw = urllib.parse.urlsplit(self.path).path
        try:
            path = urllib.parse.unquote(raw, errors="strict")
        except UnicodeDecodeError:
            self.send_error(400)
            return None
        if any(ord(c) < 0x20 or c == "\x7f" or c == "\\" for c in path) or not path.startswith("/"):
            self.send_error(400)
            return None
        parts = [p for p in path.split("/") if p not in ("", ".")]
        if ".." in parts or any(p.startswith(".") for p in parts):
            self.send_error(404)
            return None
        root = os.path.realpath(self.directory)
        full = os.path.realpath(os.path.join(root, *parts))
        if full != root and not full.startswith(root + os.sep):
            self.send_error(404)  # a link that leads out of the page
            return None
        if os.path.isdir(full):
            if not os.path.isfile(os.path.join(full, "index.html")):
                self.send_error(404)  # no listings of folders
                return None
        elif not os.path.isfile(full) or path.endswith("/"):
            # A file's name with "/" after it is no address of it: the page's relative
            # addresses would lead nowhere.
            self.send_error(404)
            return None
        return full

    def translate_path(self, path):
        # Only reached after page_file() accepted the path.
        path = urllib.parse.unquote(urllib.parse.urlsplit(path).path)
        parts = [p for p in posixpath.normpath(path).split("/") if p not in ("", ".", "..")]
        return os.path.join(self.directory, *parts)

    def log_message(self, *args):
        pass


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A client that goes away early or idles out is routine, not a fault of ours.
        error = sys.exc_info()[1]
        if isinstance(error, (ConnectionError, TimeoutError)):
            return
        print(f"serve.py: {type(error).__name__} while answering {client_address[0]}: {error}", file=sys.stderr)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("directory", help="the staged page (scripts/web builds it into build-web/page)")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--idle-timeout", type=float, default=Handler.timeout,
                        help="seconds before an idle connection is closed (default %(default)s)")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.directory, "index.html")):
        print(f"serve.py: '{args.directory}' holds no index.html: not a built page", file=sys.stderr)
        return 2
    marks = [m for m in BUILD_TREE_MARKS if os.path.exists(os.path.join(args.directory, m))]
    if marks:
        print(f"serve.py: '{args.directory}' is a build tree (it holds {marks[0]}); serve its staged page "
              "(web/build.sh writes it into the tree's page/ folder)", file=sys.stderr)
        return 2
    if args.idle_timeout <= 0:
        print("serve.py: --idle-timeout must be above 0", file=sys.stderr)
        return 2
    handler = functools.partial(type("PageHandler", (Handler,), {"timeout": args.idle_timeout}),
                                directory=args.directory)
    try:
        server = Server(("127.0.0.1", args.port), handler)
    except OSError as e:
        print(f"cannot serve on 127.0.0.1:{args.port}: {e.strerror} (choose another with --port)", file=sys.stderr)
        return 1
    print(f"ZANDORAX is at http://127.0.0.1:{server.server_address[1]}/  (Ctrl+C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
