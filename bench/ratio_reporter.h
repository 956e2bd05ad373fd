#pragma once

// Runs the registered benchmarks in rounds and prints, for each pair named "<case>/ours" and
// "<case>/reference", the median of the per-round ratios and their range. A round runs each pair's two
// sides back to back, one repetition each, alternating which side goes first from round to round, so that
// a drift in the machine's load falls on both sides of a pair and every ratio compares two runs made at
// the same time. The number of rounds is the program's default (RunWithRatios' third argument) or
// --benchmark_repetitions, which the library never sees: its own repetitions would run one side's runs
// together (or shuffled apart) and break the pairing. Benchmarks that are not part of a pair run once, after
// the rounds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// The console reporter, printing the context once for the many runs a program makes, and keeping each
// run's adjusted real time (the time of the last run reported).
class RoundReporter : public benchmark::ConsoleReporter {
public:
    bool ReportContext(const Context& context) override {
        if (m_contextShown)
            return true;
        m_contextShown = true;
        return ConsoleReporter::ReportContext(context);
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred)
                m_lastTime = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The time of the last run, then forgotten; 0 when the run failed or ran nothing.
    double TakeLastTime() {
        double t = m_lastTime;
        m_lastTime = 0;
        return t;
    }

private:
    bool m_contextShown = false;
    double m_lastTime = 0;
};

// A benchmark name as a filter that matches that benchmark alone.
inline std::string ExactFilter(const std::string& name) {
    std::string out = "^";
    for (char c : name) {
        if (std::strchr("\\^$.|?*+()[]{}", c) != nullptr)
            out += '\\';
        out += c;
    }
    return out + "$";
}

inline double MedianOf(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One pair's per-round ratios as the line the programs print.
inline void PrintRatioLine(const std::string& name, const std::vector<double>& ratios) {
    if (ratios.empty()) {
        std::printf("  %-40s (no round ran both sides)\n", name.c_str());
        return;
    }
    double median = MedianOf(ratios);
    if (ratios.size() < 2) {
        std::printf("  %-40s %.3f   (one round: no spread)\n", name.c_str(), median);
        return;
    }
    auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("  %-40s %.3f   (%.3f - %.3f, %zu rounds)\n", name.c_str(), median, *low, *high,
                ratios.size());
}

// A benchmark's name split into its case and its side ("ours", "reference" or anything else), leaving out
// what the library appends to a registered name ("/iterations:1", "/min_time:0.1", "/real_time", ...).
inline std::pair<std::string, std::string> CaseAndSide(const std::string& name) {
    std::string rest = name;
    for (;;) {
        size_t slash = rest.rfind('/');
        if (slash == std::string::npos)
            return {rest, ""};
        std::string last = rest.substr(slash + 1);
        if (last.find(':') != std::string::npos || last == "real_time" || last == "manual_time" ||
            last == "process_time") {
            rest.erase(slash);
            continue;
        }
        return {rest.substr(0, slash), last};
    }
}

// The registered benchmarks the command line's filter selects, by name, in registration order.
inline std::vector<std::string> ListSelectedBenchmarks(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    static char listOn[] = "--benchmark_list_tests=true";
    static char listOff[] = "--benchmark_list_tests=false";
    args.push_back(listOn);
    args.push_back(nullptr);
    int count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    std::ostringstream names;
    benchmark::ConsoleReporter lister;
    lister.SetOutputStream(&names);
    lister.SetErrorStream(&names);
    benchmark::RunSpecifiedBenchmarks(&lister);
    // The listing switch stays as the command line had it for the runs that follow.
    args = std::vector<char*>(argv, argv + argc);
    args.push_back(listOff);
    args.push_back(nullptr);
    count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    std::vector<std::string> out;
    std::istringstream lines(names.str());
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.rfind("Failed to match", 0) != 0)
            out.push_back(line);
    }
    return out;
}

// The command line without the options that the rounds own; *rounds takes the repetitions it gave.
inline std::vector<char*> WithoutRoundOptions(int argc, char** argv, int* rounds, bool* listOnly) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        const char* a = argv[i];
        if (i > 0 && std::strncmp(a, "--benchmark_repetitions=", 24) == 0) {
            int n = std::atoi(a + 24);
            if (n > 0)
                *rounds = n;
            continue;
        }
        if (i > 0 && std::strncmp(a, "--benchmark_enable_random_interleaving", 38) == 0)
            continue;
        if (i > 0 && (std::strcmp(a, "--benchmark_list_tests") == 0 ||
                      std::strcmp(a, "--benchmark_list_tests=true") == 0))
            *listOnly = true;
        args.push_back(argv[i]);
    }
    return args;
}

// repetitions: the rounds when the command line gives none (1: each side runs once); minSeconds: the least
// time of one run (nullptr: the library's default or the command line's).
inline int RunWithRatios(int argc, char** argv, int repetitions = 1, const char* minSeconds = nullptr) {
    int rounds = repetitions > 0 ? repetitions : 1;
    bool listOnly = false;
    std::vector<char*> args = WithoutRoundOptions(argc, argv, &rounds, &listOnly);
    static std::string minTimeFlag;
    bool minTimeGiven = std::any_of(args.begin(), args.end(), [](const char* a) {
        return std::strncmp(a, "--benchmark_min_time", 20) == 0;
    });
    if (minSeconds != nullptr && !minTimeGiven) {
        minTimeFlag = std::string("--benchmark_min_time=") + minSeconds;
        args.push_back(minTimeFlag.data());
    }
    if (listOnly) {
        args.push_back(nullptr);
        int count = static_cast<int>(args.size()) - 1;
        benchmark::Initialize(&count, args.data());
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }
    std::vector<std::string> names = ListSelectedBenchmarks(static_cast<int>(args.size()), args.data());

    // Pairs by case, in the order their first side was registered; everything else runs alone.
    struct Pair {
        std::string ours, reference;
    };
    std::vector<std::string> cases, singles;
    std::map<std::string, Pair> pairs;
    for (const std::string& name : names) {
        auto [c, side] = CaseAndSide(name);
        if (side != "ours" && side != "reference")
            continue;
        if (pairs.find(c) == pairs.end())
            cases.push_back(c);
        (side == "ours" ? pairs[c].ours : pairs[c].reference) = name;
    }
    auto whole = [&](const std::string& c) { return !pairs[c].ours.empty() && !pairs[c].reference.empty(); };
    for (const std::string& name : names) {
        auto [c, side] = CaseAndSide(name);
        if ((side != "ours" && side != "reference") || !whole(c))
            singles.push_back(name);
    }
    cases.erase(std::remove_if(cases.begin(), cases.end(), [&](const std::string& c) { return !whole(c); }),
                cases.end());

    RoundReporter reporter;
    std::map<std::string, std::vector<double>> ratios;
    auto runOne = [&](const std::string& name) {
        benchmark::RunSpecifiedBenchmarks(&reporter, ExactFilter(name));
        return reporter.TakeLastTime();
    };
    for (int round = 0; round < rounds; ++round) {
        for (const std::string& c : cases) {
            double ours = 0, reference = 0;
            if (round % 2 == 0) {
                ours = runOne(pairs[c].ours);
                reference = runOne(pairs[c].reference);
            } else {
                reference = runOne(pairs[c].reference);
                ours = runOne(pairs[c].ours);
            }
            if (ours > 0 && reference > 0)
                ratios[c].push_back(ours / reference);
        }
    }
    for (const std::string& name : singles)
        (void)runOne(name);

    if (!cases.empty()) {
        std::printf(
            "\nratio (ours / reference, below 1 is faster): median of the per-round ratios, each round "
            "running\n"
            "both sides back to back; in brackets the lowest and highest ratio of a round\n");
        for (const std::string& c : cases)
            PrintRatioLine(c, ratios[c]);
    }
    benchmark::Shutdown();
    return 0;
}
