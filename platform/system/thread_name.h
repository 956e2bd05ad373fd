#pragma once

// Names the calling thread after its kind ("dvr-cmd", "decode-3"), so that top -H, perf, a debugger and a
// crash report say which of the program's hundreds of threads is busy. The kernel keeps 15 characters of a
// thread's name; a longer one is cut there.

// Names the calling thread `kind`, or `kind-index` when index is not negative.
void NameCurrentThread(const char* kind, int index = -1);
