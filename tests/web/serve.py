"""A static server for the browser build's site on the loopback address.

    serve.py SITE_DIR [--port N]    serves until interrupted, printing the address first

Tests start it on a free port with Server(site).
"""
import argparse
import functools
import http.server
import os
import sys
import threading

# The types a browser needs to be told: the .wasm one in particular, without which it will
# not compile the module as it streams in.
TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".html": "text/html; charset=utf-8",
    ".data": "application/octet-stream",
    ".png": "image/png",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def do_GET(self):
        # A file the test holds back is answered once it lets go (or after the deadline).
        name = self.path.split("?", 1)[0].rsplit("/", 1)[-1]
        if name in self.server.held:
            self.server.released.wait(self.server.hold_deadline)
        super().do_GET()

    def end_headers(self):
        # Every run of a test sees the files just built.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, format, *args):
        pass


class QuietServer(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A page that navigates away closes its downloads under the server: not an error.
        if isinstance(sys.exc_info()[1], ConnectionError):
            return
        super().handle_error(request, client_address)


class Server:
    """Serves directory on 127.0.0.1 on a port the system picks, in a thread of its own.

    The files named in held are answered only after release() (or hold_deadline seconds).
    """

    def __init__(self, directory, port=0, held=(), hold_deadline=120.0):
        handler = functools.partial(Handler, directory=os.path.abspath(directory))
        self.httpd = QuietServer(("127.0.0.1", port), handler)
        self.httpd.held = set(held)
        self.httpd.released = threading.Event()
        self.httpd.hold_deadline = hold_deadline
        self.port = self.httpd.server_address[1]
        self.url = "http://127.0.0.1:%d/" % self.port
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=False)
        self.thread.start()

    def release(self):
        self.httpd.released.set()

    def close(self):
        self.release()
        self.httpd.shutdown()
        self.httpd.server_close()
        self.thread.join()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def main():
    parser = argparse.ArgumentParser(description="Serve the browser build on the loopback address.")
    parser.add_argument("site")
    parser.add_argument("--port", type=int, default=0, help="the port (default: a free one)")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        sys.exit("serve.py: %s holds no index.html (build the web preset first)" % args.site)
    server = Server(args.site, args.port)
    print("Mimosa Rush is served at %s  (Ctrl+C stops it)" % server.url, flush=True)
    try:
        server.thread.join()
    except KeyboardInterrupt:
        server.close()


if __name__ == "__main__":
    main()
