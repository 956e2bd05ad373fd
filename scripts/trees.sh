# Sourced by scripts/test and scripts/fuzz (not a command of its own).
# configure_tree KIND configures the build tree of KIND and sets tree to its folder:
#   ""        build/          the README's tree: every suite, the programs the demo runs
#   address   build-address/  clang, AddressSanitizer + UBSan, every suite but the Xvfb, load and fuzz
#                             suites, and the libFuzzer programs: the libraries are built once for both
#   thread    build-thread/   clang, ThreadSanitizer, the suites labelled "sanitize"
# Every tree is clang's: it builds them in two thirds of GCC's time (a third of that again with the
# precompiled headers, cmake/Precompiled.cmake), and its runtimes are the sanitizers' own. A tree made
# earlier with another compiler is configured anew.
configure_tree() {
  local args=(-DVISTAL_SANITIZE="$1" -DVISTAL_SUITES_ONLY= -DVISTAL_SUITES_SKIP=)
  case "$1" in
    "") tree=build ;;
    # The Xvfb suites drive the plain program from outside; the load suites (dozens of simulated DVRs
    # encoding video) take minutes under the sanitizer and test the plain program's limits; the fuzz
    # replays' targets run here as the libFuzzer programs, over the same seeds and thousands of
    # mutations of them (scripts/fuzz).
    address) tree=build-address
      args+=("-DVISTAL_SUITES_SKIP=xvfb;load;fuzz" -DVISTAL_LIBFUZZER=ON) ;;
    # The suites that share memory between threads or parse bytes from the network without painting
    # (Qt's raster engine paints on threads ThreadSanitizer cannot follow).
    thread) tree=build-thread
      args+=(-DVISTAL_SUITES_ONLY=sanitize) ;;
    *) return 2 ;;
  esac
  args+=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
  cmake -S . -B "$tree" -G Ninja "${args[@]}" >/dev/null
}
