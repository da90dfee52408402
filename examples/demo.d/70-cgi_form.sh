# A CGI program answering a GET and a POST request, as a web server would run it.
form="$KELVO_EXAMPLES_BIN/cgi_form"
echo "--- GET with a query string and a cookie sent back"
HTTP_HOST=localhost REQUEST_METHOD=GET SERVER_SOFTWARE=demo HTTP_COOKIE='visits=2' \
  QUERY_STRING='name=Ada&note=%3Cb%3Ebold%3C%2Fb%3E+text' "$form" | head -n 10
echo "--- POST of url-encoded fields"
body='name=Bob&note=a+%26+b'
printf '%s' "$body" | HTTP_HOST=localhost REQUEST_METHOD=POST SERVER_SOFTWARE=demo \
  CONTENT_LENGTH=${#body} "$form" | head -n 9
