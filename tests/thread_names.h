#pragma once

// The names of the calling process's threads, as top -H and a debugger show them.

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

inline std::multiset<std::string> ThreadNamesOfThisProcess() {
    std::multiset<std::string> names;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name))
            names.insert(name);
    }
    return names;
}
