"""A small DevTools-protocol client that drives a headless chromium.

Browser.launch() starts chromium with remote debugging on a free port and connects to it;
Browser.page() attaches to its first tab. A Page navigates, evaluates JavaScript, emulates a
phone, dispatches touch events, records the console, takes screenshots and goes offline.
Browser.kill() ends the browser at once (SIGKILL), as a phone's system would, so that a new
Browser on the same profile shows what was stored.
"""

import base64
import ctypes
import itertools
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
from dataclasses import dataclass

try:
    import websocket
except ImportError:  # Debian's module lives beside the system interpreter's other packages.
    sys.path.append("/usr/lib/python3/dist-packages")
    try:
        import websocket
    except ImportError:
        websocket = None

PR_SET_PDEATHSIG = 1  # Linux's prctl option: a signal for when the parent process ends

CHROMIUM_NAMES = ("chromium", "chromium-browser", "google-chrome", "google-chrome-stable")

# Flags that keep a test browser quiet and repeatable: no first-run pages, no connections of its
# own (this machine's network is closed, and CI's may be too), no component downloads.
QUIET_FLAGS = (
    "--headless=new",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-default-apps",
    "--disable-extensions",
    "--disable-sync",
    "--disable-quic",
    "--disable-features=Translate,MediaRouter,OptimizationHints",
    "--password-store=basic",
    "--use-mock-keychain",
)

# WebGL 2 on the CPU. SwiftShader (through ANGLE's Vulkan backend) is what the tests use; llvmpipe
# (through ANGLE's OpenGL backend on Mesa) is the software GL the native game draws with, so
# figures that compare the two run on it.
GL_FLAGS = {
    "swiftshader": ("--use-angle=swiftshader", "--enable-unsafe-swiftshader"),
    "llvmpipe": (
        "--ignore-gpu-blocklist",
        "--use-gl=angle",
        "--use-angle=gl-egl",
        "--ozone-platform=headless",
    ),
}


class CdpError(RuntimeError):
    """A protocol command failed, the browser went away, or a wait ran out."""


class JsError(CdpError):
    """JavaScript evaluated in the page threw."""


def find_chromium():
    """The chromium to run: $QUORVEX_CHROMIUM when set, else the first browser on PATH."""
    configured = os.environ.get("QUORVEX_CHROMIUM")
    if configured:
        return shutil.which(configured) or (configured if os.access(configured, os.X_OK) else None)
    for name in CHROMIUM_NAMES:
        path = shutil.which(name)
        if path:
            return path
    return None


def missing_requirements():
    """Why a browser cannot be driven here, or None when it can."""
    if websocket is None:
        return "the Python module 'websocket' is missing (Debian package python3-websocket)"
    if find_chromium() is None:
        return "no chromium on PATH (Debian package chromium, or set QUORVEX_CHROMIUM)"
    return None


@dataclass
class ConsoleMessage:
    kind: str  # log, info, warning, error, debug, exception, or a Log entry's level
    text: str
    source: str  # "console", "exception" or the Log domain's source (network, security ...)
    timestamp: float  # milliseconds since the epoch, when the page made the message


class _Connection:
    """One websocket to the browser endpoint; sessions of attached tabs share it."""

    def __init__(self, url, timeout):
        self._ws = websocket.create_connection(
            url, timeout=timeout, suppress_origin=True, enable_multithread=True
        )
        self._ws.settimeout(None)
        self._ids = itertools.count(1)
        self._pending = {}
        self._lock = threading.Lock()
        self._listeners = {}
        self.closed = False
        self._reader = threading.Thread(target=self._read, name="cdp-reader", daemon=True)
        self._reader.start()

    def listen(self, session_id, callback):
        self._listeners[session_id] = callback

    def send(self, method, params=None, session_id=None, timeout=30.0):
        message_id = next(self._ids)
        message = {"id": message_id, "method": method, "params": params or {}}
        if session_id:
            message["sessionId"] = session_id
        done = threading.Event()
        slot = {"done": done}
        with self._lock:
            if self.closed:
                raise CdpError(f"{method}: the browser connection is closed")
            self._pending[message_id] = slot
        try:
            self._ws.send(json.dumps(message))
        except (OSError, websocket.WebSocketException) as error:
            raise CdpError(f"{method}: cannot send: {error}") from error
        if not done.wait(timeout):
            with self._lock:
                self._pending.pop(message_id, None)
            raise CdpError(f"{method}: no answer in {timeout:.0f} s")
        if "error" in slot:
            raise CdpError(f"{method}: {slot['error']}")
        return slot["result"]

    def _read(self):
        while True:
            try:
                raw = self._ws.recv()
            except (OSError, websocket.WebSocketException):
                break
            if not raw:
                break
            message = json.loads(raw)
            if "id" in message:
                with self._lock:
                    slot = self._pending.pop(message["id"], None)
                if slot is not None:
                    if "error" in message:
                        slot["error"] = message["error"].get("message", str(message["error"]))
                    else:
                        slot["result"] = message.get("result", {})
                    slot["done"].set()
            else:
                listener = self._listeners.get(message.get("sessionId"))
                if listener is not None:
                    listener(message["method"], message.get("params", {}))
        with self._lock:
            self.closed = True
            pending, self._pending = self._pending, {}
        for slot in pending.values():
            slot["error"] = "the browser connection closed"
            slot["done"].set()
        for listener in list(self._listeners.values()):
            listener("Connection.closed", {})

    def close(self):
        try:
            self._ws.close()
        except (OSError, websocket.WebSocketException):
            pass


class Browser:
    """A headless chromium of our own, in its own process group, on a profile folder."""

    def __init__(self, process, connection, profile, owns_profile, log_path):
        self.process = process
        self.profile = profile
        self.log_path = log_path
        self._connection = connection
        self._owns_profile = owns_profile

    @classmethod
    def launch(cls, profile=None, gl="swiftshader", extra_args=(), timeout=30.0):
        """Starts chromium; `profile` reuses a user-data folder, otherwise a fresh one is made."""
        executable = find_chromium()
        if executable is None:
            raise CdpError(missing_requirements())
        owns_profile = profile is None
        if owns_profile:
            profile = tempfile.mkdtemp(prefix="quorvex-chromium-")
        os.makedirs(profile, exist_ok=True)
        port_file = os.path.join(profile, "DevToolsActivePort")
        if os.path.exists(port_file):  # left by a browser that was killed
            os.remove(port_file)
        args = [
            executable,
            *QUIET_FLAGS,
            *GL_FLAGS[gl],
            f"--user-data-dir={profile}",
            "--remote-debugging-port=0",
        ]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.append("--no-sandbox")  # chromium refuses to start as root with its sandbox
        args += [*extra_args, "about:blank"]
        log_path = os.path.join(profile, "chromium.log")
        with open(log_path, "ab") as log:
            process = subprocess.Popen(
                args,
                stdin=subprocess.DEVNULL,
                stdout=log,
                stderr=log,
                start_new_session=True,
                preexec_fn=_die_with_parent,
            )
        try:
            endpoint = cls._wait_for_endpoint(process, port_file, timeout, log_path)
            connection = _Connection(endpoint, timeout)
        except BaseException:
            cls._kill_group(process)
            raise
        return cls(process, connection, profile, owns_profile, log_path)

    @staticmethod
    def _wait_for_endpoint(process, port_file, timeout, log_path):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if process.poll() is not None:
                raise CdpError(f"chromium exited with status {process.returncode} at start; see {log_path}")
            try:
                with open(port_file) as f:
                    lines = f.read().split("\n")
                if len(lines) >= 2 and lines[0].isdigit() and lines[1].startswith("/devtools/"):
                    return f"ws://127.0.0.1:{lines[0]}{lines[1]}"
            except FileNotFoundError:
                pass
            time.sleep(0.05)
        raise CdpError(f"chromium did not open its debugging port in {timeout:.0f} s; see {log_path}")

    def send(self, method, **params):
        return self._connection.send(method, params)

    def page(self):
        """The first tab, attached; it shows about:blank."""
        targets = self.send("Target.getTargets")["targetInfos"]
        target = next((t for t in targets if t["type"] == "page"), None)
        target_id = (
            target["targetId"] if target else self.send("Target.createTarget", url="about:blank")["targetId"]
        )
        session_id = self.send("Target.attachToTarget", targetId=target_id, flatten=True)["sessionId"]
        return Page(self._connection, session_id, target_id)

    def user_agent(self):
        return self.send("Browser.getVersion")["userAgent"]

    def kill(self):
        """Ends every process of this browser at once with SIGKILL: nothing gets to flush."""
        self._kill_group(self.process)
        self._connection.close()

    @staticmethod
    def _kill_group(process):
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        process.wait()

    def close(self):
        """Closes the browser politely, then makes sure its processes are gone."""
        if self.process.poll() is None:
            try:
                self.send("Browser.close")
                self.process.wait(10)
            except (CdpError, subprocess.TimeoutExpired):
                pass
        self.kill()
        if self._owns_profile:
            shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Page:
    """One attached tab. Events are recorded from the moment of attaching."""

    def __init__(self, connection, session_id, target_id):
        self._connection = connection
        self.session_id = session_id
        self.target_id = target_id
        self._cond = threading.Condition()
        self._events = []
        self.console = []
        self._fingers = {}
        connection.listen(session_id, self._on_event)
        self.send("Runtime.enable")
        self.send("Log.enable")
        self.send("Page.enable")

    # -- protocol

    def send(self, method, timeout=30.0, **params):
        return self._connection.send(method, params, self.session_id, timeout)

    def _on_event(self, method, params):
        message = _console_message(method, params)
        with self._cond:
            self._events.append((method, params))
            if message is not None:
                self.console.append(message)
            self._cond.notify_all()

    def _wait(self, find, timeout, what):
        """Waits until find() (called under the lock) returns something other than None."""
        deadline = time.monotonic() + timeout
        with self._cond:
            while True:
                found = find()
                if found is not None:
                    return found
                if self._connection.closed:
                    raise CdpError(f"the browser went away while waiting for {what}")
                left = deadline - time.monotonic()
                if left <= 0:
                    raise CdpError(f"no {what} in {timeout:.0f} s")
                self._cond.wait(min(left, 0.5))

    def event_count(self):
        with self._cond:
            return len(self._events)

    def wait_event(self, method, since=0, predicate=None, timeout=30.0):
        """The params of the first `method` event at or after index `since` that passes `predicate`."""

        def find():
            for name, params in self._events[since:]:
                if name == method and (predicate is None or predicate(params)):
                    return params
            return None

        return self._wait(find, timeout, method)

    # -- console

    def console_lines(self, since=0):
        with self._cond:
            return [m.text for m in self.console[since:]]

    def console_messages(self, since=0):
        with self._cond:
            return list(self.console[since:])

    def console_count(self):
        with self._cond:
            return len(self.console)

    def wait_console(self, pattern, since=0, timeout=30.0):
        """The first console message at or after index `since` matching `pattern`, as a re.Match."""
        regex = re.compile(pattern)

        def find():
            for message in self.console[since:]:
                match = regex.search(message.text)
                if match:
                    return match
            return None

        return self._wait(find, timeout, f"console line matching {pattern!r}")

    # -- navigation and JavaScript

    def navigate(self, url, timeout=60.0):
        """Opens `url` and waits for its load event."""
        mark = self.event_count()
        answer = self.send("Page.navigate", url=url)
        if answer.get("errorText"):
            raise CdpError(f"cannot open {url}: {answer['errorText']}")
        self.wait_event("Page.loadEventFired", since=mark, timeout=timeout)

    def reload(self, timeout=60.0):
        mark = self.event_count()
        self.send("Page.reload")
        self.wait_event("Page.loadEventFired", since=mark, timeout=timeout)

    def evaluate(self, expression, timeout=30.0):
        """The value of a JavaScript expression (promises are awaited), as JSON gives it back."""
        answer = self.send(
            "Runtime.evaluate",
            timeout,
            expression=expression,
            returnByValue=True,
            awaitPromise=True,
            userGesture=False,
        )
        if "exceptionDetails" in answer:
            details = answer["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text", "exception")
            raise JsError(f"{expression}: {text}")
        return answer["result"].get("value")

    def wait_for(self, expression, timeout=30.0, interval=0.1):
        """Evaluates `expression` until it gives a truthy value, and returns that value."""
        deadline = time.monotonic() + timeout
        last_error = None
        while True:
            try:
                value = self.evaluate(expression, timeout=max(1.0, deadline - time.monotonic()))
                if value:
                    return value
            except JsError as error:
                last_error = error
            if time.monotonic() >= deadline:
                detail = f" (last error: {last_error})" if last_error else ""
                raise CdpError(f"{expression} stayed false for {timeout:.0f} s{detail}")
            time.sleep(interval)

    def title(self):
        return self.evaluate("document.title")

    def wait_title(self, pattern, timeout=60.0):
        """Waits until document.title matches `pattern` (a regular expression) and returns the title."""
        regex = re.compile(pattern)
        deadline = time.monotonic() + timeout
        while True:
            title = self.title() or ""
            if regex.search(title):
                return title
            if time.monotonic() >= deadline:
                raise CdpError(f"the title stayed {title!r}, not matching {pattern!r}, for {timeout:.0f} s")
            time.sleep(0.1)

    # -- the screen

    def emulate_phone(self, width, height, scale, mobile=True, touch=True):
        """Makes the viewport a phone's: CSS size, device pixel ratio, mobile viewport, touch screen."""
        orientation = (
            {"type": "portraitPrimary", "angle": 0}
            if height >= width
            else {"type": "landscapePrimary", "angle": 90}
        )
        self.send(
            "Emulation.setDeviceMetricsOverride",
            width=width,
            height=height,
            deviceScaleFactor=scale,
            mobile=mobile,
            screenWidth=width,
            screenHeight=height,
            screenOrientation=orientation,
        )
        self.send("Emulation.setTouchEmulationEnabled", enabled=touch, maxTouchPoints=5 if touch else 1)

    def set_safe_area(self, top=0, right=0, bottom=0, left=0):
        """The insets env(safe-area-inset-*) reports, as a notched phone's."""
        self.send(
            "Emulation.setSafeAreaInsetsOverride",
            insets={"top": top, "right": right, "bottom": bottom, "left": left},
        )

    def screenshot(self, path=None):
        """The viewport as PNG bytes, at device pixels; also written to `path` when given."""
        data = base64.b64decode(self.send("Page.captureScreenshot", timeout=60.0, format="png")["data"])
        if path:
            with open(path, "wb") as f:
                f.write(data)
        return data

    # -- input

    def touch_down(self, finger, x, y):
        """Puts finger number `finger` on the screen at CSS point (x, y); other fingers stay."""
        self._fingers[finger] = (x, y)
        self._send_touches("touchStart", self._fingers)

    def touch_move(self, finger, x, y):
        self._fingers[finger] = (x, y)
        self._send_touches("touchMove", self._fingers)

    def touch_up(self, finger):
        """Lifts one finger; the others stay down."""
        # A touchEnd lifts the fingers it lists (all of them when it lists none).
        self._send_touches("touchEnd", {finger: self._fingers.pop(finger)})

    def _send_touches(self, kind, fingers):
        points = [
            {"x": x, "y": y, "id": finger, "radiusX": 4, "radiusY": 4, "force": 1}
            for finger, (x, y) in fingers.items()
        ]
        self.send("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def tap(self, x, y, hold=0.08, finger=0):
        """A finger's tap at CSS point (x, y), held down for `hold` seconds."""
        self.touch_down(finger, x, y)
        time.sleep(hold)
        self.touch_up(finger)

    def key(self, key, code=None, key_code=0):
        """A key pressed and released (e.g. key('Escape', 'Escape', 27))."""
        common = {
            "key": key,
            "code": code or key,
            "windowsVirtualKeyCode": key_code,
            "nativeVirtualKeyCode": key_code,
        }
        self.send("Input.dispatchKeyEvent", type="rawKeyDown", **common)
        self.send("Input.dispatchKeyEvent", type="keyUp", **common)

    # -- network

    def set_offline(self, offline):
        """Cuts the page off the network (navigator.onLine follows) or gives it back."""
        self.send("Network.enable")
        self.send(
            "Network.emulateNetworkConditions",
            offline=offline,
            latency=0,
            downloadThroughput=-1,
            uploadThroughput=-1,
        )


def _libc_prctl():
    try:
        return ctypes.CDLL(None, use_errno=True).prctl
    except (OSError, AttributeError):
        return None


_PRCTL = _libc_prctl()  # looked up here: after a fork only the call itself is safe


def _die_with_parent():
    """In the browser's process, before it starts: end it when the process that started it ends,
    however that ends (a test killed at its time limit leaves no browser behind)."""
    if _PRCTL is not None:
        _PRCTL(PR_SET_PDEATHSIG, signal.SIGKILL)


def _console_message(method, params):
    if method == "Runtime.consoleAPICalled":
        text = " ".join(_remote_text(arg) for arg in params.get("args", []))
        return ConsoleMessage(params.get("type", "log"), text, "console", params.get("timestamp", 0.0))
    if method == "Runtime.exceptionThrown":
        details = params.get("exceptionDetails", {})
        text = details.get("exception", {}).get("description") or details.get("text", "exception")
        return ConsoleMessage("exception", text, "exception", params.get("timestamp", 0.0))
    if method == "Log.entryAdded":
        entry = params.get("entry", {})
        return ConsoleMessage(
            entry.get("level", "info"),
            entry.get("text", ""),
            entry.get("source", "other"),
            entry.get("timestamp", 0.0),
        )
    return None


def _remote_text(remote):
    if "value" in remote:
        value = remote["value"]
        return value if isinstance(value, str) else json.dumps(value)
    return remote.get("description") or remote.get("unserializableValue") or remote.get("type", "")
