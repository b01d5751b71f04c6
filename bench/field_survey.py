#!/usr/bin/env python3
"""Field survey: real Free Pascal programs prepared, built and run beside their originals.

Takes the console example and test programs of Free Pascal's packages (Debian's fpc-source,
under /usr/share/fpcsrc), keeps those that compile unprepared and end by themselves within a
few seconds with the same output every time, and for each build of quorvex-prepare given
(--build NAME=BUILD_DIR, repeatable; e.g. an older revision's build and the current one):

  prepares a copy with the default options (only --output is given, so that the results can
  be found), compiles the prepared copy in the workspace the way the IDE stand-in does
  (DELPHI32.EXE --compile-only, that is fpc -Mdelphi with the option file's search path), and
  with plain fpc (no mode option) the way a Free Pascal user builds, runs it, and compares
  standard output and exit code with the original built by the same command; the results
  file must name the routines that ran.

Each failure falls into one class: refused (the preparation stops), crash or hang of the
preparation, user dir written, does not compile, different output, different exit code,
run hangs, no results (no results file, or one without routine rows).

  bench/field_survey.py --build before=../wt-before/build --build after=build [--jobs N]
                        [--limit N] [--json FILE] [--keep DIR]

Run by hand; takes a few minutes on 12 cores. Prints a table per build and mode and the
failing programs with the first line of what went wrong.
"""

import argparse
import concurrent.futures as cf
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

FPCSRC = "/usr/share/fpcsrc"
PATTERNS = ["packages/*/examples/*.pp", "packages/*/examples/*.pas", "packages/*/examples/*.lpr",
            "packages/*/tests/*.pp", "packages/*/tests/*.pas", "packages/*/tests/*.lpr"]
# GUI, network, databases, sound, devices: they need a display, a server or hardware.
SKIP_PACKAGES = {"gtk1", "gtk2", "x11", "opengl", "opengles", "sdl", "ptc", "graph", "ggi", "svgalib",
                 "fcl-web", "fcl-net", "libcurl", "openssl", "gnutls", "ldap", "mysql", "postgres", "oracle",
                 "ibase", "odbc", "fcl-db", "dblib", "httpd22", "httpd24", "fastcgi", "libmicrohttpd",
                 "openal", "fcl-sound", "oggvorbis", "mad", "modplug", "a52", "libvlc", "cdrom", "libusb",
                 "pcap", "dbus", "xforms", "newt", "ncurses", "fv", "libenet", "googleapi", "fcl-async",
                 "cairo", "rsvg", "imagemagick", "libcups", "jni", "gdbint", "tcl", "lua", "opencl", "zorba"}
# Clients and servers of sockets and pipes meet each other when programs run side by side.
CLIENT_SERVER = re.compile(r"sock|ipc|svr|srv|server|client|daemon", re.I)
RUN_TIMEOUT = 10
MODES = {"standin": ["-Mdelphi"], "plain": []}
COMMON = ["-vew", "-l-", "-FU.", "-FE."]


def strip_comments(text):
    text = re.sub(r"\{.*?\}", " ", text, flags=re.S)
    text = re.sub(r"\(\*.*?\*\)", " ", text, flags=re.S)
    return re.sub(r"//[^\n]*", " ", text)


def is_program(path):
    try:
        with open(path, encoding="latin-1") as f:
            code = strip_comments(f.read())
    except OSError:
        return False
    first = re.match(r"\s*(\w+)", code)
    if not first or first.group(1).lower() in ("unit", "library", "package"):
        return False
    if re.search(r"\bParam(Str|Count)\b", code, re.I):
        return False  # takes arguments: without them it only prints its usage
    return re.search(r"\bbegin\b", code, re.I) is not None


def candidates(root):
    found = []
    for pattern in PATTERNS:
        for path in sorted(glob.glob(os.path.join(root, pattern))):
            package = os.path.relpath(path, root).split(os.sep)[1]
            if package not in SKIP_PACKAGES and not CLIENT_SERVER.search(os.path.basename(path)) \
                    and is_program(path):
                found.append(path)
    return found


def copy_dir_files(src_dir, dst_dir, main, stem):
    """The program's directory (its files, not subdirectories), the main file as STEM.dpr."""
    os.makedirs(dst_dir, exist_ok=True)
    for name in os.listdir(src_dir):
        full = os.path.join(src_dir, name)
        if os.path.isfile(full) and name != os.path.basename(main):
            shutil.copy2(full, dst_dir)
    shutil.copy2(main, os.path.join(dst_dir, stem + ".dpr"))


def run(argv, cwd, timeout, env=None):
    try:
        p = subprocess.run(argv, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, timeout=timeout, env=env)
        return p.returncode, p.stdout.decode("latin-1"), p.stderr.decode("latin-1")
    except subprocess.TimeoutExpired:
        return None, "", "timeout"


def first_line(text, pattern=None):
    for line in text.splitlines():
        if line.strip() and (pattern is None or re.search(pattern, line)):
            return line.strip()[:200]
    return text.strip()[:200]


def normalized(out, dirs):
    for d in dirs:
        out = out.replace(d, "<DIR>")
    return out


def original_behaviour(main, work):
    """Per mode, (exit code, output) of the unprepared program when it is fit for the survey."""
    stem = re.sub(r"\W", "_", os.path.splitext(os.path.basename(main))[0])
    fit = {}
    for mode, options in MODES.items():
        d = os.path.join(work, "orig-" + mode)
        copy_dir_files(os.path.dirname(main), d, main, stem)
        rc, out, err = run(["fpc"] + options + COMMON + [stem + ".dpr"], d, 120)
        if rc != 0:
            continue
        runs = []
        for i in range(2):
            if i:
                time.sleep(1.1)  # a clock in the output shows as a difference
            rc, out, err = run(["./" + stem], d, RUN_TIMEOUT)
            if rc is None:
                break
            runs.append((rc, normalized(out, [d])))
        if len(runs) < 2 or runs[0] != runs[1]:
            continue
        rc, out = runs[0]
        if rc != 0 and re.search(r"usage|parameter|argument", out + err, re.I):
            continue  # wants arguments
        fit[mode] = {"rc": rc, "out": out}
    return stem, fit


def tree_state(d):
    state = {}
    for root, _, files in os.walk(d):
        for f in files:
            st = os.stat(os.path.join(root, f))
            state[os.path.join(root, f)] = (st.st_size, st.st_mtime_ns)
    return state


def result_rows(path):
    """Names of the routines with hits in the results file, or None when there is none."""
    try:
        with open(path, encoding="latin-1") as f:
            text = f.read()
    except OSError:
        return None
    if "Quorvex profile results" not in text:
        return None
    rows, table = [], False
    for line in text.splitlines():
        if line.startswith("-----"):
            table = True
            continue
        if table:
            if not line.strip():
                table = False
                continue
            parts = line.split()
            # The name, then the hits; the columns after them vary between versions.
            if len(parts) >= 2 and parts[1].isdigit() and int(parts[1]) > 0:
                rows.append(parts[0])
    return rows


PROGRAM_FILES = ["quorvex-prepare", "QVCPU32.ppu", "QVCPU32.o", "ide/DELPHI.EXE", "ide/DELPHI32.EXE"]


def stage_build(name, build, scratch):
    """The files a program directory needs from a build, once, where they can be linked."""
    stage = os.path.join(scratch, "build-" + name)
    os.makedirs(os.path.join(stage, "ide"), exist_ok=True)
    for f in PROGRAM_FILES:
        shutil.copy2(os.path.join(build, "bin", f), os.path.join(stage, f))
    return stage


def survey_build(main, stem, fit, build, work):
    """Outcome per mode of one build on one program: 'ok' or a failure class with detail."""
    # Linked, not copied: a program file still open for writing while another thread
    # starts a program cannot be run ("Text file busy").
    prog = os.path.join(work, "prog")
    os.makedirs(os.path.join(prog, "ide"))
    for f in PROGRAM_FILES:
        os.link(os.path.join(build, f), os.path.join(prog, f))
    home = os.path.join(work, "home")
    user = os.path.join(work, "user")
    os.makedirs(home)
    copy_dir_files(os.path.dirname(main), user, main, stem)
    results = os.path.join(home, "results.txt")
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"))
    before = tree_state(user)
    rc, out, err = run([os.path.join(prog, "quorvex-prepare"), "--output", results, stem + ".dpr"], user, 120, env)
    outcome = {}
    if rc != 0:
        if rc is None:
            cls, detail = "preparation hangs", ""
        elif rc < 0 or rc >= 128:
            cls, detail = "preparation crashes", "signal %d" % -rc
        else:
            cls, detail = "refused", first_line(out + err)
        return {m: {"class": cls, "detail": detail} for m in fit}
    if tree_state(user) != before:
        return {m: {"class": "user dir written", "detail": ""} for m in fit}
    numbered = re.search(r"prepared \d+ units and (\d+) routines", out + err)
    numbered = int(numbered.group(1)) if numbered else -1
    ws = os.path.join(prog, "QVTemp")
    for mode in fit:
        d = os.path.join(work, "ws-" + mode)
        shutil.copytree(ws, d, symlinks=True)
        if mode == "standin":
            # The option file's search path names the workspace by its own path.
            dof = os.path.join(d, stem + ".dof")
            if os.path.exists(dof):
                with open(dof, encoding="latin-1") as f:
                    text = f.read()
                with open(dof, "w", encoding="latin-1") as f:
                    f.write(text.replace(ws, d))
            argv = [os.path.join(prog, "ide", "DELPHI32.EXE"), "--compile-only", os.path.join(d, stem + ".dpr")]
        else:
            argv = ["fpc"] + COMMON + ["-Fu" + user, "-Fi" + user, stem + ".dpr"]
        rc, out, err = run(argv, d, 300)
        if rc != 0:
            outcome[mode] = {"class": "does not compile", "detail": first_line(out + err, r"(Error|Fatal)")}
            continue
        if os.path.exists(results):
            os.remove(results)
        rc, out, err = run(["./" + stem], d, RUN_TIMEOUT * 3)
        want = fit[mode]
        if rc is None:
            outcome[mode] = {"class": "run hangs", "detail": ""}
        elif normalized(out, [d, ws]) != want["out"]:
            outcome[mode] = {"class": "different output", "detail": first_diff(want["out"], normalized(out, [d, ws]))}
        elif rc != want["rc"]:
            outcome[mode] = {"class": "different exit code", "detail": "%d instead of %d" % (rc, want["rc"])}
        else:
            rows = result_rows(results)
            if rows is None:
                outcome[mode] = {"class": "no results", "detail": first_line(err)}
            elif not rows and numbered != 0:
                outcome[mode] = {"class": "no routine ran", "detail": "%d numbered" % numbered}
            else:
                outcome[mode] = {"class": "ok", "detail": "%d of %d routines ran" % (len(rows), numbered)}
    return outcome


def first_diff(want, got):
    a, b = want.splitlines(), got.splitlines()
    for i in range(max(len(a), len(b))):
        x = a[i] if i < len(a) else "<end>"
        y = b[i] if i < len(b) else "<end>"
        if x != y:
            return "line %d: %r / %r" % (i + 1, x[:80], y[:80])
    return "line ends differ"


def survey_program(main, builds, scratch):
    work = tempfile.mkdtemp(dir=scratch)
    try:
        stem, fit = original_behaviour(main, work)
        entry = {"program": main[len(FPCSRC):].lstrip("/"), "modes": sorted(fit), "builds": {}}
        if fit:
            for name, build in builds:
                bwork = os.path.join(work, name)
                os.makedirs(bwork)
                entry["builds"][name] = survey_build(main, stem, fit, build, bwork)
        return entry
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", action="append", required=True, help="NAME=BUILD_DIR")
    parser.add_argument("--fpcsrc", default=None)
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("--limit", type=int, default=0)
    parser.add_argument("--json")
    parser.add_argument("--keep", help="scratch directory (default: a temporary one)")
    args = parser.parse_args()
    builds = [tuple(b.split("=", 1)) for b in args.build]
    builds = [(n, os.path.abspath(d)) for n, d in builds]
    root = args.fpcsrc or sorted(glob.glob(os.path.join(FPCSRC, "*/")))[-1]
    progs = candidates(root)
    if args.limit:
        progs = progs[:args.limit]
    scratch = args.keep or tempfile.mkdtemp(prefix="field-survey-")
    os.makedirs(scratch, exist_ok=True)
    builds = [(name, stage_build(name, build, scratch)) for name, build in builds]
    with cf.ThreadPoolExecutor(args.jobs) as pool:
        entries = list(pool.map(lambda p: survey_program(p, builds, scratch), progs))
    if not args.keep:
        shutil.rmtree(scratch, ignore_errors=True)
    if args.json:
        with open(args.json, "w") as f:
            json.dump(entries, f, indent=1)
    report(entries, builds, len(progs))


def report(entries, builds, candidate_count):
    chosen = [e for e in entries if e["modes"]]
    print("%d candidate programs, %d fit for the survey" % (candidate_count, len(chosen)))
    for mode in MODES:
        inmode = [e for e in chosen if mode in e["modes"]]
        print("\n## %s: %d programs" % (mode, len(inmode)))
        classes = sorted({e["builds"][b][mode]["class"] for e in inmode for b, _ in builds})
        print("| class | " + " | ".join(b for b, _ in builds) + " |")
        print("|---|" + "---|" * len(builds))
        for cls in sorted(classes, key=lambda c: (c != "ok", c)):
            cells = []
            for b, _ in builds:
                n = sum(1 for e in inmode if e["builds"][b][mode]["class"] == cls)
                cells.append("%d (%.1f%%)" % (n, 100.0 * n / max(1, len(inmode))))
            print("| %s | %s |" % (cls, " | ".join(cells)))
    print("\n## failures")
    for e in chosen:
        for b, _ in builds:
            for mode, o in sorted(e["builds"][b].items()):
                if o["class"] != "ok":
                    print("%s [%s %s] %s: %s" % (e["program"], b, mode, o["class"], o["detail"]))


if __name__ == "__main__":
    sys.exit(main())
