// The design's fatal texts: the first line of the "Critical Error!" box, "file:line : text",
// for each condition the game cannot survive. The file and line are the design's names for
// where the condition is caught; they are part of what the player and the tests read, not
// places in this code. The game's two rows sit here too, so that every text is in one table.
#pragma once

namespace brindle {

struct FatalText {
    const char* file;
    int line;
    const char* text;
};

namespace fatal {

// texture/default.png cannot be loaded at start-up.
inline constexpr FatalText kDefaultSheetMissing{"main", 77, "エラー"};
// A scheduled update reached a node that has no update of its own.
inline constexpr FatalText kEmptyUpdate{"Node", 186, "何もない更新です。"};
// No font at all could be opened for a label's glyphs.
inline constexpr FatalText kNoFont{"FontCharacterInfo", 75, "f"};
// A music track's or sound effect's WAV file cannot be read (missing, cut short, not a WAV).
inline constexpr FatalText kMusicUnreadable{"Music", 52, "(´・ω・｀)"};
inline constexpr FatalText kEffectUnreadable{"SoundEffect", 34, "(´・ω・｀)"};
// No sound buffer can be made for the file's format (an encoding or channel count the
// output does not take).
inline constexpr FatalText kMusicNoBuffer{"Music", 72, "(´・ω・｀)"};
inline constexpr FatalText kEffectNoBuffer{"SoundEffect", 54, "(´・ω・｀)"};
// A sound effect's buffer cannot be filled (music goes on with silence instead).
inline constexpr FatalText kEffectNotFilled{"SoundEffect", 65, "jiji"};
// A component is removed from an entity it is not attached to.
inline constexpr FatalText kNoSuchComponent{"Object", 79, "削除指定されたComponentは存在しません"};
// A child transform is removed from a transform that does not hold it.
inline constexpr FatalText kNoSuchChildTransform{"Transform", 119, "削除指定された子は存在しません"};
// An enemy or a girl is asked a question it does not know ("isenemy" and "isline1" are known).
inline constexpr FatalText kEnemyQuestion{"RompEnemy", 61, "error"};
inline constexpr FatalText kGirlQuestion{"RompPlayGirl", 63, "error"};

}  // namespace fatal
}  // namespace brindle
