#!/usr/bin/env python3
"""Runs the command blocks of README.md as a newcomer would, in a copy of the
source tree, so that README cannot drift from what works.

A block is an indented code block or a fenced one (```sh, ```python, or a
file such as ```toml). Every shell or Python block runs, from the top of the
copy, in the order of README, unless an HTML comment right before it says
otherwise; its clauses, separated by ";":

    <!-- not run: REASON -->        the block cannot run here (real hardware,
                                    Windows, the test suite itself)
    <!-- file: NAME -->             the block is the file NAME, written into
                                    the copy for the blocks after it
    <!-- run: box at DEVICE -->     a simulated box stands in for DEVICE:
                                    build/simulator/vorlix-sim, as the blocks
                                    before built it, on a pseudo-terminal
                                    whose name replaces DEVICE in the block
    <!-- run: env NAME=VALUE -->    the block runs with that variable set

Lines starting with "$ " make a block a transcript: only those lines run.
What a block would change outside the copy is kept inside: "sudo" is dropped
(the check runs as root or not at all), DESTDIR points every installation at
a scratch root, and "apt install ./PACKAGE.deb" only asks apt whether it
could (--simulate).

Usage: run_readme.py SOURCE_DIR WORK_DIR [--list]
(--list: print the blocks and what would be done with each, run nothing)
"""

import os
import pathlib
import re
import shutil
import signal
import subprocess
import sys
import time

COMMENT = re.compile(r"^<!--\s*(.*?)\s*-->$")
FENCE = re.compile(r"^```\s*([\w+-]*)\s*$")
RUNNABLE_FENCES = {"": "sh", "sh": "sh", "bash": "sh", "shell": "sh", "console": "sh", "python": "python"}
SIMULATOR = "build/simulator/vorlix-sim"
PYTHON = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable


class Block:
    def __init__(self, line, kind, text, directive):
        self.line = line
        self.kind = kind  # "sh", "python" or the fence's language for a file
        self.text = text
        self.directive = directive

    def clauses(self):
        # A reason may hold any text, ";" too.
        if self.directive.startswith("not run:"):
            return [self.directive]
        return [clause.strip() for clause in self.directive.split(";") if clause.strip()]


def blocks_of(readme):
    """The code blocks of a Markdown text, each with the comment before it."""
    lines = readme.splitlines()
    blocks = []
    comment = ""
    i = 0
    previous_blank = True
    while i < len(lines):
        line = lines[i]
        fence = FENCE.match(line)
        if fence:
            start = i + 1
            i += 1
            body = []
            while i < len(lines) and not lines[i].startswith("```"):
                body.append(lines[i])
                i += 1
            language = fence.group(1)
            blocks.append(Block(start, RUNNABLE_FENCES.get(language, language), "\n".join(body) + "\n", comment))
            comment = ""
            i += 1
            previous_blank = False
            continue
        if line.startswith("    ") and previous_blank and line.strip():
            start = i + 1
            body = []
            while i < len(lines) and (lines[i].startswith("    ") or not lines[i].strip()):
                body.append(lines[i][4:])
                i += 1
            while body and not body[-1].strip():
                body.pop()
            blocks.append(Block(start, "sh", "\n".join(body) + "\n", comment))
            comment = ""
            previous_blank = True
            continue
        match = COMMENT.match(line.strip())
        if match:
            comment = match.group(1)
        elif line.strip():
            comment = ""
        previous_blank = not line.strip()
        i += 1
    return blocks


def shell_script(text):
    """The commands of a shell block, made safe to run here."""
    lines = text.splitlines()
    if any(line.startswith("$ ") for line in lines):
        lines = [line[2:] for line in lines if line.startswith("$ ")]
    script = []
    for line in lines:
        line = re.sub(r"(^|[;&|(]\s*)sudo\s+", r"\1", line)
        line = re.sub(r"(^|[;&|(]\s*)apt(-get)?\s+install\s+(?=\S*\.deb\b)", r"\1apt-get install --simulate ", line)
        script.append(line)
    return "\n".join(script) + "\n"


def copy_tree(source, destination):
    """The files of the source tree as its owner sees them, without builds."""
    if destination.exists():
        shutil.rmtree(destination)
    names = None
    try:
        # Only a source tree that is a git work tree of its own; one inside
        # another (a build directory, say) is copied as it is.
        top = subprocess.run(["git", "-C", str(source), "rev-parse", "--show-toplevel"], check=True,
                             capture_output=True, text=True).stdout.strip()
        if pathlib.Path(top).resolve() == source:
            listed = subprocess.run(["git", "-C", str(source), "ls-files", "-z", "--cached", "--others",
                                     "--exclude-standard"], check=True, capture_output=True).stdout
            names = [name for name in listed.decode().split("\0") if name]
    except (OSError, subprocess.CalledProcessError):
        names = None
    if names is None:
        def builds(directory, names):
            top = pathlib.Path(directory) == source
            return [name for name in names if name in (".git", "__pycache__")
                    or (top and name.startswith("build") and (source / name).is_dir())]
        shutil.copytree(source, destination, symlinks=True, ignore=builds)
        return
    destination.mkdir(parents=True)
    for name in names:
        origin = source / name
        if not origin.exists() and not origin.is_symlink():
            continue  # deleted in the work tree
        target = destination / name
        target.parent.mkdir(parents=True, exist_ok=True)
        if origin.is_symlink():
            os.symlink(os.readlink(origin), target)
        else:
            shutil.copy2(origin, target)


class Simulator:
    """A simulated box on a pseudo-terminal, for the length of one block."""

    def __init__(self, program, log_path):
        if not os.access(program, os.X_OK):
            raise RuntimeError("the block needs a box, but {0} was not built by the blocks before it".format(SIMULATOR))
        self.log_path = log_path
        self.log = open(log_path, "w")
        self.process = subprocess.Popen([str(program)], stdout=self.log, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            match = re.search(r"^port: (\S+)$", pathlib.Path(log_path).read_text(), re.MULTILINE)
            if match:
                self.port = match.group(1)
                return
            if self.process.poll() is not None:
                break
            time.sleep(0.05)
        self.stop()
        raise RuntimeError("the simulator did not start: " + pathlib.Path(log_path).read_text())

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()


def plan(block):
    """What to do with a block: (action, details) or an error text."""
    settings = {"boxes": [], "env": {}, "file": None, "skip": None}
    for clause in block.clauses():
        if clause.startswith("not run:"):
            settings["skip"] = clause[len("not run:"):].strip()
        elif clause.startswith("file:"):
            settings["file"] = clause[len("file:"):].strip()
        elif clause.startswith("run:"):
            what = clause[len("run:"):].strip()
            if what.startswith("box at "):
                settings["boxes"].append(what[len("box at "):].strip())
            elif what.startswith("env "):
                name, _, value = what[len("env "):].partition("=")
                settings["env"][name.strip()] = value.strip()
            else:
                return "unknown clause '{0}'".format(clause)
        else:
            return "unknown clause '{0}'".format(clause)
    if settings["skip"] is not None:
        return ("skip", settings)
    if settings["file"]:
        return ("file", settings)
    if block.kind not in ("sh", "python"):
        return "a ```{0} block with neither 'file:' nor 'not run:' before it".format(block.kind)
    return ("run", settings)


def run_block(block, settings, copy, work, index):
    environment = dict(os.environ)
    environment["DESTDIR"] = str(work / "root")
    environment.update(settings["env"])
    text = block.text
    simulators = []
    try:
        for n, device in enumerate(settings["boxes"]):
            simulator = Simulator(copy / SIMULATOR, work / "simulator-{0}-{1}.log".format(index, n))
            simulators.append(simulator)
            text = text.replace(device, simulator.port)
        if block.kind == "python":
            command = [PYTHON, "-c", text]
        else:
            command = ["bash", "-e", "-o", "pipefail", "-c", shell_script(text)]
        print("--- README line {0}:\n{1}".format(block.line, command[-1].rstrip()), flush=True)
        return subprocess.run(command, cwd=copy, env=environment, stdin=subprocess.DEVNULL).returncode
    finally:
        for simulator in simulators:
            simulator.stop()


def main():
    arguments = sys.argv[1:]
    listing = "--list" in arguments
    if listing:
        arguments.remove("--list")
    source, work = (pathlib.Path(argument).resolve() for argument in arguments)
    blocks = blocks_of((source / "README.md").read_text(encoding="utf-8"))

    plans = []
    errors = []
    for block in blocks:
        decision = plan(block)
        if isinstance(decision, str):
            errors.append("README line {0}: {1}".format(block.line, decision))
        else:
            plans.append((block, decision))
    if errors:
        print("\n".join(errors), file=sys.stderr)
        print("FAILED: README's blocks cannot be read", file=sys.stderr)
        return 1
    if listing:
        for block, (action, settings) in plans:
            detail = settings["skip"] or settings["file"] or ", ".join(settings["boxes"])
            print("line {0}: {1} {2}{3}".format(block.line, action, block.kind, ": " + detail if detail else ""))
        return 0

    work.mkdir(parents=True, exist_ok=True)
    copy = work / "clone"
    copy_tree(source, copy)
    shutil.rmtree(work / "root", ignore_errors=True)

    ran = skipped = 0
    for index, (block, (action, settings)) in enumerate(plans):
        if action == "skip":
            print("--- README line {0}: not run ({1})".format(block.line, settings["skip"]), flush=True)
            skipped += 1
        elif action == "file":
            (copy / settings["file"]).write_text(block.text, encoding="utf-8")
        else:
            try:
                status = run_block(block, settings, copy, work, index)
            except RuntimeError as error:
                print("FAILED: README line {0}: {1}".format(block.line, error), file=sys.stderr)
                return 1
            if status != 0:
                print("FAILED: README line {0}: the block ended with status {1}".format(block.line, status),
                      file=sys.stderr)
                return 1
            ran += 1
    print("README: {0} blocks ran, {1} not run as marked".format(ran, skipped))
    return 0


if __name__ == "__main__":
    sys.exit(main())
