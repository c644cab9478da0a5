"""quintaro-outlook --csv --picks, read back by Python's csv module: names with commas and accented
letters come back as the same fields, in UTF-8. Usage: csv_check.py QUINTARO_OUTLOOK_BINARY"""
import csv
import io
import os
import subprocess
import sys
import tempfile

NAMES = ["Smith, John", "José Ñúñez", "Zoë, Ärger & Co", "plain"]
PICKS = ["MÜNCHEN", "BERN", "ÅLESUND, N", "DELTA"]


def pool_file():
    """A pool file laid out line by line as the program writes it, in code page 437."""
    lines = ["8"]
    text = [""] * 23
    text[16] = "2"                      # pool kind
    lines += ['"%s"' % t for t in text]
    lines.append("11")
    for g in range(1, 17):
        winner = PICKS[0] if g == 1 else ""
        points = "7.5" if g == 1 else ("1" if g <= 11 else "")
        lines += ['""', '""', '"%s"' % winner, '"%s"' % points]
    for g in range(1, 17):
        entrants = [""] * 16
        if g <= 4:
            entrants[0], entrants[1] = PICKS[(2 * g - 2) % 4], PICKS[(2 * g - 1) % 4]
        lines += ['"%s"' % e for e in entrants]
    for p in range(1, 129):
        fields = [""] * 19
        if p <= len(NAMES):
            fields[0] = PICKS[(p - 1) % 4]
            fields[16] = "40"
            fields[17] = NAMES[p - 1]
        lines += ['"%s"' % f for f in fields]
    lines.append('""')
    assert len(lines) == 2778
    return ("\r\n".join(lines) + "\r\n").encode("cp437")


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
    assert rows[0] == header + ["pick_%d" % g for g in range(1, 12)], rows[0]
    assert len(rows) == 1 + len(NAMES), rows
    for p, row in enumerate(rows[1:], start=1):
        assert row[0] == str(p), row
        assert row[1] == NAMES[p - 1], (row[1], NAMES[p - 1])
        assert row[8] == PICKS[(p - 1) % 4], (row[8], PICKS[(p - 1) % 4])
        assert row[9:] == [""] * 10, row
    # Game 1 went to the first pick, worth 7.5: a plain decimal, no leading blank.
    assert [row[2] for row in rows[1:]] == ["7.5", "0", "0", "0"], rows
    print("csv read back: %d rows" % (len(rows) - 1))


if __name__ == "__main__":
    main()
