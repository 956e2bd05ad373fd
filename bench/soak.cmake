# The soak of the real Vistal with 64 simulated DVRs restarted at a period (a program, not a Google
# Benchmark: it runs for minutes and prints resident memory, threads and descriptors). With --record it runs
# the program on Xvfb and starts recordings through the screen menu.
vistal_x_bench(bench_vistal_soak ${CMAKE_CURRENT_LIST_DIR}/soak/vistal_soak.cpp)
