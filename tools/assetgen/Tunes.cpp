// The two looping tunes. Tempos are chosen so a beat is a whole number of samples (105 bpm =
// 25,200, 147 bpm = 18,000 at 44,100 Hz), so bar lines fall on exact samples and the loop
// length is exact; both are rendered circularly.
#include <sstream>
#include <string>

#include "tools/assetgen/Synth.h"

namespace assetgen {

namespace {

struct Chord {
    int bass;
    int tones[3];
};

// "72:1 74:0.5 r:1": MIDI pitch (or r for a rest) and length in beats, one after another.
void melody(Track& t, Voice v, long samplesPerBeat, const std::string& score, float gain, float legato) {
    std::istringstream in(score);
    std::string tok;
    double beat = 0;
    while (in >> tok) {
        const size_t colon = tok.find(':');
        const double len = std::stod(tok.substr(colon + 1));
        if (tok[0] != 'r') {
            const int midi = std::stoi(tok.substr(0, colon));
            note(t, v, static_cast<long>(beat * samplesPerBeat), static_cast<float>(len * samplesPerBeat / kSampleRate * legato), midi, gain);
        }
        beat += len;
    }
}

const Chord C{48, {60, 64, 67}}, Am{45, {57, 60, 64}}, F{41, {57, 60, 65}}, G{43, {55, 59, 62}}, Em{40, {55, 59, 64}};

}  // namespace

Track titleTune() {
    // Gentle: bell melody, arpeggiated plucks, round bass, soft kick and shaker. 8 bars.
    const long spb = kSampleRate * 60 / 105;  // 25,200
    const Chord bars[8] = {C, Am, F, G, C, Am, F, G};
    Track t(static_cast<size_t>(spb) * 32, true);
    Rng rng(105);
    for (int bar = 0; bar < 8; ++bar) {
        const Chord& ch = bars[bar];
        const long b0 = bar * 4 * spb;
        note(t, Voice::Bass, b0, 1.6f, ch.bass, 0.30f);
        note(t, Voice::Bass, b0 + 2 * spb, 1.2f, ch.bass + 7, 0.22f);
        note(t, Voice::Pad, b0, 4 * spb / static_cast<float>(kSampleRate) - 0.1f, ch.tones[1], 0.05f);
        static const int pattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
        for (int e = 0; e < 8; ++e) note(t, Voice::Pluck, b0 + e * spb / 2, 0.25f, ch.tones[pattern[e]] + (e == 2 || e == 5 ? 12 : 0), 0.09f);
        kick(t, b0, 0.30f);
        kick(t, b0 + 2 * spb, 0.22f);
        for (int e = 0; e < 8; ++e) hat(t, b0 + e * spb / 2 + spb / 4, e % 2 ? 0.10f : 0.06f, 0.03f, rng);
    }
    const std::string tune =
        "76:1 79:1 84:1 79:1  76:1.5 74:0.5 72:2  72:1 74:1 76:1 77:1  79:3 r:1 "
        "84:1 83:1 79:1 76:1  77:1 76:1 72:2  74:1 76:1 74:1 71:1  72:3 r:1";
    melody(t, Voice::Bell, spb, tune, 0.26f, 0.95f);
    normalise(t, kTunePeak);
    return t;
}

Track playTune() {
    // Upbeat: lead in eighths, pumping octave bass, off-beat chord stabs, four-on-the-floor
    // kick with snare on two and four. 16 bars: an A part twice, then a B part.
    const long spb = kSampleRate * 60 / 147;  // 18,000
    const Chord bars[16] = {C, G, Am, F, C, G, Am, F, F, G, Em, Am, F, G, C, C};
    Track t(static_cast<size_t>(spb) * 64, true);
    Rng rng(147);
    for (int bar = 0; bar < 16; ++bar) {
        const Chord& ch = bars[bar];
        const long b0 = bar * 4 * spb;
        for (int e = 0; e < 8; ++e) note(t, Voice::Bass, b0 + e * spb / 2, 0.16f, ch.bass + (e % 2 ? 12 : 0), 0.26f);
        for (int e = 1; e < 8; e += 2)
            for (int k = 0; k < 3; ++k) note(t, Voice::Pluck, b0 + e * spb / 2, 0.10f, ch.tones[k] + 12, 0.05f);
        for (int b = 0; b < 4; ++b) kick(t, b0 + b * spb, 0.45f);
        snare(t, b0 + spb, 0.26f, rng);
        snare(t, b0 + 3 * spb, 0.26f, rng);
        if (bar % 4 == 3) snare(t, b0 + 3 * spb + spb / 2, 0.18f, rng);  // a fill into the next phrase
        for (int e = 0; e < 8; ++e) hat(t, b0 + e * spb / 2, e % 2 ? 0.14f : 0.08f, e % 2 ? 0.06f : 0.025f, rng);
    }
    const std::string a =
        "72:0.5 76:0.5 79:0.5 76:0.5 84:1 79:1  79:0.5 81:0.5 79:0.5 77:0.5 76:1 74:1 "
        "72:0.5 76:0.5 81:1 79:0.5 76:0.5 72:1 ";
    const std::string b =
        "81:1 79:0.5 77:0.5 76:1 77:1  79:1.5 77:0.5 76:0.5 74:0.5 71:1  76:1 79:1 83:1 79:1  81:1.5 79:0.5 76:2 "
        "77:0.5 79:0.5 81:0.5 79:0.5 77:0.5 76:0.5 74:1  71:0.5 74:0.5 77:0.5 79:0.5 83:2  84:2 79:1 76:1  72:1 76:0.5 79:0.5 84:1 r:1";
    const std::string score = a + "74:0.5 76:0.5 77:0.5 76:0.5 74:2 " + a + "77:0.5 76:0.5 74:0.5 71:0.5 72:2 " + b;
    melody(t, Voice::Lead, spb, score, 0.16f, 0.85f);
    normalise(t, kTunePeak);
    return t;
}

}  // namespace assetgen
