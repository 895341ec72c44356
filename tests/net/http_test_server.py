#!/usr/bin/env python3
"""The HTTP server of the HTTP stream tests: Python's own http.server on
127.0.0.1 with a free port, which it prints on its first line of output. It
serves until its standard input closes.

Paths:
  .../redirect?to=<location>  302 with that Location (any method; a POST's
                              body is read first)
  .../bare-redirect           302 without a Location
  /log                        the requests served so far, one per line
                              ("<method> <path>"), not counting /log itself
  anything else               200 with what the server understood, one
                              line each: "method <m>", "path <hex>" (the
                              path as urllib.parse.unquote_to_bytes reads
                              it), "host <Host header>", and for a form
                              body one "field <name hex> <value hex>" per
                              field, both read back the same way.
"""

import os
import sys
import threading
from http.server import BaseHTTPRequestHandler, HTTPServer
from urllib.parse import parse_qs, unquote_to_bytes, urlsplit

LOG = []


class Handler(BaseHTTPRequestHandler):
    def do_GET(self):
        self.answer(b"")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.answer(self.rfile.read(length))

    def answer(self, body):
        parts = urlsplit(self.path)
        if parts.path == "/log":
            self.reply(200, "".join(line + "\n" for line in LOG))
            return
        LOG.append(self.command + " " + self.path)
        if parts.path.endswith("/redirect"):
            self.reply(302, "moved\n", parse_qs(parts.query)["to"][0])
            return
        if parts.path.endswith("/bare-redirect"):
            self.reply(302, "moved\n")
            return
        lines = [
            "method " + self.command,
            "path " + unquote_to_bytes(parts.path).hex(),
            "host " + self.headers.get("Host", ""),
        ]
        if body:
            for field in body.split(b"&"):
                name, _, value = field.partition(b"=")
                lines.append("field " + unquote_to_bytes(name).hex() + " " + unquote_to_bytes(value).hex())
        self.reply(200, "".join(line + "\n" for line in lines))

    def reply(self, status, text, location=None):
        data = text.encode("utf-8")
        self.send_response(status)
        if location is not None:
            self.send_header("Location", location)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, format, *args):
        pass


def main():
    server = HTTPServer(("127.0.0.1", 0), Handler)
    print(server.server_address[1], flush=True)

    def stop_when_stdin_closes():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=stop_when_stdin_closes, daemon=True).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
