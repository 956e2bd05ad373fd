# The overload of live view: the real Vistal on two cores under Xvfb with 16 CIF and 48 D1 H.264 channels,
# latency read back off the screen from numbered pictures, against another build's program interleaved.
vistal_x_bench(bench_vistal_overload ${CMAKE_CURRENT_LIST_DIR}/overload/vistal_overload.cpp)
