#!/usr/bin/env python3
"""Runs every rcflight command line README.md shows and checks that it does what the README says.

Usage: readme_test.py BUILD_DIR SOURCE_DIR
Each command runs as written, with ./build replaced by BUILD_DIR, a fresh save (RCFLIGHT_PREFS)
and a scratch folder as its working directory; KEY stands for a key the save holds and the
optional "[--prefs FILE]" is left out. A command the README shows that this test does not know
fails the test, so a new example cannot go unchecked.
"""
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile


def commands(readme):
    """The indented code lines that run the game, without their trailing comments."""
    out = []
    for line in open(readme, encoding="utf-8"):
        m = re.match(r"^    (\./build/app/rcflight\b.*)$", line.rstrip("\n"))
        if m:
            out.append(m.group(1).split("  #")[0].strip())
    return out


def main():
    build, source = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    lines = commands(os.path.join(source, "README.md"))
    failures = []
    with tempfile.TemporaryDirectory(prefix="rc_readme_") as work:
        env = dict(os.environ, RCFLIGHT_PREFS=os.path.join(work, "save.sqlite"), HOME=work,
                   XDG_DATA_HOME=os.path.join(work, "data"))

        def run(line):
            args = shlex.split(line.replace("[--prefs FILE]", "").replace("KEY", "GameLanguage"))
            args[0] = args[0].replace("./build", build, 1)
            return subprocess.run(args, cwd=work, env=env, capture_output=True, text=True, timeout=120)

        # The headless flight first: it makes the save the other commands read.
        lines.sort(key=lambda l: "--headless" not in l)
        for line in lines:
            r = run(line)
            said = f"{line}\n  exit {r.returncode}\n  stdout: {r.stdout[-600:]}\n  stderr: {r.stderr[-600:]}"
            if "--headless" in line and "--autopilot" in line:
                # "run headless instead": the scripted pilot flies the first mission to its end.
                report = json.load(open(os.path.join(work, "run.json"))) if r.returncode == 0 else {}
                loads = [s["scene"] for s in report.get("sceneLoads", [])]
                ok = r.returncode == 0 and "Flight" in loads and "Completed" in loads
                if not ok:
                    failures.append(f"the headless example flies no mission to its end (scenes {loads}): {said}")
            elif line.replace(" [--prefs FILE]", "").endswith("prefs list"):
                if r.returncode != 0 or "GameLanguage\ttext\ten" not in r.stdout:
                    failures.append("prefs list shows no saved key: " + said)
            elif line.endswith("prefs get KEY"):
                if r.returncode != 0 or r.stdout.strip() != "en":
                    failures.append("prefs get does not print the value: " + said)
            elif line.endswith("prefs delete KEY"):
                gone = run("./build/app/rcflight prefs get KEY")
                if r.returncode != 0 or gone.returncode == 0:
                    failures.append("prefs delete leaves the key: " + said)
            elif line.startswith("./build/app/rcflight coins"):
                if r.returncode != 0 or not re.fullmatch(r"\d+", r.stdout.strip()):
                    failures.append("coins prints no balance: " + said)
            else:
                failures.append("a README command this test does not check: " + line)
    for f in failures:
        print("FAIL:", f)
    print(f"{len(lines)} README commands run, {len(failures)} failed")
    return 1 if failures or not lines else 0


if __name__ == "__main__":
    sys.exit(main())
