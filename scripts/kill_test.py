#!/usr/bin/env python3
"""Kills the game and the server with SIGKILL at random moments while they write, and checks
what each kill left behind. See kill_test.sh for the options.

The game flies a script from a save with 5,200 coins: Indonesian, the ad-removal purchase, a
nickname registered with a local rcflight-server, English again,
missions flown by the pilot, in which it picks up coins. Its log names every change once
it is in the save (prefs.trace), which is what counts as acknowledged. After each kill:
  corrupt: SQLite's integrity_check fails, or a value is none the game ever writes;
  torn:    an action's keys are not all there or all missing (the balance is not 5,200 plus
           150 a completed mission and 25 a collected coin, less 5,000 with the no-ads marker;
           the mission number does not follow the best times);
  lost:    an acknowledged change is missing.
The server (SQLite, and PostgreSQL when it is installed) takes registrations and score updates
over HTTPS from a few clients; after each kill it is started again on its database, and each
acknowledged player must be listed with an acknowledged score or a later one (lost otherwise);
its SQLite file must pass integrity_check (corrupt otherwise).
"""
import argparse
import json
import os
import random
import re
import shutil
import signal
import socket
import sqlite3
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import http.client

# The game's scrambled preference layer, as economy/scramble_codec.cpp ships it.
PLAIN = "".join(c + c.upper() for c in "abcdefghijklmnopqrstuvwxyz") + "1234567890"
CODES = ("bdso f81m peic 0ade rlao 609u koac ca21 6e6v bgij 1r1l 9zxa 6dl9 bqqu 8ohr ndqb 6evb sgj4 jx3o "
         "puq3 lw9q 3sms gme8 wbgx 93vr d757 13nl 2fox pj3f 57rw qhzf pe9r 0vkn 6aw8 f1ai jfx6 eksi bqtq "
         "ll86 zppr oufm za7v weul stha 6h2f 4exi 7aj7 hn3p b57v catu g9qs hdt6 sbkd ju3g t1z4 ijje p38e "
         "zmc1 3ap1 q1c2 j9bo zgzk").split()
SEP = "y"


def encrypt(text):
    return "".join((CODES[PLAIN.index(c)] if c in PLAIN else c) + SEP for c in text)


def decrypt(text):
    out = ""
    for part in text.split(SEP)[:-1] if text.endswith(SEP) else text.split(SEP):
        out += PLAIN[CODES.index(part)] if part in CODES else part
    return out


BASE_COINS = 5200
PRICE = 5000
REWARD = 150
COIN = 25
MARKER_KEY, MARKER_VALUE = "r7c2f9l0i4g8h1t5na", "q3x8m1v6d0k5w2p9s4z7bn"  # ads.marker.key / .value
SCRIPT = ["0.3 invoke IndonesianButton", "1.5 invoke CoinShopButton", "1.8 invoke RemoveAdsButton",
          "2.0 invoke CloseCoinshopButton", "2.1 invoke LeaderboardButton", "2.2 invoke RandomNameButton",
          "2.3 invoke SetNicknameButton", "3.5 invoke CloseLeaderboardButton", "3.6 invoke EnglishButton",
          "3.8 invoke PlayMissionButton"]
SCRIPT += ["%d invoke PlayMissionButton" % t for t in range(5, 400, 5)]


class Tally:
    def __init__(self):
        self.kills = self.lost = self.torn = self.corrupt = 0
        self.notes = []
        self.lock = threading.Lock()

    def add(self, lost=0, torn=0, corrupt=0, note=None):
        with self.lock:
            self.kills += 1
            self.lost += lost
            self.torn += torn
            self.corrupt += corrupt
            if note and len(self.notes) < 20:
                self.notes.append(note)


def game_cmd(build, prefs, script, log, seed, server):
    """The game, its leaderboard on the local server (server = (url, ca file))."""
    url, ca = server
    return [os.path.join(build, "app", "rcflight"), "--headless", "--dev", "--scene", "Menu", "--autopilot",
            "--seed", str(seed), "--seconds", "400", "--script", script, "--prefs", prefs, "--log", log,
            "--set", "prefs.trace=1", "--set", "leaderboard.url=%s/anonleader/v2.php" % url,
            "--set", "presence.url=%s/" % url, "--set", "houseads.url=%s/morbelquin/morbeladfeed.php" % url,
            "--set", "net.ca_file=" + ca]


def make_base_save(build, work):
    base = os.path.join(work, "base.sqlite")
    subprocess.run([os.path.join(build, "app", "rcflight"), "--headless", "--dev", "--scene", "Menu",
                    "--seconds", "2", "--prefs", base], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   check=True)
    db = sqlite3.connect(base)
    keys = [k for (k,) in db.execute("SELECT key FROM prefs") if k.startswith(encrypt("QuorelCoins-"))]
    db.execute("UPDATE prefs SET value = ? WHERE key = ?", (encrypt(str(BASE_COINS)), keys[0]))
    db.commit()
    db.close()
    return base, keys[0]


def acknowledged(log):
    """The keys of each change the game's log says reached the save, in order, and whether the
    record with the registered nickname was among them."""
    acks = []
    registered = nickname_acked = False
    try:
        with open(log, encoding="utf-8", errors="replace") as f:
            for line in f:
                if line.startswith("SubmitInitialData Result : "):
                    registered = True
                if line.startswith("prefs: saved "):
                    acks.append(re.findall(r'"([^"]*)"', line))
                    nickname_acked |= registered and "gamedata" in acks[-1]
    except FileNotFoundError:
        pass
    return acks, nickname_acked


def check_save(path, coin_key, acks, nickname_acked):
    """(lost, torn, corrupt, note) for the save a killed game left."""
    try:
        db = sqlite3.connect(path)
        if db.execute("PRAGMA integrity_check").fetchone()[0] != "ok":
            return 0, 0, 1, "integrity_check failed"
        rows = dict(db.execute("SELECT key, value FROM prefs"))
        db.close()
    except sqlite3.DatabaseError as e:
        return 0, 0, 1, "unreadable: %s" % e
    try:
        balance = int(decrypt(rows[coin_key]))
        mission = rows.get("currentMission", 1)
        bests = sorted(int(k[8:]) for k in rows if k.startswith("bestTime"))
        record = rows.get("QuorelCoins", "")
        coins = len(record.split(",")) - 1 if record else 0
        marker = rows.get(MARKER_KEY) == MARKER_VALUE
        assert isinstance(mission, int) and 1 <= mission <= 6
        assert all(isinstance(rows["bestTime%d" % m], int) and rows["bestTime%d" % m] > 0 for m in bests)
        assert rows.get("GameLanguage", "en") in ("en", "id")
        assert record == "" or re.fullmatch(r"(,[A-Za-z0-9]+-[A-Za-z]+)+", record)
        record_json = json.loads(rows["gamedata"])
        assert isinstance(record_json.get("poin"), int) and isinstance(record_json.get("nickname"), str)
    except (KeyError, ValueError, AssertionError) as e:
        return 0, 0, 1, "a value the game never writes: %r" % (e,)
    torn = 0
    note = None
    expected = BASE_COINS + REWARD * len(bests) + COIN * coins - (PRICE if marker else 0)
    if balance != expected:
        torn, note = 1, "balance %d, expected %d" % (balance, expected)
    elif bests != list(range(1, len(bests) + 1)) or (mission != len(bests) + 1 and mission != 6):
        torn, note = 1, "mission %d with best times of %s" % (mission, bests)
    lost = 0
    acked_keys = set(k for a in acks for k in a)
    acked_coins = sum("QuorelCoins" in a for a in acks)
    for k in acked_keys:
        if k not in rows and k != MARKER_KEY:
            lost, note = 1, "acknowledged %s is missing" % k
    if MARKER_KEY in acked_keys and not marker:
        lost, note = 1, "the acknowledged no-ads marker is missing"
    if coins < acked_coins:
        lost, note = 1, "%d coins in the record, %d acknowledged" % (coins, acked_coins)
    # Indonesian, then English: the second switch acknowledged means English.
    languages = sum("GameLanguage" in a for a in acks)
    if languages >= 2 and rows.get("GameLanguage") != "en":
        lost, note = 1, "the acknowledged switch back to English is missing"
    if nickname_acked and not record_json["nickname"]:
        lost, note = 1, "the acknowledged nickname is missing"
    return lost, torn, 0, note


def reference_seconds(build, work, base, script, server):
    """Wall time of a whole run, so kills fall over all of it."""
    d = tempfile.mkdtemp(dir=work)
    prefs = os.path.join(d, "prefs.sqlite")
    shutil.copy(base, prefs)
    start = time.monotonic()
    subprocess.run(game_cmd(build, prefs, script, os.path.join(d, "log"), 1, server), stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    return time.monotonic() - start


def kill_game(build, work, base, coin_key, script, span, server, rng, tally, index):
    d = os.path.join(work, "game%d" % index)
    os.makedirs(d)
    prefs, log = os.path.join(d, "prefs.sqlite"), os.path.join(d, "log")
    shutil.copy(base, prefs)
    p = subprocess.Popen(game_cmd(build, prefs, script, log, index, server), stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    time.sleep(rng.uniform(0.0, span))
    p.send_signal(signal.SIGKILL)
    p.wait()
    lost, torn, corrupt, note = check_save(prefs, coin_key, *acknowledged(log))
    tally.add(lost, torn, corrupt, note and "game kill %d: %s" % (index, note))
    shutil.rmtree(d)


# The server -------------------------------------------------------------------------------

class Server:
    def __init__(self, build, work, db, certs):
        self.cmd = [os.path.join(build, "server", "rcflight-server"), "serve", "--listen", "127.0.0.1:0",
                    "--cert", os.path.join(certs, "server.pem"), "--key", os.path.join(certs, "server.key"),
                    "--rate-limit", "0", "--db", db]
        self.ctx = ssl.create_default_context(cafile=os.path.join(certs, "ca.pem"))
        self.proc = None
        self.port = None

    def start(self):
        self.proc = subprocess.Popen(self.cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        line = self.proc.stdout.readline()
        m = re.search(r"listening on 127\.0\.0\.1:(\d+)", line)
        if not m:
            raise RuntimeError("the server did not start: " + line + self.proc.stdout.read())
        self.port = int(m.group(1))
        threading.Thread(target=self.proc.stdout.read, daemon=True).start()

    def kill(self):
        self.proc.send_signal(signal.SIGKILL)
        self.proc.wait()

    def post(self, fields, conn=None):
        body = urllib.parse.urlencode(fields)
        c = conn or http.client.HTTPSConnection("127.0.0.1", self.port, context=self.ctx, timeout=10)
        c.request("POST", "/anonleader/v2.php", body, {"Content-Type": "application/x-www-form-urlencoded"})
        r = c.getresponse()
        return r.status, r.read().decode("utf-8", "replace")


def writer(server, game, ids, acked, sent, stop, seed):
    """Registrations and rising score updates of its own players until the server dies:
    acked[id] is the last acknowledged score, sent[id] every score sent."""
    rng = random.Random(seed)
    conn = None
    while not stop.is_set():
        pid = rng.choice(ids)
        try:
            if conn is None:
                conn = http.client.HTTPSConnection("127.0.0.1", server.port, context=server.ctx, timeout=5)
            if pid not in acked:
                score = rng.randint(1, 100)
                fields = {"newnickname": "pilot%s" % pid, "playerid": pid, "initialscore": score}
            else:
                score = max(sent[pid]) + rng.randint(1, 50)
                fields = {"playerupdate": pid, "score": score}
            fields.update({"gamename": game, "gamedata": json.dumps({"poin": score})})
            sent.setdefault(pid, set()).add(score)
            st, body = server.post(fields, conn)
            if st == 200:
                acked[pid] = score
        except (OSError, http.client.HTTPException):
            conn = None
            if stop.is_set():
                return
            time.sleep(0.01)


def check_server(server, db, game, acked, sent, tally, index, label):
    lost = corrupt = 0
    note = None
    if not db.startswith("postgresql://"):
        try:
            c = sqlite3.connect(db)
            if c.execute("PRAGMA integrity_check").fetchone()[0] != "ok":
                corrupt, note = 1, "integrity_check failed"
            c.close()
        except sqlite3.DatabaseError as e:
            corrupt, note = 1, str(e)
    server.start()
    try:
        for pid, score in acked.items():
            st, body = server.post({"loadplayers": game, "playerid": pid})
            rows = {r.split(",")[-1]: r.split(",") for r in body.split("@") if r}
            held = int(rows[pid][-2]) if pid in rows else None
            if held is None or held < score:
                lost, note = lost + 1, "player %s holds %s, acknowledged %d" % (pid, held, score)
            elif held not in sent[pid]:
                corrupt, note = corrupt + 1, "player %s holds %d, never sent" % (pid, held)
    finally:
        server.kill()
    tally.add(lost, 0, corrupt, note and "%s kill %d: %s" % (label, index, note))


def make_certs(build, work):
    certs = os.path.join(work, "certs")
    if not os.path.exists(certs):
        subprocess.run([os.path.join(build, "server", "rcflight-server"), "dev-cert", certs],
                       stdout=subprocess.DEVNULL, check=True)
    return certs


def server_kills(build, work, db, kills, rng, tally, label):
    certs = make_certs(build, work)
    server = Server(build, work, db, certs)
    game = "killtest"
    for i in range(kills):
        # Each writer has players of its own, so each player's scores only rise.
        ids = ["%d%04d" % (i, n) for n in range(30)]
        acked, sent = {}, {}
        server.start()
        stop = threading.Event()
        threads = [threading.Thread(target=writer, args=(server, game, ids[w::3], acked, sent, stop, rng.random()))
                   for w in range(3)]
        for t in threads:
            t.start()
        time.sleep(rng.uniform(0.05, 0.4))
        server.kill()
        stop.set()
        for t in threads:
            t.join()
        check_server(server, db, game, acked, sent, tally, i, label)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--kills", type=int, default=100)
    ap.add_argument("--build", default="build")
    ap.add_argument("--seed", type=int, default=None)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--only", choices=["game", "server"], default=None)
    ap.add_argument("--verbose", action="store_true")
    a = ap.parse_args()
    seed = a.seed if a.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    tally = Tally()
    work = tempfile.mkdtemp(prefix="rcflight-kill-")
    try:
        # Half the kills go to the game, the rest to the server's databases.
        game_kills = a.kills if a.only == "game" else 0 if a.only == "server" else (a.kills + 1) // 2
        if game_kills:
            script = os.path.join(work, "script.txt")
            with open(script, "w") as f:
                f.write("\n".join(SCRIPT) + "\n")
            base, coin_key = make_base_save(a.build, work)
            certs = make_certs(a.build, work)
            board = Server(a.build, work, os.path.join(work, "board.db"), certs)
            board.start()
            game_server = ("https://127.0.0.1:%d" % board.port, os.path.join(certs, "ca.pem"))
            span = reference_seconds(a.build, work, base, script, game_server) * 1.1
            lock = threading.Lock()
            todo = list(range(game_kills))

            def worker(wseed):
                wrng = random.Random(wseed)
                while True:
                    with lock:
                        if not todo:
                            return
                        i = todo.pop()
                    kill_game(a.build, work, base, coin_key, script, span, game_server, wrng, tally, i)

            workers = [threading.Thread(target=worker, args=(rng.random(),)) for _ in range(max(1, a.jobs))]
            for w in workers:
                w.start()
            for w in workers:
                w.join()
            board.kill()
        server_kills_left = a.kills - game_kills
        if server_kills_left:
            dbs = [("sqlite", os.path.join(work, "server.db"))]
            pg = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "server", "pg_cluster.sh")
            pg_dir = os.path.join(work, "pg")
            if os.path.exists("/usr/lib/postgresql/15/bin/initdb") and \
                    subprocess.run(["bash", pg, "start", pg_dir], stdout=subprocess.DEVNULL).returncode == 0:
                url = open(os.path.join(pg_dir, "url")).read().strip()
                subprocess.run(["runuser", "-u", "postgres", "--", "/usr/lib/postgresql/15/bin/createdb", "-h",
                                "127.0.0.1", "-p", url.rsplit(":", 1)[1].strip("/"), "-U", "rcflight", "killtest"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                dbs.append(("postgresql", url + "killtest"))
            else:
                print("kill_test: no PostgreSQL 15 here: the server is killed on SQLite only", file=sys.stderr)
            try:
                for n, (label, db) in enumerate(dbs):
                    share = server_kills_left // len(dbs) + (n < server_kills_left % len(dbs))
                    server_kills(a.build, work, db, share, rng, tally, "server (%s)" % label)
            finally:
                subprocess.run(["bash", pg, "stop", pg_dir], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if a.verbose or tally.lost or tally.torn or tally.corrupt:
        print("kill_test: seed %d" % seed, file=sys.stderr)
        for n in tally.notes:
            print("kill_test: " + n, file=sys.stderr)
    sys.stderr.flush()
    print("kills: %d, lost: %d, torn: %d, corrupt: %d" % (tally.kills, tally.lost, tally.torn, tally.corrupt),
          flush=True)
    return 0 if tally.lost == tally.torn == tally.corrupt == 0 and tally.kills == a.kills else 1


if __name__ == "__main__":
    sys.exit(main())
