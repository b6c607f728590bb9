#!/usr/bin/env python3
"""Fills the mount table of a private mount namespace with many mounts, then runs a command in it.
Run as root inside `unshare --mount --propagation private`: nothing reaches the machine.

  bench/mount_table.py KIND COUNT COMMAND...

KIND is one of
  tmpfs   COUNT RAM disks of their own under /mnt
  binds   COUNT bind mounts of one folder under /mnt
  mix     a container host's plumbing in turns: tmpfs under /run, overlays under /var/lib/docker,
          network namespaces (nsfs) and proc, COUNT in all
  containers  COUNT container shm mounts under /var/lib/docker, and a RAM disk at /mnt/stick
The mounts are made with mount(2) itself, so a table of 10,000 takes seconds, not minutes.
"""

import ctypes
import os
import sys

MS_BIND = 4096
libc = ctypes.CDLL(None, use_errno=True)
libc.mount.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_ulong, ctypes.c_char_p]


def mount(source, target, fstype, flags=0, data=None):
    if libc.mount(source.encode(), target.encode(), fstype.encode() if fstype else None, flags,
                  data.encode() if data else None) != 0:
        error = ctypes.get_errno()
        sys.exit(f"mount {source} on {target}: {os.strerror(error)}")


def place(path, folder=True):
    if folder:
        os.makedirs(path, exist_ok=True)
    else:
        os.makedirs(os.path.dirname(path), exist_ok=True)
        open(path, "a").close()
    return path


def main(kind, count, command):
    # Everything below lives on RAM disks of this namespace only.
    mount("bench", "/mnt", "tmpfs", 0, "size=64m")
    if kind == "tmpfs":
        for i in range(count):
            mount("bench", place(f"/mnt/t/{i}"), "tmpfs", 0, "size=1m")
    elif kind == "binds":
        data = place("/mnt/data/folder")
        for i in range(count):
            mount(data, place(f"/mnt/b/{i}"), None, MS_BIND)
    elif kind == "mix":
        mount("bench", "/run", "tmpfs", 0, "size=16m")
        mount("bench", "/var/lib", "tmpfs", 0, "size=64m")
        for i in range(count):
            which = i % 4
            if which == 0:
                mount("bench", place(f"/run/bench/{i}"), "tmpfs", 0, "size=64k")
            elif which == 1:
                layer = f"/var/lib/docker/overlay2/{i}"
                for part in ("lower", "upper", "work", "merged"):
                    place(f"{layer}/{part}")
                mount("overlay", f"{layer}/merged", "overlay", 0,
                      f"lowerdir={layer}/lower,upperdir={layer}/upper,workdir={layer}/work")
            elif which == 2:
                mount("/proc/self/ns/net", place(f"/run/netns/{i}", folder=False), None, MS_BIND)
            else:
                mount("proc", place(f"/mnt/p/{i}"), "proc")
    elif kind == "containers":
        mount("bench", "/var/lib", "tmpfs", 0, "size=64m")
        for i in range(count):
            mount("shm", place(f"/var/lib/docker/containers/{i}/mounts/shm"), "tmpfs", 0, "size=64k")
        mount("stick", place("/mnt/stick"), "tmpfs", 0, "size=1m")
    else:
        sys.exit(f"unknown kind of table: {kind}")
    os.execvp(command[0], command)


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]), sys.argv[3:])
