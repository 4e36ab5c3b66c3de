#!/usr/bin/env python3
"""The four backup commands through a runner built against the loopback stand-in.

Started by tests/service/run.sh, which passes the runner, the stand-in's port
and its CA in the environment.
"""
import json
import os
import shutil
import sqlite3
import ssl
import subprocess
import tempfile
import time
import unittest
import urllib.request

RUNNER = os.environ["QUORVEL_SERVICE_INVOKE"]
PORT = int(os.environ["QUORVEL_SERVICE_PORT"])
CA = os.environ["QUORVEL_SERVICE_CA"]
BASE = f"https://127.0.0.1:{PORT}"
API = BASE + "/api/v1"
TOKEN = "tok-Abc.123_x"
WRONG = "Decryption failed \u2014 wrong password"
CORRUPT = "Decryption failed \u2014 wrong password or corrupted backup"
PARTIAL = "Transferred a partial file"
_context = ssl.create_default_context(cafile=CA)


def control(path, payload=None):
    data = json.dumps(payload).encode() if payload is not None else b""
    request = urllib.request.Request(BASE + "/__control/" + path, data=data, method="POST")
    opener = urllib.request.build_opener(urllib.request.HTTPSHandler(context=_context),
                                         urllib.request.ProxyHandler({}))
    with opener.open(request, timeout=10) as answer:
        return json.loads(answer.read() or b"null")


def script(*routes):
    control("script", {"routes": list(routes)})


def requests():
    return control("requests")


def entry(id="b1", size_bytes=4096, size_mb=0.0039, created_at="2025-03-05T14:07:00Z"):
    return {"id": id, "size_bytes": size_bytes, "size_mb": size_mb, "created_at": created_at}


class Workspace:
    """One data folder and the environment the runner sees."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="quorvel-service-")
        self.data = os.path.join(self.root, "data")
        self.config = os.path.join(self.root, "config")
        self.env = {k: v for k, v in os.environ.items()
                    if k.lower() not in ("http_proxy", "https_proxy", "all_proxy", "quorvel_backup_token")}
        self.env.update(XDG_CONFIG_HOME=self.config, QUORVEL_BACKUP_TOKEN=TOKEN, NO_PROXY="*", no_proxy="*")

    def run(self, *calls):
        lines = "".join(json.dumps({"cmd": c[0], "args": c[1] if len(c) > 1 else {}}) + "\n" for c in calls)
        done = subprocess.run([RUNNER, "--data-dir", self.data], input=lines.encode(), env=self.env,
                              capture_output=True, timeout=120)
        if done.returncode != 0:
            raise AssertionError(f"runner ended {done.returncode}: {done.stderr.decode()}")
        return [json.loads(line) for line in done.stdout.decode().splitlines()]

    def one(self, cmd, args=None):
        return self.run((cmd, args or {}))[0]

    def file(self, name):
        with open(os.path.join(self.data, name), "rb") as f:
            return f.read()

    def names(self):
        return sorted(os.listdir(self.data))

    def close(self):
        shutil.rmtree(self.root, ignore_errors=True)


class ServiceTest(unittest.TestCase):
    def setUp(self):
        control("reset")
        self.ws = Workspace()
        self.ws.one("list_projects")  # creates the database

    def tearDown(self):
        self.ws.close()

    def project(self, ws, title):
        return ws.one("create_project", {"title": title, "genres": []})["ok"]["id"]


class ListAndDelete(ServiceTest):
    def test_list_sends_the_token_and_answers_the_record_in_order(self):
        script({"path": "/api/v1/backups", "text": json.dumps(
            {"count": 2, "note": "x", "backups": [{"created_at": "2025-03-05T14:07:00Z", "size_mb": 1,
                                                   "id": "b1", "size_bytes": 1048576}, entry("b2")]})})
        reply = self.ws.one("list_backups")
        self.assertEqual(json.dumps(reply, separators=(",", ":")), json.dumps({"ok": {"backups": [
            entry("b1", 1048576, 1.0), entry("b2")], "count": 2}}, separators=(",", ":")))
        [sent] = requests()
        self.assertEqual((sent["method"], sent["path"]), ("GET", "/api/v1/backups"))
        self.assertEqual(sent["headers"]["authorization"], "Bearer " + TOKEN)

    def test_list_failures(self):
        cases = [
            ("empty list", {"json": {"backups": [], "count": 0}}, {"ok": {"backups": [], "count": 0}}),
            ("status 500", {"status": 500, "json": {"backups": [], "count": 0}},
             {"err": "Failed to fetch backup list"}),
            ("a redirect is not followed", {"status": 302, "headers": {"Location": "/api/v1/other"}},
             {"err": "Failed to fetch backup list"}),
            ("no count", {"json": {"backups": []}}, {"err": "error decoding response body"}),
            ("size_mb as text", {"json": {"backups": [entry(size_mb="1")], "count": 1}},
             {"err": "error decoding response body"}),
            ("not JSON", {"text": "<html>busy</html>"}, {"err": "error decoding response body"}),
            ("no reply at all", {"drop": True},
             {"err": f"Failed to list backups: Server returned nothing (no headers, no data) for url ({API}/backups)"}),
            ("a reply over 16 MiB", {"chunked_size": 16 * 1024 * 1024 + 1},
             {"err": f"Maximum file size exceeded for url ({API}/backups)"}),
        ]
        for name, route, expected in cases:
            with self.subTest(name):
                script(dict(route, path="/api/v1/backups"))
                self.assertEqual(self.ws.one("list_backups"), expected)
        self.assertNotIn("/api/v1/other", [r["path"] for r in requests()])

    def test_a_stand_in_signed_by_another_ca_is_refused_before_anything_is_sent(self):
        other = os.path.join(self.ws.root, "other-ca.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                        "-subj", "/CN=Another CA", "-keyout", os.path.join(self.ws.root, "other.key"),
                        "-out", other], check=True, capture_output=True)
        self.ws.env["QUORVEL_SERVICE_CA"] = other
        script({"path": "/api/v1/backups", "json": {"backups": [], "count": 0}})
        reply = self.ws.one("list_backups")
        self.assertIn("err", reply)
        self.assertIn("certificate", reply["err"].lower())
        self.assertEqual(requests(), [])

    def test_delete_encodes_the_id_as_one_segment(self):
        cases = [
            ("b1", "/api/v1/backups/b1", 204, {"ok": None}),
            ("a/b c?d#e", "/api/v1/backups/a%2Fb%20c%3Fd%23e", 200, {"ok": None}),
            ("\u00fc~.-_", "/api/v1/backups/%C3%BC~.-_", 200, {"ok": None}),
            ("..%2F", "/api/v1/backups/..%252F", 200, {"ok": None}),
            ("gone", "/api/v1/backups/gone", 404, {"err": "Failed to delete backup"}),
        ]
        for backup_id, path, status, expected in cases:
            with self.subTest(backup_id):
                script({"method": "DELETE", "path": path, "status": status})
                self.assertEqual(self.ws.one("delete_backup", {"backupId": backup_id}), expected)
                [sent] = requests()
                self.assertEqual((sent["method"], sent["path"]), ("DELETE", path))
                self.assertEqual(sent["headers"]["authorization"], "Bearer " + TOKEN)

    def test_ids_naming_no_single_copy_are_refused_before_sending(self):
        script()
        for backup_id in ("", ".", ".."):
            with self.subTest(backup_id):
                self.assertEqual(self.ws.one("delete_backup", {"backupId": backup_id}),
                                 {"err": "Failed to delete backup"})
                self.assertEqual(self.ws.one("restore_backup", {"backupId": backup_id, "password": "secret"}),
                                 {"err": "Backup not found"})
        self.assertEqual(requests(), [])


class Tokens(ServiceTest):
    def write_token(self, text, mode):
        folder = os.path.join(self.ws.config, "app.quorvel.tindlewick")
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, "backup-token")
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, mode)

    def test_sources_and_refusals(self):
        cases = [
            ("variable", TOKEN, None, None, "Bearer " + TOKEN),
            ("blank variable, owner-only file", "  ", " file-token\n", 0o600, "Bearer file-token"),
            ("no variable, no file", None, None, None, "Backup service token not configured"),
            ("file readable by the group", None, "file-token", 0o640,
             "Backup token file must not be accessible to group or others"),
            ("a space inside", "two words", None, None, "Backup service token is not valid"),
        ]
        for name, variable, text, mode, expected in cases:
            with self.subTest(name):
                shutil.rmtree(self.ws.config, ignore_errors=True)
                self.ws.env.pop("QUORVEL_BACKUP_TOKEN", None)
                if variable is not None:
                    self.ws.env["QUORVEL_BACKUP_TOKEN"] = variable
                if text is not None:
                    self.write_token(text, mode)
                script({"path": "/api/v1/backups", "json": {"backups": [], "count": 0}})
                reply = self.ws.one("list_backups")
                sent = requests()
                if expected.startswith("Bearer "):
                    self.assertEqual(reply, {"ok": {"backups": [], "count": 0}})
                    self.assertEqual(sent[0]["headers"]["authorization"], expected)
                else:
                    self.assertEqual(reply, {"err": expected})
                    self.assertEqual(sent, [])


class CreateAndRestore(ServiceTest):
    def upload_route(self, **answer):
        return dict({"method": "POST", "path": "/api/v1/backups/upload"}, **(answer or {"json": entry("new")}))

    def test_create_uploads_the_encrypted_copy(self):
        self.project(self.ws, "Novel")
        script(self.upload_route())
        self.assertEqual(self.ws.one("create_backup", {"password": "secret-1"}), {"ok": entry("new")})
        [sent] = requests()
        self.assertEqual((sent["method"], sent["path"]), ("POST", "/api/v1/backups/upload"))
        self.assertEqual(sent["headers"]["authorization"], "Bearer " + TOKEN)
        self.assertEqual(sent["headers"]["content-type"], "application/octet-stream")
        self.assertNotIn("expect", sent["headers"])
        self.assertEqual(sent["body_length"], len(self.ws.file("quorvel.db")) + 28)

    def test_create_failures(self):
        cases = [
            ("500, empty body", {"status": 500, "text": ""}, "Backup upload failed: "),
            ("refusal text", {"status": 413, "text": "quota exceeded"}, "Backup upload failed: quota exceeded"),
            ("a 10 MB page, cut", {"status": 500, "text": "<p>" + "x" * (10 * 1000 * 1000) + "</p>"},
             "Backup upload failed: <p>" + "x" * 297 + "\u2026"),
            ("control characters", {"status": 502, "base64": "YQBiG1szMW0NCmMJZH8="},
             "Backup upload failed: a\ufffdb\ufffd[31m  c d\ufffd"),
            ("success, not the record", {"status": 201, "json": {"id": "x"}}, "error decoding response body"),
            ("no reply", {"drop": True},
             f"Upload failed: Server returned nothing (no headers, no data) for url ({API}/backups/upload)"),
        ]
        for name, answer, expected in cases:
            with self.subTest(name):
                script(self.upload_route(**answer))
                self.assertEqual(self.ws.one("create_backup", {"password": "secret-1"}), {"err": expected})

    def make_copy(self, title, password="secret-1"):
        """Uploads a copy of a workspace holding one project; its upload index is returned."""
        other = Workspace()
        try:
            self.project(other, title)
            script(self.upload_route())
            self.assertEqual(other.one("create_backup", {"password": password}), {"ok": entry("new")})
        finally:
            other.close()
        return 0

    def download_routes(self, backup_id="b1", **download):
        address = {"path": f"/api/v1/backups/{backup_id}/download",
                   "json": {"download_url": BASE + "/files/copy?sig=s3cr3t"}}
        return [address, dict({"path": "/files/copy?sig=s3cr3t", "upload": 0}, **download)]

    def test_restore_puts_the_copy_in_place_and_later_writes_land_in_it(self):
        self.make_copy("From the copy")
        self.project(self.ws, "Here before")
        before = self.ws.file("quorvel.db")
        script(*self.download_routes())
        replies = self.ws.run(("restore_backup", {"backupId": "b1", "password": "secret-1"}),
                              ("list_projects",),
                              ("create_project", {"title": "After", "genres": []}))
        self.assertEqual(replies[0], {"ok": None})
        self.assertEqual([p["title"] for p in replies[1]["ok"]], ["From the copy"])
        self.assertEqual(self.ws.file("quorvel.db.bak"), before)
        self.assertEqual(self.ws.names(), ["quorvel.db", "quorvel.db.bak"])
        titles = sorted(p["title"] for p in self.ws.one("list_projects")["ok"])
        self.assertEqual(titles, ["After", "From the copy"])
        address, download = requests()
        self.assertEqual(address["headers"]["authorization"], "Bearer " + TOKEN)
        self.assertNotIn("authorization", download["headers"])
        self.assertEqual(download["path"], "/files/copy?sig=s3cr3t")

    def test_download_follows_up_to_ten_redirects_without_the_token(self):
        self.make_copy("Copy")
        hops = [{"path": f"/hop/{i}", "status": 302, "headers": {"Location": f"/hop/{i + 1}"}} for i in range(10)]
        script({"path": "/api/v1/backups/b1/download", "json": {"download_url": BASE + "/hop/0"}},
               *hops, {"path": "/hop/10", "upload": 0})
        self.assertEqual(self.ws.one("restore_backup", {"backupId": "b1", "password": "secret-1"}), {"ok": None})
        sent = requests()
        self.assertEqual(len(sent), 12)
        self.assertTrue(all("authorization" not in r["headers"] for r in sent[1:]))
        script({"path": "/api/v1/backups/b1/download", "json": {"download_url": BASE + "/hop/0"}},
               *hops, {"path": "/hop/10", "status": 302, "headers": {"Location": "/hop/11"}},
               {"path": "/hop/11", "upload": 0})
        self.assertEqual(self.ws.one("restore_backup", {"backupId": "b1", "password": "secret-1"}),
                         {"err": f"Download failed: Number of redirects hit maximum amount for url ({BASE}/hop/0)"})

    def test_refused_restores_change_no_byte_and_leave_no_file(self):
        self.make_copy("Copy")
        self.project(self.ws, "Kept")
        with open(os.path.join(self.ws.data, "quorvel.db.bak"), "wb") as f:
            f.write(b"earlier side copy")
        before = self.ws.file("quorvel.db")
        address = "/api/v1/backups/b1/download"
        files = BASE + "/files/copy"
        cases = [
            ("wrong password", self.download_routes(), "secret-2", WRONG),
            ("address not found", [{"path": address, "status": 404}], "secret-1", "Backup not found"),
            ("address redirect not followed",
             [{"path": address, "status": 301, "headers": {"Location": "/elsewhere"}}], "secret-1",
             "Backup not found"),
            ("address not JSON", [{"path": address, "text": "oops"}], "secret-1", "error decoding response body"),
            ("address without download_url", [{"path": address, "json": {"url": files}}], "secret-1",
             "error decoding response body"),
            ("download refused with a page",
             [self.download_routes()[0], {"path": "/files/copy?sig=s3cr3t", "status": 403,
                                          "text": "<html>Forbidden by policy</html>"}],
             "secret-1", "Download failed: HTTP 403"),
            ("download refused with 12 bytes",
             [self.download_routes()[0], {"path": "/files/copy?sig=s3cr3t", "status": 403, "text": "Forbidden!!!"}],
             "secret-1", "Download failed: HTTP 403"),
            ("download refused with no body",
             [self.download_routes()[0], {"path": "/files/copy?sig=s3cr3t", "status": 404, "text": ""}],
             "secret-1", "Download failed: HTTP 404"),
            ("server error with an HTML page",
             [self.download_routes()[0], {"path": "/files/copy?sig=s3cr3t", "status": 500,
                                          "content_type": "text/html",
                                          "text": "<html><body><h1>Internal Server Error</h1></body></html>"}],
             "secret-1", "Download failed: HTTP 500"),
            ("server error with a 10 MB page",
             [self.download_routes()[0], {"path": "/files/copy?sig=s3cr3t", "status": 500,
                                          "chunked_size": 10 * 1000 * 1000}],
             "secret-1", "Download failed: HTTP 500"),
            ("a copy of the right password, refused all the same",
             [self.download_routes()[0], {"path": "/files/copy?sig=s3cr3t", "status": 403, "upload": 0}],
             "secret-1", "Download failed: HTTP 403"),
            ("success with 12 bytes",
             [self.download_routes()[0], {"path": "/files/copy?sig=s3cr3t", "text": "Forbidden!!!"}],
             "secret-1", "Invalid encrypted data"),
            ("success with an HTML page",
             [self.download_routes()[0], {"path": "/files/copy?sig=s3cr3t", "text": "<html>Sign in</html>"}],
             "secret-1", WRONG),
            ("plain http download", [{"path": address, "json": {"download_url": f"http://127.0.0.1:{PORT}/f?x=1"}}],
             "secret-1", f"Download failed: Unsupported protocol for url (http://127.0.0.1:{PORT}/f)"),
            ("redirect to plain http",
             [{"path": address, "json": {"download_url": BASE + "/r"}},
              {"path": "/r", "status": 302, "headers": {"Location": f"http://127.0.0.1:{PORT}/f"}}],
             "secret-1", f"Download failed: Unsupported protocol for url ({BASE}/r)"),
            ("user info and query kept out of the text",
             [{"path": address, "json": {"download_url": "https://me:pw@127.0.0.1:1/f?sig=abc#frag"}}],
             "secret-1", "Download failed: Couldn't connect to server for url (https://127.0.0.1:1/f)"),
            ("download over the bound",
             [self.download_routes()[0], {"path": "/files/copy?sig=s3cr3t", "claim_length": 2 ** 36 + 45}],
             "secret-1", f"Download failed: Maximum file size exceeded for url ({files})"),
        ]
        for name, routes, password, expected in cases:
            with self.subTest(name):
                script(*routes)
                self.assertEqual(self.ws.one("restore_backup", {"backupId": "b1", "password": password}),
                                 {"err": expected})
                self.assertEqual(self.ws.file("quorvel.db"), before)
                self.assertEqual(self.ws.file("quorvel.db.bak"), b"earlier side copy")
                self.assertEqual(self.ws.names(), ["quorvel.db", "quorvel.db.bak"])

    def test_unanswered_requests_and_broken_success_bodies(self):
        """A request with no reply names the step; a success whose body breaks off gives the client's text alone."""
        address = "/api/v1/backups/b1/download"
        restore = ("restore_backup", {"backupId": "b1", "password": "secret-1"})
        cases = [
            ("delete, no reply", ("delete_backup", {"backupId": "b1"}),
             [{"method": "DELETE", "path": "/api/v1/backups/b1", "drop": True}],
             f"Delete failed: Server returned nothing (no headers, no data) for url ({API}/backups/b1)"),
            ("download address, no reply", restore, [{"path": address, "drop": True}],
             f"Failed to get download URL: Server returned nothing (no headers, no data) for url ({BASE}{address})"),
            ("download, no reply", restore,
             [{"path": address, "json": {"download_url": BASE + "/files/copy?sig=s3cr3t"}},
              {"path": "/files/copy?sig=s3cr3t", "drop": True}],
             f"Download failed: Server returned nothing (no headers, no data) for url ({BASE}/files/copy)"),
            ("download address not a URL", restore, [{"path": address, "json": {"download_url": "::not a url"}}],
             "Download failed: URL using bad/illegal format or missing URL for url (::not a url)"),
            ("list body cut short", ("list_backups",), [{"path": "/api/v1/backups", "claim_length": 100}],
             f"PARTIAL for url ({API}/backups)"),
            ("upload answer cut short", ("create_backup", {"password": "secret-1"}),
             [{"method": "POST", "path": "/api/v1/backups/upload", "claim_length": 100}],
             f"PARTIAL for url ({API}/backups/upload)"),
            ("download address cut short", restore, [{"path": address, "claim_length": 100}],
             f"PARTIAL for url ({BASE}{address})"),
            ("download cut short", restore,
             [{"path": address, "json": {"download_url": BASE + "/files/copy?sig=s3cr3t"}},
              {"path": "/files/copy?sig=s3cr3t", "claim_length": 100}],
             f"PARTIAL for url ({BASE}/files/copy)"),
        ]
        self.project(self.ws, "Kept")
        before = self.ws.file("quorvel.db")
        for name, call, routes, expected in cases:
            with self.subTest(name):
                script(*routes)
                reply = self.ws.one(*call)
                if expected.startswith("PARTIAL"):
                    expected = expected.replace("PARTIAL", PARTIAL)
                self.assertEqual(reply, {"err": expected})
                self.assertEqual(self.ws.file("quorvel.db"), before)
                self.assertEqual(self.ws.names(), ["quorvel.db"])

    def run_measured(self, ws, *calls):
        """Runs the runner as Workspace.run does; answers its replies and its peak resident memory in MiB."""
        lines = "".join(json.dumps({"cmd": c[0], "args": c[1] if len(c) > 1 else {}}) + "\n" for c in calls)
        runner = subprocess.Popen([RUNNER, "--data-dir", ws.data], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, env=ws.env)
        runner.stdin.write(lines.encode())
        runner.stdin.close()
        text = runner.stdout.read().decode()
        runner.stdout.close()
        _, status, usage = os.wait4(runner.pid, 0)
        runner.returncode = os.waitstatus_to_exitcode(status)
        self.assertEqual(runner.returncode, 0)
        return [json.loads(line) for line in text.splitlines()], usage.ru_maxrss / 1024

    def test_a_1_gib_download_is_streamed_through_files_in_bounded_memory(self):
        self.project(self.ws, "Kept")
        before = self.ws.file("quorvel.db")
        script(self.download_routes()[0], {"path": "/files/copy?sig=s3cr3t", "chunked_size": 1 << 30})
        replies, peak = self.run_measured(self.ws, ("restore_backup", {"backupId": "b1", "password": "secret-1"}))
        # A gibibyte of sevens is no copy: the tag check refuses it after the whole body went through.
        self.assertEqual(replies, [{"err": WRONG}])
        self.assertLess(peak, 64, f"peak resident memory {peak:.1f} MiB")
        self.assertEqual(self.ws.file("quorvel.db"), before)
        self.assertEqual(self.ws.names(), ["quorvel.db"])

    def test_a_restore_killed_midway_leaves_nothing_after_the_next_start(self):
        self.project(self.ws, "Kept")
        script(self.download_routes()[0], {"path": "/files/copy?sig=s3cr3t", "chunked_size": 1 << 30})
        line = json.dumps({"cmd": "restore_backup", "args": {"backupId": "b1", "password": "secret-1"}}) + "\n"
        runner = subprocess.Popen([RUNNER, "--data-dir", self.ws.data], stdin=subprocess.PIPE,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=self.ws.env)
        runner.stdin.write(line.encode())
        runner.stdin.flush()
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            partial = [n for n in self.ws.names() if n.startswith(".quorvel.db.restore-")]
            if partial and os.path.getsize(os.path.join(self.ws.data, partial[0])) > (8 << 20):
                break
            time.sleep(0.05)
        else:
            self.fail(f"no download grew in {self.ws.names()}")
        runner.kill()
        runner.wait()
        runner.stdin.close()
        # A side copy cut off half-way, and files of other names that are not the restore's.
        for name, text in ((".quorvel.db.bak-Q1w2E3", "half a copy"), ("quorvel.db.bak", "the earlier copy"),
                           (".quorvel.db.restore-keep", "not ours"), ("notes.txt", "the author's")):
            with open(os.path.join(self.ws.data, name), "w") as f:
                f.write(text)
        self.assertEqual([p["title"] for p in self.ws.one("list_projects")["ok"]], ["Kept"])
        self.assertEqual(self.ws.names(), [".quorvel.db.restore-keep", "notes.txt", "quorvel.db", "quorvel.db.bak"])
        with sqlite3.connect(os.path.join(self.ws.data, "quorvel.db")) as db:
            self.assertEqual(db.execute("PRAGMA integrity_check").fetchall(), [("ok",)])

    def test_restore_id_is_one_encoded_segment(self):
        script({"path": "/api/v1/backups/%C3%BC%2Fx%20y/download", "status": 404})
        self.assertEqual(self.ws.one("restore_backup", {"backupId": "\u00fc/x y", "password": "secret-1"}),
                         {"err": "Backup not found"})
        [sent] = requests()
        self.assertEqual(sent["path"], "/api/v1/backups/%C3%BC%2Fx%20y/download")


if __name__ == "__main__":
    unittest.main(verbosity=2)
