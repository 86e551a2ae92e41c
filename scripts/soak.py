#!/usr/bin/env python3
"""A long headless run (see soak.sh): the scripted pilot flies missions and free flights in a
five-minute cycle, and opens the leaderboard against a local rcflight-server each cycle. The run
report samples the game's memory and counts once a minute; the run fails when the memory after
the last minute is more than 10 % above the memory after the first, or when a count of the last
cycle is above the same point of the first cycle (the log's window is bounded by its own cap).
Prints the memory curve."""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading

CYCLE = 300  # seconds of game time


def script_lines(seconds):
    lines = []
    for c in range(0, int(seconds), CYCLE):
        lines += [
            # A mission from the menu, flown by the pilot; then back to the menu, whatever its end.
            (c + 1, "invoke PlayMissionButton"),
            (c + 108, "invoke PauseButton"),
            (c + 109, "invoke MenuButton"),
            (c + 110, "invoke MenuButton"),
            # The leaderboard: the first time a nickname is registered, then scores and the list.
            (c + 115, "invoke LeaderboardButton"),
            (c + 117, "invoke RandomNameButton"),
            (c + 118, "invoke SetNicknameButton"),
            (c + 128, "invoke CloseLeaderboardButton"),
            # A free flight, left through the pause menu (or the crash screen).
            (c + 130, "invoke FreeFlightButton"),
            (c + 131, "invoke Trainer"),
            (c + 280, "invoke PauseButton"),
            (c + 281, "invoke MenuButton"),
        ]
    return "".join("%d %s\n" % (t, a) for t, a in lines if t < seconds)


def start_server(build, work):
    certs = os.path.join(work, "certs")
    server = os.path.join(build, "server", "rcflight-server")
    subprocess.run([server, "dev-cert", certs], stdout=subprocess.DEVNULL, check=True)
    p = subprocess.Popen([server, "serve", "--listen", "127.0.0.1:0", "--cert", os.path.join(certs, "server.pem"),
                          "--key", os.path.join(certs, "server.key"), "--db", os.path.join(work, "server.db")],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    line = p.stdout.readline()
    m = re.search(r"listening on (127\.0\.0\.1:\d+)", line)
    if not m:
        p.kill()
        raise SystemExit("soak: the server did not start: " + line)
    threading.Thread(target=p.stdout.read, daemon=True).start()
    return p, "https://" + m.group(1), os.path.join(certs, "ca.pem")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--hours", type=float, default=2.0)
    ap.add_argument("--build", default="build")
    ap.add_argument("--report", default=None, help="keep the run report here")
    a = ap.parse_args()
    seconds = a.hours * 3600
    work = tempfile.mkdtemp(prefix="rcflight-soak-")
    server = None
    try:
        server, url, ca = start_server(a.build, work)
        script = os.path.join(work, "script.txt")
        with open(script, "w") as f:
            f.write(script_lines(seconds))
        report = a.report or os.path.join(work, "report.json")
        run = subprocess.run(
            [os.path.join(a.build, "app", "rcflight"), "--headless", "--dev", "--scene", "Menu", "--autopilot",
             "--seed", "1", "--seconds", str(seconds), "--script", script, "--prefs", os.path.join(work, "p.sqlite"),
             "--report", report, "--log", os.path.join(work, "log"),
             "--set", "leaderboard.url=" + url + "/anonleader/v2.php", "--set", "presence.url=" + url + "/",
             "--set", "houseads.url=" + url + "/morbelquin/morbeladfeed.php", "--set", "net.ca_file=" + ca],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if run.returncode != 0:
            print(run.stderr[-2000:], file=sys.stderr)
            print("soak: the game exited %d" % run.returncode)
            return 1
        r = json.load(open(report))
        samples = r["samples"]
        with open(os.path.join(work, "log"), encoding="utf-8", errors="replace") as f:
            log = f.read()
    finally:
        if server:
            server.kill()
            server.wait()
    failures = []
    first, last = samples[0], samples[-1]
    every = max(1, len(samples) // 12)
    print("soak: %.0f game minutes; memory (resident kB) after each minute:" % (seconds / 60))
    for s in samples[::every] + ([last] if (len(samples) - 1) % every else []):
        print("soak:   minute %3.0f  %7d kB  objects %4d  routines %3d  requests %d  log %5d" %
              (s["time"] / 60, s["rssKb"], s["objects"], s["routines"], s["openRequests"], s["logEntries"]))
    print("soak: peak %d kB" % r["peakMemoryKb"])
    if last["rssKb"] > first["rssKb"] * 1.10:
        failures.append("memory grew from %d kB to %d kB" % (first["rssKb"], last["rssKb"]))
    # The same point of the first and the last whole cycle: the same scene, so the same counts.
    per_cycle = CYCLE // 60
    if len(samples) > per_cycle:
        end = len(samples) - 1
        start = end % per_cycle
        for key in ("objects", "routines", "openRequests"):
            if samples[end][key] > samples[start][key]:
                failures.append("%s grew from %d to %d" % (key, samples[start][key], samples[end][key]))
    if last["logEntries"] > 10000:
        failures.append("the log window holds %d entries" % last["logEntries"])
    rows = log.count("FetchLeaderboard Result")
    if a.hours * 60 >= CYCLE / 60 and rows == 0:
        failures.append("the leaderboard was never fetched")
    print("soak: leaderboard fetched %d times" % rows)
    for f in failures:
        print("soak: " + f)
    shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
