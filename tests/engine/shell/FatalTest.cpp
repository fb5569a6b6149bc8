// The fatal reporter's text and the way it ends the process.
#include <gtest/gtest.h>

#include "engine/shell/Fatal.h"

TEST(FatalDeathTest, ShowsFileLineAndMessageThenExits) {
    EXPECT_EXIT(brindle::reportFatal("main", 77, "エラー"),
                testing::ExitedWithCode(brindle::kFatalExitStatus),
                "Critical Error!: main:77 : エラー");
}
