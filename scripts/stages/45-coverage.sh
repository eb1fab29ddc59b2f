#!/usr/bin/env bash
# The suite once more, built with GCC's line and branch counting (preset
# coverage, build-coverage/), then gcovr's reading of it:
#
#   build-coverage/coverage/index.html    every file, line by line
#   build-coverage/coverage/summary.txt   the uncovered lines, file by file
#   docs/coverage.md                      the summary table, folder by folder
#
# A reading, not a gate: the stage fails only when the build or a test
# does. What is left uncovered, and why, is written in docs/coverage.md.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
"$root/scripts/install-deps.sh" core tool coverage
jobs="$(nproc)"
[ "$jobs" -le 6 ] || jobs=6
build="$root/build-coverage"
report="$build/coverage"

cmake --preset coverage >/dev/null
cmake --build --preset coverage -j "$jobs"
find "$build" -name '*.gcda' -delete
ctest --preset coverage -j "$jobs"

folders=(base/ qrv/ localize/ platform/posix/ tools/)
filters=()
for folder in "${folders[@]}"; do filters+=(--filter "$folder"); done
rm -rf "$report"
mkdir -p "$report"
# Branches the compiler adds for exceptions and for code it proves dead are
# no choice of ours; the others are.
gcovr --root "$root" --object-directory "$build" "${filters[@]}" \
  --exclude-throw-branches --exclude-unreachable-branches -j "$jobs" \
  --html-details "$report/index.html" --json-summary "$report/summary.json" \
  --txt "$report/summary.txt" "$build"

python3 - "$report/summary.json" "$root/docs/coverage.md" "${folders[@]}" <<'EOF'
import json
import sys

summary_path, doc_path, *folders = sys.argv[1:]
files = json.load(open(summary_path))["files"]


def percent(done, total):
    return f"{100.0 * done / total:.1f} %" if total else "—"


rows = ["| folder | lines | covered | branches | covered |",
        "|---|---:|---:|---:|---:|"]
totals = [0, 0, 0, 0]
for folder in folders:
    mine = [f for f in files if f["filename"].startswith(folder)]
    lines = sum(f["line_total"] for f in mine)
    lines_done = sum(f["line_covered"] for f in mine)
    branches = sum(f["branch_total"] for f in mine)
    branches_done = sum(f["branch_covered"] for f in mine)
    for i, v in enumerate((lines, lines_done, branches, branches_done)):
        totals[i] += v
    rows.append(f"| `{folder}` | {lines} | {percent(lines_done, lines)} | "
                f"{branches} | {percent(branches_done, branches)} |")
rows.append(f"| all | {totals[0]} | {percent(totals[1], totals[0])} | "
            f"{totals[2]} | {percent(totals[3], totals[2])} |")

begin = "<!-- summary: written by scripts/stages/45-coverage.sh -->"
end = "<!-- end of summary -->"
doc = open(doc_path).read()
head, rest = doc.split(begin, 1)
_, tail = rest.split(end, 1)
open(doc_path, "w").write(head + begin + "\n" + "\n".join(rows) + "\n" + end + tail)
print("\n".join(rows))
EOF
echo "coverage: $report/index.html; the table is in docs/coverage.md"
