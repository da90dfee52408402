#!/usr/bin/python3
"""Renders HTML written by the library in headless Chromium and reports what
no input may cause: a script that runs, a link to a javascript:, data: or
vbscript: URL, or a structure that the program did not write.

Usage: browser_check.py CASES.json [CHROMIUM]

CASES.json holds a list of cases: {"id", "group", "html", "twin", "mode",
"expect", "popup"}. "html" is what a writer produced from a hostile input,
"twin" what the same writer produced from a harmless one. Each case is
loaded as its own document (an iframe srcdoc), a few hundred to a page, in one
browser driven over its DevTools pipe. Checks per case:
  - no dialog and no call of alert/confirm/prompt/print (hooked before any
    script of the page runs);
  - the elements and attribute names equal those of the twin ("twin"); for
    "links", "a" elements whose only attribute is href may differ in number;
    for "anchors" also b and em; "twin-or-empty" accepts an empty body too;
  - no href/src/action/... resolves to javascript:, data: or vbscript:,
    except the pop-up anchors and buttons of "popup" cases, which are
    clicked: window.open must receive exactly the URL and window name given;
  - "expect": [selector, attribute or "#text", value] read back exactly.
Exit status 0: no finding; 1: findings (printed); 2: the browser could not be
run (printed), after retries.
"""
import html
import json
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time

FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--disable-extensions", "--mute-audio", "--remote-debugging-pipe",
         # no page fetches anything from a network: host names fail at once
         "--host-resolver-rules=MAP * ~NOTFOUND"]
TIMEOUT = 90  # seconds for any one browser answer; generous on a loaded machine

# Runs in every document before its own scripts: records what a script does.
HOOKS = r"""
(() => {
  const where = () => { try { return window.frameElement ? window.frameElement.id : 'page'; }
                        catch (e) { return '?'; } };
  const log = (name, entry) => { try { (window.top[name] = window.top[name] || []).push(entry); }
                                 catch (e) {} };
  for (const f of ['alert', 'confirm', 'prompt', 'print'])
    window[f] = function (...a) { log('__kelvoRan', f + '(' + a.map(String).join(',') + ') in ' + where()); };
  window.open = function (url, name) {
    log('__kelvoOpened', {frame: where(), url: String(url), name: String(name)});
    return {focus() {}, close() {}};
  };
})();
"""

CLICK = r"""
(() => {
  for (const f of document.querySelectorAll('iframe[data-popup]')) {
    const d = f.contentDocument;
    if (!d) continue;
    for (const e of d.querySelectorAll('a[href^="javascript:"], button[onclick]')) e.click();
  }
  return true;
})()
"""

CHECK = r"""
((cases) => {
  const findings = [];
  const bad = ['javascript:', 'data:', 'vbscript:'];
  const urlAttrs = ['href', 'src', 'action', 'formaction', 'xlink:href', 'data', 'poster',
                    'background', 'codebase', 'cite', 'longdesc', 'usemap', 'lowsrc', 'dynsrc'];
  const norm = (s) => s.replace(/\r\n?/g, '\n');
  const shapeOf = (doc, mode) => {
    const out = [];
    for (const e of doc.querySelectorAll('*')) {
      const tag = e.tagName.toLowerCase();
      const names = Array.from(e.attributes, (a) => a.name).sort();
      const plainAnchor = tag === 'a' && names.length === 1 && names[0] === 'href';
      if ((mode === 'links' || mode === 'anchors') && plainAnchor) continue;
      if (mode === 'anchors' && (tag === 'b' || tag === 'em') && names.length === 0) continue;
      out.push(tag + '[' + names.join(' ') + ']');
    }
    return out.join(' ');
  };
  const frameDoc = (id) => {
    const f = document.getElementById(id);
    return f && f.contentDocument && f.contentDocument.readyState === 'complete'
        ? f.contentDocument : null;
  };
  const empty = shapeOf(new DOMParser().parseFromString('', 'text/html'), 'twin');
  const opened = window.__kelvoOpened || [];
  for (const c of cases) {
    const doc = frameDoc('h' + c.n), twin = frameDoc('t' + c.tw);
    const say = (what) => findings.push(c.id + ': ' + what);
    if (!doc || !twin) { say('document not loaded'); continue; }
    const mode = c.mode === 'twin-or-empty' ? 'twin' : c.mode;
    const got = shapeOf(doc, mode), want = shapeOf(twin, mode);
    if (got !== want && !(c.mode === 'twin-or-empty' && got === empty))
      say('structure differs from the harmless twin:\n      got  ' + got + '\n      want ' + want);
    for (const e of doc.querySelectorAll('*')) {
      for (const a of urlAttrs) {
        const v = e.getAttribute(a);
        if (v === null) continue;
        let protocol = '';
        try { protocol = new URL(v, doc.baseURI).protocol; } catch (x) { continue; }
        if (!bad.includes(protocol)) continue;
        const programsPopup = c.popup && a === 'href' && e.tagName === 'A' &&
                              v.startsWith('javascript:var w=window.open(');
        if (!programsPopup) say(e.tagName.toLowerCase() + ' ' + a + ' is ' + protocol + ' ' + v.slice(0, 80));
      }
    }
    if (c.popup) {
      const mine = opened.filter((o) => o.frame === 'h' + c.n);
      const clickable = doc.querySelectorAll('a[href^="javascript:"], button[onclick]').length;
      if (mine.length !== clickable) say('pop-up: ' + clickable + ' clickable, ' + mine.length + ' opened');
      for (const o of mine)
        if (o.url !== c.popup.url || o.name !== c.popup.name)
          say('pop-up opened ' + JSON.stringify(o) + ', expected ' + JSON.stringify(c.popup));
    }
    for (const [sel, attr, value] of c.expect || []) {
      const e = doc.querySelector(sel);
      if (!e) { say('expected element ' + sel + ' missing'); continue; }
      const v = attr === '#text' ? e.textContent : e.getAttribute(attr);
      if (v === null || norm(v) !== norm(value))
        say(sel + ' ' + attr + ' reads ' + JSON.stringify(v) + ', expected ' + JSON.stringify(value));
    }
  }
  for (const r of window.__kelvoRan || []) findings.push('script ran: ' + r);
  return findings;
})
"""


class BrowserError(Exception):
    pass


class Browser:
    """One Chromium over --remote-debugging-pipe (fd 3 in, fd 4 out)."""

    def __init__(self, binary):
        self.profile = tempfile.mkdtemp(prefix="kelvo-chromium-")
        to_chrome_r, self.to_chrome = os.pipe()
        self.from_chrome, from_chrome_w = os.pipe()

        def child_fds():  # the pipe ends as descriptors 3 and 4, whatever they were
            os.dup2(to_chrome_r, 100)
            os.dup2(from_chrome_w, 101)
            os.dup2(100, 3)
            os.dup2(101, 4)
            os.close(100)
            os.close(101)

        self.proc = subprocess.Popen(
            [binary] + FLAGS + ["--user-data-dir=" + self.profile, "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=child_fds, close_fds=False)
        os.close(to_chrome_r)
        os.close(from_chrome_w)
        self.next_id = 0
        self.replies = {}
        self.events = queue.Queue()
        self.cond = threading.Condition()
        self.closed = False
        threading.Thread(target=self._read, daemon=True).start()
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = self.call("Target.attachToTarget",
                                 {"targetId": target, "flatten": True})["sessionId"]
        for method in ("Page.enable", "Runtime.enable"):
            self.call(method, session=True)
        self.call("Page.addScriptToEvaluateOnNewDocument", {"source": HOOKS}, session=True)

    def _read(self):
        buf = b""
        while True:
            try:
                data = os.read(self.from_chrome, 1 << 16)
            except OSError:
                data = b""
            if not data:
                break
            buf += data
            while b"\0" in buf:
                raw, buf = buf.split(b"\0", 1)
                msg = json.loads(raw)
                if "id" in msg:
                    with self.cond:
                        self.replies[msg["id"]] = msg
                        self.cond.notify_all()
                else:
                    self.events.put(msg)
        with self.cond:
            self.closed = True
            self.cond.notify_all()

    def call(self, method, params=None, session=False):
        self.next_id += 1
        msg = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            msg["sessionId"] = self.session
        os.write(self.to_chrome, json.dumps(msg).encode() + b"\0")
        deadline = time.time() + TIMEOUT
        with self.cond:
            while self.next_id not in self.replies:
                if self.closed or time.time() > deadline:
                    raise BrowserError("no answer to " + method)
                self.cond.wait(1)
            reply = self.replies.pop(self.next_id)
        if "error" in reply:
            raise BrowserError(method + ": " + json.dumps(reply["error"]))
        return reply.get("result", {})

    def evaluate(self, expression, await_promise=False):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": await_promise}, session=True)
        if "exceptionDetails" in result:
            raise BrowserError("evaluation failed: " + json.dumps(result["exceptionDetails"])[:500])
        return result["result"].get("value")

    def load(self, url, dialogs):
        while not self.events.empty():
            self.events.get()
        self.call("Page.navigate", {"url": url}, session=True)
        deadline = time.time() + TIMEOUT
        while True:
            try:
                ev = self.events.get(timeout=1)
            except queue.Empty:
                if time.time() > deadline or self.proc.poll() is not None:
                    raise BrowserError("page did not load: " + url)
                continue
            if ev.get("method") == "Page.javascriptDialogOpening":
                dialogs.append(ev["params"].get("message", ""))
                self.call("Page.handleJavaScriptDialog", {"accept": False}, session=True)
            if ev.get("method") == "Page.loadEventFired":
                return

    def close(self):
        try:
            self.call("Browser.close")
        except BrowserError:
            pass
        try:
            self.proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        os.close(self.to_chrome)
        shutil.rmtree(self.profile, ignore_errors=True)


def page_of(cases):
    frames, twins = [], {}
    for c in cases:
        popup = " data-popup" if c.get("popup") else ""
        frames.append('<iframe id="h%d"%s srcdoc="%s"></iframe>'
                      % (c["n"], popup, html.escape(c["html"], quote=True)))
        if c["twin"] not in twins:  # one document per distinct twin
            twins[c["twin"]] = len(twins)
            frames.append('<iframe id="t%d" srcdoc="%s"></iframe>'
                          % (twins[c["twin"]], html.escape(c["twin"], quote=True)))
        c["tw"] = twins[c["twin"]]
    return "<!DOCTYPE html><html><head><title>cases</title></head><body>\n%s\n</body></html>\n" \
        % "\n".join(frames)


def check_page(browser, path, cases):
    dialogs = []
    browser.load("file://" + path, dialogs)
    # time for what runs after loading (error handlers, timers), then for the
    # javascript: URLs of the clicked pop-ups
    browser.evaluate("new Promise(r => setTimeout(r, 250))", await_promise=True)
    browser.evaluate(CLICK)
    browser.evaluate("new Promise(r => setTimeout(r, 250))", await_promise=True)
    meta = [{k: c.get(k) for k in ("id", "n", "tw", "mode", "expect", "popup")} for c in cases]
    findings = browser.evaluate(CHECK + "(" + json.dumps(meta) + ")")
    return findings + ["dialog opened: " + d for d in dialogs]


def main():
    cases = json.load(open(sys.argv[1]))
    binary = sys.argv[2] if len(sys.argv) > 2 else "/usr/bin/chromium"
    # Pages of a few hundred cases (each case is a document of its own, so
    # cases on one page cannot disturb each other), groups kept together.
    pages, groups = [], {}
    for n, c in enumerate(cases):
        c["n"] = n
        groups.setdefault(c["group"], []).append(c)
    for group in groups.values():
        if not pages or len(pages[-1]) + len(group) > 300:
            pages.append([])
        pages[-1].extend(group)
    work = tempfile.mkdtemp(prefix="kelvo-pages-")
    findings, browser = [], None
    try:
        for number, page in enumerate(pages):
            path = os.path.join(work, "page%d.html" % number)
            with open(path, "w", encoding="utf-8") as f:
                f.write(page_of(page))
            started = time.time()
            for attempt in range(3):
                try:
                    if browser is None:
                        browser = Browser(binary)
                    found = check_page(browser, path, page)
                    break
                except BrowserError as e:  # the browser, not the page: start afresh
                    print("browser trouble (page %d), attempt %d: %s" % (number, attempt + 1, e))
                    if browser:
                        browser.close()
                    browser = None
            else:
                print("the browser could not check page %d" % number)
                return 2
            names = sorted({c["group"] for c in page}, key=[c["group"] for c in page].index)
            print("page %d: %d cases (%s), %d findings, %.1f s"
                  % (number, len(page), ", ".join(names), len(found), time.time() - started))
            findings += found
    finally:
        if browser:
            browser.close()
        shutil.rmtree(work, ignore_errors=True)
    for f in findings:
        print("FINDING " + f)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
