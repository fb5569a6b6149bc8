// Paired measurements: each iteration times the engine's side and its baseline back to back,
// and the ratio reported is the median of the per-pair ratios, with their spread, so that a
// busy machine slows both sides of a pair alike instead of skewing one mean.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double millisecondsBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

class Pairs {
public:
    void add(double subjectMs, double baselineMs) {
        subject_.push_back(subjectMs);
        baseline_.push_back(baselineMs);
        if (baselineMs > 0) ratios_.push_back(subjectMs / baselineMs);
    }
    double subjectMedian() const { return median(subject_); }
    double baselineMedian() const { return median(baseline_); }
    double ratioMedian() const { return median(ratios_); }
    double ratioMin() const { return ratios_.empty() ? 0 : *std::min_element(ratios_.begin(), ratios_.end()); }
    double ratioMax() const { return ratios_.empty() ? 0 : *std::max_element(ratios_.begin(), ratios_.end()); }

    // Counters: <prefix>_ms and <prefix>baseline_ms (medians), <prefix>ratio with its spread,
    // and, when a goal is given, the goal and whether the median meets it (1 or 0).
    void report(benchmark::State& state, const std::string& prefix, double goal = 0) const {
        state.counters[prefix + "ms"] = subjectMedian();
        state.counters[prefix + "baseline_ms"] = baselineMedian();
        state.counters[prefix + "ratio"] = ratioMedian();
        state.counters[prefix + "ratio_min"] = ratioMin();
        state.counters[prefix + "ratio_max"] = ratioMax();
        state.counters[prefix + "pairs"] = static_cast<double>(ratios_.size());
        if (goal > 0) {
            state.counters[prefix + "goal"] = goal;
            state.counters[prefix + "meets_goal"] = ratioMedian() <= goal ? 1 : 0;
        }
    }

private:
    std::vector<double> subject_, baseline_, ratios_;
};

}  // namespace bench
