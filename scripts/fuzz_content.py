#!/usr/bin/env python3
"""Mutation loop over the shipped content: each mutant changes one content file (a byte, a
value, a member, a repeated part), and the game runs headless on it. A run may refuse the
content (exit 1) or play; it must never crash, hang or draw a sanitizer report.

    python3 scripts/fuzz_content.py --binary build-asan/app/rcflight --budget 60
    python3 scripts/fuzz_content.py --mutants 500 --budget 1800      # the long run, by hand

Failing mutants are kept under --keep (default build-asan/fuzz-failures) with the output.
Exit status: 0 when every mutant ran cleanly, 1 otherwise.
"""
import argparse
import concurrent.futures
import copy
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")

SCRIPTS = [
    "0.2 click FreeFlightButton\n0.6 click Trainer\n",
    "0.2 click PlayMissionButton\n",
    "0.2 click IndonesianButton\n0.4 click FreeFlightButton\n0.8 click Racer\n",
    "",
]

DUP = "\u0001duplicate\u0001"

INTERESTING = [
    0, -1, 1, 2, 2**31 - 1, 2**31, -2**31, -2**31 - 1, 2**63 - 1, 2**64 - 1, -2**63,
    1e308, -1e308, 1e-320, 3.5e38, -3.5e38, 0.5, 1e6, -1e6,
    "", "x" * 5000, "Mission1", "Airplanes/Trainer", "../../../etc/passwd", "/etc/passwd", "\u0000\u001b[31m",
    [], [0], [1, 2], [0, 0, 0], [1e308, 1e308, 1e308], {}, None, True, False,
    {"ref": "Nope"}, {"ref": ""}, {"template": "Mission1"}, {"template": "Nope"},
]


def json_files(root):
    out = []
    for base, _, names in os.walk(root):
        for n in names:
            if n.endswith(".json"):
                out.append(os.path.relpath(os.path.join(base, n), root))
    return sorted(out)


def nodes(value, path=()):
    yield path, value
    if isinstance(value, dict):
        for k, v in value.items():
            yield from nodes(v, path + (k,))
    elif isinstance(value, list):
        for i, v in enumerate(value):
            yield from nodes(v, path + (i,))


def set_at(doc, path, value):
    if not path:
        return value
    parent = doc
    for p in path[:-1]:
        parent = parent[p]
    parent[path[-1]] = value
    return doc


def get_at(doc, path):
    for p in path:
        doc = doc[p]
    return doc


def mutate_text(rng, text):
    b = bytearray(text.encode())
    op = rng.choice(["flip", "delete", "insert", "truncate", "repeat"])
    i = rng.randrange(max(len(b), 1))
    if op == "flip" and b:
        b[i] = rng.randrange(256)
    elif op == "delete" and b:
        del b[i:i + rng.randint(1, 16)]
    elif op == "insert":
        b[i:i] = rng.choice([b"{", b"}", b"[", b"]", b",", b'"', b":", b"\\", b"\xff", b"\x00", b"1e999"])
    elif op == "truncate":
        del b[i:]
    else:
        j = min(len(b), i + rng.randint(1, 200))
        b[i:i] = b[i:j] * rng.randint(2, 20)
    return bytes(b), op


def mutate_json(rng, doc, templates):
    all_nodes = list(nodes(doc))
    path, value = rng.choice(all_nodes)
    op = rng.choice(["value", "value", "value", "delete", "repeat", "template", "scale", "duplicate-key"])
    if op == "value":
        return set_at(doc, path, copy.deepcopy(rng.choice(INTERESTING))), op, path
    if op == "scale" and isinstance(value, (int, float)) and not isinstance(value, bool):
        return set_at(doc, path, value * rng.choice([-1, 0, 1000, 1e30])), op, path
    if op == "delete" and path:
        parent = get_at(doc, path[:-1])
        del parent[path[-1]]
        return doc, op, path
    if op == "repeat" and isinstance(value, list) and value:
        item = rng.choice(value)
        value.extend(copy.deepcopy(item) for _ in range(rng.randint(1, 60)))
        return doc, op, path
    if op == "template" and isinstance(value, list):
        value.insert(0, {"template": rng.choice(templates)})
        return doc, op, path
    if op == "duplicate-key" and isinstance(value, dict) and value:
        # json.dumps cannot repeat a key: a placeholder key is renamed in the text.
        key = rng.choice(list(value))
        value[DUP] = copy.deepcopy(value[key])
        return doc, op + " " + key, path
    return set_at(doc, path, copy.deepcopy(rng.choice(INTERESTING))), "value", path


def make_mutant(rng, work, files, templates):
    rel = rng.choice(files)
    path = os.path.join(work, rel)
    with open(path, "rb") as f:
        text = f.read().decode()
    if rng.random() < 0.25:
        data, op = mutate_text(rng, text)
        where = ""
    else:
        doc, op, where = mutate_json(rng, json.loads(text), templates)
        data = json.dumps(doc).encode()
        if op.startswith("duplicate-key"):
            data = data.replace(json.dumps(DUP).encode(), json.dumps(op.split(" ", 1)[1]).encode())
    with open(path, "wb") as f:
        f.write(data)
    return f"{rel}: {op} {'/'.join(map(str, where))}"


def run_one(args, index, seed):
    rng = random.Random(seed)
    work = tempfile.mkdtemp(prefix="rcfuzz-")
    try:
        content = os.path.join(work, "content")
        shutil.copytree(CONTENT, content)
        files = json_files(content)
        templates = [os.path.splitext(os.path.relpath(f, "resources"))[0] for f in files if f.startswith("resources")]
        what = make_mutant(rng, content, files, templates)
        script = os.path.join(work, "script.txt")
        with open(script, "w") as f:
            f.write(rng.choice(SCRIPTS))
        cmd = [args.binary, "--headless", "--seconds", str(args.seconds), "--content", content, "--prefs",
               os.path.join(work, "p.sqlite"), "--seed", str(seed), "--script", script]
        if rng.random() < 0.5:
            cmd.append("--autopilot")
        env = dict(os.environ, SDL_AUDIODRIVER="dummy", ALSOFT_DRIVERS="null",
                   ASAN_OPTIONS="detect_leaks=1:abort_on_error=1",
                   UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
        env.pop("DISPLAY", None)
        try:
            p = subprocess.run(cmd, capture_output=True, timeout=args.timeout, env=env)
            out = (p.stdout + p.stderr).decode(errors="replace")
            sanitizer = any(m in out for m in ("ERROR: AddressSanitizer", "runtime error:", "ERROR: LeakSanitizer"))
            if sanitizer:
                verdict = "sanitizer"
            elif p.returncode in (0, 1, 2):
                verdict = "refused" if p.returncode == 1 else "ok"
            else:
                verdict = "crash"
        except subprocess.TimeoutExpired as e:
            out = ((e.stdout or b"") + (e.stderr or b"")).decode(errors="replace")
            verdict = "hang"
        if verdict in ("crash", "hang", "sanitizer"):
            keep = os.path.join(args.keep, f"{index:04d}-{verdict}")
            shutil.rmtree(keep, ignore_errors=True)
            shutil.copytree(work, keep)
            with open(os.path.join(keep, "output.txt"), "w") as f:
                f.write(" ".join(cmd) + "\n" + what + "\n\n" + out[-20000:])
        return verdict, what
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", default=os.path.join(ROOT, "build-asan", "app", "rcflight"))
    ap.add_argument("--mutants", type=int, default=300)
    ap.add_argument("--budget", type=float, default=600, help="stop starting mutants after this many seconds")
    ap.add_argument("--seconds", type=float, default=3, help="game seconds per run")
    ap.add_argument("--timeout", type=float, default=120, help="wall seconds before a run counts as a hang")
    ap.add_argument("--jobs", type=int, default=int(os.environ.get("RCFLIGHT_JOBS", "4")))
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--keep", default=os.path.join(ROOT, "build-asan", "fuzz-failures"))
    args = ap.parse_args()
    if not os.access(args.binary, os.X_OK):
        sys.exit(f"no game binary at {args.binary}")

    start = time.monotonic()
    counts = {}
    failures = []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        pending = set()
        index = 0
        while index < args.mutants or pending:
            while index < args.mutants and len(pending) < args.jobs and time.monotonic() - start < args.budget:
                pending.add(pool.submit(run_one, args, index, args.seed * 100003 + index))
                index += 1
            if not pending:
                break
            done, pending = concurrent.futures.wait(pending, return_when=concurrent.futures.FIRST_COMPLETED)
            for f in done:
                verdict, what = f.result()
                counts[verdict] = counts.get(verdict, 0) + 1
                if verdict in ("crash", "hang", "sanitizer"):
                    failures.append(f"{verdict}: {what}")
                    print(f"{verdict}: {what}", flush=True)
    total = sum(counts.values())
    print(f"{total} mutants in {time.monotonic() - start:.0f} s: " +
          ", ".join(f"{counts.get(k, 0)} {k}" for k in ("ok", "refused", "crash", "hang", "sanitizer")))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
