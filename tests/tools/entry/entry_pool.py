"""A new pool file as the program writes it after N: eleven games with their default names and
points, eight first-round teams (copied to the first eight text slots, as the editor keeps them)
and the default question; the players given take slots 1, 2, ..."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "harness"))
import pool_bytes as pool_writer  # noqa: E402

GAMES = [("GAME #1", "1"), ("GAME #2", "1"), ("GAME #3", "1"), ("GAME #4", "1"), ("CONS #1", "2"),
         ("GAME #5", "3"), ("CONS #2", "2"), ("GAME #6", "3"), ("CONS CHAMP", "4"), ("3rd PLACE", "5"),
         ("CHAMPIONSHIP", "6")]
TEAMS = ["LIONS", "TIGERS", "BEARS", "WOLVES", "HAWKS", "EAGLES", "SHARKS", "BULLS"]


def pool_bytes(teams=TEAMS, players=(), top_line="OFFICE POOL 2027"):
    """players: (name, picks, guess), picks[g - 1] the pick for game g."""
    texts = {slot: team for slot, team in enumerate(teams, 1)}
    texts[18] = "Total Points Scored in Championship Game"
    texts[22] = top_line
    return pool_writer.pool_file(teams, [points for _, points in GAMES], {}, players, cost="2",
                                 game_names=[name for name, _ in GAMES], texts=texts)


if __name__ == "__main__":
    sys.stdout.buffer.write(pool_bytes())
