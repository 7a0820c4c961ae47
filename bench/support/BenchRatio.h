#pragma once

// A subject against its limit in the same run: the two run alternately, so that a machine busy
// with other work slows both alike, and the medians of their wall times give the ratio.
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace benchratio {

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

// Prints both medians and the ratio subject/limit (and whether it meets the target, when one is
// set above 0), and returns the ratio. prepare, when given, runs untimed before each subject run.
inline double compare(const char* what, const std::function<void()>& subject,
                      const std::function<void()>& limit, double target, int runs = 5,
                      const std::function<void()>& prepare = {}) {
    std::vector<double> subjectMs, limitMs;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        subjectMs.push_back(timeMs(subject));
        limitMs.push_back(timeMs(limit));
    }
    const double ratio = median(subjectMs) / median(limitMs);
    if (target <= 0) {
        // A comparison without a target: the ratio alone.
        std::printf("%s: %.1f ms against the limit's %.1f ms (median of %d, %u cores): ratio %.2f\n", what,
                    median(subjectMs), median(limitMs), runs, std::thread::hardware_concurrency(), ratio);
        std::fflush(stdout);
        return ratio;
    }
    std::printf(
        "%s: %.1f ms against the limit's %.1f ms (median of %d, %u cores): ratio %.2f, target %.2f %s\n",
        what, median(subjectMs), median(limitMs), runs, std::thread::hardware_concurrency(), ratio, target,
        ratio <= target ? "met" : "NOT met");
    std::fflush(stdout);
    return ratio;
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
