#pragma once

// A subject against its limit in the same run: the two run alternately, so that a machine busy
// with other work slows both alike, and the medians of their wall times give the ratio.
//
// Each comparison has a key ("bench_db fetch") under which bench/targets.tsv holds its target; the
// comparison prints a line for people and one "bench-result" line that bench/run-all gathers.
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace benchratio {

// A smoke run (OMRANE_BENCH_SMOKE set, as the test command's benchmark checks set it): each
// program does its work once at a small size, to find a crash or a wrong result; its figures
// mean nothing.
inline bool smoke() {
    return std::getenv("OMRANE_BENCH_SMOKE") != nullptr;
}

// The size of a benchmark's data: full, or small in a smoke run.
inline int sized(int full, int small) {
    return smoke() ? small : full;
}

// How often a comparison runs: as given, or once in a smoke run (as compare does).
inline int runsOf(int runs) {
    return smoke() ? 1 : runs;
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline double timeMs(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// A comparison's target from bench/targets.tsv: the subject's time at most `value` times the
// limit's, or for a rate its rate at least `value` times the limit's.
struct Target {
    double value = 0;
    bool rate = false;
};

inline std::optional<Target> target(const std::string& key) {
#ifdef OMRANE_BENCH_TARGETS
    std::ifstream file(OMRANE_BENCH_TARGETS);
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string program, comparison, kind;
        Target found;
        if (!(fields >> program >> comparison >> found.value))
            continue;
        fields >> kind;
        found.rate = kind == "rate";
        if (program + ' ' + comparison == key)
            return found;
    }
#endif
    return std::nullopt;
}

// Prints the comparison of the two medians and its bench-result line; returns subject/limit.
inline double report(const char* what, const char* key, double subjectMs, double limitMs, int runs) {
    const double ratio = subjectMs / limitMs;
    const std::optional<Target> goal = target(key);
    if (subjectMs <= 0 || limitMs <= 0) {
        // A difference of two times taken apart can come out so: no figure, and no target met.
        std::printf("%s: %.1f ms against the limit's %.1f ms (median of %d, %u cores): no figure\n", what,
                    subjectMs, limitMs, runs, std::thread::hardware_concurrency());
    } else if (!goal) {
        std::printf("%s: %.1f ms against the limit's %.1f ms (median of %d, %u cores): ratio %.2f\n", what,
                    subjectMs, limitMs, runs, std::thread::hardware_concurrency(), ratio);
    } else if (goal->rate) {
        const double rate = limitMs / subjectMs;
        std::printf("%s: %.1f ms against the limit's %.1f ms (median of %d, %u cores): rate %.2f of the "
                    "limit's, target at least %.2f %s\n",
                    what, subjectMs, limitMs, runs, std::thread::hardware_concurrency(), rate, goal->value,
                    rate >= goal->value ? "met" : "NOT met");
    } else {
        std::printf("%s: %.1f ms against the limit's %.1f ms (median of %d, %u cores): ratio %.2f, target "
                    "%.2f %s\n",
                    what, subjectMs, limitMs, runs, std::thread::hardware_concurrency(), ratio, goal->value,
                    ratio <= goal->value ? "met" : "NOT met");
    }
    std::printf("bench-result\t%s\t%.1f\t%.1f\n", key, subjectMs, limitMs);
    std::fflush(stdout);
    return ratio;
}

// Runs subject and limit alternately `runs` times and reports the medians under `key`; returns
// the ratio subject/limit. prepare, when given, runs untimed before each subject run.
inline double compare(const char* what, const std::function<void()>& subject,
                      const std::function<void()>& limit, const char* key, int runs = 5,
                      const std::function<void()>& prepare = {}) {
    std::vector<double> subjectMs, limitMs;
    runs = runsOf(runs);
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        subjectMs.push_back(timeMs(subject));
        limitMs.push_back(timeMs(limit));
    }
    return report(what, key, median(subjectMs), median(limitMs), runs);
}

// True when the command line asks for the ratio alone ("--ratio"); the flag is taken out.
inline bool ratioOnly(int& argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--ratio") == 0) {
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            return true;
        }
    return false;
}

} // namespace benchratio
