"""The road: its steps in order, a picture of both windows after each, and on a failure the step, the
instance and the last lines of every log."""

import os
import shutil
import sys
import time
import traceback

from . import png
from .backend import Backend
from .instance import Instance
from .processes import Processes, RoadFailure, tail, wait_until  # noqa: F401 - for the steps


class Road:
    def __init__(self, build, source, out):
        self.build = build
        self.source = source
        self.out = out
        self.processes = Processes()
        self.backend = Backend(build, source, out, self.processes)
        program = os.path.join(build, "Orvi", "orvi")
        self.a = Instance("A", os.path.join(out, "A"), program, self.processes)
        self.b = Instance("B", os.path.join(out, "B"), program, self.processes)
        self.step_name = "starting"
        self.facts = {}

    def start(self):
        self.backend.start()
        resources = self.backend.resources()
        authority = self.backend.certificate_authority()
        host = os.path.join(self.build, "OrviPlatform", "orvi-widget-host")
        self.a.start(resources, authority, widget_host=host)
        self.b.start(resources, authority)

    def picture(self, number, title):
        name = "%02d-%s.png" % (number, title)
        png.write(os.path.join(self.out, name), png.side_by_side([self.a.picture(), self.b.picture()]))
        return name

    def run(self, steps):
        started = time.monotonic()
        self.start()
        for number, title, step in steps:
            self.step_name = "step %d (%s)" % (number, title)
            begun = time.monotonic()
            step(self)
            picture = self.picture(number, title)
            print("road: step %d, %s: done in %.1f s (%s)" % (number, title, time.monotonic() - begun, picture),
                  flush=True)
        print("road: %d steps in %.1f s" % (len(steps), time.monotonic() - started), flush=True)

    def report(self, failure):
        print("road: %s failed: %s" % (self.step_name, failure), file=sys.stderr)
        for instance in (self.a, self.b):
            if instance.agent is not None:
                tree = instance.dump()
                with open(os.path.join(instance.logs_folder, "tree-at-failure.txt"), "w") as file:
                    file.write(tree)
                try:
                    self.picture(0, "failure")
                except Exception:  # noqa: BLE001 - a picture is a help, not a need
                    pass
        logs = self.backend.logs() + self.processes.logs() + self.a.logs() + self.b.logs()
        seen = set()
        for name, path in logs:
            if path in seen or not os.path.exists(path):
                continue
            seen.add(path)
            print("---- the last lines of %s (%s)\n%s" % (name, path, tail(path)), file=sys.stderr)

    def stop(self):
        for instance in (self.a, self.b):
            instance.quit()
        self.processes.stop_all()
        # What an agent started and could not stop itself, while its PID is still that program's.
        for instance in (self.a, self.b):
            for pid, program in instance.pids:
                try:
                    with open("/proc/%d/cmdline" % pid, "rb") as file:
                        if file.read().split(b"\0")[0] == program.encode():
                            os.kill(pid, 9)
                except (OSError, ProcessLookupError):
                    pass
        self.backend.stop()


def main(steps, arguments):
    build, source, out = (os.path.abspath(path) for path in arguments[:3])
    # With --each-run, runs beside each other in one build folder write into folders of their own.
    each_run = "--each-run" in arguments[3:]
    if each_run:
        out = os.path.join(out, "run-%d" % os.getpid())
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    road = Road(build, source, out)
    status = 0
    try:
        road.run(steps)
    except RoadFailure as failure:
        road.report(failure)
        status = 1
    except Exception as failure:  # noqa: BLE001 - a fault of the road itself, reported like a failure
        road.report("%s\n%s" % (failure, traceback.format_exc()))
        status = 1
    finally:
        road.stop()
    if each_run and status == 0:
        shutil.rmtree(out, ignore_errors=True)  # a passing run leaves nothing to look at
    elif each_run:
        print("the road's pictures and logs are in %s" % out)
    return status
