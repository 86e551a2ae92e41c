#!/usr/bin/env python3
"""Writes the index of a content folder (index.txt: every file's path under it, one a line) and
packs the folder into one archive, the way a phone's package holds the content: the line
"RCFLIGHT-PACK 1", a line "<bytes> <path>" per file, an empty line, then the files' bytes in
that order (platform/content/content_files.hpp reads both).
Usage: pack_content.py CONTENT_DIR ARCHIVE"""
import os
import sys


def files_under(root):
    out = []
    for folder, dirs, names in os.walk(root):
        dirs.sort()
        for name in sorted(names):
            path = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
            if path != "index.txt":
                out.append(path)
    return sorted(out)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    root, archive = sys.argv[1], sys.argv[2]
    paths = files_under(root)
    with open(os.path.join(root, "index.txt"), "w", encoding="utf-8") as f:
        f.write("".join(p + "\n" for p in paths))
    with open(archive + ".part", "wb") as out:
        out.write(b"RCFLIGHT-PACK 1\n")
        for p in paths:
            out.write(b"%d %s\n" % (os.path.getsize(os.path.join(root, p)), p.encode("utf-8")))
        out.write(b"\n")
        for p in paths:
            with open(os.path.join(root, p), "rb") as f:
                out.write(f.read())
    os.replace(archive + ".part", archive)


if __name__ == "__main__":
    main()
