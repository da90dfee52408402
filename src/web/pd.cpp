// Page frame: the common head, header, menu bar and footer of the site's pages.
#include "kelvoUtils/pd.h"

#include <cstring>
#include <string>

#include "frame/console.h"
#include "kelvoUtils/log.h"
#include "web/cgi_internal.h"
#include "web/html_internal.h"
#include "web/pd_internal.h"

namespace {

// Shown and used in every site URL while no host is set with pd_siteHostSet().
const char kDefaultHost[] = "localhost";

struct Badge {
  const char *alt, *image, *defaultUrl;
  int width, height;
};
// Footer badges: alt text (also the name pd_badgeLinkSet() matches), image under /vlxcss/, the
// link used until one is set, and the image size.
const Badge kBadges[] = {
    {"poweredByUbuntu", "poweredByUbuntu.jpeg", "https://ubuntu.com/", 65, 65},
    {"poweredByPostgres", "poweredByPostgres.gif", "https://www.postgresql.org/", 65, 65},
    {"poweredByRdkit", "poweredByRdkit.png", "https://www.rdkit.org/", 65, 65},
    {"poweredByEmboss", "poweredByEmboss.jpeg", "http://emboss.sourceforge.net/", 75, 50},
    {"poweredByLucene", "poweredByLucene.gif", "https://lucene.apache.org/", 85, 30},
};
constexpr int kBadgeCount = sizeof kBadges / sizeof kBadges[0];

// Page state shared by the setters and the printers. It lasts for the process until
// pdResetState(), so each setter must run before the function that prints its part: pd_headAdd
// before pd_head, title and menu links before pd_body.
std::string siteHost;  // empty: the default
std::string badgeUrls[kBadgeCount];
std::string headExtra, bodyTitle, menuLinks;

const char *host() { return siteHost.empty() ? kDefaultHost : siteHost.c_str(); }

// "http://<site host>[:port]<path>"
std::string siteUrl(const char *path, bool port80 = false) {
  std::string url;
  url += "http://";
  url += host();
  if (port80) url += ":80";
  url += path;
  return url;
}

const char *badgeUrl(int i) {
  return badgeUrls[i].empty() ? kBadges[i].defaultUrl : badgeUrls[i].c_str();
}

// Accepts a non-empty host made of letters, digits, '.', '-', ':' and square brackets, which
// covers a port and a bracketed IPv6 address; no quote, space or '<' can reach the attributes it
// is written into.
bool hostOk(const char *h) {
  if (!*h) return false;
  for (const char *p = h; *p; p++) {
    char c = *p;
    bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
              std::strchr(".-:[]", c);
    if (!ok) return false;
  }
  return true;
}

// No user gets a sign-in link, the logging-in-or-out marker gets no link, and any other user gets
// a sign-out link. Menu links from pd_bodySetLink() follow in the same right-hand block.
void printSignLink(const char *user) {
  const char *query = nullptr, *label = nullptr;
  if (!user) {
    query = "?login";
    label = "Sign in";
  } else if (std::strcmp(user, "[currently logging in or out]") != 0) {
    query = "?logout";
    label = "Sign out";
  }
  std::string link;
  if (query) {
    link += "<a href='";
    link += siteUrl("/vlxgi/identwwwvlxgi");
    link += query;
    link += "' class=vlx_header>";
    link += label;
    link += "</a>";
  }
  kelvo::outPrintf("<div class=vlx_menubarright>%s %s &nbsp;&nbsp;&nbsp;&nbsp;</div>\n",
                   link.c_str(), menuLinks.c_str());
}

}  // namespace

namespace kelvo {

void pdResetState() {
  siteHost.clear();
  for (std::string &url : badgeUrls) url.clear();
  headExtra.clear();
  bodyTitle.clear();
  menuLinks.clear();
}

}  // namespace kelvo

extern "C" {

// The host is written unescaped into URLs and the header, so only hosts passing hostOk() are kept;
// a refused host leaves the previous one in place.
void pd_siteHostSet(const char *h) {
  if (!h || !hostOk(h)) {
    die("pd_siteHostSet: host '%s' refused", kelvo::htmlEscape(h ? h : "", false).c_str());
    return;
  }
  siteHost = h;
}

void pd_badgeLinkSet(const char *badge, const char *url) {
  // The scheme check runs first; a null url skips it and falls through to the error after the
  // loop.
  if (url && !kelvo::linkSchemeSafe(url)) {
    die("pd_badgeLinkSet: link '%s' refused: not an http, https, ftp, mailto or file URL",
        kelvo::htmlEscape(url, false).c_str());
    return;
  }
  // Matches the badge by its alt name; a second call for the same badge replaces the link.
  for (int i = 0; badge && url && i < kBadgeCount; i++) {
    if (std::strcmp(badge, kBadges[i].alt) == 0) {
      badgeUrls[i] = url;
      return;
    }
  }
  die("pd_badgeLinkSet: unknown badge '%s' or null link",
      kelvo::htmlEscape(badge ? badge : "(null)", false).c_str());
}

void pd_html(void) { kelvo::outWrite("<!DOCTYPE html>\n<html>"); }

// Text is collected unaltered and written by pd_head(), so calls made after pd_head() never reach
// the page.
void pd_headAdd(const char *text) {
  if (text) headExtra += text;
}

// Opens the page head; call it after pd_html() and before pd_body().
void pd_head(const char *title) {
  kelvo::outWrite("<head>");
  // Markup never renders inside <title>: the title is text.
  kelvo::outPrintf("<title>%s</title>\n", kelvo::htmlEscape(title ? title : "", false).c_str());
  kelvo::outWrite("<meta name='viewport' content='width=device-width, initial-scale=1'>\n");
  kelvo::outPrintf("<link rel='shortcut icon' href='%s'>\n", siteUrl("/favicon.ico").c_str());
  kelvo::outPrintf("<link rel='icon' href='%s' type='image/gif'>\n",
                   siteUrl("/favicon_ani.gif").c_str());
  kelvo::outPrintf("<link rel=stylesheet type='text/css' href='%s'>\n",
                   siteUrl("/vlxcss/velunixa.css", true).c_str());
  // Lines added with pd_headAdd() come last, after the stylesheet.
  kelvo::outWrite(headExtra.c_str());
  kelvo::outWrite("</head>\n");
}

void pd_bodySetTitle(const char *title) {
  if (title)
    bodyTitle = title;
  else
    bodyTitle.clear();
}

// A refused href adds nothing. Accepted links accumulate in call order, each preceded by " | ".
void pd_bodySetLink(const char *href, const char *text) {
  if (!href || !kelvo::linkSchemeSafe(href)) {
    die("pd_bodySetLink: link '%s' refused: not an http, https, ftp, mailto or file URL",
        kelvo::htmlEscape(href ? href : "(null)", false).c_str());
    return;
  }
  // The href may carry request data (a query): quoted and escaped, it stays
  // one attribute value.
  menuLinks += " | <a href='";
  menuLinks += kelvo::htmlAttr(href);
  menuLinks += "' class=vlx_header>";
  menuLinks += text ? text : "";
  menuLinks += "</a>";
}

// Writes the header and menu bar from the title and links set earlier, then opens the main div
// that pd_bodyClose() closes.
void pd_body(const char *bodyAttributes, const char *user) {
  if (bodyAttributes && *bodyAttributes)
    kelvo::outPrintf("<body %s>\n", bodyAttributes);
  else
    kelvo::outWrite("<body>\n");
  kelvo::outWrite("<div class=vlx_header></div>\n<div class=vlx_menubar></div>\n");
  // The user name is escaped; null shows "[unknown]".
  kelvo::outPrintf("<div class=vlx_menubarmiddle>User: %s</div>\n",
                   user ? kelvo::htmlEscape(user, false).c_str() : "[unknown]");
  printSignLink(user);
  kelvo::outWrite("<div class=vlx_menubarsub></div>\n");
  const std::string home = siteUrl("/");
  kelvo::outPrintf(
      "<div class=vlx_headerleft_logo><a href='%s'><img src='%s' width=127 height=110 border=0 "
      "alt=velunixa_logo></a></div>\n",
      home.c_str(), siteUrl("/vlxcss/velunixa_logo_small.png").c_str());
  kelvo::outPrintf("<div class=vlx_headerleft_text><a href='%s' class=vlx_header>%s</a></div>\n",
                   home.c_str(), host());
  kelvo::outPrintf("<div class=vlx_headercenter>%s</div>\n", bodyTitle.c_str());
  kelvo::outWrite("<div class=vlx_main>\n");
}

// Closes the main div from pd_body(), optionally adds the badge footer, then ends the document.
void pd_bodyClose(int withFooter) {
  kelvo::outWrite("</div>");
  if (withFooter) {
    kelvo::outWrite("<div class=vlx_footer></div>");
    kelvo::outWrite("<div class=vlx_technologies><table cellpadding=4><tr><td>\n");
    for (int i = 0; i < kBadgeCount; i++) {
      const Badge &b = kBadges[i];
      std::string image = "/vlxcss/";
      image += b.image;
      // Badge links pass through htmlAttr, since pd_badgeLinkSet() takes them from the caller.
      kelvo::outPrintf(
          "&nbsp;  <a href='%s' target=techs><img src='%s' width=%d height=%d alt=%s></a>\n",
          kelvo::htmlAttr(badgeUrl(i)).c_str(), siteUrl(image.c_str()).c_str(), b.width, b.height,
          b.alt);
    }
    kelvo::outWrite("</td></tr></table></div>");
  }
  kelvo::outWrite("</body>\n</html>");
}

}  // extern "C"
