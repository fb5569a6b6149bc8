// The fatal reporter's text and the way it ends the process.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Fatal.h"
#include "support/FatalText.h"

TEST(FatalDeathTest, ShowsFileLineAndMessageThenExits) {
    EXPECT_EXIT(brindle::reportFatal(brindle::fatal::kDefaultSheetMissing),
                testing::ExitedWithCode(brindle::kFatalExitStatus),
                "Critical Error!: main:77 : エラー");
}

// The reason goes under the design's line after a blank line; without one the text is the
// design's line alone, with nothing after it.
TEST(FatalDeathTest, TheReasonFollowsTheDesignsLine) {
    EXPECT_EXIT(brindle::reportFatal("Music", 52, "(´・ω・｀)", "cannot read \"sound/bgm/title.wav\": short"),
                testing::ExitedWithCode(brindle::kFatalExitStatus),
                "Critical Error!: Music:52 : \\(´・ω・｀\\)\n\ncannot read \"sound/bgm/title.wav\": short\n");
    EXPECT_EXIT(
        {
            setenv("MIMOSA_NO_DIALOGS", "1", 1);  // nothing after the text: no word about a dialog
            brindle::reportFatal("main", 77, "エラー");
        },
        testing::ExitedWithCode(brindle::kFatalExitStatus), "Critical Error!: main:77 : エラー\n$");
}
