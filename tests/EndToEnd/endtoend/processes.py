"""What the road starts and how it waits: processes stopped by PID, conditions with deadlines, and the
last lines of every log for a failure."""

import os
import signal
import subprocess
import time


class RoadFailure(Exception):
    """A step that did not come true; names the step and the instance."""


def wait_until(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise RoadFailure("timed out after %ss waiting for %s" % (seconds, what))
        time.sleep(0.1)


def tail(path, lines=25):
    try:
        with open(path, "rb") as file:
            file.seek(0, os.SEEK_END)
            file.seek(max(0, file.tell() - 64 * 1024))
            text = file.read().decode(errors="replace")
    except OSError:
        return "(no log at %s)" % path
    return "\n".join(text.splitlines()[-lines:])


class Processes:
    """Every process the road started, with its log, stopped in the reverse order by PID."""

    def __init__(self):
        self.running = []  # (name, Popen, log path)

    def start(self, name, arguments, log, **options):
        with open(log, "ab") as output:
            process = subprocess.Popen(arguments, stdout=options.pop("stdout", output), stderr=subprocess.STDOUT,
                                       stdin=options.pop("stdin", subprocess.DEVNULL), **options)
        self.running.append((name, process, log))
        return process

    def logs(self):
        return [(name, log) for name, _, log in self.running]

    def stop(self, process, seconds=20):
        if process.poll() is None:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(seconds)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()

    def stop_all(self):
        for _, process, _ in reversed(self.running):
            self.stop(process)
        self.running.clear()
