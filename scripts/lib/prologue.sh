# shellcheck shell=bash
# The start that every shell script of scripts/ shares; sourced, never run:
#   source "$(dirname "$0")/lib/prologue.sh"
# Strict mode, the project's root as the working folder, the job count, and the one way a script
# says that it cannot run on this machine: the reason on its last line and exit status 77, which
# ctest (SKIP_RETURN_CODE), automake and scripts/test all read as "skipped".
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

# Two by default: the machines that build driveusage have two cores.
# shellcheck disable=SC2034 # read by the scripts that source this file
jobs=${DRIVEUSAGE_JOBS:-2}
readonly skipped_status=77

# Ends the script as skipped, with the reason.
skip() {
  echo "SKIPPED: ${0##*/}: $*" >&2
  exit "$skipped_status"
}

# The project's version. Its one place is project() in the top CMakeLists.txt; the Debian changelog
# and the manual pages must repeat it (scripts/package-test checks that they do).
project_version() {
  local version
  version=$(sed -n 's/^project(driveusage VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
  [[ -n $version ]] || { echo "no project(driveusage VERSION ...) in CMakeLists.txt" >&2; return 1; }
  echo "$version"
}

# Runs one step of a longer script, a program of its own: status 77 is the step saying that it
# cannot run here (its reason above) and is reported as skipped, in skipped_steps; any other
# failure ends the script with the step's status.
#   step NAME PROGRAM [ARGUMENT...]
# A program, not a shell function: a function called where its status is tested runs without
# set -e, so a failure inside it would go on unnoticed.
skipped_steps=()
step() {
  local name=$1 status=0
  shift
  if [[ $(type -t "$1") != file ]]; then
    echo "step $name: $1 is not a program" >&2
    exit 2
  fi
  echo "== $name"
  "$@" || status=$?
  if ((status == skipped_status)); then
    echo "== $name: skipped (reason above)" >&2
    skipped_steps+=("$name")
  elif ((status != 0)); then
    echo "== $name: FAILED (status $status)" >&2
    exit "$status"
  fi
}
