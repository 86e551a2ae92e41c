#!/usr/bin/env python3
"""Layer check: every #include "folder/..." in a library's folder names a folder of that library or
of a library it links (directly or through others), as the build's layers.txt lists them:

    target folder link...        ("-" for a target without a folder of its own)

A folder belongs to the target with the longest matching folder (platform/render/cull is rc_cull's,
the rest of platform/render/ rc_render's). Prints each offending file and line and exits 1.

    python3 tests/guards/layer_check.py BUILD/layers.txt SOURCE_DIR
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def read_layers(path):
    folders, links = {}, {}
    with open(path) as f:
        for line in f:
            parts = line.split()
            if len(parts) < 2:
                continue
            target, folder = parts[0], parts[1]
            links[target] = parts[2:]
            if folder != "-":
                folders[target] = "" if folder == "." else folder
    return folders, links


def reachable(target, links):
    seen, todo = {target}, [target]
    while todo:
        for link in links.get(todo.pop(), []):
            if link in links and link not in seen:
                seen.add(link)
                todo.append(link)
    return seen


def owner(path, folders):
    """The target whose folder holds path (longest folder first), or None."""
    best = None
    for target, folder in folders.items():
        if path.startswith(folder + "/") and (best is None or len(folder) > len(folders[best])):
            best = target
    return best


def project_includes(folders, source):
    """Each #include "folder/..." of a project folder in a library's own files, in order, as
    (target, file, line number, included path)."""
    top_folders = {name for name in os.listdir(source) if os.path.isdir(os.path.join(source, name))}
    for target, folder in sorted(folders.items()):
        for dirpath, _, names in os.walk(os.path.join(source, folder)):
            for name in sorted(names):
                if not name.endswith((".cpp", ".hpp")):
                    continue
                path = os.path.relpath(os.path.join(dirpath, name), source)
                if owner(path, folders) != target:
                    continue
                with open(os.path.join(source, path), errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if m and "/" in m.group(1) and m.group(1).split("/")[0] in top_folders:
                            yield target, path, number, m.group(1)


def main():
    layers, source = sys.argv[1], os.path.abspath(sys.argv[2])
    folders, links = read_layers(layers)
    faults = [f"{target} links back to itself through {', '.join(sorted(links[target]))}"
              for target in sorted(links) if any(target in reachable(link, links) for link in links[target]
                                                  if link in links)]
    for target, path, number, header in project_includes(folders, source):
        included = owner(header, folders)
        if included not in reachable(target, links):
            where = f"{included} ({folders[included]}/)" if included else "no library"
            faults.append(f"{path}:{number}: {target} includes \"{header}\" of {where}, which it does not link")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layers; see docs/conventions.md")
        return 1
    print(f"layers one-way: {len(folders)} libraries checked")
    return 0


if __name__ == "__main__":
    sys.exit(main())
