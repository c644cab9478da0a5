"""An office season of twelve players for the browser check: a pool whose players' picks each
follow the bracket from their own earlier picks, half-way (six games decided) or finished (all
eleven and the tie-breaker's answer), with an eight-place payout. Ann Smith and Bob Jones picked
alike and lead together; their guesses set them apart once the answer is in. One team's name is
too long for a box of the bracket."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "harness"))
import pool_bytes as pool_writer  # noqa: E402
from entry_pool import GAMES  # noqa: E402

TEAMS = ["LIONS", "TIGERS", "BEARS", "WOLVES", "HAWKS", "EAGLES", "SHARKS", "NORTHERN ILLINOIS"]
LONG_TEAM = "NORTHERN ILLINOIS"
NAMES = ["Ann Smith", "Bob Jones", "Priya Raman", "Tom O'Neill", "Christopher Montague", "Mei Chen", "Sam Okafor",
         "Lena Fischer", "Raj Patel", "Ana Souza", "Kim Park", "Joe Smith"]
PAYOUT = "20,15,15,10,10,10,10,10"
ANSWER = "168"
# Where each game's winner comes from: a first-round game's two teams, else (kind, game) twice.
SOURCES = {5: (("loser", 1), ("loser", 2)), 6: (("winner", 1), ("winner", 2)), 7: (("loser", 3), ("loser", 4)),
           8: (("winner", 3), ("winner", 4)), 9: (("winner", 5), ("winner", 7)), 10: (("loser", 6), ("loser", 8)),
           11: (("winner", 6), ("winner", 8))}
REAL = "ABBAABABBAB"   # game g goes to its candidate A where REAL[g - 1] is "A"


def walk(sides):
    """The winners of the eleven games when game g goes to candidate A where sides[g - 1] is "A"."""
    winner, loser = {}, {}
    for g in range(1, 12):
        if g <= 4:
            a, b = TEAMS[2 * g - 2], TEAMS[2 * g - 1]
        else:
            a, b = [(winner if kind == "winner" else loser)[game] for kind, game in SOURCES[g]]
        winner[g], loser[g] = (a, b) if sides[g - 1] == "A" else (b, a)
    return [winner[g] for g in range(1, 12)]


def players():
    seed = 20270319
    out = []
    for p, name in enumerate(NAMES, 1):
        sides = []
        for g in range(11):
            seed = (seed * 1103515245 + 12345) % 2 ** 32
            keep = (seed >> 16) % 100 < 60
            sides.append(REAL[g] if keep else ("B" if REAL[g] == "A" else "A"))
        if p <= 2:   # Ann and Bob: every result right but the championship
            sides = list(REAL[:10]) + ["A" if REAL[10] == "B" else "B"]
        guess = {1: "150", 2: "190"}.get(p, str(120 + (p * 37) % 90))
        out.append((name, walk("".join(sides)), guess))
    return out


def pool(decided):
    real = walk(REAL)
    texts = {slot: team for slot, team in enumerate(TEAMS, 1)}
    texts[18] = "Total Points Scored in Championship Game"
    texts[22] = "OFFICE POOL 2027"
    if decided == 11:
        texts[19] = ANSWER
    winners = {g: real[g - 1] for g in range(1, decided + 1)}
    return pool_writer.pool_file(TEAMS, [points for _, points in GAMES], winners, players(), cost="10",
                                 game_names=[name for name, _ in GAMES], texts=texts)
