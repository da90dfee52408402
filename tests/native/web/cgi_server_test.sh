#!/usr/bin/env bash
# The example CGI program under a private instance of a real web server:
# own configuration, server root, pid file and logs in a temporary folder,
# listening on 127.0.0.1 on a free port. curl checks what a client receives.
# The server started here is stopped by its pid.
#
# Usage: cgi_server_test.sh apache2|lighttpd <cgi_form program> <folder of libkelvoUtils.so>
#          [<web_session program>]
# Exit status 0: all checks passed; 1: a check failed; 77: no server to run.
set -uo pipefail
server=$1
program=$2
libdir=$3
session_program=${4:-}
export PATH="$PATH:/usr/sbin:/sbin"

install_server() {
  command -v "$server" >/dev/null && return 0
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    echo "installing $server"
    export DEBIAN_FRONTEND=noninteractive
    apt-get install -y -qq --no-install-recommends "$server" >/dev/null 2>&1 ||
      { apt-get update -qq && apt-get install -y -qq --no-install-recommends "$server" >/dev/null 2>&1; }
  fi
  command -v "$server" >/dev/null
}
if ! install_server; then
  echo "SKIP: $server is not installed and could not be installed"
  exit 77
fi
command -v curl >/dev/null || { echo "SKIP: curl is not installed"; exit 77; }

# Under /tmp, not TMPDIR: the server may run as another user, who must reach it.
work=$(mktemp -d /tmp/kelvo-cgi-XXXXXX)
pid=""
stop_server() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=""
  fi
}
cleanup() {
  stop_server
  rm -rf "$work"
}
trap cleanup EXIT

# The server may run the program as another user: it gets its own copy of the
# program and the library in a folder that everybody may read.
chmod 755 "$work"
mkdir -p "$work/cgi-bin" "$work/htdocs" "$work/logs"
cp "$program" "$work/cgi-bin/cgi_form.bin"
cp -L "$libdir"/libkelvoUtils.so* "$work/cgi-bin/"
cat >"$work/cgi-bin/cgi_form" <<EOF
#!/bin/sh
LD_LIBRARY_PATH="$work/cgi-bin" exec "$work/cgi-bin/cgi_form.bin"
EOF
if [ -n "$session_program" ]; then
  cp "$session_program" "$work/cgi-bin/web_session.bin"
  cat >"$work/cgi-bin/web_session" <<EOF
#!/bin/sh
KELVO_SESSION_KEY=server-test-site-key-0123 LD_LIBRARY_PATH="$work/cgi-bin" exec "$work/cgi-bin/web_session.bin"
EOF
  cat >"$work/cgi-bin/web_session_nokey" <<EOF
#!/bin/sh
KELVO_SESSION_INSECURE=1 LD_LIBRARY_PATH="$work/cgi-bin" exec "$work/cgi-bin/web_session.bin"
EOF
  cat >"$work/cgi-bin/web_session_refused" <<EOF
#!/bin/sh
LD_LIBRARY_PATH="$work/cgi-bin" exec "$work/cgi-bin/web_session.bin"
EOF
fi
chmod -R a+rX "$work/cgi-bin" "$work/htdocs"
chmod 755 "$work"/cgi-bin/*
runAs=""
if [ "$(id -u)" = 0 ]; then
  runAs=www-data
  chown "$runAs" "$work/logs" # lighttpd opens its log after giving up root
fi

write_config() {
  local port=$1
  case "$server" in
    apache2)
      local modules=/usr/lib/apache2/modules
      cat >"$work/server.conf" <<EOF
ServerRoot "$work"
ServerName 127.0.0.1
Listen 127.0.0.1:$port
PidFile "$work/logs/server.pid"
DefaultRuntimeDir "$work/logs"
ErrorLog "$work/logs/error.log"
LogLevel warn
LoadModule mpm_prefork_module $modules/mod_mpm_prefork.so
LoadModule authz_core_module $modules/mod_authz_core.so
LoadModule alias_module $modules/mod_alias.so
LoadModule cgi_module $modules/mod_cgi.so
${runAs:+User $runAs}
${runAs:+Group $runAs}
DocumentRoot "$work/htdocs"
ScriptAlias /cgi-bin/ "$work/cgi-bin/"
<Directory "$work/cgi-bin">
  Require all granted
</Directory>
EOF
      ;;
    lighttpd)
      cat >"$work/server.conf" <<EOF
server.document-root = "$work/htdocs"
server.bind = "127.0.0.1"
server.port = $port
server.pid-file = "$work/logs/server.pid"
server.errorlog = "$work/logs/error.log"
server.modules = ("mod_alias", "mod_cgi")
${runAs:+server.username = \"$runAs\"}
${runAs:+server.groupname = \"$runAs\"}
alias.url = ("/cgi-bin/" => "$work/cgi-bin/")
\$HTTP["url"] =~ "^/cgi-bin/" { cgi.assign = ("" => "") }
EOF
      ;;
    *)
      echo "unknown server $server"
      exit 1
      ;;
  esac
}

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# A page that only this instance serves: an answer on the port comes from
# our server, not from another test's server that took the port meanwhile.
instance=$(basename "$work")
echo "$instance" >"$work/htdocs/instance.txt"
chmod a+r "$work/htdocs/instance.txt"
serves_us() { [ "$(curl -s "http://127.0.0.1:$port/instance.txt")" = "$instance" ]; }

# Starts the server on a free port; a port taken meanwhile means another try.
start_server() {
  local attempt
  for attempt in 1 2 3 4 5; do
    port=$((20000 + RANDOM % 40000))
    port_in_use "$port" && continue
    write_config "$port"
    case "$server" in
      apache2) apache2 -X -f "$work/server.conf" >>"$work/logs/console.log" 2>&1 & ;;
      lighttpd) lighttpd -D -f "$work/server.conf" >>"$work/logs/console.log" 2>&1 & ;;
    esac
    pid=$!
    local i
    for i in $(seq 1 100); do
      kill -0 "$pid" 2>/dev/null || break
      if curl -s -o /dev/null "http://127.0.0.1:$port/"; then
        serves_us && kill -0 "$pid" 2>/dev/null && return 0
        break # another server answers on this port
      fi
      sleep 0.1
    done
    stop_server
  done
  echo "FAIL: $server did not start"
  cat "$work/logs/console.log" "$work/logs/error.log" 2>/dev/null
  return 1
}

failures=0
check() { # description, then a command that must succeed
  local what=$1
  shift
  if "$@"; then
    echo "ok   $what"
  else
    echo "FAIL $what"
    failures=$((failures + 1))
  fi
}
has_line() { grep -qxF -- "$2" "$1"; }
has_line_like() { grep -qxE -- "$2" "$1"; }
contains() { grep -qF -- "$2" "$1"; }
lacks() { ! grep -qF -- "$2" "$1"; }
first_line_is() { [ "$(head -n 1 "$1")" = "$2" ]; }

# request <name> <curl arguments...>: headers in <name>.head, body in <name>.body
request() {
  local name=$1
  shift
  curl -s -D "$work/$name.head" -o "$work/$name.body" "$@" || echo "curl failed: $*"
}

start_server || exit 1
base="http://127.0.0.1:$port/cgi-bin/cgi_form"
cr=$'\r'
cookieLine() {
  echo "Set-Cookie: visits=$1; expires=[A-Z][a-z]{2}, [0-9]{2}-[A-Z][a-z]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} GMT; path=/; HttpOnly; SameSite=Lax;$cr"
}
echo "$server on port $port"

request get "$base?name=Ada&note=hi+there%21"
check "GET: status 200" has_line_like "$work/get.head" "HTTP/1\.[01] 200 OK$cr"
check "GET: content type with charset" has_line "$work/get.head" "Content-Type: text/html; charset=utf-8$cr"
check "GET: cookie set" has_line_like "$work/get.head" "$(cookieLine 1)"
check "GET: page starts after the header" first_line_is "$work/get.body" "<!DOCTYPE html>"
check "GET: fields from the query string" contains "$work/get.body" "fields received by GET"
check "GET: name field" contains "$work/get.body" "<li>name = Ada</li>"
check "GET: decoded note field" contains "$work/get.body" "<li>note = hi there!</li>"

request post -d 'name=Bob&note=%3Cscript%3Ealert(%22x%22)%3C%2Fscript%3E' "$base"
check "POST: status 200" has_line_like "$work/post.head" "HTTP/1\.[01] 200 OK$cr"
check "POST: fields from the body" contains "$work/post.body" "fields received by POST"
check "POST: name field" contains "$work/post.body" "<li>name = Bob</li>"
check "POST: markup comes back escaped" contains "$work/post.body" \
  "<li>note = &lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;</li>"
check "POST: no markup injected" lacks "$work/post.body" "<script>"

request cookie -b 'theme=dark; visits=41' "$base"
check "cookie: read back" contains "$work/cookie.body" "<p>visit 42</p>"
check "cookie: next value set" has_line_like "$work/cookie.head" "$(cookieLine 42)"

request userid -b 'uservisits=9' "$base"
check "cookie: only whole names match" contains "$work/userid.body" "<p>visit 1</p>"

if [ -n "$session_program" ]; then
  # A multipart form with an upload as curl sends it, then the session cookie sent back.
  printf 'a,b\r\n1,2\n' >"$work/upload.csv"
  request upload -F 'user=ann <x>' -F 'role=editor' \
    -F "upload=@$work/upload.csv;type=text/csv;filename=../../up.csv" \
    "http://127.0.0.1:$port/cgi-bin/web_session"
  check "upload: status 200" has_line_like "$work/upload.head" "HTTP/1\.[01] 200 OK$cr"
  check "upload: session cookie set" has_line_like "$work/upload.head" \
    "Set-Cookie: sess=[^;]+; path=/; HttpOnly; SameSite=Lax;$cr"
  check "upload: user shown escaped" contains "$work/upload.body" "User: ann &lt;x&gt;</div>"
  check "upload: file read whole, name without folders" contains "$work/upload.body" \
    "<p>upload upload: 9 bytes of text/csv, kept as uploads/up.csv</p>"
  check "upload: form filled" contains "$work/upload.body" "<option value=editor selected>"
  session=$(tr -d '\r' <"$work/upload.head" | sed -n 's/^Set-Cookie: \(sess=[^;]*\);.*/\1/p')
  request back -b "$session" "http://127.0.0.1:$port/cgi-bin/web_session"
  check "session: user back" contains "$work/back.body" "welcome back, ann &lt;x&gt;"
  request forged -b "sess=QfZfA0ann0x0000000000000000000000000000000000" \
    "http://127.0.0.1:$port/cgi-bin/web_session"
  check "session: forged cookie is no session" contains "$work/forged.body" "User: [unknown]"
  # Without a key and without the explicit opt-in the pass-through cipher is refused.
  request refused -F 'user=carol' "http://127.0.0.1:$port/cgi-bin/web_session_refused"
  check "session without key: no cookie sent" lacks "$work/refused.head" "Set-Cookie:"
  check "session without key: refusal explained" contains "$work/refused.body" \
    "pass-through cipher without a site key is refused"
  # A site without a key that opted in: the plain cookie of one request is the session of the next.
  request plain -F 'user=bob' "http://127.0.0.1:$port/cgi-bin/web_session_nokey"
  plain=$(tr -d '\r' <"$work/plain.head" | sed -n 's/^Set-Cookie: \(sess=[^;]*\);.*/\1/p')
  request plainback -b "$plain" "http://127.0.0.1:$port/cgi-bin/web_session_nokey"
  check "session without key: user back" contains "$work/plainback.body" "welcome back, bob"
  request plainkeyed -b "$plain" "http://127.0.0.1:$port/cgi-bin/web_session"
  check "session without key: no session where a key is set" \
    contains "$work/plainkeyed.body" "User: [unknown]"
fi

stop_server
if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed under $server; server log:"
  cat "$work/logs/error.log" 2>/dev/null
  for f in "$work"/*.head; do
    echo "--- $f"
    cat "$f"
  done
  exit 1
fi
echo "all checks passed under $server"
