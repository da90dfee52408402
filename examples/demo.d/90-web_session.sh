# A login form with an upload, sent as a multipart body; the session cookie
# it sets brings the user back in the next request.
prog="$KELVO_EXAMPLES_BIN/web_session"
export KELVO_SESSION_KEY=demo-site-key-0123456789 # the site's secret, the same for every request
body=$(mktemp)
trap 'rm -f "$body"' EXIT
crlf=$'\r\n'
{
  printf -- '--XyZ%s' "$crlf"
  printf 'Content-Disposition: form-data; name="user"%s%s' "$crlf" "$crlf"
  printf 'ann <admin>%s' "$crlf"
  printf -- '--XyZ%s' "$crlf"
  printf 'Content-Disposition: form-data; name="role"%s%s' "$crlf" "$crlf"
  printf 'editor%s' "$crlf"
  printf -- '--XyZ%s' "$crlf"
  printf 'Content-Disposition: form-data; name="upload"; filename="../../etc/notes.txt"%s' "$crlf"
  printf 'Content-Type: text/csv%s%s' "$crlf" "$crlf"
  printf 'id,name\n1,aspirin\n%s' "$crlf"
  printf -- '--XyZ--%s' "$crlf"
} >"$body"
echo "--- POST of the multipart form ($(wc -c <"$body") bytes)"
out=$(HTTP_HOST=localhost REQUEST_METHOD=POST CONTENT_TYPE='multipart/form-data; boundary=XyZ' \
  CONTENT_LENGTH=$(wc -c <"$body") "$prog" <"$body" 2>&1)
printf '%s\n' "$out" | tr -d '\r' | grep -E '^(Content-Type|Set-Cookie)|User:|upload|<input type=text|option value=editor'
cookie=$(printf '%s\n' "$out" | tr -d '\r' | sed -n 's/^Set-Cookie: \(sess=[^;]*\);.*/\1/p')
echo "--- GET with the cookie sent back"
HTTP_HOST=localhost REQUEST_METHOD=GET HTTP_COOKIE="$cookie" "$prog" 2>&1 | tr -d '\r' |
  grep -E 'User:|welcome|Sign out'
echo "--- the same cookie checked with another site key"
KELVO_SESSION_KEY=another-site-key-98765432 HTTP_HOST=localhost HTTP_COOKIE="$cookie" "$prog" 2>&1 |
  tr -d '\r' | grep -E 'User:'
