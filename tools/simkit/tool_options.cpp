#include "tools/simkit/tool_options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int ToolUsageError(const char* usage) {
    std::fputs(usage, stderr);
    return 2;
}

int ParseToolNumber(const char* value, long low, long high, int* number) {
    // Digits only, with a minus sign where the range has negative numbers: strtol alone would also take
    // leading blanks and a plus sign (" 80", "+80").
    const char* digits = value != nullptr && value[0] == '-' && low < 0 ? value + 1 : value;
    if (digits == nullptr || digits[0] < '0' || digits[0] > '9')
        return -1;
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(value, &end, 10);
    if (*end != '\0' || errno != 0 || parsed < low || parsed > high)
        return -1;
    *number = static_cast<int>(parsed);
    return 0;
}

int ReadToolOptions(int argc, char** argv, const char* usage, const ToolOptionTaker& take, int* exitCode) {
    const char* slash = std::strrchr(argv[0], '/');
    const char* program = slash != nullptr ? slash + 1 : argv[0];
    for (int i = 1; i < argc; i += 2) {
        const char* name = argv[i];
        if (std::strcmp(name, "--help") == 0 || std::strcmp(name, "-h") == 0) {
            std::fputs(usage, stdout);
            *exitCode = 0;
            return -1;
        }
        // An option's value never begins with "--": "--user --help" lacks its value, and names no user
        // "--help".
        const bool hasValue = i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0;
        const ToolOption result = hasValue ? take(name, argv[i + 1]) : kOptionBadValue;
        if (!hasValue)
            std::fprintf(stderr, "%s: no value after %s (every option takes one)\n", program, name);
        else if (result == kOptionUnknown)
            std::fprintf(stderr, "%s: unknown option %s\n", program, name);
        else if (result == kOptionBadValue)
            std::fprintf(stderr, "%s: bad value for %s: %s\n", program, name, argv[i + 1]);
        if (result != kOptionTaken) {
            *exitCode = ToolUsageError(usage);
            return -1;
        }
    }
    return 0;
}
