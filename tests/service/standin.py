#!/usr/bin/env python3
"""A loopback HTTPS stand-in for the backup service, for tests only.

It answers from a script that each test posts to /__control/script and records
every other request, which a test reads back from /__control/requests.

Script: {"routes": [route, ...]}; the first route whose method and path match
answers (a route with "times" answers that many requests, then is passed
over). A route may give "status", "headers", one of "text", "json",
"base64" or "upload" (the body of the n-th recorded upload), and the
special forms "drop" (close without a reply), "claim_length" (send that
Content-Length and no body) and "chunked_size" (a chunked body of that many
bytes). Unscripted requests get 404. Uploads to .../backups/upload are kept.
"""
import argparse
import base64
import hashlib
import json
import os
import ssl
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

lock = threading.Lock()
state = {"routes": [], "requests": [], "uploads": []}


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def _body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length else b""

    def _reply(self, status, body=b"", headers=None, content_type="application/json"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        for name, value in (headers or {}).items():
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def _control(self, body):
        with lock:
            if self.path == "/__control/script":
                state["routes"] = json.loads(body or b"{}").get("routes", [])
                state["requests"] = []
                self._reply(200, b"{}")
            elif self.path == "/__control/requests":
                self._reply(200, json.dumps(state["requests"]).encode())
            elif self.path == "/__control/reset":
                state.update(routes=[], requests=[], uploads=[])
                self._reply(200, b"{}")
            else:
                self._reply(404, b"{}")

    def _handle(self):
        body = self._body()
        if self.path.startswith("/__control/"):
            return self._control(body)
        with lock:
            record = {
                "method": self.command,
                "path": self.path,
                "headers": {name.lower(): value for name, value in self.headers.items()},
                "body_length": len(body),
                "body_sha256": hashlib.sha256(body).hexdigest(),
            }
            state["requests"].append(record)
            if self.command == "POST" and self.path.endswith("/backups/upload"):
                state["uploads"].append(body)
            route = None
            for candidate in state["routes"]:
                if candidate.get("method", "GET") == self.command and candidate["path"] == self.path:
                    times = candidate.get("times")
                    if times is None or candidate.get("used", 0) < times:
                        candidate["used"] = candidate.get("used", 0) + 1
                        route = candidate
                        break
            uploads = list(state["uploads"])
        if route is None:
            return self._reply(404, b'{"error":"not scripted"}')
        if route.get("drop"):
            self.close_connection = True
            return
        status = route.get("status", 200)
        headers = route.get("headers", {})
        if "claim_length" in route:
            self.send_response(status)
            self.send_header("Content-Length", str(route["claim_length"]))
            self.end_headers()
            self.close_connection = True
            return
        if "chunked_size" in route:
            self.send_response(status)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            left = route["chunked_size"]
            piece = b"7" * 65536
            try:
                while left > 0:
                    part = piece[: min(left, len(piece))]
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(part), part))
                    left -= len(part)
                self.wfile.write(b"0\r\n\r\n")
            except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
                pass
            self.close_connection = True
            return
        if "json" in route:
            body = json.dumps(route["json"]).encode()
        elif "text" in route:
            body = route["text"].encode()
        elif "base64" in route:
            body = base64.b64decode(route["base64"])
        elif "upload" in route:
            body = uploads[route["upload"]]
        else:
            body = b""
        self._reply(status, body, headers, route.get("content_type", "application/json"))

    do_GET = do_POST = do_DELETE = do_PUT = _handle


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--port-file", required=True)
    args = parser.parse_args()
    # A port the system picks, written to the port file once listening: two
    # test runs on one machine never reach for the same one.
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    with open(args.port_file + ".tmp", "w") as out:
        out.write(str(server.server_address[1]))
    os.replace(args.port_file + ".tmp", args.port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
