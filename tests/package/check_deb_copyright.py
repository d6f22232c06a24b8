#!/usr/bin/env python3
"""Checks the package's machine-readable copyright file.

It must be in the copyright format 1.0, give every license it names a text
(in the file or in /usr/share/common-licenses), name every Debian package the
package depends on, and hold the project's own license as LICENSE states it.

Usage: check_deb_copyright.py [--self-test] [--not-shipped REGEX] COPYRIGHT DEB LICENSE
(--self-test: plants faults into the file and expects each to be found;
--not-shipped: dependencies of a test build, such as the sanitizers'
run-times, that a released package does not have)
"""

import pathlib
import re
import subprocess
import sys

FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
COMMON_LICENSES = pathlib.Path("/usr/share/common-licenses")


def paragraphs(text):
    """The paragraphs of a control file: lists of (field, value) pairs."""
    result = []
    for block in re.split(r"\n\s*\n", text.strip("\n")):
        fields = []
        for line in block.splitlines():
            if line.startswith((" ", "\t")):
                if not fields:
                    raise ValueError("continuation line before any field: " + line)
                name, value = fields[-1]
                fields[-1] = (name, value + "\n" + line[1:])
            else:
                name, sep, value = line.partition(":")
                if not sep:
                    raise ValueError("line without a field name: " + line)
                fields.append((name, value.strip()))
        result.append(fields)
    return result


def license_names(expression):
    """The single licenses of an expression like 'A and B or C with X exception'."""
    return [name.strip() for name in re.split(r"\s+(?:and|or)\s+", expression) if name.strip()]


def unwrap(text):
    """A field's text with the continuation dots and line breaks undone."""
    lines = [line.strip() for line in text.splitlines()]
    return " ".join(line for line in lines if line and line != ".")


def problems_of(copyright_text, depends, license_text):
    problems = []
    try:
        parsed = [dict(p) for p in paragraphs(copyright_text)]
    except ValueError as error:
        return ["not a control file: {0}".format(error)]

    header, rest = parsed[0], parsed[1:]
    if header.get("Format") != FORMAT:
        problems.append("Format is '{0}', expected '{1}'".format(header.get("Format"), FORMAT))

    files = [p for p in rest if "Files" in p]
    texts = {}
    for p in rest:
        if "Files" in p:
            for field in ("Copyright", "License"):
                if not p.get(field):
                    problems.append("Files: {0} has no {1}".format(p["Files"], field))
        elif "License" in p:
            name, _, body = p["License"].partition("\n")
            texts[name.strip()] = body + "\n" + p.get("Comment", "")
        else:
            problems.append("a paragraph with neither Files nor License: {0}".format(list(p)))
    if not any(p["Files"].split() == ["*"] for p in files):
        problems.append("no Files: * paragraph for the package's own code")

    named = []
    for p in [header] + files:
        first_line = p.get("License", "").partition("\n")[0]
        named += license_names(first_line)
    for name in named:
        text = texts.get(name, "")
        if not text.strip():
            problems.append("license {0} has no text".format(name))
        for reference in re.findall(r"/usr/share/common-licenses/([\w.+-]+)", text):
            if not (COMMON_LICENSES / reference).is_file():
                problems.append("license {0} points at the missing common license {1}".format(name, reference))
    for name in texts:
        if name not in named:
            problems.append("license {0} is given but named nowhere".format(name))

    everything = copyright_text
    for package in depends:
        if not re.search(r"(?<![\w.+-])" + re.escape(package) + r"(?![\w+-])", everything):
            problems.append("the package depends on {0}, which the copyright file does not name".format(package))

    own = next((p for p in files if p["Files"].split() == ["*"]), None)
    if own is not None:
        own_text = unwrap(texts.get(own.get("License", ""), ""))
        grant = license_text[license_text.find("Permission is hereby granted"):]
        if not grant or unwrap(grant) not in own_text:
            problems.append("the license of Files: * is not the text of LICENSE")
        holder = re.search(r"Copyright \(c\) (.+)", license_text)
        if holder and holder.group(1).strip() not in own.get("Copyright", ""):
            problems.append("Files: * does not name the copyright holder of LICENSE ({0})".format(holder.group(1)))
    return problems


# A fault planted into the real file: (what to replace, its replacement, the
# text the report must then contain).
PLANTED_FAULTS = [
    ("libtk8.6", "libtk", "depends on libtk8.6"),
    ("Format: https://www.debian.org/", "Format: http://www.debian.org/", "Format is"),
    ("and TCL and", "and Tcl and", "license Tcl has no text"),
    ("and TCL and", "and", "license TCL is given but named nowhere"),
    ("common-licenses/LGPL-3", "common-licenses/LGPL-3.0", "missing common license LGPL-3.0"),
    ("copies or substantial portions", "copies or portions", "not the text of LICENSE"),
    ("Copyright: 2026 the vorlix authors", "Copyright: 2026 vorlix", "copyright holder of LICENSE"),
    ("\nFiles: *\n", "\nFiles: src/*\n", "no Files: * paragraph"),
]


def self_test(copyright_text, depends, license_text):
    missed = []
    if problems_of(copyright_text, depends, license_text):
        missed.append("the real file already has problems")
    for old, new, expected in PLANTED_FAULTS:
        if old not in copyright_text:
            missed.append("'{0}' is not in the file".format(old))
            continue
        report = problems_of(copyright_text.replace(old, new), depends, license_text)
        if not any(expected in problem for problem in report):
            missed.append("with '{0}' for '{1}' no problem says '{2}': {3}".format(new, old, expected, report))
    return missed


def main():
    arguments = sys.argv[1:]
    testing = "--self-test" in arguments
    if testing:
        arguments.remove("--self-test")
    not_shipped = None
    if "--not-shipped" in arguments:
        at = arguments.index("--not-shipped")
        not_shipped = re.compile(arguments[at + 1])
        del arguments[at:at + 2]
    copyright_path, deb, license_path = arguments
    depends_field = subprocess.run(["dpkg-deb", "-f", deb, "Depends"], check=True,
                                   capture_output=True, text=True).stdout
    depends = sorted({re.sub(r"\(.*?\)", "", alternative).strip()
                      for alternative in re.split(r"[,|]", depends_field) if alternative.strip()})
    if not_shipped:
        depends = [package for package in depends if not not_shipped.fullmatch(package)]
    copyright_text = pathlib.Path(copyright_path).read_text(encoding="utf-8")
    license_text = pathlib.Path(license_path).read_text(encoding="utf-8")
    if testing:
        missed = self_test(copyright_text, depends, license_text)
        for line in missed:
            print("  " + line, file=sys.stderr)
        if missed:
            print("FAILED: the copyright check misses planted faults", file=sys.stderr)
            return 1
        print("the copyright check caught all {0} planted faults".format(len(PLANTED_FAULTS)))
        return 0
    problems = problems_of(copyright_text, depends, license_text)
    if problems:
        for problem in problems:
            print("  " + problem, file=sys.stderr)
        print("FAILED: the copyright file is not in order", file=sys.stderr)
        return 1
    print("copyright file in format 1.0; names {0}".format(", ".join(depends)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
