"""A pool file for the tools' script checks, laid out line by line as the program writes it (2778
lines, CR LF, code page 437): the pool texts, the game table, the first-round entrants and the 128
player slots."""


def pool_file(teams, points, winners, players, cost="", game_names=(), texts=None):
    """teams: the eight first-round teams, two a game for games 1 to 4; points: the point value of
    each of the eleven games; winners: {game: team} for the decided games; players: (name, picks,
    guess) in slot order, picks[g - 1] the pick for game g; cost: the stored entry cost text;
    game_names: the games' names in order (empty for the rest); texts: {slot: text} for other
    pool text slots (1-based, as the program numbers them)."""
    lines = ["8"]
    text = [""] * 23
    text[16] = "2"                      # pool kind
    text[22] = cost
    for slot, value in (texts or {}).items():
        text[slot - 1] = value
    lines += ['"%s"' % t for t in text]
    lines.append("11")
    for g in range(1, 17):
        name = game_names[g - 1] if g <= len(game_names) else ""
        winner = winners.get(g, "")
        value = points[g - 1] if g <= 11 else ""
        lines += ['"%s"' % name, '""', '"%s"' % winner, '"%s"' % value]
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
