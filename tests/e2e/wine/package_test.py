#!/usr/bin/env python3
"""The Windows package as a user gets it, under Wine:

  package_test.py zip ZIP VERSION README OBJDUMP WINE
      the zip holds one folder driveusage-VERSION-windows-x86_64 with the three programs, the README
      with docs/ beside it as in the sources (every link of the README and of the pages leads
      somewhere in the unpacked folder) and the licence texts; the windowed programs are GUI
      programs, the report a console one;
      every DLL a program imports is one the system has (none of the MinGW runtime beside it), no
      debugging information, sections on page boundaries of the file (so Wine maps them); each
      program's version resource (read from the PE file by this script) with the version, its
      description, the product, the company, its file name and the copyright, and the icon and the
      manifest in each; driveusage-report.exe runs from the unpacked folder; driveusage's
      licence text is the project's LICENSE
  package_test.py installer SETUP ZIP VERSION WINE
      a silent install puts the zip's files and an uninstaller into the folder asked for, a
      Start-menu entry for driveusage.exe and an entry among the installed programs with the name,
      version, publisher, icon and size; a silent uninstall takes all of it away again
  package_test.py uninstall-running SETUP ZIP VERSION WINE
      on a display: with driveusage.exe of the installed folder running, the uninstaller asks for it
      to be closed (retry, cancel: the prompt is left as uninstall-prompt.png) and, cancelled or
      silent, ends with status 2 with every file, the Start-menu entry and the uninstall entry still
      there; once the program is closed, the silent uninstall takes all of it away

Needs WINEPREFIX (scripts/wine-prefix, build/windows/wine-env). Exits 77 (skipped) without it.
"""

import os
import re
import struct
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

sys.dont_write_bytecode = True  # no caches in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent.parent))

from doc_links_test import broken_links  # noqa: E402
from xsession import Program, Skip, check, passed, run_test, wait_until  # noqa: E402

PROGRAMS = {"driveusage.exe": "Windows GUI", "driveusage-demo.exe": "Windows GUI",
            "driveusage-report.exe": "Windows CUI"}
DESCRIPTIONS = {"driveusage.exe": "ドライブ使用状況", "driveusage-demo.exe": "ドライブ使用状況 (ドライブ表のデモ)",
                "driveusage-report.exe": "ドライブ使用状況の報告 (コンソール)"}
# Resource types: the icon's group, the version and the manifest.
RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 14, 16, 24
# Each licence text and words that show it is the right one.
LICENCES = {"driveusage.txt": "Copyright (c) 2026 the driveusage authors", "gcc-runtime.txt": "GCC RUNTIME LIBRARY EXCEPTION",
            "mingw-w64.txt": "winpthreads", "nlohmann-json.txt": "Niels Lohmann"}
PRODUCT = "ドライブ使用状況"
START_MENU_ENTRY = PRODUCT + ".lnk"
PUBLISHER = "the driveusage authors"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\driveusage"
LICENSE = Path(__file__).resolve().parents[3] / "LICENSE"


def prefix():
    folder = os.environ.get("WINEPREFIX")
    if not folder or not Path(folder, "drive_c").is_dir():
        raise Skip("no Wine prefix; run under scripts/test-windows or source build/windows/wine-env")
    return Path(folder)


def wine(wine_path, *args):
    """Runs a Windows program to its end; its output in a file, as Wine's helpers would hold a pipe open."""
    with tempfile.TemporaryFile() as out:
        status = subprocess.run([wine_path, *map(str, args)], stdin=subprocess.DEVNULL, stdout=out,
                                stderr=subprocess.STDOUT).returncode
        out.seek(0)
        return status, out.read().decode(errors="replace")


def resources(data):
    """{resource type: the bytes of its first resource} of a PE file, read from its resource section."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    check(data[pe:pe + 4] == b"PE\0\0", "not a PE file")
    sections, optional_size = struct.unpack_from("<H", data, pe + 6)[0], struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    directories = optional + (112 if struct.unpack_from("<H", data, optional)[0] == 0x20B else 96)
    resource_rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]
    table = optional + optional_size

    def offset(rva):
        for i in range(sections):
            virtual_size, address, raw_size, raw = struct.unpack_from("<IIII", data, table + 40 * i + 8)
            if address <= rva < address + max(virtual_size, raw_size):
                return rva - address + raw
        raise AssertionError(f"address {rva:#x} is in no section")

    base = offset(resource_rva)

    def entries(directory):
        named, ids = struct.unpack_from("<HH", data, base + directory + 12)
        return [struct.unpack_from("<II", data, base + directory + 16 + 8 * i) for i in range(named + ids)]

    def first(target):
        while target & 0x80000000:
            target = entries(target & 0x7FFFFFFF)[0][1]
        rva, size = struct.unpack_from("<II", data, base + target)
        return data[offset(rva):offset(rva) + size]

    return {kind: first(target) for kind, target in entries(0) if not kind & 0x80000000}


def version_info(block, at=0):
    """A VS_VERSIONINFO node: (key, value bytes, children, length)."""
    length, value_length, text = struct.unpack_from("<HHH", block, at)
    key_end = at + 6
    while block[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = block[at + 6:key_end].decode("utf-16-le")
    value_at = (key_end + 2 + 3) & ~3
    value = block[value_at:value_at + (value_length * 2 if text else value_length)]
    children, child = [], (value_at + len(value) + 3) & ~3
    while child < at + length:
        node = version_info(block, child)
        children.append(node)
        child = (child + node[3] + 3) & ~3
    return key, value, children, length


def version_strings(data):
    """The fixed file version (four numbers) and the strings of a PE file's version resource."""
    found = resources(data)
    check(RT_VERSION in found, "no version resource")
    key, fixed, children, _ = version_info(found[RT_VERSION])
    check(key == "VS_VERSION_INFO" and struct.unpack_from("<I", fixed)[0] == 0xFEEF04BD, "not a version resource")
    ms, ls = struct.unpack_from("<II", fixed, 8)
    strings = {}
    for child in children:
        if child[0] == "StringFileInfo":
            for language in child[2]:
                strings["language"] = language[0]
                strings.update({name: value.decode("utf-16-le").rstrip("\0") for name, value, _, _ in language[2]})
    return (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF), strings


def package_files(zip_path):
    """{path inside the package folder: bytes} and the folder's name."""
    with zipfile.ZipFile(zip_path) as archive:
        names = [name for name in archive.namelist() if not name.endswith("/")]
        folders = {name.split("/", 1)[0] for name in names}
        check(len(folders) == 1 and all("/" in name for name in names),
              f"the zip does not hold one folder but {sorted(folders)}")
        return {name.split("/", 1)[1]: archive.read(name) for name in names}, folders.pop()


def check_zip(zip_path, version, readme, objdump, wine_path):
    system32 = {path.name.lower() for path in (prefix() / "drive_c" / "windows" / "system32").iterdir()}
    files, folder = package_files(zip_path)
    wanted_folder = f"driveusage-{version}-windows-x86_64"
    check(folder == wanted_folder, f"the package folder is {folder}, not {wanted_folder}")
    check(Path(zip_path).name == wanted_folder + ".zip", f"the zip is named {Path(zip_path).name}")
    docs = {path.relative_to(Path(readme).parent).as_posix(): path
            for path in Path(readme).parent.joinpath("docs").rglob("*") if path.is_file()}
    wanted = set(PROGRAMS) | {"README.md"} | set(docs) | {f"licenses/{name}" for name in LICENCES}
    check(set(files) == wanted, f"the package holds {sorted(files)}, not {sorted(wanted)}")
    check(files["README.md"] == Path(readme).read_bytes(), "the package's README.md is not the project's")
    differing = [name for name, path in docs.items() if files[name] != path.read_bytes()]
    check(not differing, f"the package's {differing} differ from the project's")
    for name, words in LICENCES.items():
        check(words in files[f"licenses/{name}"].decode(errors="replace"), f"licenses/{name} does not say {words!r}")
    own = files["licenses/driveusage.txt"].decode()
    check(own.replace("\r\n", "\n").startswith(LICENSE.read_text().strip() + "\n") and "\n" not in own.replace("\r\n", ""),
          "licenses/driveusage.txt does not begin with the project's LICENSE, in Windows line ends")
    passed(f"{folder}: {', '.join(sorted(files))}")

    with tempfile.TemporaryDirectory() as unpacked:
        zipfile.ZipFile(zip_path).extractall(unpacked)
        pages = [Path(unpacked, folder, "README.md")] + sorted(Path(unpacked, folder, "docs").glob("*.md"))
        broken = [problem for page in pages for problem in broken_links(page)]
        check(not broken, f"links of the unpacked README and docs/ lead nowhere: {broken}")
        passed(f"README.md and {len(pages) - 1} pages of docs/: every link leads somewhere in the unpacked folder")
        for program, subsystem in PROGRAMS.items():
            path = Path(unpacked, folder, program)
            headers = subprocess.run([objdump, "-p", "-h", str(path)], capture_output=True, text=True,
                                     check=True).stdout
            check(f"({subsystem})" in headers, f"{program} is not a {subsystem} program")
            dlls = re.findall(r"DLL Name: (\S+)", headers)
            foreign = [dll for dll in dlls if dll.lower() not in system32]
            check(dlls and not foreign, f"{program} needs {foreign}, which Windows does not have")
            check(".debug_info" not in headers, f"{program} still carries its debugging information")
            alignment = re.search(r"^FileAlignment\s+([0-9a-fA-F]+)$", headers, re.MULTILINE)
            check(alignment and int(alignment.group(1), 16) == 4096,
                  f"{program}'s sections are not on page boundaries of the file: {alignment and alignment.group(0)}")
            passed(f"{program}: {subsystem}, imports only {', '.join(dlls)}, stripped, sections on page boundaries")
            data = path.read_bytes()
            kinds = resources(data)
            check(RT_GROUP_ICON in kinds and RT_MANIFEST in kinds, f"{program} lacks its icon or its manifest")
            numbers, strings = version_strings(data)
            wanted = {"language": "041104B0", "CompanyName": PUBLISHER, "FileDescription": DESCRIPTIONS[program],
                      "FileVersion": version, "InternalName": program[:-4],
                      "LegalCopyright": f"Copyright (c) 2026 {PUBLISHER} (MIT)", "OriginalFilename": program,
                      "ProductName": "driveusage", "ProductVersion": version}
            check(strings == wanted, f"{program}'s version strings are {strings}, not {wanted}")
            check(numbers == (*map(int, version.split(".")), 0), f"{program}'s file version is {numbers}")
            passed(f"{program}: icon, manifest and version {'.'.join(map(str, numbers))}: "
                   + ", ".join(f"{name} {value!r}" for name, value in strings.items()))
        status, out = wine(wine_path, Path(unpacked, folder, "driveusage-report.exe"), "--help")
        check(status == 0 and out.startswith("Usage: driveusage-report"),
              f"driveusage-report.exe --help from the package: status {status}, output {out[:200]!r}")
        passed("driveusage-report.exe runs from the unpacked package")


def registered(wine_path):
    return wine(wine_path, "reg", "query", UNINSTALL_KEY)[0] == 0


def uninstall_entry(wine_path):
    """The uninstall entry's values as reg export writes them (UTF-16, so the Japanese name arrives
    whatever the console's code page): {name: text or number}."""
    with tempfile.TemporaryDirectory(dir=prefix() / "drive_c") as folder:
        exported = Path(folder, "entry.reg")
        status, out = wine(wine_path, "reg", "export", UNINSTALL_KEY, f"C:\\{Path(folder).name}\\entry.reg", "/y")
        check(status == 0, f"reg export {UNINSTALL_KEY}: status {status}: {out[-300:]}")
        text = exported.read_bytes().decode("utf-16")
    values = {}
    for name, value in re.findall(r'^"([^"]+)"=(.*?)\r?$', text, re.MULTILINE):
        if value.startswith("dword:"):
            values[name] = int(value[6:], 16)
        else:
            values[name] = value[1:-1].replace("\\\\", "\\").replace('\\"', '"')
    return values


def check_installer(setup, zip_path, version, wine_path):
    drive_c = prefix() / "drive_c"
    files, _ = package_files(zip_path)
    # A folder of this run's own, so that a run cut short leaves nothing that a later run trips over.
    name = f"driveusage-install-test-{os.getpid()}"
    folder = drive_c / name
    # The all-users Start menu, wherever this Wine keeps it.
    start_menus = [path for path in drive_c.glob("*/Microsoft/Windows/Start Menu/Programs")]
    check(start_menus, "the prefix has no all-users Start menu")
    entries = [menu / START_MENU_ENTRY for menu in start_menus]
    check(not any(entry.exists() for entry in entries) and not registered(wine_path),
          "driveusage is installed in the prefix already (an earlier run cut short?), so this run's install "
          f"cannot be told apart: uninstall it, or remove {prefix()} and let scripts/wine-prefix make it again")

    status, out = wine(wine_path, setup, "/S", f"/D=C:\\{name}")
    check(status == 0, f"the silent install ended with status {status}: {out[-300:]}")
    try:
        installed = {str(path.relative_to(folder)).replace(os.sep, "/"): path.read_bytes()
                     for path in folder.rglob("*") if path.is_file()}
        check("uninstall.exe" in installed, f"no uninstaller among {sorted(installed)}")
        del installed["uninstall.exe"]
        check(installed == files, f"installed {sorted(installed)}, the package holds {sorted(files)}"
              if set(installed) != set(files) else "an installed file differs from the package's")
        entry = [entry for entry in entries if entry.exists()]
        check(entry, f"no Start-menu entry {START_MENU_ENTRY} in {[str(menu) for menu in start_menus]}")
        link = entry[0].read_bytes()
        check("driveusage.exe".encode("utf-16-le") in link or b"driveusage.exe" in link,
              f"{entry[0].name} does not lead to driveusage.exe")
        check(registered(wine_path), f"{UNINSTALL_KEY} is missing after the install")
        values = uninstall_entry(wine_path)
        size = sum(path.stat().st_size for path in folder.rglob("*") if path.is_file())
        wanted = {"DisplayName": PRODUCT, "DisplayVersion": version, "Publisher": PUBLISHER,
                  "DisplayIcon": f"C:\\{name}\\driveusage.exe,0", "InstallLocation": f"C:\\{name}",
                  "UninstallString": f'"C:\\{name}\\uninstall.exe"'}
        wrong = {key: values.get(key) for key, value in wanted.items() if values.get(key) != value}
        check(not wrong, f"the uninstall entry has {wrong}, not {[wanted[key] for key in wrong]}")
        # In KiB, as the installer counts them: each file's size cut to whole KiB, or the total's.
        check(values.get("EstimatedSize") in range(size // 1024 - len(installed) - 1, size // 1024 + 2),
              f"EstimatedSize is {values.get('EstimatedSize')} KiB; the folder holds {size} bytes")
        passed(f"installed {len(files) + 1} files to C:\\{name}, the Start-menu entry {START_MENU_ENTRY} "
               f"and the uninstall entry: {PRODUCT} {version} by {PUBLISHER}, its icon, {values['EstimatedSize']} KiB")
    finally:
        # The uninstaller hands over to a copy of itself and returns at once; the copy does the work.
        status, out = wine(wine_path, f"C:\\{name}\\uninstall.exe", "/S")
    check(status == 0, f"the silent uninstall ended with status {status}: {out[-300:]}")
    wait_until(lambda: not folder.exists() and not any(entry.exists() for entry in entries)
               and not registered(wine_path), "the uninstaller to take away the folder, the entry and the key")
    passed("the silent uninstall left no file, no Start-menu entry and no uninstall entry")


def installed_files(folder):
    return {str(path.relative_to(folder)).replace(os.sep, "/"): path.read_bytes()
            for path in folder.rglob("*") if path.is_file()}


def check_uninstall_while_running(setup, _zip_path, _version, wine_path):
    # The program needs the display of the pass; the X helpers come with it.
    from wine_windows_test import PassDisplay  # noqa: E402
    with PassDisplay() as server:
        uninstall_while_running(server, setup, wine_path)


def uninstall_while_running(server, setup, wine_path):
    drive_c = prefix() / "drive_c"
    name = f"driveusage-running-test-{os.getpid()}"
    folder = drive_c / name
    entries = [menu / START_MENU_ENTRY for menu in drive_c.glob("*/Microsoft/Windows/Start Menu/Programs")]
    check(not registered(wine_path), "driveusage is installed in the prefix already (an earlier run cut short?)")
    status, out = wine(wine_path, setup, "/S", f"/D=C:\\{name}")
    check(status == 0, f"the silent install ended with status {status}: {out[-300:]}")
    whole = installed_files(folder)
    # The uninstaller proper: run in place (_?=) it ends when it is done, with its own status; plain
    # uninstall.exe hands over to a copy of itself and ends at once.
    uninstaller = [wine_path, f"C:\\{name}\\uninstall.exe"]
    in_place = f"_?=C:\\{name}"

    def all_still_there(what):
        check(installed_files(folder) == whole, f"{what}: files of the folder were removed")
        check(all(entry.exists() for entry in entries) and registered(wine_path),
              f"{what}: the Start-menu entry or the uninstall entry is gone")

    program = Program(server, [wine_path, f"C:\\{name}\\driveusage.exe"])
    try:
        window = server.find_window(PRODUCT)
        prompt = Program(server, [*uninstaller, in_place])
        try:
            # The uninstaller's message box, titled with the uninstaller's caption.
            box = server.find_window(PRODUCT, "アンインストール")
            Path("uninstall-prompt.png").write_bytes(server.screenshot().png())
            check(prompt.process.poll() is None, "the uninstaller ended without waiting for an answer")
            server.xdotool("windowactivate", "--sync", box, check=False)
            server.key("Escape")
            status = prompt.exit_status()
        finally:
            prompt.stop()
        check(status == 2, f"the uninstall cancelled at the prompt ended with status {status}")
        all_still_there("cancelled at the prompt")
        passed(f"with driveusage.exe running the uninstaller asked to close it ({os.path.abspath('uninstall-prompt.png')}); "
               "cancelled, it ended with status 2 and removed nothing")

        status, out = wine(wine_path, *uninstaller[1:], "/S", in_place)
        check(status == 2, f"the silent uninstall with driveusage.exe running ended with status {status}: {out[-300:]}")
        all_still_there("the silent uninstall with driveusage.exe running")
        passed("the silent uninstall with driveusage.exe running ended with status 2: every file, the Start-menu "
               "entry and the uninstall entry are still there")

        server.request_close(window)
        check(program.exit_status() == 0, "driveusage.exe did not end when closed")
    finally:
        program.stop()
        status, out = wine(wine_path, *uninstaller[1:], "/S")
    check(status == 0, f"the silent uninstall ended with status {status}: {out[-300:]}")
    wait_until(lambda: not folder.exists() and not any(entry.exists() for entry in entries)
               and not registered(wine_path), "the uninstaller to take away the folder, the entry and the key")
    passed("closed, the program no longer holds the uninstall back: the silent uninstall took everything away")


def main(argv):
    if len(argv) == 7 and argv[1] == "zip":
        check_zip(*argv[2:])
    elif len(argv) == 6 and argv[1] == "installer":
        check_installer(*argv[2:])
    elif len(argv) == 6 and argv[1] == "uninstall-running":
        check_uninstall_while_running(*argv[2:])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(run_test(main, sys.argv))
