#!/usr/bin/env python3
"""Runs every benchmark side by side and reports the ratios.

    bench/run.py --build BUILD [--smoke] [--repeats N] [--no-docs]

BUILD holds the built vesk_bench, vesk_bench_gen, vesk_bench_load and
vesklocalize (scripts/bench.sh builds them). The run:

1. writes the corpora (1,000 to 1,000,000 entries) and compiles them: the
   library's catalogues with `vesklocalize compile` (timed), and the peers'
   files from the same texts: gettext's with msgfmt, Qt's with lrelease,
   ICU's with genrb (the peers whose tools are there);
2. loads each corpus in fresh processes, every contender in turn, for time
   and peak memory (and the library under code page 932), and measures the
   memory after 10,000 lookups at the largest size;
3. runs `vesklocalize dump` on the corpora of 10,000 entries and up, in
   fresh processes, for time;
4. runs the Google Benchmark lookups and the section loads, with
   repetitions in random interleaving;
5. prints a table of ratios against the goals and, unless --smoke or
   --no-docs, writes docs/benchmarks.md and the load plot beside it.

Every figure is a median of repeated runs measured in the same run, so that
a busy machine slows every contender alike; the spread is reported too.
"""

import argparse
import datetime
import json
import os
import platform
import re
import shutil
import statistics
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

FULL_SIZES = [1000, 10000, 100000, 1000000]
SMOKE_SIZES = [1000, 2000]


def log(message):
    print(f"bench: {message}", file=sys.stderr, flush=True)


def run(command, env=None, capture=True):
    result = subprocess.run(command, env=env, text=True,
                            stdout=subprocess.PIPE if capture else None,
                            stderr=subprocess.PIPE if capture else None)
    if result.returncode != 0:
        sys.exit(f"bench: {' '.join(map(str, command))} failed "
                 f"({result.returncode}):\n{result.stderr or ''}")
    return result.stdout


LRELEASE = "/usr/lib/qt6/bin/lrelease"


def peers_available(tools):
    """The peers this run measures: each needs its compiler and its loader
    built into vesk_bench_load."""
    peers = ["gettext"]
    probe = subprocess.run([tools["load"], "qt", "/nonexistent"], text=True,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if "no loader" not in probe.stderr and Path(LRELEASE).exists():
        peers.append("qt")
    probe = subprocess.run([tools["load"], "icu", "/nonexistent"], text=True,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if "no loader" not in probe.stderr and shutil.which("genrb"):
        peers.append("icu")
    return peers


def peer_file(data, peer, n):
    return {"gettext": data / "locale" / "C.UTF-8" / "LC_MESSAGES" / f"vesk-bench-{n}.mo",
            "qt": data / f"corpus-{n}.qm",
            "icu": data / f"icu-{n}" / "root.res"}[peer]


def compile_once(tools, source, target):
    """The wall time of one `vesklocalize compile`, start-up included."""
    start = time.perf_counter()
    run([tools["tool"], "compile", source, "-o", target])
    return time.perf_counter() - start


def write_corpora(tools, data, sizes, section_sizes, peers):
    messages = data / "locale" / "C.UTF-8" / "LC_MESSAGES"
    messages.mkdir(parents=True, exist_ok=True)
    for n in sizes:
        command = [tools["gen"], str(n), data / f"corpus-{n}.xml",
                   "--po", data / f"corpus-{n}.po"]
        if "qt" in peers:
            command += ["--ts", data / f"corpus-{n}.ts"]
        if "icu" in peers:
            command += ["--icu", data / f"corpus-{n}.txt"]
        log(f"writing the corpus of {n} entries and compiling it")
        run(command)
        run(["msgfmt", "-o", peer_file(data, "gettext", n), data / f"corpus-{n}.po"])
        if "qt" in peers:
            run([LRELEASE, "-silent", data / f"corpus-{n}.ts", "-qm",
                 peer_file(data, "qt", n)])
        if "icu" in peers:
            out = peer_file(data, "icu", n).parent
            out.mkdir(exist_ok=True)
            run(["genrb", "-q", "-e", "UTF-8", "-d", out, data / f"corpus-{n}.txt"])
        run([tools["tool"], "compile", data / f"corpus-{n}.xml", "-o",
             data / f"corpus-{n}.vlc"])
    for n in section_sizes:
        run([tools["gen"], str(n), data / f"section-{n}.xml", "--one-section"])
        run([tools["tool"], "compile", data / f"section-{n}.xml", "-o",
             data / f"section-{n}.vlc"])


def load_once(tools, loader, path, code_page=None, lookups=None):
    command = [tools["load"], loader, path]
    if code_page is not None:
        command += ["--code-page", str(code_page)]
    if lookups is not None:
        command += ["--lookups", str(lookups[0]), "--entries", str(lookups[1])]
    line = run(command)
    fields = dict(item.split("=") for item in line.split())
    return {"seconds": float(fields["seconds"]),
            "cpu": float(fields["cpu_seconds"]),
            "peak_kib": int(fields["peak_kib"]),
            "own_kib": int(fields["peak_kib"]) - int(fields["base_kib"]),
            "after_kib": int(fields["after_kib"]) - int(fields["base_kib"])}


def load_runs(tools, contenders, repeats, lookups=None):
    """contenders: name -> (loader, path, code page). Each repeat runs every
    contender once, in an order that turns round from repeat to repeat."""
    samples = {name: [] for name in contenders}
    names = list(contenders)
    for r in range(repeats):
        order = names if r % 2 == 0 else list(reversed(names))
        for name in order:
            loader, path, code_page = contenders[name]
            samples[name].append(load_once(tools, loader, path, code_page, lookups))
    return samples


def dump_once(tools, path):
    """The wall time of one `vesklocalize dump`, start-up and output to
    /dev/null included: what a user waits for."""
    start = time.perf_counter()
    result = subprocess.run([tools["tool"], "dump", path], text=True,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    seconds = time.perf_counter() - start
    if result.returncode != 0:
        sys.exit(f"bench: vesklocalize dump {path} failed "
                 f"({result.returncode}):\n{result.stderr}")
    return seconds


def summary(samples, key):
    values = [s[key] for s in samples]
    return {"median": statistics.median(values), "min": min(values),
            "max": max(values)}


def google_benchmark(tools, data, env_sizes, bench_filter, repeats, min_time,
                     out):
    env = dict(os.environ)
    env.update(env_sizes)
    env["VESK_BENCH_DATA"] = str(data)
    run([tools["bench"], f"--benchmark_filter={bench_filter}",
         f"--benchmark_repetitions={repeats}",
         "--benchmark_enable_random_interleaving=true",
         f"--benchmark_min_time={min_time}",
         f"--benchmark_report_aggregates_only={'true' if repeats > 1 else 'false'}",
         f"--benchmark_out={out}", "--benchmark_out_format=json"], env=env)
    with open(out) as f:
        report = json.load(f)
    results = {}
    for b in report["benchmarks"]:
        if b.get("error_occurred"):
            sys.exit(f"bench: {b['name']}: {b.get('error_message')}")
        name = b.get("run_name", b["name"])
        aggregate = b.get("aggregate_name", "")
        entry = results.setdefault(name, {})
        if aggregate in ("median", "cv", "BigO", "RMS"):
            entry[aggregate] = b
        elif not aggregate:
            entry.setdefault("median", b)  # a single repetition is its own median
    return report.get("context", {}), results


def ratio(a, b):
    return a / b if b else float("nan")


def verdict(value, limit):
    return "met" if value <= limit else "MISSED"


def machine_facts(context):
    facts = []
    model = ""
    try:
        for line in run(["lscpu"]).splitlines():
            if line.startswith("Model name:"):
                model = line.split(":", 1)[1].strip()
    except SystemExit:
        pass
    facts.append(("CPU", f"{model or platform.processor()}, "
                         f"{os.cpu_count()} logical CPUs, "
                         f"{context.get('mhz_per_cpu', '?')} MHz"))
    caches = ", ".join(f"L{c['level']} {c['type'].lower()} {c['size'] // 1024} KiB"
                       + (f" (shared by {c['num_sharing']})" if c.get("num_sharing", 0) > 1 else "")
                       for c in context.get("caches", []))
    if caches:
        facts.append(("Caches", caches))
    try:
        with open("/proc/meminfo") as f:
            kib = int(f.readline().split()[1])
        facts.append(("Memory", f"{kib / 1024 / 1024:.1f} GiB"))
    except OSError:
        pass
    facts.append(("System", f"{platform.system()} {platform.release()}"))
    os_release = Path("/etc/os-release")
    if os_release.exists():
        match = re.search(r'^PRETTY_NAME="?([^"\n]*)', os_release.read_text(), re.M)
        if match:
            facts.append(("Distribution", match.group(1)))
    compiler = run(["c++", "--version"]).splitlines()[0]
    facts.append(("Compiler", f"{compiler}, CMake build type RelWithDebInfo (-O2 -g)"))
    load = context.get("load_avg")
    if load:
        facts.append(("Load average during the lookups",
                      ", ".join(f"{x:.2f}" for x in load)))
    return facts


def plot(loads, sizes, docs):
    names = [name for name in ("library", "floor", "catalogue", "gettext", "qt", "icu")
             if name in loads[sizes[0]]]
    titles = {"library": "library (Initialize)",
              "floor": "floor (pugixml + unordered_map)",
              "catalogue": "library on a catalogue (Initialize + first text)",
              "gettext": "gettext .mo (bindtextdomain + first dgettext)",
              "qt": "Qt .qm (QTranslator::load + first translate)",
              "icu": "ICU .res (open + first string)"}
    data = docs / "benchmarks-load.dat"
    with open(data, "w") as f:
        f.write("# entries " + " ".join(f"{name}_seconds" for name in names) + "\n")
        for n in sizes:
            f.write(f"{n} " + " ".join(f"{loads[n][name]['seconds']['median']:.6f}"
                                       for name in names) + "\n")
    lines = ", \\\n     ".join(
        f"'{data}' using 1:{i + 2} with linespoints lw 2 pt {5 + i} title '{titles[name]}'"
        for i, name in enumerate(names))
    script = f"""
set terminal svg size 720,480 dynamic enhanced font 'sans,12'
set output '{docs / "benchmarks-load.svg"}'
set title 'Load to first text (median wall time, fresh process)'
set xlabel 'entries in the file'
set ylabel 'seconds'
set logscale xy
set format x '10^{{%L}}'
set key top left
set grid
plot {lines}
"""
    subprocess.run(["gnuplot"], input=script, text=True, check=True)
    data.unlink()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, type=Path,
                        help="the build tree holding the benchmark tools")
    parser.add_argument("--smoke", action="store_true",
                        help="tiny corpora and short runs: checks that every "
                             "benchmark works, measures nothing")
    parser.add_argument("--repeats", type=int, default=None,
                        help="repetitions of every measurement (default 7)")
    parser.add_argument("--no-docs", action="store_true",
                        help="print the table only; leave docs/ alone")
    args = parser.parse_args()

    bench_dir = args.build / "bench"
    tools = {"gen": bench_dir / "vesk_bench_gen",
             "load": bench_dir / "vesk_bench_load",
             "bench": bench_dir / "vesk_bench",
             "tool": args.build / "tools" / "vesklocalize" / "vesklocalize"}
    for tool in tools.values():
        if not tool.exists():
            sys.exit(f"bench: {tool} is missing; build with "
                     "-DVESKLOCALIZE_BENCH=ON and the tool "
                     "(scripts/bench.sh does)")
    for program in ["msgfmt"] + ([] if args.smoke or args.no_docs else ["gnuplot"]):
        if shutil.which(program) is None:
            sys.exit(f"bench: {program} is missing (scripts/install-deps.sh bench)")

    sizes = SMOKE_SIZES if args.smoke else FULL_SIZES
    lookup_sizes = [sizes[0], sizes[-1]]
    section_sizes = sizes[-2:]
    repeats = args.repeats or (2 if args.smoke else 7)
    min_time = 0.01 if args.smoke else 0.3
    largest, before = sizes[-1], sizes[-2]
    # A load of a tenth of the largest size costs a tenth of its time but
    # drifts as much from run to run, so the smaller files are loaded three
    # times as often: their medians then hold as well as the largest's.
    small_repeats = repeats if args.smoke else 3 * repeats

    def load_repeats(n):
        return repeats if n == largest else small_repeats

    data = args.build / "bench-data"
    peers = peers_available(tools)
    log(f"peers: {', '.join(peers)}")
    write_corpora(tools, data, sizes, sizes, peers)

    # Whole-process loads.
    loads = {}
    for n in sizes:
        log(f"loading {n} entries, {load_repeats(n)} times each")
        corpus = data / f"corpus-{n}.xml"
        contenders = {"library": ("library", corpus, None),
                      "floor": ("floor", corpus, None),
                      "catalogue": ("catalogue", data / f"corpus-{n}.vlc", None)}
        for peer in peers:
            contenders[peer] = (peer, peer_file(data, peer, n), None)
        if n == largest:
            contenders["library_932"] = ("library", corpus, 932)
        samples = load_runs(tools, contenders, load_repeats(n))
        loads[n] = {name: {key: summary(s, key)
                           for key in ("seconds", "cpu", "peak_kib", "own_kib")}
                    for name, s in samples.items()}

    # Memory once a host has asked for 10,000 texts spread over the largest
    # corpus: the mapped files hold only the pages the lookups touched.
    lookups_done = 100 if args.smoke else 10000
    log(f"loading {largest} entries and looking up {lookups_done} messages")
    contenders = {"library": ("library", data / f"corpus-{largest}.xml", None),
                  "catalogue": ("catalogue", data / f"corpus-{largest}.vlc", None)}
    for peer in peers:
        contenders[peer] = (peer, peer_file(data, peer, largest), None)
    samples = load_runs(tools, contenders, repeats, (lookups_done, largest))
    after = {name: summary(s, "after_kib") for name, s in samples.items()}

    # Compiling a catalogue, against loading its file.
    compiles = {}
    for n in (before, largest):
        log(f"compiling {n} entries, {load_repeats(n)} times")
        values = [compile_once(tools, data / f"corpus-{n}.xml",
                               args.build / "bench-compile.vlc")
                  for _ in range(load_repeats(n))]
        compiles[n] = {"median": statistics.median(values), "min": min(values),
                       "max": max(values)}
    sections = {}
    for n in section_sizes:
        log(f"loading one section of {n} texts, {load_repeats(n)} times each")
        section = data / f"section-{n}.xml"
        samples = load_runs(tools, {"library": ("library", section, None),
                                    "floor": ("floor", section, None)},
                            load_repeats(n))
        sections[n] = {name: summary(s, "seconds") for name, s in samples.items()}

    # The tool's dump, which lists every served part, sorted: it must grow
    # with the file as Initialize does.
    dump_sizes = sizes if args.smoke else [n for n in sizes if n >= 10000]
    dumps = {}
    for n in dump_sizes:
        log(f"dumping {n} entries, {load_repeats(n)} times")
        corpus = data / f"corpus-{n}.xml"
        values = [dump_once(tools, corpus) for _ in range(load_repeats(n))]
        dumps[n] = {"median": statistics.median(values), "min": min(values),
                    "max": max(values)}
    # The same file written on one line: positions along one line must cost
    # that line once, not once per place on it.
    one_line = data / f"corpus-{largest}-one-line.xml"
    one_line.write_bytes((data / f"corpus-{largest}.xml").read_bytes()
                         .replace(b"\n", b""))
    log(f"dumping {largest} entries written on one line, "
        f"{load_repeats(largest)} times")
    values = [dump_once(tools, one_line) for _ in range(load_repeats(largest))]
    dump_one_line = {"median": statistics.median(values), "min": min(values),
                     "max": max(values)}

    # Lookups, and the section loads through Google Benchmark for the fit.
    # One size per process: the corpus is loaded once, and the contenders of
    # that size interleave.
    lookups = {}
    for n in lookup_sizes:
        log(f"running the lookups at {n} entries")
        context, found = google_benchmark(
            tools, data, {"VESK_BENCH_SIZES": str(n), "VESK_BENCH_LOAD_SIZES": ""},
            "^(Message|Dialog|Sheet)", repeats, min_time,
            args.build / f"bench-lookups-{n}.json")
        lookups.update(found)
    log("running the section loads")
    _, fits = google_benchmark(
        tools, data, {"VESK_BENCH_SIZES": "",
                      "VESK_BENCH_LOAD_SIZES": ",".join(map(str, sizes))},
        "^LoadSection", 1, min_time, args.build / "bench-loads.json")

    # The table.
    rows = []  # (measure, value, goal text, verdict or "")

    def add(measure, value, limit=None, unit="x"):
        # A smoke run measures nothing: it shows the figures, judges none.
        if args.smoke:
            limit = None
        goal = f"<= {limit}{unit}" if limit is not None else ""
        if value != value:
            shown = "n/a"
        elif 0 < value < 0.1:
            shown = f"{value:.2g}{unit}"  # a tiny ratio keeps its digits
        else:
            shown = f"{value:.2f}{unit}"
        rows.append((measure, shown, goal,
                     verdict(value, limit) if limit is not None else ""))

    def memory_ratio(lib, floor):
        # Below a MiB the added peak is page-granular noise.
        if floor["own_kib"]["median"] < 1024:
            return float("nan")
        return ratio(lib["own_kib"]["median"], floor["own_kib"]["median"])

    for n in sizes:
        lib, floor = loads[n]["library"], loads[n]["floor"]
        goal = n == largest
        add(f"Initialize time / floor, {n:,} entries",
            ratio(lib["seconds"]["median"], floor["seconds"]["median"]),
            1.1 if goal else None)
        if goal:
            # Noise only ever adds time: the fastest runs show the code.
            add(f"Initialize time / floor, fastest of {repeats}, {n:,} entries",
                ratio(lib["seconds"]["min"], floor["seconds"]["min"]))
        add(f"Initialize peak memory / floor, {n:,} entries",
            memory_ratio(lib, floor), 1.3 if goal else None)
    add(f"Initialize time {largest:,} / {before:,} entries",
        ratio(loads[largest]["library"]["seconds"]["median"],
              loads[before]["library"]["seconds"]["median"]), 12)
    add(f"floor time {largest:,} / {before:,} entries",
        ratio(loads[largest]["floor"]["seconds"]["median"],
              loads[before]["floor"]["seconds"]["median"]))
    add(f"one section, Initialize time {largest:,} / {before:,} texts",
        ratio(sections[largest]["library"]["median"],
              sections[before]["library"]["median"]), 12)
    add(f"vesklocalize dump time {largest:,} / {before:,} entries",
        ratio(dumps[largest]["median"], dumps[before]["median"]), 12)
    add(f"vesklocalize dump time, {largest:,} entries on one line / on lines",
        ratio(dump_one_line["median"], dumps[largest]["median"]), 1.5)
    # The sizes for the catalogue: 10,000 and the largest.
    goal_sizes = [n for n in sizes if n == 10000 or n == largest] or [largest]
    for n in goal_sizes:
        cat = loads[n]["catalogue"]["seconds"]["median"]
        if "qt" in loads[n]:
            add(f"catalogue load to first text / Qt .qm, {n:,} entries",
                ratio(cat, loads[n]["qt"]["seconds"]["median"]), 1.0)
        for peer in ("gettext", "icu"):
            if peer in loads[n]:
                add(f"catalogue load to first text / {peer}, {n:,} entries",
                    ratio(cat, loads[n][peer]["seconds"]["median"]))
        add(f"gettext .mo load / floor, {n:,} entries",
            ratio(loads[n]["gettext"]["seconds"]["median"],
                  loads[n]["floor"]["seconds"]["median"]))
    add(f"catalogue load time {largest:,} / {sizes[0]:,} entries (constant)",
        ratio(loads[largest]["catalogue"]["seconds"]["median"],
              loads[sizes[0]]["catalogue"]["seconds"]["median"]), 2)
    if "qt" in after:
        add(f"memory after {lookups_done:,} lookups / Qt's, catalogue, {largest:,}",
            ratio(after["catalogue"]["median"], after["qt"]["median"]), 1.0)
        add(f"memory after {lookups_done:,} lookups / Qt's, XML, {largest:,}",
            ratio(after["library"]["median"], after["qt"]["median"]))
    add(f"compile / Initialize, {largest:,} entries",
        ratio(compiles[largest]["median"],
              loads[largest]["library"]["seconds"]["median"]), 1.5)
    add(f"UTF-8 file under code page 932 / fast path, {largest:,} entries",
        ratio(loads[largest]["library_932"]["seconds"]["median"],
              loads[largest]["library"]["seconds"]["median"]), 1.5)

    def median_ns(name):
        entry = lookups.get(name, {}).get("median")
        return entry["real_time"] if entry else float("nan")

    def allocs(name):
        entry = lookups.get(name, {}).get("median")
        return entry.get("allocs_per_op", float("nan")) if entry else float("nan")

    kinds = ["MessageHit", "MessageHitLongKey", "MessageMiss",
             "DialogControlText", "SheetFunctionBarText"]
    for n in lookup_sizes:
        add(f"MessageHit catalogue / XML, {n:,}",
            ratio(median_ns(f"MessageHit/catalogue/{n}"),
                  median_ns(f"MessageHit/library/{n}")),
            1.0 if n == lookup_sizes[0] else 1.2)
        for peer, title in (("qt", "Qt"), ("icu", "ICU")):
            if peer in peers:
                for kind in ("MessageHit", "MessageMiss"):
                    add(f"{kind} catalogue / {title}, {n:,}",
                        ratio(median_ns(f"{kind}/catalogue/{n}"),
                              median_ns(f"{kind}/{peer}/{n}")))
        for who, name in (("library", "XML"), ("catalogue", "catalogue")):
            add(f"MessageMiss / MessageHit, {name}, {n:,}",
                ratio(median_ns(f"MessageMiss/{who}/{n}"),
                      median_ns(f"MessageHit/{who}/{n}")), 1.2)
            add(f"MessageMiss allocations per lookup, {name}, {n:,}",
                allocs(f"MessageMiss/{who}/{n}"), 0, unit="")
    for n in lookup_sizes:
        for kind in kinds:
            lib = median_ns(f"{kind}/library/{n}")
            hit = kind.startswith("MessageHit")
            add(f"{kind} / map, {n:,}", ratio(lib, median_ns(f"{kind}/map/{n}")),
                1.1 if kind == "MessageHit" else None)
            if hit:
                add(f"{kind} / map from a C string, {n:,}",
                    ratio(lib, median_ns(f"{kind}/map_cstring/{n}")))
            add(f"{kind} / dgettext, {n:,}",
                ratio(lib, median_ns(f"{kind}/gettext/{n}")),
                0.5 if kind == "MessageHit" else None)
            if hit:
                add(f"{kind} allocations per lookup, {n:,}",
                    allocs(f"{kind}/library/{n}"), 0, unit="")

    # Allocations are counted, not timed: a hit that allocates is a fault at
    # any size, smoke runs included.
    allocating = [f"{kind}/{who}/{n}" for n in lookup_sizes
                  for kind in ("MessageHit", "MessageHitLongKey", "MessageMiss")
                  for who in ("library", "catalogue")
                  if not allocs(f"{kind}/{who}/{n}") == 0]

    width = max(len(r[0]) for r in rows)
    table = [f"{'measure':<{width}}  {'ratio':>9}  {'goal':>8}  verdict",
             "-" * (width + 30)]
    table += [f"{m:<{width}}  {v:>9}  {g:>8}  {d}" for m, v, g, d in rows]
    print("\n".join(table))
    if allocating:
        sys.exit(f"bench: these message lookups allocate: {', '.join(allocating)}")

    if args.smoke or args.no_docs:
        return

    docs = ROOT / "docs"
    docs.mkdir(exist_ok=True)
    plot(loads, sizes, docs)
    md = ["# Benchmarks", "",
          "Written by `scripts/bench.sh`; every figure below comes from one run of it.",
          "Each measurement is the median of "
          f"{repeats} repetitions taken side by side in that run (the contenders",
          "interleaved), because the machine is shared and absolute times drift.",
          f"Loads of the files smaller than the largest, which are cheap, are repeated "
          f"{small_repeats} times.", "",
          f"Run on {datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M} UTC.", "",
          "## Machine", ""]
    md += [f"- {k}: {v}" for k, v in machine_facts(context)]
    md += ["", "## Ratios against the goals", "",
           "| measure | ratio | goal | verdict |", "|---|---:|---:|---|"]
    md += [f"| {m} | {v} | {g} | {d} |" for m, v, g, d in rows]
    md += ["", "## Load: `Initialize` against the floor", "",
           "Fresh process per load (`vesk_bench_load`). Time is the wall time of "
           "the load alone; memory is the",
           "peak resident size the load added to the process (peak after minus "
           "peak before). The floor parses the",
           "same file with pugixml and puts its texts into "
           "`std::unordered_map<std::string, std::string>`",
           "(`bench/Floor.cpp`).", "",
           "![load time against entry count](benchmarks-load.svg)", "",
           "| entries | library s (min-max) | floor s (min-max) | ratio "
           "| library MiB | floor MiB | ratio |",
           "|---:|---:|---:|---:|---:|---:|---:|"]
    for n in sizes:
        lib, floor = loads[n]["library"], loads[n]["floor"]
        md.append(
            f"| {n:,} | {lib['seconds']['median']:.4f} "
            f"({lib['seconds']['min']:.4f}-{lib['seconds']['max']:.4f}) | "
            f"{floor['seconds']['median']:.4f} "
            f"({floor['seconds']['min']:.4f}-{floor['seconds']['max']:.4f}) | "
            f"{ratio(lib['seconds']['median'], floor['seconds']['median']):.2f} | "
            f"{lib['own_kib']['median'] / 1024:.1f} | "
            f"{floor['own_kib']['median'] / 1024:.1f} | "
            f"{'n/a' if memory_ratio(lib, floor) != memory_ratio(lib, floor) else f'{memory_ratio(lib, floor):.2f}'} |")
    others = [name for name in ("catalogue", "gettext", "qt", "icu") if name in loads[largest]]
    md += ["", "### Load to first text: the catalogue and the peers", "",
           "The same texts in each one's compiled form, loaded in a fresh process to "
           "the first text a host gets:",
           "the library's catalogue (`vesklocalize compile`, `Initialize`, "
           "`GetMessageText`), gettext's `.mo` (`msgfmt`,",
           "`bindtextdomain`, `dgettext`), Qt's `.qm` (`lrelease`, "
           "`QTranslator::load`, `translate`) and ICU's `.res` (`genrb`,",
           "`ures_openDirect`, `ures_getStringByKey`). Median seconds "
           "(min-max); the floor and `Initialize` on the XML beside them.", "",
           "| entries | " + " | ".join(others) + " | library (XML) | floor |",
           "|---:|" + "---:|" * (len(others) + 2)]
    for n in sizes:
        cells = [f"{loads[n][name]['seconds']['median']:.6f} "
                 f"({loads[n][name]['seconds']['min']:.6f}-{loads[n][name]['seconds']['max']:.6f})"
                 for name in others]
        md.append(f"| {n:,} | " + " | ".join(cells) +
                  f" | {loads[n]['library']['seconds']['median']:.4f} | "
                  f"{loads[n]['floor']['seconds']['median']:.4f} |")
    md += ["", f"Memory after {lookups_done:,} lookups of messages spread over the "
           f"{largest:,}-entry corpus (peak resident size the load and the "
           "lookups added, MiB, median):", "",
           "| " + " | ".join(after) + " |", "|" + "---:|" * len(after),
           "| " + " | ".join(f"{after[name]['median'] / 1024:.1f}" for name in after) + " |",
           "", "`vesklocalize compile` (a fresh process: load, write, rename), "
           "median seconds (min-max):", "",
           "| entries | compile | Initialize |", "|---:|---:|---:|"]
    for n in compiles:
        md.append(f"| {n:,} | {compiles[n]['median']:.3f} "
                  f"({compiles[n]['min']:.3f}-{compiles[n]['max']:.3f}) | "
                  f"{loads[n]['library']['seconds']['median']:.3f} |")
    enc = loads[largest]["library_932"]["seconds"]
    md += ["", f"Under code page 932 the {largest:,}-entry file loads in "
           f"{enc['median']:.4f} s ({enc['min']:.4f}-{enc['max']:.4f}).", "",
           "### One section of many texts", "",
           "A file with one `Message` section and nothing else, loaded the same way:", "",
           "| texts | library s | floor s |", "|---:|---:|---:|"]
    for n in section_sizes:
        md.append(f"| {n:,} | {sections[n]['library']['median']:.4f} | "
                  f"{sections[n]['floor']['median']:.4f} |")
    md += ["", "### `vesklocalize dump`", "",
           "Every served part of the file, sorted by key, written to /dev/null; "
           "wall time of the whole process:", "",
           "| entries | seconds (min-max) | Initialize s |", "|---:|---:|---:|"]
    for n in dump_sizes:
        md.append(f"| {n:,} | {dumps[n]['median']:.4f} "
                  f"({dumps[n]['min']:.4f}-{dumps[n]['max']:.4f}) | "
                  f"{loads[n]['library']['seconds']['median']:.4f} |")
    md += ["", f"The {largest:,}-entry file written on one line dumps in "
           f"{dump_one_line['median']:.4f} s "
           f"({dump_one_line['min']:.4f}-{dump_one_line['max']:.4f})."]
    md += ["", "Google Benchmark's fit over "
           f"{', '.join(f'{n:,}' for n in sizes)} texts (`LoadSection`):", ""]
    for name in ("LoadSection/library", "LoadSection/floor"):
        big_o = fits.get(f"{name}_BigO", {}).get("BigO") or fits.get(name, {}).get("BigO")
        rms = fits.get(f"{name}_RMS", {}).get("RMS") or fits.get(name, {}).get("RMS")
        if big_o:
            md.append(f"- {name}: {big_o.get('cpu_coefficient', 0):.3g} "
                      f"{big_o.get('time_unit', '')} x {big_o.get('big_o', '')}"
                      + (f", RMS {rms.get('rms', 0) * 100:.0f}%" if rms else ""))
    md += ["", "## Lookups", "",
           "Google Benchmark (`vesk_bench`), median of "
           f"{repeats} repetitions in random interleaving; the coefficient of",
           "variation across them is given. Each lookup cycles through 4,096 keys "
           "spread over the whole table.",
           "`map` is `std::unordered_map::find` on the floor's table with the key "
           "already held as a `std::string`;",
           "`map_cstring` is the same with the C string a host holds; `gettext` "
           "is glibc's `dgettext` on the same",
           "texts compiled with `msgfmt` (controls and function bars under a "
           "`msgctxt`). Dialog and sheet lookups",
           "copy the text out, as the records hand it out. `allocs` counts "
           "`operator new` calls per lookup.", "",
           "`catalogue` is the library on the compiled corpus; `qt` and `icu` "
           "(message lookups only) are",
           "`QTranslator::translate` and `ures_getStringByKey` on their own "
           "files of the same texts.", "",
           "| lookup | entries | library ns | catalogue ns | map ns | map_cstring ns "
           "| gettext ns | qt ns | icu ns | library allocs | cv |",
           "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"]
    for n in lookup_sizes:
        for kind in kinds:
            cv = lookups.get(f"{kind}/library/{n}", {}).get("cv")
            cv_text = "" if cv is None else f"{cv['real_time'] * 100:.0f}%"
            cstr = median_ns(f"{kind}/map_cstring/{n}")
            cstr_text = "" if cstr != cstr else f"{cstr:.1f}"
            lib = median_ns(f"{kind}/library/{n}")
            raw = median_ns(f"{kind}/map/{n}")
            gettext = median_ns(f"{kind}/gettext/{n}")
            made = allocs(f"{kind}/library/{n}")
            cat = median_ns(f"{kind}/catalogue/{n}")
            peer_text = [("" if v != v else f"{v:.1f}")
                         for v in (median_ns(f"{kind}/qt/{n}"), median_ns(f"{kind}/icu/{n}"))]
            md.append(f"| {kind} | {n:,} | {lib:.1f} | {cat:.1f} | {raw:.1f} | "
                      f"{cstr_text} | {gettext:.1f} | {peer_text[0]} | {peer_text[1]} | "
                      f"{made:.2f} | {cv_text} |")
    notes = ROOT / "bench" / "NOTES.md"
    if notes.exists():
        md += ["", notes.read_text().rstrip()]
    (docs / "benchmarks.md").write_text("\n".join(md) + "\n")
    log(f"wrote {docs / 'benchmarks.md'} and {docs / 'benchmarks-load.svg'}")


if __name__ == "__main__":
    main()
