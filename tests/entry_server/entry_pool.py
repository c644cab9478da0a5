"""A new pool file as the program writes it after N (2778 lines, CR LF, code page 437): eleven
games with their default names and points, eight first-round teams and the default question; the
players given take slots 1, 2, ..."""

GAMES = [("GAME #1", "1"), ("GAME #2", "1"), ("GAME #3", "1"), ("GAME #4", "1"), ("CONS #1", "2"),
         ("GAME #5", "3"), ("CONS #2", "2"), ("GAME #6", "3"), ("CONS CHAMP", "4"), ("3rd PLACE", "5"),
         ("CHAMPIONSHIP", "6")]
TEAMS = ["LIONS", "TIGERS", "BEARS", "WOLVES", "HAWKS", "EAGLES", "SHARKS", "BULLS"]


def pool_bytes(teams=TEAMS, players=(), top_line="OFFICE POOL 2027"):
    """players: (name, picks, guess), picks[g - 1] the pick for game g."""
    lines = ["8"]
    text = [""] * 23
    text[:8] = teams
    text[16] = "2"
    text[17] = "Total Points Scored in Championship Game"
    text[21] = top_line
    text[22] = "2"
    lines += ['"%s"' % t for t in text]
    lines.append("11")
    for g in range(1, 17):
        name, points = GAMES[g - 1] if g <= 11 else ("", "")
        lines += ['"%s"' % name, '""', '""', '"%s"' % points]
    for g in range(1, 17):
        entrants = [""] * 16
        if g <= 4:
            entrants[0], entrants[1] = teams[2 * g - 2], teams[2 * g - 1]
        lines += ['"%s"' % e for e in entrants]
    for p in range(1, 129):
        fields = [""] * 19
        if p <= len(players):
            name, picks, guess = players[p - 1]
            fields[:len(picks)] = picks
            fields[16] = guess
            fields[17] = name
        lines += ['"%s"' % f for f in fields]
    lines.append('""')
    assert len(lines) == 2778
    return ("\r\n".join(lines) + "\r\n").encode("cp437")


if __name__ == "__main__":
    import sys
    sys.stdout.buffer.write(pool_bytes())
