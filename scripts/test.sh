#!/usr/bin/env bash
# Sets everything up and runs every test: the native suite through ctest,
# the consumer project against the install tree, and the further stages.
#
#   scripts/test.sh [STAGE...]     (default: every stage, in order)
#
# A stage is scripts/stages/NN-NAME.sh, run in the order of NN. Each stage
# installs the package groups it needs itself (scripts/install-deps.sh), so
# running one stage installs no more than that stage uses. A stage that
# fails is reported and the run goes on; the exit status is nonzero when any
# stage failed.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

declare -A stage_script=()
ordered=()
for script in "$root"/scripts/stages/[0-9]*-*.sh; do
  name="$(basename "$script" .sh)"
  name="${name#*-}"
  stage_script[$name]="$script"
  ordered+=("$name")
done

stages=("$@")
[ ${#stages[@]} -gt 0 ] || stages=("${ordered[@]}")
for stage in "${stages[@]}"; do
  if [ -z "${stage_script[$stage]+x}" ]; then
    echo "test.sh: no stage '$stage' (stages: ${ordered[*]})" >&2
    exit 2
  fi
done

passed=0
failed=0
failed_names=()
for stage in "${stages[@]}"; do
  echo "=== stage $stage"
  start=$SECONDS
  if bash "${stage_script[$stage]}"; then
    passed=$((passed + 1))
    echo "=== stage $stage passed ($((SECONDS - start)) s)"
  else
    failed=$((failed + 1))
    failed_names+=("$stage")
    echo "=== stage $stage FAILED ($((SECONDS - start)) s)"
  fi
done

[ $failed -eq 0 ] || echo "failed stages: ${failed_names[*]}"
echo "stages: $passed passed, $failed failed"
[ $failed -eq 0 ]
