#!/usr/bin/env python3
"""Expected XML parser events, computed with expat (Python's pyexpat).

For every tests/data/xml/*.xml this writes <name>.events next to it: the
events that kelvoUtils' XML parser must report for the document, in the same
shape the native test prints them:

    [                start of document
    (tag             start of element, followed by its attributes:
    Aname value      one line each, sorted by name (byte order)
    -text            a chunk of text
    )tag             end of element
    ]                end of document

Text is cut into chunks at every piece of markup (tags, comments, processing
instructions, CDATA boundaries); a CDATA section is a chunk of its own; chunks
of whitespace only and text outside the root element are left out. Within a
value backslash, newline, carriage return and tab are written as \\\\, \\n,
\\r and \\t. Texts are UTF-8.

Usage: xml_events.py [folder]   (default: tests/data/xml of this checkout)
"""
import pathlib
import sys
import xml.parsers.expat

WHITESPACE = " \t\n\v\f\r"


def escape(text):
    return (text.replace("\\", "\\\\").replace("\n", "\\n")
            .replace("\r", "\\r").replace("\t", "\\t"))


def events(data):
    out = ["["]
    pending = []
    depth = 0

    def flush():
        text = "".join(pending)
        pending.clear()
        if depth > 0 and text.strip(WHITESPACE):
            out.append("-" + escape(text))

    def start(tag, attributes):
        nonlocal depth
        flush()
        depth += 1
        out.append("(" + tag)
        for name in sorted(attributes, key=lambda n: n.encode("utf-8")):
            out.append("A" + name + " " + escape(attributes[name]))

    def end(tag):
        nonlocal depth
        flush()
        depth -= 1
        out.append(")" + tag)

    parser = xml.parsers.expat.ParserCreate()
    parser.StartElementHandler = start
    parser.EndElementHandler = end
    parser.CharacterDataHandler = pending.append
    parser.CommentHandler = lambda text: flush()
    parser.ProcessingInstructionHandler = lambda target, data: flush()
    parser.StartCdataSectionHandler = flush
    parser.EndCdataSectionHandler = flush
    parser.Parse(data, True)
    out.append("]")
    return "\n".join(out) + "\n"


def main():
    here = pathlib.Path(__file__).resolve().parent
    folder = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else here.parent / "data" / "xml"
    for document in sorted(folder.glob("*.xml")):
        target = document.with_suffix(".events")
        target.write_bytes(events(document.read_bytes()).encode("utf-8"))
        print(target)


if __name__ == "__main__":
    main()
