#!/usr/bin/env python3
"""The include graph of the tree, library by library: an arrow from a library to each library one
of its files includes (#include "folder/..."), with how many includes it stands for, each library
placed on its layer (1 for one that links no library of the project, otherwise one above the
highest it links, from the build's layers.txt). Prints the graph in Graphviz's dot language, the
highest layer on top, and names on stderr every arrow that does not point down a layer; exits 1
if there is one.

    python3 scripts/include_graph.py BUILD/layers.txt SOURCE_DIR > graph.dot
    dot -Tsvg graph.dot > graph.svg      # with graphviz installed
"""
import collections
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "guards"))
from layer_check import owner, project_includes, read_layers  # noqa: E402


def layers_of(links):
    layer = {}

    def depth(target, seen=()):
        if target not in layer:
            below = [depth(l, seen + (target,)) for l in links.get(target, []) if l in links and l not in seen]
            layer[target] = 1 + max(below, default=0)
        return layer[target]

    for target in links:
        depth(target)
    return layer


def edges_of(folders, source):
    edges = collections.Counter()
    for target, _, _, header in project_includes(folders, source):
        included = owner(header, folders)
        if included and included != target:
            edges[(target, included)] += 1
    return edges


def main():
    folders, links = read_layers(sys.argv[1])
    layer = layers_of(links)
    edges = edges_of(folders, os.path.abspath(sys.argv[2]))
    print("digraph includes {\n  rankdir=TB;\n  node [shape=box, fontname=\"sans\"];")
    for level in sorted({layer[t] for t in folders}, reverse=True):
        names = " ".join(f'"{t}"' for t in sorted(folders) if layer[t] == level)
        print(f"  {{ rank=same; {names} }}  // layer {level}")
    for t in sorted(folders):
        print(f'  "{t}" [label="{t}\\n{folders[t] or "."}/"];')
    upward = []
    for (a, b), n in sorted(edges.items()):
        print(f'  "{a}" -> "{b}" [label="{n}"];')
        if layer[b] >= layer[a]:
            upward.append(f"{a} (layer {layer[a]}) includes {b} (layer {layer[b]}) {n} times")
    print("}")
    for u in upward:
        print(u, file=sys.stderr)
    print(f"{len(edges)} arrows between {len(folders)} libraries, {len(upward)} not pointing down", file=sys.stderr)
    return 1 if upward else 0


if __name__ == "__main__":
    sys.exit(main())
