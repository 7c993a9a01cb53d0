"""One person's app: its own X display, folders, session bus and keyring, driven through the agent that
runs on that bus."""

import base64
import json
import os
import select
import subprocess
import sys
import time

from .png import Picture
from .processes import RoadFailure

AGENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "agent.py")
SCREEN = (390, 844)


class Instance:
    def __init__(self, name, folder, program, processes):
        self.name = name
        self.folder = folder
        self.program = program
        self.processes = processes
        self.logs_folder = os.path.join(folder, "logs")
        self.agent = None
        self.buffer = b""
        self.pids = []

    def path(self, *parts):
        return os.path.join(self.folder, *parts)

    def logs(self):
        names = ("orvi.log", "agent.log", "keyring.log", "widget-host.log", "dunst.log", "xserver.log")
        return [("%s %s" % (self.name, name), os.path.join(self.logs_folder, name)) for name in names]

    def start(self, resources, certificate_authority, widget_host=None):
        for part in ("data", "config", "cache", "runtime", "home", "logs"):
            os.makedirs(self.path(part), exist_ok=True)
        os.chmod(self.path("runtime"), 0o700)
        password = self.path("keyring-password")
        with open(os.open(password, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600), "w") as file:
            file.write(base64.b64encode(os.urandom(18)).decode())
        display = self.start_display()
        environment = {key: value for key, value in os.environ.items()
                       if not key.startswith(("DBUS_", "AT_SPI", "XDG_", "QT_", "WAYLAND", "ORVI_"))}
        environment.update({
            "DISPLAY": display,
            "HOME": self.path("home"),
            "XDG_DATA_HOME": self.path("data"),
            "XDG_CONFIG_HOME": self.path("config"),
            "XDG_CACHE_HOME": self.path("cache"),
            "XDG_RUNTIME_DIR": self.path("runtime"),
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "ORVI_RESOURCES": resources,
            "ORVI_LOCAL_CA": certificate_authority,
            "LANG": "C.UTF-8",
            # Times in the app's log, to read a failure's order of events by.
            "QT_MESSAGE_PATTERN": "%{time hh:mm:ss.zzz} %{category}: %{message}",
            "NO_AT_BRIDGE": "0",
        })
        config = self.path("agent.json")
        with open(config, "w") as file:
            json.dump({"program": self.program, "logs": self.logs_folder, "keyringPassword": password,
                       "widgetHost": widget_host}, file)
        answers, self.answers_pipe = os.pipe()
        self.answers = answers
        # In the person's folder, where a core dump of the app lands beside its logs.
        self.agent = self.processes.start("%s agent" % self.name, ["dbus-run-session", "--", "/usr/bin/python3",
                                                                     AGENT, config, str(self.answers_pipe)],
                                          os.path.join(self.logs_folder, "agent.log"), stdin=subprocess.PIPE,
                                          env=environment, pass_fds=(self.answers_pipe,), cwd=self.folder)
        os.close(self.answers_pipe)
        self.pids = self.reply(120, "its keyring and app to start")["pids"]

    def start_display(self):
        """An X server of the person's own on the first free display, which it names once it listens:
        a virtual one, or with ORVI_ROAD_X_SERVER=Xephyr a window on the current display."""
        read, write = os.pipe()
        if os.environ.get("ORVI_ROAD_X_SERVER") == "Xephyr":
            server = ["Xephyr", "-screen", "%dx%d" % SCREEN, "-title", "Orvi: %s" % self.name]
        else:
            server = ["Xvfb", "-screen", "0", "%dx%dx24" % SCREEN]
        self.processes.start("%s X server" % self.name,
                             server + ["-displayfd", str(write), "-nolisten", "tcp", "-noreset"],
                             os.path.join(self.logs_folder, "xserver.log"), pass_fds=(write,))
        os.close(write)
        number = b""
        deadline = time.monotonic() + 60
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read], [], [], max(0.0, deadline - time.monotonic()))
            if not ready:
                raise RoadFailure("%s: the X server named no display within 60 s" % self.name)
            chunk = os.read(read, 16)
            if not chunk:
                raise RoadFailure("%s: the X server ended before it named its display" % self.name)
            number += chunk
        os.close(read)
        return ":" + number.decode().strip()

    def reply(self, seconds, what):
        deadline = time.monotonic() + seconds
        out = self.answers
        while b"\n" not in self.buffer:
            ready, _, _ = select.select([out], [], [], max(0.0, deadline - time.monotonic()))
            if not ready:
                raise RoadFailure("%s: no answer within %s s to %s" % (self.name, seconds, what))
            chunk = os.read(out, 65536)
            if not chunk:
                raise RoadFailure("%s: the agent ended while waiting for %s" % (self.name, what))
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        try:
            answer = json.loads(line)
        except ValueError:
            raise RoadFailure("%s: the agent answered %r to %s" % (self.name, line[:200], what)) from None
        if not answer.get("ok"):
            raise RoadFailure("%s: %s (while waiting for %s)\n%s" % (self.name, answer.get("error"), what,
                                                                    answer.get("trace", "")))
        return answer

    def ask(self, op, timeout=60, **request):
        return self.ask_later(op, timeout, **request)()

    def answered(self):
        """Whether the agent's answer to the request sent last is in, without waiting for it."""
        return b"\n" in self.buffer or bool(select.select([self.answers], [], [], 0)[0])

    def ask_later(self, op, timeout=60, **request):
        """Sends a request and answers a function that waits for its answer, so that requests to two
        people's apps run at the same time."""
        request.update(op=op, timeout=timeout)
        self.agent.stdin.write((json.dumps(request) + "\n").encode())
        self.agent.stdin.flush()
        return lambda: self.reply(timeout + 60, json.dumps(request))

    # What the road says to a person's app.

    def find(self, timeout=60, **match):
        return self.ask("find", timeout, match=match)

    def press(self, timeout=60, action="Press", **match):
        return self.ask("press", timeout, match=match, action=action)

    def click(self, timeout=60, **match):
        return self.ask("click", timeout, match=match)

    def type(self, text, timeout=60, **match):
        return self.ask("type", timeout, match=match, text=text)

    def count(self, **match):
        return self.ask("count", 10, match=match)["count"]

    def secrets(self, schema):
        """The attributes of the person's keyring items of the schema."""
        return self.ask("secrets", 30, schema=schema)["items"]

    def start_widget_host(self):
        self.pids = self.ask("host", 120)["pids"]

    def tap_notification_later(self, summary, timeout=120):
        """Asks for a tap on the notification the desktop shows on top once one whose summary answers
        to the regular expression comes after this request; answers a function that waits for what
        that one said."""
        return self.ask_later("tap notification", timeout, **{"summary~": summary})

    def picture(self):
        raw = self.path("screen.raw")
        shape = self.ask("capture", 30, path=raw)
        with open(raw, "rb") as file:
            data = file.read()
        return Picture.from_bgrx(shape["width"], shape["height"], data, shape["stride"])

    def dump(self):
        try:
            answer = self.ask("dump", 30)
        except RoadFailure as failure:
            return "(no tree: %s)" % failure
        # After a failure the agent may still owe an answer to an earlier request, which comes first.
        return answer.get("tree", "(no tree: the agent answered %s)" % json.dumps(answer)[:500])

    def quit(self):
        if self.agent and self.agent.poll() is None:
            try:
                self.agent.stdin.write(b'{"op": "quit"}\n')
                self.agent.stdin.flush()
                self.agent.wait(40)
            except (BrokenPipeError, subprocess.TimeoutExpired):
                print("%s: the agent did not stop in time" % self.name, file=sys.stderr)
