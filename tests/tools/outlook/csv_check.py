"""quintaro-outlook --csv --picks, read back by Python's csv module: names with commas and accented
letters come back as the same fields, in UTF-8. Usage: csv_check.py QUINTARO_OUTLOOK_BINARY"""
import csv
import io
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "harness"))
import pool_bytes  # noqa: E402

NAMES = ["Smith, John", "José Ñúñez", "Zoë, Ärger & Co", "plain"]
PICKS = ["MÜNCHEN", "BERN", "ÅLESUND, N", "DELTA"]


def pool_file():
    """Game 1 won by the first pick, worth 7.5; each player picks only game 1."""
    players = [(NAMES[p - 1], [PICKS[(p - 1) % 4]], "40") for p in range(1, len(NAMES) + 1)]
    points = ["7.5"] + ["1"] * 10
    return pool_bytes.pool_file(PICKS * 2, points, {1: PICKS[0]}, players)


def main():
    binary = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "CUP")
        with open(path, "wb") as f:
            f.write(pool_file())
        before = open(path, "rb").read()
        done = subprocess.run([binary, "--csv", "--picks", path], capture_output=True, check=True)
        assert open(path, "rb").read() == before, "the pool file changed"
        assert sorted(os.listdir(folder)) == ["CUP"], "a file was created"

    rows = list(csv.reader(io.StringIO(done.stdout.decode("utf-8"), newline="")))
    header = "player,name,points,max_points,best_place,worst_place,wins_alone,wins_shared".split(",")
    added = "place,equal_points,paid,share,prize,in_money".split(",")
    assert rows[0] == header + ["pick_%d" % g for g in range(1, 12)] + added, rows[0]
    assert len(rows) == 1 + len(NAMES), rows
    for p, row in enumerate(rows[1:], start=1):
        assert row[0] == str(p), row
        assert row[1] == NAMES[p - 1], (row[1], NAMES[p - 1])
        assert row[8] == PICKS[(p - 1) % 4], (row[8], PICKS[(p - 1) % 4])
        assert row[9:19] == [""] * 10, row
        # No payout and no paid marks: only the place and whether it is shared are filled in.
        assert row[19:21] == (["1", "0"] if p == 1 else [str(p), "1"]) and row[21:] == [""] * 4, row
    # Game 1 went to the first pick, worth 7.5: a plain decimal, no leading blank.
    assert [row[2] for row in rows[1:]] == ["7.5", "0", "0", "0"], rows
    print("csv read back: %d rows" % (len(rows) - 1))


if __name__ == "__main__":
    main()
