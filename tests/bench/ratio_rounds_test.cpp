// The order in which RunWithRatios runs the registered benchmarks: both sides of every pair back to back in
// each round, the side that goes first alternating from round to round, whatever the command line asks of
// repetitions or interleaving.

#include "bench/ratio_reporter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each probe run appends its name here. OrderOf clears it before every RunWithRatios call, so it
// holds the order of one run only.
std::vector<std::string> g_order;

// This is the body shared by all six probes. With Iterations(1), each run of a probe adds exactly
// one entry, so the length of g_order counts runs.
void Record(benchmark::State& state, const char* name) {
    for (auto _ : state)
        g_order.emplace_back(name);
}

void RegisterProbes() {
    // OrderOf runs once per case, and a second RegisterBenchmark call for the same names would add
    // the probes again, so they are registered once per process.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // b/reference is registered before b/ours, yet every round below puts the pairs in the same
    // order, so the order checked comes from RunWithRatios and not from registration.
    for (const char* name : {"alone", "a/ours", "a/reference", "b/reference", "b/ours", "c/ours"})
        benchmark::RegisterBenchmark(name, Record, name)->Iterations(1);
}

// arguments is taken by value, so a.data() yields writable char pointers that stay alive until the
// call returns. argc excludes the trailing nullptr, so six entries give argc 5.
std::vector<std::string> OrderOf(std::vector<std::string> arguments, int defaultRounds) {
    RegisterProbes();
    g_order.clear();
    std::vector<char*> argv;
    // argv needs a non-const char*, which a string literal can't give, so the program name lives
    // in a static array.
    static char program[] = "probe";
    argv.push_back(program);
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The reporter's output is captured and thrown away; only the order recorded in g_order is
    // checked.
    testing::internal::CaptureStdout();
    (void)RunWithRatios(static_cast<int>(argv.size()) - 1, argv.data(), defaultRounds);
    (void)testing::internal::GetCapturedStdout();
    return g_order;
}

// Each row holds a label for failures, the extra command-line arguments, the rounds passed as the
// default, and the expected run order.
struct OrderCase {
    const char* what;
    std::vector<std::string> arguments;
    int defaultRounds;
    std::vector<std::string> order;
};

TEST(RatioRounds, BothSidesOfAPairRunBackToBackInEveryRound) {
    // "c" has no reference: it runs alone, once, after the rounds, like "alone".
    const std::vector<std::string> round0 = {"a/ours", "a/reference", "b/ours", "b/reference"};
    // Round 1 flips which side of each pair goes first. Three rounds therefore give round0,
    // round1, round0.
    const std::vector<std::string> round1 = {"a/reference", "a/ours", "b/reference", "b/ours"};
    const std::vector<std::string> singles = {"alone", "c/ours"};
    auto join = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> out;
        for (const auto& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    // For example, repetitions=4 overrides the default of 1 and gives four alternating rounds.
    // Repetitions=2 beats a default of 5 even with interleaving asked for. The ^a/ filter drops
    // the singles and leaves three rounds of pair a.
    const OrderCase cases[] = {
        {"one round by default", {}, 1, join({round0, singles})},
        {"the program's rounds", {}, 3, join({round0, round1, round0, singles})},
        {"repetitions on the command line are rounds",
         {"--benchmark_repetitions=4"},
         1,
         join({round0, round1, round0, round1, singles})},
        {"interleaving asked for changes nothing",
         {"--benchmark_repetitions=2", "--benchmark_enable_random_interleaving=true"},
         5,
         join({round0, round1, singles})},
        {"a filter keeps the rounds of what it selects",
         {"--benchmark_filter=^a/", "--benchmark_repetitions=3"},
         1,
         {"a/ours", "a/reference", "a/reference", "a/ours", "a/ours", "a/reference"}},
    };
    for (const OrderCase& c : cases)
        EXPECT_EQ(OrderOf(c.arguments, c.defaultRounds), c.order) << c.what;
}

// ExactFilter anchors the name with ^ and $ and escapes regex metacharacters, so "." and "()" in
// "x.y(1)" match only themselves.
TEST(RatioRounds, FiltersMatchOneBenchmarkExactly) {
    EXPECT_EQ(ExactFilter("live/64/ours"), "^live/64/ours$");
    EXPECT_EQ(ExactFilter("x.y(1)"), "^x\\.y\\(1\\)$");
}

}  // namespace
