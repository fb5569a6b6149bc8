// mimosa-capture --replay refuses what it cannot play with one clear line and exit status 2,
// never a crash, and plays what it can: a well-formed replay, with "\r\n" line ends too.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/FileBytes.h"
#include "support/Process.h"
#include "support/Support.h"

namespace {

// A replay of two frames; the cases below break it in one place each.
const std::string kHeader = "mimosa-replay 1\nseed 7\ndevices keyboard mouse\nframes 2\n";
const std::string kFrames = "16 c 400 300\n17 k 57 128 k 57 0\n";
const std::string kGood = kHeader + kFrames + "end\n";

// Sends stderr into stdout, so that a message is found in the output whichever stream carries it.
// The arguments go into the command line unquoted, so a path with a space would be split in two.
std::string capture(const std::string& arguments) {
    return std::string(MIMOSA_CAPTURE) + " --data " + MIMOSA_DATA + " " + arguments + " 2>&1";
}

TEST(ReplayFile, WhatCannotBePlayedIsSaidWithItsLineAndExitStatusTwo) {
    // `text` is the whole file and `says` a fragment of the message, so a short one may match just
    // its beginning. Numeric limits are tested one step outside: seed 4294967296 is 2^32, and 0
    // and 100001 frames lie either side of 1 to 100000. The binary case gives its length, 10,
    // because a plain literal would stop at the first NUL. `substr(16)` drops the 15 characters of
    // "mimosa-replay 1" and its line end, leaving the header from "seed 7" on.
    struct Case {
        const char* what;
        std::string text;
        const char* says;
    } cases[] = {
        {"empty", "", "the file is empty"},
        {"not a replay", "hello\n", "line 1: not a replay: it should begin with \"mimosa-replay 1\""},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "line 1: not a replay"},
        {"a newer version", "mimosa-replay 2\n" + kHeader.substr(16) + kFrames + "end\n",
         "line 1: a replay of version 2, newer than this program's 1"},
        {"no seed", "mimosa-replay 1\ndevices keyboard\n", "line 2: expected \"seed S\""},
        {"a seed too large", "mimosa-replay 1\nseed 4294967296\n", "line 2: expected \"seed S\""},
        {"an unknown device", "mimosa-replay 1\nseed 7\ndevices keyboard trackball\n", "line 3: \"trackball\" is not a device"},
        {"no frames line", "mimosa-replay 1\nseed 7\ndevices\n16\nend\n", "line 4: expected \"frames N\""},
        {"no frames at all", "mimosa-replay 1\nseed 7\ndevices\nframes 0\nend\n", "line 4: expected \"frames N\" with N from 1 to 100000"},
        {"too many frames", "mimosa-replay 1\nseed 7\ndevices\nframes 100001\n", "line 4: expected \"frames N\""},
        {"cut after a frame", kHeader + "16 c 400 300\n", "the file ends after 1 of its 2 frames: it was cut short"},
        {"cut within a frame", kHeader + "16 c 400 300\n17 k 57", "line 6: \"k\" takes an offset from 0 to 255"},
        {"no end line", kHeader + kFrames, "the file ends without its \"end\" line: it was cut short"},
        {"more frames than it says", kHeader + kFrames + "16\nend\n", "line 7: expected \"end\" after the last frame"},
        {"an offset beyond a key code", kHeader + "16 k 300 128\n17\nend\n", "line 5: \"k\" takes an offset from 0 to 255"},
        {"a negative event value", kHeader + "16 j 0 -5\n17\nend\n", "line 5: \"j\" takes an offset"},
        {"a word no frame has", kHeader + "16 q 1 2\n17\nend\n", "line 5: \"q\" is not part of a frame"},
        {"a frame time that is no number", kHeader + "sixteen\n17\nend\n", "line 5: expected a frame"},
        {"the cursor twice", kHeader + "16 c 1 2 c 3 4\n17\nend\n", "line 5: \"c\" takes the cursor's x and y, once a frame"},
        {"something after the end", kGood + "17\n", "line 8: nothing may follow \"end\""},
    };
    const std::string dir = testing_support::makeTempDir("replay-files");
    int n = 0;
    for (const Case& c : cases) {
        // Written in binary mode so that the line ends and NULs reach the disk as they stand in
        // the table. The stream is a temporary, closed at the end of its statement, so the file is
        // complete before the program opens it.
        const std::string file = dir + "/" + std::to_string(n++) + ".replay";
        { std::ofstream(file, std::ios::binary) << c.text; }
        const auto r = testing_support::runCommand(capture("--replay " + file));
        // Exactly 2, not merely non-zero, so that a crash does not count as a refusal. These are
        // EXPECTs so that one failing case does not hide those after it.
        EXPECT_EQ(r.status, 2) << c.what << ":\n" << r.output;
        EXPECT_NE(r.output.find("mimosa-capture: cannot play the replay " + file + ": "), std::string::npos)
            << c.what << ":\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.what << ": expected \"" << c.says << "\" in\n" << r.output;
    }
    // A file that is not there, and a folder.
    for (const std::string& file : {dir + "/missing.replay", dir}) {
        // No line can be blamed here, so the check ends at the path and leaves the reason open.
        const auto r = testing_support::runCommand(capture("--replay " + file));
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find("cannot play the replay " + file), std::string::npos) << r.output;
    }
}

TEST(ReplayFile, AWellFormedReplayPlaysWithEitherLineEndAndNamesItsConflicts) {
    const std::string dir = testing_support::makeTempDir("replay-good");
    std::string crlf;
    // Turns each "\n" into "\r\n" and copies other characters unchanged, so the two files differ
    // in their line ends alone.
    for (char ch : kGood) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    for (const auto& [name, text] : {std::pair<std::string, std::string>{"lf", kGood}, {"crlf", crlf}}) {
        const std::string file = dir + "/" + name + ".replay";
        { std::ofstream(file, std::ios::binary) << text; }
        // Frame 2 is the replay's last, so the dump shows the state after both frames have been
        // played.
        const auto r = testing_support::runCommand(capture("--replay " + file + " --dump 2:" + dir + "/" + name + ".json"));
        EXPECT_EQ(r.status, 0) << name << ":\n" << r.output;
        // Guards the comparison below, which two empty dumps would also pass.
        EXPECT_FALSE(testing_support::readFile(dir + "/" + name + ".json").empty()) << name;
    }
    EXPECT_EQ(testing_support::readFile(dir + "/lf.json"), testing_support::readFile(dir + "/crlf.json"));
    // Options that contradict the recording: its seed, frame times and input are fixed, and its 2
    // frames are the upper limit. The last case gives no --frames, yet its message names 2, the
    // count taken from the replay.
    struct Conflict {
        const char* args;
        const char* says;
    } conflicts[] = {
        {"--seed 3", "--replay plays the recorded seed"},
        {"--frame-ms 20", "--replay plays the recorded seed"},
        {"--press 1:space", "--replay plays the recorded seed"},
        {"--frames 3", "--frames 3 is more than the replay's 2 frames"},
        {"--dump 3:x.json", "--dump 3:x.json is after the last frame (--frames 2)"},
    };
    for (const Conflict& c : conflicts) {
        // Plays the lf.replay written by the loop above, which is known to be well formed, so a
        // refusal here comes from the added option.
        const auto r = testing_support::runCommand(capture("--replay " + dir + "/lf.replay " + c.args));
        EXPECT_EQ(r.status, 2) << c.args << ":\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << ":\n" << r.output;
    }
}

}  // namespace
