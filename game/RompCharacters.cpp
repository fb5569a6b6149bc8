// Names of the cast. Enemy number = first enemy + 7 * variant + family, so a family's members
// are seven numbers apart.
#include "game/RompCharacters.h"

#include "game/Assets.h"

namespace romp {

namespace {

constexpr int kFamilies = 7;

const char* const kGirlNames[29] = {
    "さくら", "ひまわり", "くるみ", "しずく", "みずき", "ゆき", "あかね", "みかん", "すみれ", "わかば",
    "こはく", "ひかり", "くろえ", "ももか", "そら", "るり", "べに", "こむぎ", "ちえり", "よぞら",
    "しらゆき", "めろん", "いちご", "ここあ", "はるか", "あんず", "ききょう", "みぞれ", "つばき"};

const char* const kFamilyNames[kFamilies] = {"スライム", "コウモリ", "オバケ", "キノコ", "ロボ", "ナイト", "ケモノ"};

// Only the slimes have a seventh member (71).
const char* const kEnemyNames[kFamilies][7] = {
    {"プルン", "ポヨ", "ムニュ", "トロリ", "ペタ", "キング", "ツノスケ"},
    {"パタパタ", "バサラ", "ヒラリ", "クロバネ", "ツバサ", "ヨミ", "ルージュ"},
    {"フワリ", "ボンヤリ", "ランタ", "ユラユラ", "シクシク", "マジョン", "ミルク"},
    {"ベニテン", "アオカサ", "ムラサキ", "チャタケ", "ミドリン", "オウカン", ""},
    {"ギアー", "アカボ", "キンゾク", "アオボ", "ムラボ", "ダイダイ", ""},
    {"シロガネ", "クロガネ", "コガネ", "アカガネ", "ミドリガネ", "ヤミガネ", ""},
    {"ハイロ", "チャイロ", "トラ", "クロ", "シロ", "ミドリ", ""}};

}  // namespace

const std::vector<std::string>& castSections() {
    static const std::vector<std::string> sections = [] {
        std::vector<std::string> s{"女の子"};
        for (const char* family : kFamilyNames) s.emplace_back(family);
        s.emplace_back("プレイヤー");
        return s;
    }();
    return sections;
}

const std::vector<CastEntry>& cast() {
    static const std::vector<CastEntry> entries = [] {
        std::vector<CastEntry> e;
        for (int n = assets::kFirstGirl; n <= assets::kLastGirl; ++n) e.push_back({n, kGirlNames[n], 0});
        for (int family = 0; family < kFamilies; ++family)
            for (int n = assets::kFirstEnemy + family, variant = 0; n <= assets::kLastEnemy; n += kFamilies, ++variant)
                e.push_back({n, std::string(kFamilyNames[family]) + "の" + kEnemyNames[family][variant], 1 + family});
        e.push_back({assets::kPlayer, "ラケットの ゆうしゃ", kFamilies + 1});
        return e;
    }();
    return entries;
}

}  // namespace romp
