#!/usr/bin/env bash
# Makes the multipart request bodies: curl sends a form with uploads to a
# one-shot listener on 127.0.0.1 that stores the raw body and its
# Content-Type header. Run from this folder; needs curl and python3.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The upload: bytes a text-minded reader would trip over (CR LF, zero bytes,
# a line that looks like a boundary, bytes above 127).
printf 'line 1\r\n--\r\n\0\0\xff\xfe\r\n--not-the-boundary\r\nend' >"$work/bytes.bin"
printf 'id,name\n1,aspirin\n' >"$work/data.csv"
: >"$work/empty.txt"

capture() { # name, then curl form arguments
  local name=$1
  shift
  local port=$((20000 + RANDOM % 40000))
  python3 - "$port" "$here/$name.body" "$here/$name.type" <<'PY' &
import socket, sys
port, body_path, type_path = int(sys.argv[1]), sys.argv[2], sys.argv[3]
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", port)); s.listen(1)
c, _ = s.accept(); data = b""
while b"\r\n\r\n" not in data: data += c.recv(65536)
head, rest = data.split(b"\r\n\r\n", 1)
headers = dict(l.split(b": ", 1) for l in head.split(b"\r\n")[1:])
length = int(headers[b"Content-Length"])
while len(rest) < length: rest += c.recv(65536)
open(body_path, "wb").write(rest[:length])
open(type_path, "wb").write(headers[b"Content-Type"] + b"\n")
c.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n"); c.close()
PY
  local listener=$!
  sleep 0.5
  (cd "$work" && curl -s -o /dev/null "$@" "http://127.0.0.1:$port/")
  wait "$listener"
}

capture curl_form -F 'user=ann' -F $'note=two\nlines' \
  -F 'upload=@bytes.bin;type=application/octet-stream' -F 'nothing=@empty.txt' \
  -F 'table=@data.csv;type=text/csv;filename=../../etc/data.csv'
