#!/usr/bin/env python3
"""Serves the browser build (build/web/) for a browser on this machine or a phone nearby.

Binds 127.0.0.1 unless told otherwise: a phone on the same network needs --host 0.0.0.0 (or the
machine's address), which shares the page with everyone on that network.
"""
import argparse
import functools
import http.server
import socket
import sys
from pathlib import Path


class PageHandler(http.server.SimpleHTTPRequestHandler):
    # Browsers compile a module streamed from the network only when it is served as wasm.
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".html": "text/html",
        ".css": "text/css",
    }

    def end_headers(self):
        # A rebuilt game must not be mixed with a cached half of the old one.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()


def local_addresses():
    """The machine's addresses on its networks, best guess first, for the phone to open."""
    found = []
    probe = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    try:
        # A datagram socket's connect sends nothing; it only picks the outgoing interface.
        probe.connect(("10.254.254.254", 1))
        found.append(probe.getsockname()[0])
    except OSError:
        pass
    finally:
        probe.close()
    try:
        for info in socket.getaddrinfo(socket.gethostname(), None, socket.AF_INET):
            address = info[4][0]
            if address not in found and not address.startswith("127."):
                found.append(address)
    except OSError:
        pass
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dir", default="build/web", help="the folder to serve")
    parser.add_argument("--host", default="127.0.0.1", help="the address to listen on")
    parser.add_argument("--port", type=int, default=8080)
    args = parser.parse_args()

    root = Path(args.dir)
    if not (root / "index.html").is_file():
        sys.exit(f"web-serve: {root}/index.html is missing: build the page with `make web` first")

    handler = functools.partial(PageHandler, directory=str(root))
    try:
        server = http.server.ThreadingHTTPServer((args.host, args.port), handler)
    except OSError as error:
        sys.exit(f"web-serve: cannot listen on {args.host}:{args.port}: {error.strerror}")
    port = server.server_address[1]
    if args.host in ("0.0.0.0", ""):
        addresses = local_addresses() or ["<this machine's address>"]
        print(f"Serving {root} to the local network; on a phone on the same network open:")
        for address in addresses:
            print(f"  http://{address}:{port}/")
    else:
        print(f"Serving {root} on this machine only: open http://{args.host}:{port}/")
        print("(WEB_HOST=0.0.0.0 make web-serve shares it with a phone on the same network)")
    sys.stdout.flush()
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
