// The W screen's score calculation on the program's pool: it runs only when the scores are not
// current, with its message on row 24. The calculation itself is the model's (tests/model).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/session.h"
#include "harness/test_kit.h"
#include "model/pool_state.h"
#include "platform/screen.h"
#include "pool/pool.h"
#include "report/report.h"
#include "console/console.h"

TEST(ScoreCalculation, RunsOnlyWhenTheScoresAreNotCurrent) {
    KeyScript noKeys({});
    static_cast<StoredPool&>(state) = poolFrom("player ANN: ALPHA guess 50\nwinners ALPHA\npoints 10");
    setColour(4, 2);
    for (int c = 1; c <= 80; ++c) writeAt(24, c, "x");

    calculateScores();
    EXPECT_EQ(playerTable(1, pointsField), " 10");
    EXPECT_EQ(scoresCurrent, 1);
    // The message is gone again: its 22 columns are blank in white on black, the rest untouched.
    EXPECT_EQ(screenText(24, 29, 22), std::string(22, ' '));
    EXPECT_EQ(screen.cells[24][29], (Cell{' ', 15, 0}));
    EXPECT_EQ(screen.cells[24][50], (Cell{' ', 15, 0}));
    EXPECT_EQ(screenText(24, 28, 1) + screenText(24, 51, 1), "xx");
    EXPECT_EQ(screen.foreground, 15);
    EXPECT_EQ(screen.background, 0);

    playerTable(1, pointsField) = " 4";
    for (int c = 1; c <= 80; ++c) writeAt(24, c, "x");
    calculateScores();
    EXPECT_EQ(playerTable(1, pointsField), " 4");
    EXPECT_EQ(screenText(24, 1, 80), std::string(80, 'x'));
}
