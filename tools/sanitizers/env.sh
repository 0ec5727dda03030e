# Sourced by scripts/sanitize and scripts/soak: where the sanitizer build of
# a compiler lives and the runtime options every sanitized program runs with.
#   sanitizer_setup gcc|clang   sets SAN_CC, SAN_CXX, SAN_BUILD_DIR, SAN_FLAGS, SAN_WARNINGS
#                               and exports ASAN_OPTIONS, UBSAN_OPTIONS, LSAN_OPTIONS
SAN_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

sanitizer_setup() {
  case "$1" in
    gcc) SAN_CC=gcc SAN_CXX=g++ ;;
    clang) SAN_CC=clang SAN_CXX=clang++ ;;
    *) echo "sanitize: unknown compiler '$1' (gcc or clang)" >&2; return 2 ;;
  esac
  SAN_BUILD_DIR="${PEAKRIDER_SANITIZE_BUILD_DIR:-$SAN_ROOT/build-sanitize-$1}"
  SAN_FLAGS="" SAN_WARNINGS=""
  # gcc's own manual warns that sanitizers raise false -Wmaybe-uninitialized
  # reports; gcc 12 gives them inside std::regex and std::function, and the
  # build treats warnings as errors.
  [ "$1" = gcc ] && SAN_FLAGS="-Wno-maybe-uninitialized"
  # The warning set is gcc's (the normal build's); these clang-only ones are
  # about style, not behaviour, and would stop the build on code gcc takes:
  # `override` on some accessors but not others, init(args) beside Node's
  # init(), rapidjson 1.1's member iterators under C++20's reversed `!=`,
  # and unused lambda captures and constants.
  [ "$1" = clang ] && SAN_WARNINGS="-Wno-inconsistent-missing-override -Wno-overloaded-virtual \
-Wno-ambiguous-reversed-operator -Wno-unused-lambda-capture -Wno-unused-const-variable"
  # Every report stops the program with a failing status, so a test or the
  # soak cannot pass over one. Leak reports come at exit and fail it too.
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$SAN_ROOT/tools/sanitizers/ubsan.supp"
  export LSAN_OPTIONS="suppressions=$SAN_ROOT/tools/sanitizers/lsan.supp:print_suppressions=0"
}

# The leaks suppressed are reached through system libraries built without
# frame pointers; only the slow unwinder sees the frames the suppressions
# name. It is slow, so only the asset generator (the build step) uses it.
sanitizer_full_stacks() {
  export ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0"
}

# Configures and builds the sanitizer build of sanitizer_setup's compiler
# (JOBS at a time, default 3). Run from the repository's root.
sanitizer_build() {
  local first=()
  if [ ! -f "$SAN_BUILD_DIR/CMakeCache.txt" ]; then
    command -v ninja >/dev/null 2>&1 && first+=(-G Ninja)
    # Line tables only: reports still name files and lines, and the build
    # takes far less time than with full debug information. -O2 as in the
    # normal build.
    first+=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
      "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
  fi
  CC="$SAN_CC" CXX="$SAN_CXX" cmake -S . -B "$SAN_BUILD_DIR" "${first[@]}" \
    -DPEAKRIDER_SANITIZE_FLAGS="$SAN_FLAGS" -DPEAKRIDER_SANITIZE_WARNINGS="$SAN_WARNINGS" -DPEAKRIDER_BENCH=OFF -DPEAKRIDER_SANITIZE=ON -DPEAKRIDER_WERROR=ON
  # The build runs the sanitized asset generator.
  (sanitizer_full_stacks && cmake --build "$SAN_BUILD_DIR" -j "${JOBS:-3}")
}
