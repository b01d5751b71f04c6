#!/usr/bin/env python3
"""The profiler run-time on programs of known phases, run by hand.

Builds each program plain and prepared, both the way the IDE stand-in compiles them (the
stand-in itself is run on a copy of the project and on the prepared workspace), runs them in
turn and prints per phase: the time from outside in the plain program, the profiled
inclusive time (Own+callees) of the phase routine, the error of that against the outside
time, and the slowdown (prepared outside time / plain outside time, median of the pairs).
With gprof on PATH the plain program is also built with fpc -pg and its call graph read for
comparison. With --before REV the run-time unit of git revision REV is built as well, the
program prepared against it too, and the three binaries (plain, before, now) run in turn, so
that the probes' cost before and after a change is measured in one run. See bench/README.md.

    bench/runtime_bench.py [--build DIR] [--runs N] [--keep DIR] [--no-gprof] [--before REV] [PROGRAM ...]

PROGRAM is Phases, Threads, ShapeStats, Strings, Objects or Sorting (default: all).
For the programs with phases it prints each phase's class (own work per probed call) and
whether the phase meets the target of its class.
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# program -> (project directory, project file, phase routine per phase name)
PROGRAMS = {
    "Phases": (os.path.join(HERE, "runtime"), "Phases.dpr",
               {"SpinLong": "SpinLong", "SpinShort": "SpinShort", "CallLoop": "CallLoop",
                "Recursion": "Recursion"}),
    "Threads": (os.path.join(HERE, "runtime"), "Threads.dpr", {"Single": None, "TwoThreads": None}),
    "ShapeStats": (os.path.join(ROOT, "examples", "ShapeStats"), "ShapeStats.dpr", {}),
    "Strings": (os.path.join(HERE, "runtime"), "Strings.dpr", {"Tokenize": "Tokenize", "HashWords": "HashWords"}),
    "Objects": (os.path.join(HERE, "runtime"), "Objects.dpr", {"SumEnergy": "SumEnergy", "Simulate": "Simulate"}),
    "Sorting": (os.path.join(HERE, "runtime"), "Sorting.dpr",
                {"SortRecords": "SortRecords", "SearchNames": "SearchNames", "FewCalls": "FewCalls",
                 "ManyCalls": "ManyCalls"}),
}

# The classes of phase by own work per probed call, and their targets. A tick is taken as
# 1/2.4 ns (60 ticks ~ 25 ns), the rate the classes were found at.
NS_PER_TICK = 1 / 2.4
# Phases whose routines stand for the two callers of one routine: split within 5%.
TWO_CALLERS = {"Sorting": ("FewCalls", "ManyCalls")}


def run(argv, cwd=None, env=None, check=True):
    p = subprocess.run(argv, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                       stdin=subprocess.DEVNULL, text=True)
    if check and p.returncode != 0:
        sys.exit("failed (%d): %s\n%s" % (p.returncode, " ".join(argv), p.stdout))
    return p.stdout


def stand_in(program_dir, project):
    """Compiles (and runs once) project with the IDE stand-in; returns the built binary."""
    run([os.path.join(program_dir, "ide", "DELPHI32.EXE"), project], check=False)
    stem = os.path.splitext(project)[0]
    log = open(stem + ".log").read()
    if "Program exit code 0." not in log:
        sys.exit("the IDE stand-in did not build and run %s:\n%s" % (project, log))
    return stem


def copy_project(src_dir, dst_dir, project):
    shutil.copytree(src_dir, dst_dir)
    return os.path.join(dst_dir, project)


def timed(binary):
    start = time.monotonic()
    out = run([binary], cwd=os.path.dirname(binary))
    return time.monotonic() - start, out


def phases_of(output):
    return {m.group(1): float(m.group(2)) for m in re.finditer(r"^phase (\S+) ([0-9.]+)$", output, re.M)}


def results_rows(path):
    """name -> (hits, own us, inclusive us, correction us, marked) of the first block of a
    results file; the columns found by their titles, so that added ones do not move them."""
    rows = {}
    titles = []
    state = 0
    for line in open(path):
        line = line.rstrip("\n")
        if state == 0 and line.startswith("Routine "):
            titles = re.split(r"\s{2,}", line.strip())[1:]
            continue
        if line.startswith("-----"):
            state = 1
            continue
        if state == 1:
            if not line.strip():
                break
            if line.startswith("~ "):
                continue
            w = line.split()
            cells = dict(zip(titles, w[-len(titles):]))
            own = cells["Own (us)"]
            rows[" ".join(w[:-len(titles)])] = (int(cells["Hits"]), float(own.lstrip("~")),
                                                float(cells["Own+callees (us)"]),
                                                float(cells.get("Correction (us)", "0")), own.startswith("~"))
    return rows


def path_nodes(path):
    """node -> (parent, hits, routine) of the call paths of the first block of a results file."""
    nodes = {}
    state = 0
    for line in open(path):
        line = line.rstrip("\n")
        if state == 0 and line.startswith("Call paths (version"):
            state = 1
        elif state == 1 and line.strip().startswith("Node "):
            state = 2
        elif state == 2:
            if not line.strip():
                break
            w = line.split(None, 6)
            nodes[int(w[0])] = (int(w[1]), int(w[2]), w[6] if len(w) > 6 else "")
    return nodes


def results_paths(path):
    """routine -> (its calls, the probed calls below them) over the call paths."""
    nodes = path_nodes(path)
    below = {n: 0 for n in nodes}
    for n in sorted(nodes, reverse=True):  # children come after their parents
        parent = nodes[n][0]
        if parent in below:
            below[parent] += below[n] + nodes[n][1]
    found = {}
    for n, (parent, hits, routine) in nodes.items():
        calls, inside = found.get(routine, (0, 0))
        found[routine] = (calls + hits, inside + below[n])
    return found


def subtree_routines(path, routine):
    """The routines called below routine's paths, by their calls there."""
    nodes = path_nodes(path)
    children = {}
    for n, (parent, _, _) in nodes.items():
        children.setdefault(parent, []).append(n)
    calls = {}
    todo = [c for n, (_, _, name) in nodes.items() if name == routine for c in children.get(n, [])]
    while todo:
        n = todo.pop()
        calls[nodes[n][2]] = calls.get(nodes[n][2], 0) + nodes[n][1]
        todo.extend(children.get(n, []))
    return calls


def gprof_inclusive(binary_dir, stem):
    """routine -> (self + children seconds, calls) from gprof's call graph."""
    out = run(["gprof", "-b", "-q", stem, "gmon.out"], cwd=binary_dir)
    found = {}
    for line in out.splitlines():
        m = re.match(r"^\[\d+\]\s+[0-9.]+\s+([0-9.]+)\s+([0-9.]+)\s+(\S+)\s+(\S+)", line)
        if m:
            name = m.group(4).split("_$$_")[-1].split("$")[0]
            found.setdefault(name.upper(), (float(m.group(1)) + float(m.group(2)), m.group(3)))
    return found


def median(values):
    return statistics.median(values) if values else float("nan")


def build_runtime_at(rev, program_dir):
    """Compiles the run-time unit QVCPU32 of git revision rev into program_dir, as runtime/CMakeLists.txt does."""
    src = os.path.join(program_dir, "runtime-src")
    os.makedirs(src)
    for f in ("QVCPU32.pas", "QVPROF.INC"):
        with open(os.path.join(src, f), "w") as out:
            out.write(run(["git", "-C", ROOT, "show", "%s:runtime/%s" % (rev, f)]))
    with open(os.path.join(src, "QVFNLST.pas"), "w") as out:
        out.write("unit QVFNLST;\n\ninterface\nuses QVCPU32;\n\nprocedure InitQuorvexProfiler;\n\n"
                  "implementation\n\nprocedure InitQuorvexProfiler;\nbegin\nend;\n\nend.\n")
    run(["fpc", "-B", "-Mdelphi", "-Cg", "-O2", "-OoNOREMOVEEMPTYPROCS", "-vew", "-l-", "-FU" + src, "-Fu" + src,
         "-Fi" + src, "QVCPU32.pas"], cwd=src)
    for f in ("QVCPU32.ppu", "QVCPU32.o"):
        shutil.copy2(os.path.join(src, f), program_dir)


def prepare(name, work, program_dir, env, label):
    """Prepares the program against the run-time in program_dir and builds it; returns the binary and its results file."""
    src_dir, project, _ = PROGRAMS[name]
    results = os.path.join(work, "results-%s-%s.txt" % (name, label))
    run([os.path.join(program_dir, "quorvex-prepare"), "-2", "--output", results, "--overwrite",
         "--sort", "0", "--no-uncalled", "--breakdown", "--delphi-bin", os.path.join(program_dir, "ide"),
         os.path.join(src_dir, project)], env=env)
    workspace = os.path.join(program_dir, "QVTemp")
    prepared_dir = os.path.join(work, "prepared-" + label, name)
    shutil.copytree(workspace, prepared_dir)
    return stand_in(program_dir, os.path.join(prepared_dir, project)), results


def bench(name, work, program_dir, env, runs, use_gprof, before_dir=None):
    src_dir, project, phase_routines = PROGRAMS[name]
    plain_project = copy_project(src_dir, os.path.join(work, "plain", name), project)
    plain = stand_in(program_dir, plain_project)
    prepared, results = prepare(name, work, program_dir, env, "now")
    before = prepare(name, work, before_dir, env, "before")[0] if before_dir else None
    before_outside = {}

    plain_outside, prepared_outside, profiled, wall_ratios, ratio_by_phase = {}, {}, {}, [], {}
    plain_walls = []
    hits = None
    for _ in range(runs):
        wall_plain, out_plain = timed(plain)
        if before:
            out_before = timed(before)[1]
            for phase, us in phases_of(out_before).items():
                before_outside.setdefault(phase, []).append(us)
        wall_prep, out_prep = timed(prepared)
        wall_ratios.append(wall_prep / wall_plain)
        plain_walls.append(wall_plain)
        if out_plain.replace("\n", "") and re.sub(r"phase .*\n", "", out_plain) != re.sub(r"phase .*\n", "", out_prep):
            print("  OUTPUT DIFFERS:\n%s---\n%s" % (out_plain, out_prep))
        p, q = phases_of(out_plain), phases_of(out_prep)
        rows = results_rows(results)
        hits = rows
        for phase, routine in phase_routines.items():
            plain_outside.setdefault(phase, []).append(p[phase])
            prepared_outside.setdefault(phase, []).append(q[phase])
            ratio_by_phase.setdefault(phase, []).append(q[phase] / p[phase])
            if routine:
                profiled.setdefault(phase, []).append(rows[routine][2])

    gprof = {}
    gprof_wall = []
    if use_gprof and phase_routines and shutil.which("gprof"):
        gdir = os.path.join(work, "gprof", name)
        shutil.copytree(os.path.dirname(plain_project), gdir)
        stem = os.path.splitext(project)[0]
        run(["fpc", "-Mdelphi", "-pg", "-l-", "-vew", "-FU.", "-FE.", project], cwd=gdir)
        for _ in range(runs):
            wall, out = timed(os.path.join(gdir, stem))
            gprof_wall.append(wall)
            g = gprof_inclusive(gdir, stem)
            for phase, routine in phase_routines.items():
                if routine:
                    gprof.setdefault(phase, []).append(g.get(routine.upper(), (0.0, "0")))

    print("== %s (%d runs; medians)" % (name, runs))
    print("  whole process: slowdown %.2fx (per pair: %s)" % (median(wall_ratios),
                                                             ", ".join("%.2f" % r for r in wall_ratios)))
    if gprof_wall:
        print("  fpc -pg whole process: slowdown %.2fx" % (median(gprof_wall) / median(plain_walls)))
    if phase_routines:
        print("  %-11s %12s %12s %8s %9s %12s %8s" % ("phase", "outside ms", "profiled ms", "error",
                                                      "slowdown", "gprof ms", "error"))
    for phase, routine in phase_routines.items():
        outside = median(plain_outside[phase]) / 1000
        line = "  %-11s %12.1f" % (phase, outside)
        if routine:
            prof = median(profiled[phase]) / 1000
            line += " %12.1f %+7.1f%%" % (prof, (prof / outside - 1) * 100)
        else:
            line += " %12s %8s" % ("", "")
        line += " %8.2fx" % median(ratio_by_phase[phase])
        if gprof.get(phase):
            g = median([s for s, _ in gprof[phase]]) * 1000
            line += " %12.1f %+7.1f%%" % (g, (g / outside - 1) * 100 if outside else 0)
        if routine:
            # Each run's profile against the median outside time: how steady the subtraction is.
            line += "   runs: %s" % " ".join("%+.0f%%" % ((x / 1000 / outside - 1) * 100) for x in profiled[phase])
        print(line)
    if before and phase_routines:
        # What the probes add to a phase: the prepared program's time less the plain one's.
        print("  probe cost before and now (prepared less plain, medians):")
        print("  %-11s %12s %12s %8s" % ("phase", "before ms", "now ms", "change"))
        for phase in phase_routines:
            plain_ms = median(plain_outside[phase]) / 1000
            was = median(before_outside.get(phase, [])) / 1000 - plain_ms
            now = median(prepared_outside[phase]) / 1000 - plain_ms
            print("  %-11s %12.1f %12.1f %+7.1f%%" % (phase, was, now, (now / was - 1) * 100 if was else 0))
    if phase_routines and hits:
        check_targets(name, results, phase_routines, plain_outside, profiled)
    if hits:
        # The routines whose own time is a bound: their probes' correction exceeds it.
        marked = sorted(r for r, row in hits.items() if row[4])
        print("  marked ~ (correction > own, last run): %s" % (", ".join(marked) or "none"))
    if name == "Threads" and hits:
        print("  hits: " + ", ".join("%s %d" % (r, hits[r][0]) for r in ("Work", "Step", "TWorker.Execute")
                                     if r in hits))
    return median(wall_ratios)


def check_targets(name, results, phase_routines, plain_outside, profiled):
    """Each phase's class by its own work per probed call, and whether it meets its target."""
    paths = results_paths(results)
    rows = results_rows(results)
    print("  targets by class (own work per probed call from the plain program's time):")
    for phase, routine in phase_routines.items():
        if not routine:
            continue
        outside = median(plain_outside[phase])
        calls, inside = paths.get(routine, (1, 0))
        errors = [(x / outside - 1) * 100 for x in profiled[phase]]
        worst = max(abs(e) for e in errors)
        mid = abs(statistics.median(errors))
        if inside == 0:
            klass, ok, said = "no probed calls", worst <= 2, "every run within 2%%: worst %.1f%%" % worst
        else:
            ticks = outside * 1000 / inside / NS_PER_TICK
            if ticks >= 60:
                klass, ok, said = "%.0f ticks/call" % ticks, worst <= 10, "every run within 10%%: worst %.1f%%" % worst
            elif ticks >= 20:
                klass, ok, said = "%.0f ticks/call" % ticks, mid <= 15, "median within 15%%: %.1f%%" % mid
            else:
                below = subtree_routines(results, routine)
                carriers = [r for r, c in below.items() if c == max(below.values())] if below else []
                marked = [r for r in carriers if rows.get(r, (0, 0, 0, 0, False))[4]]
                klass, ok = "%.0f ticks/call" % ticks, bool(carriers) and len(marked) == len(carriers)
                said = "the routines carrying it marked: %s" % (", ".join(
                    "%s%s" % ("~" if r in marked else "", r) for r in carriers) or "none")
        print("  %-11s %-16s %-4s %s" % (phase, klass, "ok" if ok else "MISS", said))
    if name in TWO_CALLERS:
        few, many = TWO_CALLERS[name]
        split = [(median(profiled[p]) / median(plain_outside[p]) - 1) * 100 for p in (few, many)]
        ok = all(abs(e) <= 5 for e in split)
        print("  two callers of one routine: %s %+.1f%%, %s %+.1f%% (within 5%%: %s)" % (
            few, split[0], many, split[1], "ok" if ok else "MISS"))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--keep", help="work in this directory and keep it")
    ap.add_argument("--no-gprof", action="store_true")
    ap.add_argument("--before", metavar="REV", help="also time the run-time unit of this git revision")
    ap.add_argument("programs", nargs="*", default=list(PROGRAMS))
    args = ap.parse_args()

    work = args.keep or tempfile.mkdtemp(prefix="qv-runtime-bench-")
    if args.keep:
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
    bin_dir = os.path.join(os.path.abspath(args.build), "bin")
    program_dir = os.path.join(work, "program")
    os.makedirs(os.path.join(program_dir, "ide"))
    for f in ("quorvex-prepare", "QVCPU32.ppu", "QVCPU32.o"):
        shutil.copy2(os.path.join(bin_dir, f), program_dir)
    shutil.copy2(os.path.join(bin_dir, "ide", "DELPHI32.EXE"), os.path.join(program_dir, "ide"))
    before_dir = None
    if args.before:
        before_dir = os.path.join(work, "program-before")
        os.makedirs(os.path.join(before_dir, "ide"))
        shutil.copy2(os.path.join(bin_dir, "quorvex-prepare"), before_dir)
        shutil.copy2(os.path.join(bin_dir, "ide", "DELPHI32.EXE"), os.path.join(before_dir, "ide"))
        build_runtime_at(args.before, before_dir)
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_DATA_HOME=os.path.join(work, "data"))
    try:
        for name in args.programs:
            bench(name, work, program_dir, env, args.runs, not args.no_gprof, before_dir)
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
