/* A CGI program: a form sent by GET and by POST, the fields that arrived
 * echoed back HTML-escaped, and a visit counter kept in a cookie.
 *
 * Under a web server it answers requests; from a shell it can be tried with
 * the variables a server would set:
 *   HTTP_HOST=localhost REQUEST_METHOD=GET QUERY_STRING='name=Ada' ./cgi_form
 */
#include <kelvoUtils.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void printForm(const char *method) {
  printf("<form method=\"%s\" action=\"\">\n", method);
  printf("  <label>name <input name=\"name\"></label>\n");
  printf("  <label>note <input name=\"note\"></label>\n");
  printf("  <button type=\"submit\">send by %s</button>\n</form>\n", method);
}

int main(void) {
  cgiInit(); /* from here on any message comes after a header */
  cgiEncodingSet("utf-8");

  const char *method = getenv("REQUEST_METHOD");
  int isPost = method && strcmp(method, "POST") == 0;
  if (!isPost) cgiGet2Post(); /* a GET request carries its fields in the query string */

  /* The counter comes back from the browser; anything odd starts it anew. */
  const char *visits = cgiReadCookie("visits");
  long seen = visits ? strtol(visits, NULL, 10) : 0;
  if (seen < 0 || seen > 1000000) seen = 0;
  char next[16];
  snprintf(next, sizeof next, "%ld", seen + 1);
  cgiHeaderCookie("text/html", cgiConstructCookie("visits", next, 3600));

  printf("<!DOCTYPE html>\n<html><head><title>kelvoUtils form</title></head><body>\n");
  printf("<p>visit %ld</p>\n", seen + 1);
  printf("<h2>fields received by %s</h2>\n<ul>\n", isPost ? "POST" : "GET");
  Stringa value = stringCreate(64);
  const char *name;
  cgiGetInit();
  while ((name = cgiGetNext(value)) != NULL) {
    /* html_encodeS reuses one buffer: one call per printf */
    printf("<li>%s = ", html_encodeS(name));
    printf("%s</li>\n", html_encodeS(stringText(value)));
  }
  printf("</ul>\n");
  printForm("get");
  printForm("post");
  printf("</body></html>\n");
  stringDestroy(value);
  return 0;
}
