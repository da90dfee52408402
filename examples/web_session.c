/* A CGI program with a login form that takes an upload: the multipart body
 * is read part by part, the user gets a session cookie, the form comes back
 * filled with what was sent, all inside the site's page frame. A request
 * that brings the cookie back is greeted as the session's user.
 *
 * From a shell, with the variables a web server would set:
 *   HTTP_HOST=localhost CONTENT_TYPE='multipart/form-data; boundary=b' \
 *     CONTENT_LENGTH=<bytes> ./web_session < body
 *   HTTP_HOST=localhost HTTP_COOKIE='sess=...' ./web_session
 * With KELVO_SESSION_KEY set (16 bytes or more, the same in every request)
 * the cookie carries a check value and a changed or foreign cookie is no
 * session. Without a key the pass-through cipher is refused (no cookie is
 * sent), unless KELVO_SESSION_INSECURE=1 asks for it: then the password is
 * readable in the cookie and anybody can make a cookie for any user.
 */
#include <kelvoUtils.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char formTemplate[] =
    "<form name=login method=post enctype='multipart/form-data'>\n"
    "  <input type=text name=user>\n"
    "  <select name=role><option value=reader selected>reader<option value=editor>editor</select>\n"
    "  <input type=checkbox name=remember value=yes>\n"
    "  <input type=file name=upload>\n"
    "  <input type=submit value=send>\n"
    "</form>\n";

int main(void) {
  cgiInit();
  const char *key = getenv("KELVO_SESSION_KEY");
  if (key && strlen(key) >= 16) wwwsess_keySet((const unsigned char *)key, (int)strlen(key));
  /* the pass-through cipher keeps the demo readable but protects nothing;
     real sites register a real one and set a key */
  wwwsess_register_encrypt(wwwsession_identEncrypt);
  wwwsess_register_decrypt(wwwsession_identDecrypt);
  const char *insecure = getenv("KELVO_SESSION_INSECURE");
  if (insecure && strcmp(insecure, "1") == 0) wwwsess_allowInsecurePassThrough(1);
  pd_siteHostSet("localhost");

  char *user = NULL;
  int age = 0;
  wwwsess_check("sess", &user, NULL, &age);

  Stringa page = stringCreate(512);
  stringCpy(page, formTemplate);
  Stringa report = stringCreate(256);
  if (!user && cgiMpInit()) {
    Stringa name = stringCreate(16), value = stringCreate(64);
    Stringa file = stringCreate(16), type = stringCreate(16);
    while (cgiMpNext(name, value, file, type)) {
      if (stringLen(type) > 0) { /* an upload: arrayMax(value) bytes */
        stringAppendf(report, "<p>upload %s: %d bytes of %s, kept as uploads/%s</p>\n",
                      html_encodeS(stringText(name)), arrayMax(value), stringText(type),
                      stringText(file));
        continue;
      }
      htmlform_valueSet(page, "login", stringText(name), stringText(value));
      if (strcmp(stringText(name), "user") == 0 && stringLen(value) > 0)
        strReplace(&user, stringText(value));
    }
    cgiMpDeinit();
    stringDestroy(name);
    stringDestroy(value);
    stringDestroy(file);
    stringDestroy(type);
    if (user) wwwsess_start("sess", user, "-", 0); /* the header, with the cookie */
  } else if (user) {
    stringAppendf(report, "<p>welcome back, %s (signed in %d s ago)</p>\n", html_encodeS(user),
                  age);
  }
  cgiHeader(NULL); /* when no session was started */

  pd_html();
  pd_head("kelvoUtils session demo");
  pd_bodySetTitle("Sign in with an upload");
  pd_bodySetLink("/help.html", "Help");
  pd_body(NULL, user);
  printf("%s%s", stringText(report), stringText(page));
  pd_bodyClose(1);
  printf("\n");

  stringDestroy(report);
  stringDestroy(page);
  hlr_free(user); /* from wwwsess_check or strReplace */
  return 0;
}
