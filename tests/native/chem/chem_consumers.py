# Reads what the chemistry module writes with two real consumers, RDKit
# (Debian python3-rdkit) and Open Babel (openbabel):
#  - every molfile of the SD fixtures after chem_sd_stripH reads in RDKit
#    and in Open Babel (alone and as one SD file), and its heavy atoms (element,
#    charge, isotope, radicals) and the bonds between them equal those of
#    RDKit's RemoveHs on the molfile as it was;
#  - every InChI rebuilt from the InChI fixtures with the layer flags below is
#    read by Open Babel's InChI reader, which finds no mismatch between the
#    InChI and the structure it builds from it;
#  - compound-number links and URLs, put into a page as a caller does,
#    render in headless Chromium (Debian chromium) as the text given or as
#    links to http(s) addresses: no element, attribute or script of the
#    input's own.
#
#   /usr/bin/python3 chem_consumers.py <chem_driver> <tests/data/chem>
import html.parser
import itertools
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import urllib.parse

try:
    from rdkit import Chem, RDLogger
except ImportError:
    sys.exit("chem_consumers: RDKit is missing (Debian package python3-rdkit)")
if not shutil.which("obabel"):
    sys.exit("chem_consumers: obabel is missing (Debian package openbabel)")
if not shutil.which("chromium"):
    sys.exit("chem_consumers: chromium is missing (Debian package chromium)")
RDLogger.DisableLog("rdApp.*")

SD_FIXTURES = ["molecules.sdf", "strip.sdf", "radicals.sdf", "handwritten.sdf"]
INCHI_FIXTURES = ["molecules.inchi", "molecules-fixedh.inchi", "isotopes-fixedh.inchi",
                  "reconnected.inchi", "reconnected-fixedh.inchi"]
# The layer choices that make an InChI: formula, connections and hydrogens
# (1 + 2 + 4) with any of the charges and protons (8), stereo (16),
# isotopes (32), the fixed-H block (64) and the reconnected block (128); the
# two blocks describe the charged forms of the whole structure, so they go
# with the charge layers of the main one.
def choices(optional):
    for n in range(len(optional) + 1):
        for extra in itertools.combinations(optional, n):
            flags = 7 + sum(extra)
            if flags & (64 | 128) and not flags & 8:
                continue
            yield flags


ALL_LAYERS = list(choices([8, 16, 32, 64, 128]))
# The cut to the first component (max 1) keeps the per-component layers; the
# proton balance /p is one number for the whole structure and is kept as it
# is, which is right when the protons belong to the first component (salts
# of acids and bases, after chem_inchi_correctBigCounterIons). The
# disconnected metal compounds of reconnected*.inchi owe their /p to a
# later component and are not cut.
PER_COMPONENT = list(choices([8, 16, 32]))
REBUILDS = [(0, ALL_LAYERS, INCHI_FIXTURES),
            (1, PER_COMPONENT, [f for f in INCHI_FIXTURES if not f.startswith("reconnected")])]

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def obabel(args, stdin=None):
    run = subprocess.run(["obabel"] + args, input=stdin, capture_output=True, text=True)
    return run.returncode, run.stdout, run.stderr


def heavy_atoms(mol):
    """Heavy atoms in order with element, charge, isotope and radicals, and
    the bonds between them."""
    index = {}
    atoms = []
    for atom in mol.GetAtoms():
        if atom.GetAtomicNum() > 1:
            index[atom.GetIdx()] = len(atoms)
            atoms.append((atom.GetSymbol(), atom.GetFormalCharge(), atom.GetIsotope(),
                          atom.GetNumRadicalElectrons()))
    bonds = set()
    for bond in mol.GetBonds():
        a, b = bond.GetBeginAtomIdx(), bond.GetEndAtomIdx()
        if a in index and b in index:
            bonds.add((min(index[a], index[b]), max(index[a], index[b]), str(bond.GetBondType())))
    return atoms, sorted(bonds)


def check_strip(driver, data, work):
    for fixture in SD_FIXTURES:
        folder = os.path.join(work, fixture)
        os.mkdir(folder)
        run = subprocess.run([driver, "strip", os.path.join(data, fixture), folder],
                             capture_output=True, text=True)
        if run.returncode != 0:
            fail("%s: chem_driver strip failed: %s" % (fixture, run.stderr))
            continue
        records = [line.split("\t", 1) for line in run.stdout.splitlines()]
        stripped_all = ""
        for number, title in records:
            name = "%s record %s (%s)" % (fixture, number, title)
            before = open(os.path.join(folder, "in-%s.mol" % number)).read()
            after_path = os.path.join(folder, "out-%s.mol" % number)
            after = open(after_path).read()
            stripped_all += after + "$$$$\n"
            source = Chem.MolFromMolBlock(before, sanitize=True, removeHs=False)
            if source is None:
                fail("%s: RDKit cannot read the fixture itself" % name)
                continue
            expected = heavy_atoms(Chem.RemoveHs(source))
            got = Chem.MolFromMolBlock(after, sanitize=True, removeHs=False)
            if got is None:
                fail("%s: RDKit refuses the stripped molfile" % name)
            elif heavy_atoms(got) != expected:
                fail("%s: RDKit reads %s, RemoveHs gives %s" % (name, heavy_atoms(got), expected))
            code, out, err = obabel(["-imol", after_path, "-ocan"])
            if code != 0 or "1 molecule converted" not in err or "Error" in err:
                fail("%s: Open Babel refuses the stripped molfile: %s" % (name, err.strip()))
            print("ok %s: %d heavy atoms, %d bonds%s" % (
                name, len(expected[0]), len(expected[1]),
                "; kept as it was: " + run.stderr.strip() if after == before else ""))
        code, out, err = obabel(["-isdf", "-osmi"], stripped_all)
        if "%d molecule" % len(records) not in err or "Error" in err:
            fail("%s: Open Babel does not read all %d stripped records: %s"
                 % (fixture, len(records), err.strip()))


def inchi_accepted(inchi):
    code, out, err = obabel(["-iinchi", "-:" + inchi, "-osmi"])
    return code == 0 and "1 molecule converted" in err and "Error" not in err \
        and "mismatch" not in err, err


def check_inchi(driver, data):
    # The check must be able to fail: an /i of the fixed-H layer put after
    # the main isotopic layer is refused.
    if inchi_accepted("InChI=1/C2H4O2/c1-2(3)4/h1H3,(H,3,4)/i/hD/i3D")[0]:
        fail("Open Babel accepts a broken InChI: the InChI check cannot fail")
    seen = {}
    for fixture in INCHI_FIXTURES:
        text = open(os.path.join(data, fixture)).read()
        for original in text.splitlines():
            if not inchi_accepted(original)[0]:
                fail("%s: Open Babel refuses the fixture %s" % (fixture, original))
        for max_parts, flags, fixtures in REBUILDS:
            if fixture not in fixtures:
                continue
            run = subprocess.run([driver, "inchi", str(max_parts)] + [str(f) for f in flags],
                                 input=text, capture_output=True, text=True)
            if run.returncode != 0:
                fail("%s: chem_driver inchi failed: %s" % (fixture, run.stderr))
                continue
            for line in run.stdout.splitlines():
                f, m, corrected, original, rebuilt = line.split("\t")
                if rebuilt not in seen:
                    seen[rebuilt] = inchi_accepted(rebuilt)
                accepted, said = seen[rebuilt]
                if not accepted:
                    fail("%s flags %s max %s%s: %s -> %s refused: %s" % (
                        fixture, f, m, " corrected" if corrected == "1" else "", original,
                        rebuilt, " ".join(said.split())))
    print("ok %d distinct rebuilt InChIs read by Open Babel" % len(seen))


NUMBERS = ["12-3456", "zx-1234567-001-002", "<script>alert(1)</script>", "javascript:alert(1)",
           "\"><img src=x onerror=alert(1)>", "x' onmouseover='alert(1)",
           "//evil.example/p?q=1#f", "data:text/html,<script>alert(1)</script>", "&lt;b&gt;"]


class Page(html.parser.HTMLParser):
    """The elements of a rendered page, each with its attributes and the id
    of the element with an id that holds it, and the text inside each
    element with an id."""

    def __init__(self):
        super().__init__()
        self.elements, self.text, self.open = [], {}, []

    def owner(self):
        return next((i for i in reversed(self.open) if i), None)

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        self.elements.append((tag, attrs, attrs.get("id") or self.owner()))
        if tag not in ("base", "img", "br", "meta", "link", "input"):
            self.open.append(attrs.get("id"))

    def handle_endtag(self, tag):
        if self.open:
            self.open.pop()

    def handle_data(self, data):
        if self.owner():
            self.text[self.owner()] = self.text.get(self.owner(), "") + data


def check_html(driver, work):
    run = subprocess.run([driver, "html"], input="\n".join(NUMBERS) + "\n", capture_output=True,
                         text=True)
    outputs = [line.split("\t") for line in run.stdout.splitlines()]
    if run.returncode != 0 or len(outputs) != len(NUMBERS):
        fail("chem_driver html failed: " + run.stderr)
        return
    base = "https://site.example/app/"
    # as a caller puts them into a page: the link text as it is, the URL
    # into a double-quoted href
    body = "".join('<div id="c%d">%s</div><a id="u%d" href="%s">u</a>\n' % (k, link, k, url)
                   for k, (link, url) in enumerate(outputs))
    page = os.path.join(work, "numbers.html")
    with open(page, "w") as f:
        f.write('<!DOCTYPE html><html><head><base href="%s"></head><body>\n%s</body></html>\n'
                % (base, body))
    # A script of the input's own that opens a dialog stops the rendering:
    # Chromium and its helpers run in a process group of their own.
    chromium = subprocess.Popen(["chromium", "--headless", "--disable-gpu", "--no-sandbox",
                                 "--user-data-dir=" + os.path.join(work, "chromium"),
                                 "--dump-dom", "file://" + page],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                start_new_session=True)
    try:
        out, err = chromium.communicate(timeout=60)
    except subprocess.TimeoutExpired:
        os.killpg(chromium.pid, signal.SIGKILL)
        chromium.communicate()
        fail("Chromium did not finish the page of compound numbers (a script of their own?)")
        return
    dom = Page()
    dom.feed(out)
    if not dom.elements:
        fail("Chromium rendered nothing: " + err[-500:])
    for tag, attrs, owner in dom.elements:
        if tag not in ("html", "head", "base", "body", "div", "a") or \
                any(a not in ("id", "href", "title") for a in attrs):
            fail("Chromium renders <%s %s> in %s: the page has no such element" % (tag, attrs, owner))
    for k, number in enumerate(NUMBERS):
        valid = outputs[k][0].startswith("<a ")
        if not valid and dom.text.get("c%d" % k) != number:
            fail("Chromium shows %r for the number %r" % (dom.text.get("c%d" % k), number))
        for tag, attrs, owner in dom.elements:
            if tag != "a" or owner not in ("c%d" % k, "u%d" % k):
                continue
            target = urllib.parse.urlsplit(urllib.parse.urljoin(base, attrs.get("href", "")))
            if target.scheme not in ("http", "https") or \
                    (not valid and target.netloc != "site.example"):
                fail("a link for %r leads to %s" % (number, target.geturl()))
    print("ok %d compound numbers rendered by Chromium as text and links" % len(NUMBERS))


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: chem_consumers.py <chem_driver> <tests/data/chem>")
    driver, data = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="chem_consumers_")
    try:
        check_strip(driver, data, work)
        check_inchi(driver, data)
        check_html(driver, work)
    finally:
        shutil.rmtree(work)
    if failures:
        print("%d failures" % len(failures))
        sys.exit(1)


main()
