#!/usr/bin/env bash
# The steps of scripts/test (scripts/lib/prologue.sh's step): a step that exits 77 is reported as
# skipped and the run goes on; one that exits 0 passes; any other status ends the run with that
# status; a shell function is refused as a step, since set -e does not hold inside it there.
set -euo pipefail
project=$(realpath "$(dirname "$0")/../..")
fakes=$(mktemp -d)
trap 'rm -rf "$fakes"' EXIT
for status in 0 1 2 77; do
  printf '#!/bin/sh\necho "step output %s"\nexit %s\n' "$status" "$status" >"$fakes/exits-$status"
  chmod +x "$fakes/exits-$status"
done

failures=0
# Runs a script of steps the way scripts/test does; checks its exit status and what it printed.
check() {
  local what=$1 wanted_status=$2 wanted_output=$3 script=$4 status=0 output
  output=$(bash -c "source '$project/scripts/lib/prologue.sh'; $script" 2>&1) || status=$?
  if ((status != wanted_status)) || ! grep -qE "$wanted_output" <<<"$output"; then
    echo "FAILED: $what: status $status (wanted $wanted_status), output:" >&2
    # shellcheck disable=SC2001 # indents every line, which an expansion cannot
    sed 's/^/    /' <<<"$output" >&2
    failures=$((failures + 1))
  else
    echo "ok: $what"
  fi
}

check "a step that passes" 0 'step output 0' \
  "step one $fakes/exits-0; echo after; [[ \${#skipped_steps[@]} == 0 ]]"
check "a skipped step is reported as skipped and the run goes on" 0 \
  '== one: skipped.*' "step one $fakes/exits-77; step two $fakes/exits-0; [[ \${skipped_steps[*]} == one ]]"
check "a skipped step is not counted as passed" 0 'SKIPS=one,three$' \
  "step one $fakes/exits-77; step two $fakes/exits-0; step three $fakes/exits-77; IFS=,; echo \"SKIPS=\${skipped_steps[*]}\""
check "a failing step ends the run with its status" 1 '== one: FAILED \(status 1\)' \
  "step one $fakes/exits-1; echo 'not reached'; exit 0"
check "a failing step after a skipped one still fails" 2 '== two: FAILED \(status 2\)' \
  "step one $fakes/exits-77; step two $fakes/exits-2; exit 0"
check "a shell function is no step" 2 'is not a program' \
  "inner() { false; true; }; step one inner; exit 0"
check "skip ends a script with 77 and its reason" 77 'SKIPPED: .*: no such thing here' \
  "skip 'no such thing here'"

if ((failures > 0)); then
  echo "$failures of the cases failed" >&2
  exit 1
fi
