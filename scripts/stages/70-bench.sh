#!/usr/bin/env bash
# Builds the benchmarks and runs each of them briefly on tiny corpora, to
# check that they work (and that a message hit allocates nothing); timing
# them is scripts/bench.sh's job on a quiet machine.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
"$root/scripts/bench.sh" --smoke
