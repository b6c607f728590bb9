# shellcheck shell=bash
# What the scripts of the Windows build share; sourced after prologue.sh.

# Configures the Windows build in BUILD with MinGW-w64 (cmake/mingw-w64-x86_64.cmake), with any
# further cache entries given after it:
#   configure_windows BUILD [-DNAME=VALUE...]
# BUILD/compile_commands.json is the compile database of the Windows code (platform/vcl/win32/,
# platform/windows/, ...) for an editor's language server (docs/form-library.md).
configure_windows() {
  local build=$1
  shift
  cmake -S . -B "$build" -G Ninja --toolchain cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON "$@"
}

# A program that the toolchain file found for the Windows build in BUILD (DRIVEUSAGE_WINE,
# DRIVEUSAGE_WINESERVER), or nothing where it found none:
#   windows_build_program BUILD NAME
windows_build_program() {
  local found
  found=$(sed -n "s/^$2:FILEPATH=//p" "$1/CMakeCache.txt")
  [[ -n $found && $found != *-NOTFOUND ]] && echo "$found"
  return 0
}
