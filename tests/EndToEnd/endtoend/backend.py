"""The backend of one run: the identity emulator and orvi-devserver on free loopback ports, and the app
resources that point the app at them."""

import json
import os
import sqlite3
import subprocess
import urllib.request

from .processes import RoadFailure, wait_until

PROJECT = "demo-orvi"
API_KEY = "demo-orvi-key"


class Backend:
    def __init__(self, build, source, folder, processes):
        self.build = build
        self.source = source
        self.folder = folder
        self.processes = processes
        self.emulator_state = os.path.join(folder, "identity-emulator")
        self.data = os.path.join(folder, "devserver")
        self.devserver_log = os.path.join(folder, "orvi-devserver.log")
        self.devserver = None
        self.emulator = None
        self.start_line = None

    def logs(self):
        return [("identity emulator", os.path.join(self.emulator_state, "log"))]

    def start(self):
        script = os.path.join(self.source, "tests", "Support", "identity-emulator")
        install = os.path.join(self.source, ".cache", "identity-emulator")
        started = subprocess.run([script, "start", self.emulator_state, install], capture_output=True, timeout=300)
        if started.returncode != 0:
            raise RoadFailure("the identity emulator did not start: %s" % started.stderr.decode(errors="replace"))
        with open(os.path.join(self.emulator_state, "address")) as file:
            self.emulator = file.read().strip()
        self.start_devserver()

    def start_devserver(self, port=0, storage_port=None):
        """The server on free ports, or again on the ports it had, over the same data folder."""
        arguments = [os.path.join(self.build, "OrviDevServer", "orvi-devserver"), "--port", str(port), "--data",
                     self.data, "--identity-emulator", self.emulator]
        if storage_port is not None:
            arguments += ["--storage-port", str(storage_port)]
        offset = os.path.getsize(self.devserver_log) if os.path.exists(self.devserver_log) else 0
        self.devserver = self.processes.start("orvi-devserver", arguments, self.devserver_log)

        def start_line():
            if self.devserver.poll() is not None:
                raise RoadFailure("orvi-devserver ended with status %s" % self.devserver.returncode)
            with open(self.devserver_log, "rb") as file:
                file.seek(offset)
                for line in file.read().decode(errors="replace").splitlines():
                    if line.startswith("{") and "apiBase" in line:
                        return json.loads(line)
            return None

        self.start_line = wait_until(start_line, 120, "orvi-devserver's start line")

    def stop_devserver(self):
        self.processes.stop(self.devserver)

    def ports(self):
        return tuple(int(self.start_line[key].rstrip("/").rsplit(":", 1)[1]) for key in ("apiBase", "storageBase"))

    def stop(self):
        script = os.path.join(self.source, "tests", "Support", "identity-emulator")
        subprocess.run([script, "stop", self.emulator_state], capture_output=True, timeout=60)

    # The emulator's side of an account.

    def emulator_request(self, method, path, body=None):
        request = urllib.request.Request("http://%s%s" % (self.emulator, path), method=method,
                                         data=None if body is None else json.dumps(body).encode(),
                                         headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=30) as reply:
            return json.loads(reply.read() or b"{}")

    def verify_email(self, email):
        """Opens the newest verification link the emulator mailed to the address."""

        def mailed():
            codes = self.emulator_request("GET", "/emulator/v1/projects/%s/oobCodes" % PROJECT).get("oobCodes", [])
            mine = [c["oobCode"] for c in codes if c.get("email") == email and c.get("requestType") == "VERIFY_EMAIL"]
            return mine[-1] if mine else None

        code = wait_until(mailed, 60, "the verification mail to %s" % email)
        self.emulator_request("POST", "/identitytoolkit.googleapis.com/v1/accounts:update?key=" + API_KEY,
                              {"oobCode": code})

    # The app's resources, pointed at this backend.

    def resources(self):
        """A resources folder of the run's own: the build's and the tree's files, with the information
        and identity files naming this backend."""
        folder = os.path.join(self.folder, "resources")
        os.makedirs(folder, exist_ok=True)
        own = {"Info.json", "IdentityService.json"}
        for origin in (os.path.join(self.source, "Resources"), os.path.join(self.build, "Resources")):
            for name in os.listdir(origin):
                link = os.path.join(folder, name)
                if name not in own and not os.path.lexists(link):
                    os.symlink(os.path.join(origin, name), link)
        with open(os.path.join(self.build, "Resources", "Info.json")) as file:
            info = json.load(file)
        info.update({"OrviAppEnvironment": "LOCAL", "OrviLocalAPIBaseURL": self.start_line["apiBase"]})
        with open(os.path.join(folder, "Info.json"), "w") as file:
            json.dump(info, file)
        with open(os.path.join(folder, "IdentityService.json"), "w") as file:
            json.dump({"apiKey": API_KEY, "projectId": PROJECT, "emulatorHost": self.emulator}, file)
        return folder

    def query(self, sql, *arguments):
        """Rows of the server's database, read beside the running server without changing it."""
        path = os.path.join(self.data, "orvi-devserver.sqlite")
        with sqlite3.connect("file:%s?mode=ro" % path, uri=True, timeout=30) as database:
            return database.execute(sql, arguments).fetchall()

    def certificate_authority(self):
        return self.start_line["caFile"]

    def control(self, method, path, body=None):
        """A request of the server's control interface, which only tests and tools speak; its status."""
        # The control interface lies below the API's base, which is plain HTTP; only storage speaks TLS.
        request = urllib.request.Request(self.start_line["apiBase"] + "control/" + path, method=method,
                                         data=None if body is None else json.dumps(body).encode(),
                                         headers={"Content-Type": "application/json",
                                                  "X-Orvi-Control": self.start_line["controlToken"]})
        with urllib.request.urlopen(request, timeout=30) as reply:
            return reply.status

    def staff_role(self, email):
        """The staff role the server keeps for the account of the address, or None."""
        rows = self.query("SELECT staff_role FROM users WHERE email = ?", email)
        if len(rows) != 1:
            raise RoadFailure("the server holds %d accounts of %s, not one" % (len(rows), email))
        return rows[0][0]
