"""One person's side of the road, run inside that person's own session bus (dbus-run-session).

It starts the person's keyring, the desktop's notification daemon and the app (and the widget host
when asked), then serves the road's requests, one JSON object a line on standard input, each
answered by one line on the pipe it is given: it finds elements in the app's accessibility tree over
AT-SPI, acts on them as assistive technology does, moves the pointer and types through XTest on the
person's X display, reads the clipboard and the keyring's items, and captures the screen. Every wait
is for a condition, with a deadline. On "quit", or when its input ends, it stops what it started, by
PID.
"""

import json
import os
import re
import subprocess
import sys
import time
import traceback

import warnings

import gi

gi.require_version("Atspi", "2.0")
# Debian 12's AT-SPI names its action names getter deprecated without a replacement.
warnings.filterwarnings("ignore", category=DeprecationWarning)
from gi.repository import Atspi, Gio, GLib  # noqa: E402
from Xlib import X  # noqa: E402
from Xlib import display as xdisplay  # noqa: E402
from Xlib.ext import xtest  # noqa: E402

# The agent runs as a script of its own, beside the package it belongs to.
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from endtoend.processes import RoadFailure, wait_until  # noqa: E402


# The keys the road presses by name, as X keysyms.
KEYSYMS = {"Tab": 0xFF09, "Return": 0xFF0D, "Escape": 0xFF1B}


def name_has_owner(name):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                          GLib.Variant("(s)", (name,)), GLib.VariantType("(b)"), Gio.DBusCallFlags.NONE, 5000, None)
    return reply.unpack()[0]


def secret_items(schema):
    """The attributes of every item of the schema in the session's Secret Service, without the
    service's own ("xdg:…"), sorted."""
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    def call(path, interface, method, arguments, answer):
        return bus.call_sync("org.freedesktop.secrets", path, interface, method, arguments, GLib.VariantType(answer),
                             Gio.DBusCallFlags.NONE, 10000, None).unpack()

    unlocked, locked = call("/org/freedesktop/secrets", "org.freedesktop.Secret.Service", "SearchItems",
                            GLib.Variant("(a{ss})", ({"xdg:schema": schema},)), "(aoao)")
    items = []
    for path in unlocked + locked:
        attributes = call(path, "org.freedesktop.DBus.Properties", "Get",
                          GLib.Variant("(ss)", ("org.freedesktop.Secret.Item", "Attributes")), "(v)")[0]
        items.append({key: value for key, value in attributes.items() if not key.startswith("xdg:")})
    return sorted(items, key=lambda item: sorted(item.items()))


def states_of(node):
    states = node.get_state_set()
    return [Atspi.StateType(value).value_nick for value in range(Atspi.StateType.LAST_DEFINED)
            if states.contains(Atspi.StateType(value))]


def showing(node):
    states = node.get_state_set()
    return states.contains(Atspi.StateType.SHOWING) and states.contains(Atspi.StateType.VISIBLE)


def children(node):
    count = node.get_child_count()
    for index in range(count):
        child = node.get_child_at_index(index)
        if child is not None:
            yield child


def role_of(node):
    return node.get_role_name()


def text_of(node):
    if "Text" not in node.get_interfaces():
        return None
    return Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))


def value_of(node):
    if "Value" not in node.get_interfaces():
        return None
    return Atspi.Value.get_current_value(node)


def action_names(node):
    if "Action" not in node.get_interfaces():
        return []
    return [Atspi.Action.get_action_name(node, index) for index in range(Atspi.Action.get_n_actions(node))]


def extents_of(node):
    rect = Atspi.Component.get_extents(node, Atspi.CoordType.SCREEN)
    return {"x": rect.x, "y": rect.y, "width": rect.width, "height": rect.height}


def matches(node, query):
    """Whether a showing element answers to the query: its name ("name" exactly, "name~" as a regular
    expression), its role, its text ("text~") and a state it must be in ("state", as "enabled")."""
    if "role" in query and role_of(node) != query["role"]:
        return False
    name = node.get_name() or ""
    if "name" in query and name != query["name"]:
        return False
    if "name~" in query and not re.search(query["name~"], name):
        return False
    if "text~" in query and not re.search(query["text~"], text_of(node) or ""):
        return False
    if "state" in query and not node.get_state_set().contains(getattr(Atspi.StateType, query["state"].upper())):
        return False
    return True


def describe(node):
    info = {"name": node.get_name() or "", "role": role_of(node), "states": states_of(node)}
    info.update(extents_of(node))
    text = text_of(node)
    if text is not None:
        info["text"] = text
    value = value_of(node)
    if value is not None:
        info["value"] = value
    info["actions"] = action_names(node)
    return info


class Person:
    def __init__(self, config):
        self.config = config
        self.started = []
        self.display = None
        self.app = None
        self.host = None
        self.app_nodes = {}

    # Starting and stopping.

    def log(self, name):
        return open(os.path.join(self.config["logs"], name), "ab")

    def start(self):
        # A busy app on a loaded machine answers slowly; a slow answer is no missing element.
        Atspi.set_timeout(30000, 60000)
        with open(self.config["keyringPassword"], "rb") as file:
            password = file.read()
        keyring = subprocess.Popen(["gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"],
                                   stdin=subprocess.PIPE, stdout=self.log("keyring.log"), stderr=subprocess.STDOUT)
        self.started.append(keyring)
        keyring.stdin.write(password)
        keyring.stdin.close()
        wait_until(lambda: name_has_owner("org.freedesktop.secrets"), 60, "the keyring on the session bus")
        self.display = xdisplay.Display(os.environ["DISPLAY"])
        self.start_notifier()
        self.launch_app()
        return {"pids": self.pids()}

    def start_host(self):
        """The desktop's widget host on this bus, as when the person places the widget."""
        self.host = subprocess.Popen([self.config["widgetHost"], "--app", self.config["program"]],
                                     stdin=subprocess.DEVNULL, stdout=self.log("widget-host.log"),
                                     stderr=subprocess.STDOUT)
        self.started.append(self.host)
        wait_until(lambda: name_has_owner("app.orvi.WidgetHost"), 60, "the widget host on the session bus")
        return {"pids": self.pids()}

    def start_notifier(self):
        """The desktop's notification daemon on this bus and display, before the bus would start one
        on the app's first notification: Debian's dunst, where a click on a notification takes its
        default action, as a tap does. It prints each notification it is given into its log, which
        tells what it shows."""
        settings = os.path.join(os.path.dirname(self.config["logs"]), "dunstrc")
        with open(settings, "w") as file:
            file.write("[global]\n    mouse_left_click = do_action, close_current\n")
        notifier = subprocess.Popen(["dunst", "-config", settings, "-print"], stdin=subprocess.DEVNULL,
                                    stdout=self.log("dunst.log"), stderr=subprocess.STDOUT)
        self.started.append(notifier)
        wait_until(lambda: notifier.poll() is None and name_has_owner("org.freedesktop.Notifications"), 60,
                   "the notification daemon on the session bus")

    def notifications(self):
        """What the notification daemon was given, oldest first: each one's summary and body."""
        with open(os.path.join(self.config["logs"], "dunst.log"), errors="replace") as file:
            printed = file.read()
        return [{"summary": re.search(r"^\tsummary: '(.*)'$", block, re.M).group(1),
                 "body": re.search(r"^\tbody: '(.*)'$", block, re.M).group(1)}
                for block in re.findall(r"^\{$(.*?)^\}$", printed, re.M | re.S)
                if re.search(r"^\tsummary: ", block, re.M)]

    def notification_window(self):
        """The daemon's window while it shows notifications: its place on the screen, or None."""
        for window in self.display.screen().root.query_tree().children:
            try:
                if window.get_attributes().map_state != X.IsViewable or \
                        (window.get_wm_class() or ("",))[0] != "Dunst":
                    continue
                geometry = window.get_geometry()
            except Exception:  # noqa: BLE001 - a window that went away while it was read
                continue
            return {"x": geometry.x, "y": geometry.y, "width": geometry.width, "height": geometry.height}
        return None

    def tap_notification(self, summary, seconds):
        """Once the daemon was given a notification whose summary answers to the regular expression,
        after this request came, and shows it: a click on the one on top, where it sorts the most
        urgent, as a person taps it."""
        earlier = len(self.notifications())
        given = wait_until(lambda: [each for each in self.notifications()[earlier:]
                                    if re.search(summary, each["summary"])], seconds, "a notification %r" % summary)
        box = wait_until(self.notification_window, seconds, "the notification daemon's window")
        self.click_at(box["x"] + box["width"] // 2, box["y"] + min(box["height"] // 2, 24))
        return given[-1]

    def launch_app(self):
        self.app = subprocess.Popen([self.config["program"]], stdin=subprocess.DEVNULL, stdout=self.log("orvi.log"),
                                    stderr=subprocess.STDOUT)
        self.started.append(self.app)
        self.app_nodes.pop("app", None)

    def pids(self):
        """What runs now, as (PID, program) pairs."""
        return [(process.pid, process.args[0]) for process in self.started if process.poll() is None]

    def stop(self):
        for process in reversed(self.started):
            if process.poll() is None:
                process.terminate()
        for process in reversed(self.started):
            try:
                process.wait(20)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()

    # The accessibility tree.

    def application(self, which="app"):
        """The accessible application of the app, or of the widget host ("host")."""
        process = self.app if which == "app" else self.host
        if process is None or process.poll() is not None:
            raise RoadFailure("the %s is not running (status %s)" % (which, None if process is None else process.returncode))
        if self.app_nodes.get(which) is not None:
            return self.app_nodes[which]
        for app in children(Atspi.get_desktop(0)):
            if app.get_process_id() == process.pid:
                # Elements come and go as screens change: every question goes to the program itself.
                app.set_cache_mask(Atspi.Cache.NONE)
                self.app_nodes[which] = app
                return app
        return None

    def all_matching(self, query):
        """The showing elements that answer to the query, top to bottom; with "inside", only those within
        an element that answers to that query."""
        if "inside" in query:
            roots = self.all_matching(dict(query["inside"], app=query.get("app", "app")))
        else:
            app = self.application(query.get("app", "app"))
            roots = [] if app is None else [app]
        found = []
        pending = list(roots)
        while pending:
            node = pending.pop()
            try:
                for child in children(node):
                    if not showing(child):
                        continue
                    if matches(child, query):
                        found.append(child)
                    pending.append(child)
            except GLib.Error:
                continue  # an element that went away while it was read
        placed = []
        for node in found:
            try:
                box = extents_of(node)
            except GLib.Error:
                continue  # an element that went away while it was read
            placed.append(((box["y"], box["x"]), node))
        placed.sort(key=lambda entry: entry[0])
        return [node for _, node in placed]

    def element(self, query, seconds, read=lambda node: node):
        """The element that answers to the query, once one does, as `read` gives it; an element that goes
        away while it is read is looked for again."""
        index = query.get("index", 0)

        def found():
            try:
                nodes = self.all_matching(query)
                return read(nodes[index]) if len(nodes) > index else None
            except GLib.Error:
                return None

        return wait_until(found, seconds, "an element %s" % json.dumps(query))

    def settled_element(self, query, seconds):
        """The element and its place once it has one and keeps it: found again on each look, as a
        screen laid out anew replaces or moves its elements, and read until two looks agree, as a
        moving field (an animated layout) is clicked where it stops."""
        last = {}

        def settled():
            try:
                node = self.element(query, seconds)
                box = extents_of(node)
            except GLib.Error:
                return None  # an element that went away while it was read
            previous, last["box"] = last.get("box"), box
            if box["width"] and box["height"] and box == previous:
                return node, box
            return None

        return wait_until(settled, seconds, "an element %s in a place it keeps" % json.dumps(query))

    # The pointer and the keyboard.

    def pointer(self, x, y):
        xtest.fake_input(self.display, X.MotionNotify, x=int(x), y=int(y))
        self.display.sync()

    def focus_under_pointer(self):
        """The keyboard to the top-level window under the pointer, as a desktop's window manager
        gives it on a click. The person's X server has no window manager: without this, a window that
        lost the keyboard to one that came and went (another start of the program, a dialog) stays
        inactive, and its fields take no focus."""
        window = self.display.screen().root.query_pointer().child
        if window:
            window.set_input_focus(X.RevertToPointerRoot, X.CurrentTime)
            self.display.sync()

    def button(self, down):
        xtest.fake_input(self.display, X.ButtonPress if down else X.ButtonRelease, 1)
        self.display.sync()

    def click_at(self, x, y):
        self.pointer(x, y)
        self.focus_under_pointer()
        self.button(True)
        self.button(False)

    def key(self, keysym):
        keycode = self.display.keysym_to_keycode(keysym)
        if keycode == 0:
            raise RoadFailure("no key types keysym %#x" % keysym)
        shifted = self.display.keycode_to_keysym(keycode, 0) != keysym
        shift = self.display.keysym_to_keycode(0xFFE1)
        if shifted:
            xtest.fake_input(self.display, X.KeyPress, shift)
        xtest.fake_input(self.display, X.KeyPress, keycode)
        xtest.fake_input(self.display, X.KeyRelease, keycode)
        if shifted:
            xtest.fake_input(self.display, X.KeyRelease, shift)
        self.display.sync()

    def type_text(self, text):
        for character in text:
            code = ord(character)
            if not 0x20 <= code <= 0x7E:
                raise RoadFailure("only printable ASCII is typed, not %r" % character)
            self.key(code)

    # The clipboard and the screen.

    def clipboard(self, seconds):
        window = self.display.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        selection = self.display.intern_atom("CLIPBOARD")
        target = self.display.intern_atom("UTF8_STRING")
        into = self.display.intern_atom("ORVI_ROAD_CLIPBOARD")
        window.convert_selection(selection, target, into, X.CurrentTime)
        self.display.flush()

        def answered():
            while self.display.pending_events():
                event = self.display.next_event()
                if event.type == X.SelectionNotify:
                    return event
            return None

        event = wait_until(answered, seconds, "the clipboard's owner to answer")
        if event.property == X.NONE:
            raise RoadFailure("the clipboard holds no text")
        value = window.get_full_property(into, X.AnyPropertyType).value
        window.destroy()
        return value.decode() if isinstance(value, bytes) else str(value)

    def capture(self, path):
        root = self.display.screen().root
        geometry = root.get_geometry()
        image = root.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap, 0xFFFFFFFF)
        data = image.data if isinstance(image.data, bytes) else image.data.encode("latin-1")
        with open(path, "wb") as file:
            file.write(data)
        return {"width": geometry.width, "height": geometry.height, "stride": len(data) // geometry.height}

    # The requests.

    def serve(self, request):
        op = request["op"]
        seconds = request.get("timeout", 60)
        if op == "find":
            return self.element(request["match"], seconds, describe)
        if op == "all":
            elements = []
            for node in self.all_matching(request["match"]):
                try:
                    elements.append(describe(node))
                except GLib.Error:
                    continue  # an element that went away while it was read
            return {"elements": elements}
        if op == "count":
            return {"count": len(self.all_matching(request["match"]))}
        if op == "press":
            node, names = self.element(request["match"], seconds, lambda node: (node, action_names(node)))
            wanted = request.get("action", "Press")
            for index, name in enumerate(names):
                if name.lower() == wanted.lower():
                    Atspi.Action.do_action(node, index)
                    return describe(node) if request.get("describe") else {}
            raise RoadFailure("the element %s has no action %s, only %s" % (json.dumps(request["match"]), wanted, names))
        if op == "click":
            if "match" in request:
                # Clicked where it stops: a sheet sliding in, or a view not yet laid out, would take
                # the click somewhere else.
                _, box = self.settled_element(request["match"], seconds)
                x, y = box["x"] + box["width"] // 2, box["y"] + box["height"] // 2
            else:
                x, y = request["x"], request["y"]
            self.click_at(x, y)
            return {"x": x, "y": y}
        if op == "type":
            node, box = self.settled_element(request["match"], seconds)
            focused = lambda: node.get_state_set().contains(Atspi.StateType.FOCUSED)  # noqa: E731
            clicked = []
            # A click the busy app missed is clicked again, as a person would, where the field is then:
            # the focus moving into a form can move its fields (a header that shrinks), and a click at
            # where a field was lands on another control or on none.
            for _ in range(max(1, int(seconds) // 5)):
                point = (box["x"] + box["width"] // 2, box["y"] + box["height"] // 2)
                clicked.append(point)
                self.click_at(*point)
                try:
                    wait_until(focused, 5, "the field to take the focus")
                    break
                except RoadFailure:
                    node, box = self.settled_element(request["match"], seconds)
            if not focused():
                window = self.display.screen().root.query_pointer().child
                raise RoadFailure("the field at %s takes no focus after clicks at %s; the keyboard is on the "
                                  "window %s, the pointer over %s; the focused elements are %s; the app's windows "
                                  "are %s" % (box, clicked, self.display.get_input_focus().focus, window,
                                              [describe(each) for each in self.all_matching({"state": "focused"})],
                                              [(role_of(frame), states_of(frame))
                                               for frame in children(self.application())]))
            self.type_text(request["text"])
            return {}
        if op == "keys":
            # Into whatever holds the keyboard, as a person types after tapping where the text goes.
            self.type_text(request["text"])
            return {}
        if op == "key":
            # One key that types no text (Tab, Return, Escape), to whatever holds the keyboard.
            self.key(KEYSYMS[request["key"]])
            return {}
        if op == "drag":
            points = request["points"]
            self.pointer(*points[0])
            self.button(True)
            for x, y in points[1:]:
                # A pause lets the app see every point, where it would merge quick moves into one.
                time.sleep(request.get("pause", 0))
                self.pointer(x, y)
            self.button(False)
            return {}
        if op == "clipboard":
            return {"text": self.clipboard(seconds)}
        if op == "capture":
            return self.capture(request["path"])
        if op == "run":
            done = subprocess.run([self.config["program"]] + request["arguments"], stdin=subprocess.DEVNULL,
                                  capture_output=True, timeout=seconds)
            return {"status": done.returncode, "output": (done.stdout + done.stderr).decode(errors="replace")}
        if op == "secrets":
            return {"items": secret_items(request["schema"])}
        if op == "host":
            return self.start_host()
        if op == "tap notification":
            return self.tap_notification(request["summary~"], seconds)
        if op == "dump":
            return {"tree": self.dump()}
        raise RoadFailure("no request %r" % op)

    def dump(self):
        lines = []

        def visit(node, depth):
            for child in children(node):
                if not showing(child):
                    continue
                info = describe(child)
                text = " text=%r" % info["text"] if info.get("text") else ""
                states = [state for state in ("focused", "enabled") if state in info["states"]]
                lines.append("%s%s %r%s at %d,%d %dx%d [%s]" % ("  " * depth, info["role"], info["name"], text, info["x"],
                                                                 info["y"], info["width"], info["height"],
                                                                 " ".join(states)))
                visit(child, depth + 1)

        for which in ("app", "host"):
            try:
                app = self.application(which)
            except RoadFailure:
                continue
            if app is not None:
                lines.append("%s (%s)" % (which, app.get_name()))
                visit(app, 1)
        return "\n".join(lines)


def main():
    with open(sys.argv[1]) as file:
        config = json.load(file)
    person = Person(config)
    # The answers have a pipe of their own: the session bus writes its messages to standard output.
    answers = os.fdopen(int(sys.argv[2]), "w")

    def answer(reply):
        answers.write(json.dumps(reply) + "\n")
        answers.flush()

    try:
        answer(dict(ok=True, **person.start()))
        for line in sys.stdin:
            request = json.loads(line)
            if request["op"] == "quit":
                break
            try:
                answer(dict(ok=True, **person.serve(request)))
            except Exception as error:  # noqa: BLE001 - every failure goes back to the road
                answer({"ok": False, "error": "%s: %s" % (type(error).__name__, error),
                        "trace": traceback.format_exc()})
    except Exception as error:  # noqa: BLE001
        answer({"ok": False, "error": "%s: %s" % (type(error).__name__, error), "trace": traceback.format_exc()})
    finally:
        person.stop()


if __name__ == "__main__":
    main()
