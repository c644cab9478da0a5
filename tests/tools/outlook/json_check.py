"""quintaro-outlook --json, read back by Python's json module: one object with the closing figures
and a row per player, names and picks in UTF-8, numbers as JSON numbers, and the same figures as
the CSV of the same pool. Usage: json_check.py QUINTARO_OUTLOOK_BINARY"""
import csv
import io
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "harness"))
import pool_bytes  # noqa: E402

TEAMS = ["ALPHA", "BRAVO", "CHARLIE", "DELTA", "ÉCHO", "FOXTROT", "GOLF", "HOTEL"]
# Players 1 and 2 pick ALPHA throughout and got game 1 right, so they share first place in every
# outcome; player 3 picks nothing and is always last; player 4 missed game 1 and can still score
# game 2, which ties it with them where ALPHA wins nothing more.
PLAYERS = [("Back\\slash ½", ["ALPHA"] * 11, "40"),
           ("Zoë, Ärger & Co", ["ALPHA"] * 11, "40"),
           ("nobody", [], "40"),
           ("plain", ["BRAVO", "CHARLIE"], "40")]
POINTS = ["1"] * 10 + ["2.5"]
COLUMNS = ["player", "name", "points", "max_points", "best_place", "worst_place", "wins_alone",
           "wins_shared"]
ADDED = ["place", "equal_points", "paid", "share", "prize", "in_money"]


def run(binary, *options, players=PLAYERS):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "CUP")
        with open(path, "wb") as f:
            f.write(pool_bytes.pool_file(TEAMS, POINTS, {1: "ALPHA"}, players, cost="2.5"))
        before = open(path, "rb").read()
        done = subprocess.run([binary, *options, path], capture_output=True, check=True)
        assert open(path, "rb").read() == before, "the pool file changed"
        assert sorted(os.listdir(folder)) == ["CUP"], "a file was created"
    return done.stdout.decode("utf-8")


def check(outlook, with_picks):
    assert list(outlook) == ["outcomes", "players", "entry_cost", "pot", "rows", "paid_players", "payout", "finished",
                             "winners"], list(outlook)
    assert (outlook["paid_players"], outlook["payout"], outlook["finished"], outlook["winners"]) == (None, [], False, [])
    assert outlook["outcomes"] == 2 ** 10, outlook["outcomes"]   # game 1 decided, ten still open
    assert outlook["players"] == 4
    assert outlook["entry_cost"] == 2.5 and outlook["pot"] == 10, outlook
    rows = outlook["rows"]
    picks = ["pick_%d" % g for g in range(1, 12)] if with_picks else []
    for p, row in enumerate(rows, start=1):
        assert list(row) == COLUMNS + picks + ADDED, list(row)
        assert row["place"] == p and row["paid"] is None and row["in_money"] is None, row
        assert row["player"] == p and row["name"] == PLAYERS[p - 1][0], row
        for column in COLUMNS[2:]:
            assert type(row[column]) in (int, float), (column, row)
        assert 0 <= row["points"] <= row["max_points"], row
        assert 1 <= row["best_place"] <= row["worst_place"] <= 4, row
        for g in range(1, 12) if with_picks else []:
            stored = PLAYERS[p - 1][1]
            assert row["pick_%d" % g] == (stored[g - 1] if g <= len(stored) else ""), (g, row)
    first, second, nobody, plain = rows
    for row in (first, second):
        assert row["points"] == 1 and (row["best_place"], row["worst_place"]) == (1, 1), row
        assert (row["wins_alone"], row["wins_shared"]) == (0, 1024), row
    # ALPHA can still win its next game and the championship: 1 + 1 + 2.5.
    assert first["max_points"] == second["max_points"] == 4.5, (first, second)
    assert nobody["points"] == nobody["max_points"] == 0 and nobody["worst_place"] == 4, nobody
    assert nobody["wins_alone"] == nobody["wins_shared"] == 0, nobody
    assert plain["points"] == 0 and plain["max_points"] == 1, plain
    assert (plain["best_place"], plain["worst_place"]) == (1, 3), plain
    # A share of the win needs CHARLIE to win game 2 and ALPHA to lose both its later games.
    assert (plain["wins_alone"], plain["wins_shared"]) == (0, 1024 // 8), plain


def main():
    binary = sys.argv[1]
    outlook = json.loads(run(binary, "--json"))
    check(outlook, with_picks=False)
    check(json.loads(run(binary, "--json", "--picks")), with_picks=True)

    # The CSV of the same pool holds the same figures.
    table = list(csv.reader(io.StringIO(run(binary, "--csv"), newline="")))
    assert table[0] == COLUMNS + ADDED, table[0]
    for row, line in zip(outlook["rows"], table[1:], strict=True):
        assert [str(row["player"]), row["name"]] == line[:2], (row, line)
        assert [float(row[c]) for c in COLUMNS[2:]] == [float(v) for v in line[2:len(COLUMNS)]], (row, line)
        assert line[len(COLUMNS)] == str(row["place"]), (row, line)
    # A pool without players is still one whole object.
    empty = json.loads(run(binary, "--json", "--picks", players=[]))
    assert empty == {"outcomes": 1024, "players": 0, "entry_cost": 2.5, "pot": 0, "rows": [], "paid_players": None,
                     "payout": [], "finished": False, "winners": []}, empty
    print("json read back: %d rows" % len(outlook["rows"]))


if __name__ == "__main__":
    main()
