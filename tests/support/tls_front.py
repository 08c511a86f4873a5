"""nginx on 127.0.0.1 with TLS and HTTP/2, certificates made with the openssl CLI from an authority of its own.

One https port for each kind of certificate (trusted, for another host, expired, self-signed) and one plain
http port. Each port serves a folder of files, or passes everything on to a back end. Every file (keys,
certificates, configuration, logs, nginx's own temporary folders) lives in the folder given; nginx runs in the
foreground as a child of this process, never as the system's service.

Imported by the end-to-end walks; run as a program (python3 tls_front.py --folder DIR --root FILES, or
--backend URL [--port PORT] [--media-from KIND]) it starts a front, prints one JSON line with its ports and
authority file, and stops the front when its input closes (Ctrl-D, or Ctrl-C).
"""
import argparse
import json
import os
import socket
import subprocess
import sys
import time

KINDS = ("trusted", "other_host", "expired", "self_signed")


def _free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def _openssl(*args, cwd):
    subprocess.run(["openssl", *args], cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def make_certificates(folder):
    """The authority (ca.pem) and one key and certificate per kind: KIND.key, KIND.pem."""
    _openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days",
             "30", "-subj", "/CN=tangliguo test authority", "-addext", "basicConstraints=critical,CA:TRUE",
             "-addext", "keyUsage=critical,keyCertSign,cRLSign", cwd=folder)
    names = {"trusted": "DNS:localhost,IP:127.0.0.1", "other_host": "DNS:other.test",
             "expired": "DNS:localhost,IP:127.0.0.1", "self_signed": "DNS:localhost,IP:127.0.0.1"}
    for kind, alt in names.items():
        if kind == "self_signed":
            _openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", f"{kind}.key", "-out",
                     f"{kind}.pem", "-days", "30", "-subj", "/CN=localhost", "-addext", f"subjectAltName={alt}",
                     cwd=folder)
            continue
        _openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", f"{kind}.key", "-out", f"{kind}.csr",
                 "-subj", "/CN=" + alt.split(",")[0].split(":")[1], cwd=folder)
        with open(os.path.join(folder, f"{kind}.ext"), "w") as ext:
            ext.write(f"subjectAltName={alt}\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n")
        if kind == "expired":
            # Dates in the past need the ca command: x509 -req only counts days from now.
            _expired(folder, kind)
        else:
            _openssl("x509", "-req", "-in", f"{kind}.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                     "-CAcreateserial", "-days", "30", "-extfile", f"{kind}.ext", "-out", f"{kind}.pem", cwd=folder)


def _expired(folder, kind):
    db = os.path.join(folder, "ca-db")
    os.makedirs(db, exist_ok=True)
    open(os.path.join(db, "index.txt"), "w").close()
    with open(os.path.join(db, "serial"), "w") as serial:
        serial.write("1000\n")
    with open(os.path.join(folder, "ca.cnf"), "w") as cnf:
        cnf.write(f"""[ca]
default_ca = test
[test]
database = {db}/index.txt
serial = {db}/serial
new_certs_dir = {db}
default_md = sha256
policy = any
copy_extensions = none
[any]
commonName = supplied
""")
    _openssl("ca", "-batch", "-config", "ca.cnf", "-cert", "ca.pem", "-keyfile", "ca.key", "-in", f"{kind}.csr",
             "-startdate", "20200101000000Z", "-enddate", "20200201000000Z", "-extfile", f"{kind}.ext",
             "-notext", "-out", f"{kind}.pem", cwd=folder)


class TlsFront:
    """The ports: `ports[kind]` for each of KINDS and `ports["plain"]`; `authority` is the PEM to trust.

    root: a folder of files to serve; backend: an http://HOST:PORT to pass everything on to instead.
    media_from: a kind whose port play addresses in the back end's answers are moved to (walks that serve
    media from an untrusted host). On the trusted port, /to-plain/PATH redirects to the plain port's PATH."""

    def __init__(self, folder, root=None, backend=None, public_port=None, media_from=None):
        self.folder = folder
        self.root = root
        self.backend = backend
        self.media_from = media_from
        self.ports = {kind: _free_port() for kind in KINDS + ("plain",)}
        if public_port:
            self.ports["trusted"] = public_port
        self.authority = os.path.join(folder, "ca.pem")
        self.process = None
        self._log = None

    def url(self, kind="trusted", path="/"):
        scheme = "http" if kind == "plain" else "https"
        return f"{scheme}://127.0.0.1:{self.ports[kind]}{path}"

    def _content(self, kind):
        if not self.backend:
            return f"        location / {{ root {self.root}; }}\n"
        rewrite = ""
        if self.media_from and kind == "trusted":
            # Play addresses in answers point at the other port; nothing else in them changes.
            rewrite = (f"            sub_filter '{self.url('trusted', '/media/')}' '{self.url(self.media_from, '/media/')}';\n"
                       "            sub_filter_once off;\n"
                       "            sub_filter_types application/json;\n"
                       "            proxy_set_header Accept-Encoding \"\";\n")
        return ("        location / {\n"
                f"            proxy_pass {self.backend};\n"
                "            proxy_set_header Host $http_host;\n"
                "            proxy_buffering off;\n"
                f"{rewrite}"
                "        }\n")

    def _config(self):
        servers = []
        for kind in KINDS:
            redirect = ""
            if kind == "trusted":
                redirect = (f"        location /to-plain/ {{ rewrite ^/to-plain/(.*)$ "
                            f"http://127.0.0.1:{self.ports['plain']}/$1 redirect; }}\n")
            servers.append(f"""    server {{
        listen 127.0.0.1:{self.ports[kind]} ssl http2;
        ssl_certificate {self.folder}/{kind}.pem;
        ssl_certificate_key {self.folder}/{kind}.key;
{redirect}{self._content(kind)}    }}
""")
        servers.append(f"""    server {{
        listen 127.0.0.1:{self.ports['plain']};
{self._content('plain')}    }}
""")
        return f"""daemon off;
master_process off;
pid {self.folder}/nginx.pid;
error_log {self.folder}/error.log warn;
events {{ worker_connections 256; }}
http {{
    log_format port '$server_port $request_method $uri $status';
    access_log {self.folder}/access.log port;
    client_body_temp_path {self.folder}/body;
    proxy_temp_path {self.folder}/proxy;
    fastcgi_temp_path {self.folder}/fastcgi;
    uwsgi_temp_path {self.folder}/uwsgi;
    scgi_temp_path {self.folder}/scgi;
    types {{ video/mp4 mp4; application/vnd.apple.mpegurl m3u8; video/mp2t ts; text/plain txt; }}
    client_max_body_size 16m;
{''.join(servers)}}}
"""

    def start(self):
        make_certificates(self.folder)
        config = os.path.join(self.folder, "nginx.conf")
        with open(config, "w") as out:
            out.write(self._config())
        self._log = open(os.path.join(self.folder, "nginx.out"), "w")
        self.process = subprocess.Popen(["nginx", "-p", self.folder, "-c", config, "-e",
                                         os.path.join(self.folder, "error.log")],
                                        stdout=self._log, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError("nginx stopped: " + self.errors())
            if all(self._listening(port) for port in self.ports.values()):
                return self
            time.sleep(0.05)
        raise RuntimeError("nginx did not listen: " + self.errors())

    def errors(self):
        try:
            with open(os.path.join(self.folder, "error.log")) as log:
                return log.read()[-2000:]
        except OSError:
            return ""

    @staticmethod
    def _listening(port):
        with socket.socket() as s:
            return s.connect_ex(("127.0.0.1", port)) == 0

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)
        self.process = None
        if self._log:
            self._log.close()
            self._log = None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--folder", required=True)
    parser.add_argument("--root", help="a folder of files to serve")
    parser.add_argument("--backend", help="an http://HOST:PORT to pass everything on to")
    parser.add_argument("--port", type=int, help="the trusted port (default: a free one)")
    parser.add_argument("--media-from", choices=KINDS, help="move play addresses to this kind's port")
    options = parser.parse_args()
    if bool(options.root) == bool(options.backend):
        parser.error("give one of --root and --backend")
    os.makedirs(options.folder, exist_ok=True)
    front = TlsFront(options.folder, root=options.root, backend=options.backend, public_port=options.port,
                     media_from=options.media_from)
    try:
        front.start()
    except (RuntimeError, subprocess.CalledProcessError) as failure:
        print(json.dumps({"error": str(failure)}), flush=True)
        return 1
    print(json.dumps({"ports": front.ports, "authority": front.authority}), flush=True)
    try:
        sys.stdin.read()
    except KeyboardInterrupt:
        pass
    front.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
