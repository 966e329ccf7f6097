"""A static file server for browser tests: one folder on 127.0.0.1, a free port, in a thread.

Files a test makes (input scripts and the like) are served from memory under their own paths.
Every answer says `Cache-Control: no-cache`, so a browser asks again each time and only a
service worker's own cache can answer while the server is stopped. Every answer is the file
whole: the standard handler's "not modified" compares whole seconds of the file's time, and a
file a test rewrites within the second it was first served would read as unchanged.
"""

import functools
import http.server
import threading

CONTENT_TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".mjs": "text/javascript",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".txt": "text/plain; charset=utf-8",
}


class _Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **CONTENT_TYPES}

    def __init__(self, *args, server_state, **kwargs):
        self._state = server_state
        super().__init__(*args, **kwargs)

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        with self._state.lock:
            self._state.requests.append(path)
            extra = self._state.extra.get(path)
        if extra is None:
            del self.headers["If-Modified-Since"]
            return super().do_GET()
        body, content_type = extra
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
        return None

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):  # quiet: the requests are recorded instead
        pass


class _State:
    def __init__(self):
        self.lock = threading.Lock()
        self.requests = []
        self.extra = {}


class StaticServer:
    """Serves `root` at http://127.0.0.1:<port>/ until stop()."""

    def __init__(self, root):
        self.root = str(root)
        self._state = _State()
        handler = functools.partial(_Handler, directory=self.root, server_state=self._state)
        self._httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self._httpd.daemon_threads = True
        self.port = self._httpd.server_address[1]
        self._thread = threading.Thread(target=self._httpd.serve_forever, name="static-server", daemon=True)
        self._thread.start()
        self._running = True

    @property
    def url(self):
        return f"http://127.0.0.1:{self.port}/"

    def add(self, path, body, content_type="text/plain; charset=utf-8"):
        """Serves `body` (str or bytes) at `path` (e.g. "/scripts/play.txt")."""
        data = body.encode() if isinstance(body, str) else body
        with self._state.lock:
            self._state.extra[path] = (data, content_type)

    def requests(self):
        """The paths asked for so far, in order."""
        with self._state.lock:
            return list(self._state.requests)

    def stop(self):
        """Stops answering; the port refuses connections from here on."""
        if self._running:
            self._httpd.shutdown()
            self._httpd.server_close()
            self._thread.join()
            self._running = False

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()
