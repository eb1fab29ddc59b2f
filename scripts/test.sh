#!/usr/bin/env bash
# Sets everything up and runs every test: the native suite through ctest,
# the consumer project against the install tree, and the further stages.
#
#   scripts/test.sh [STAGE...]     (default: every stage, in order)
#
# Each stage is scripts/stage-NAME.sh. A stage that fails is reported and
# the run goes on; the exit status is nonzero when any stage failed.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

all_stages="native consumer"
stages=("$@")
[ ${#stages[@]} -gt 0 ] || read -r -a stages <<<"$all_stages"

"$root/scripts/install-deps.sh" || exit 1

passed=0
failed=0
failed_names=()
for stage in "${stages[@]}"; do
  script="$root/scripts/stage-$stage.sh"
  if [ ! -f "$script" ]; then
    echo "test.sh: no stage '$stage' (stages: $all_stages)" >&2
    exit 2
  fi
  echo "=== stage $stage"
  start=$SECONDS
  if bash "$script"; then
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
