#!/usr/bin/env bash
# Zubbo: build and play, or build and test, on a Debian machine.
#   ./zubbo.sh play [game options]   installs what is missing, builds build/ (optimised), starts the game
#   ./zubbo.sh test                  installs what is missing, builds build-test/ with the sanitizers
#                                    and runs every test, then builds the fuzzers in build-fuzz/ (clang)
#                                    and runs each for ZUBBO_FUZZ_SECONDS (default 15); the exit code
#                                    is the first failing ctest's
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libopenal-dev libcurl4-openssl-dev
          libgtest-dev libbenchmark-dev libcpp-httplib-dev fonts-dejavu-core fonts-cherrybomb
          xvfb xauth cmake g++ pkg-config python3 clang libclang-rt-14-dev)

# ZUBBO_JOBS caps the parallel compiles and tests (default: the cores, at most 8).
build_jobs() {
  local n
  if [ -n "${ZUBBO_JOBS:-}" ]; then echo "$ZUBBO_JOBS"; return; fi
  n=$(nproc 2>/dev/null || echo 4)
  if [ "$n" -gt 8 ]; then n=8; fi
  echo "$n"
}

# Installs the Debian packages that are missing: itself as root, else it says how.
ensure_packages() {
  local missing=() p
  for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
  else
    echo "zubbo: missing packages; run this, then try again:" >&2
    echo "sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
}

cmd="${1:-}"
[ $# -gt 0 ] && shift
case "$cmd" in
  play)
    ensure_packages
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUBBO_SDL=ON
    cmake --build build -j"$(build_jobs)" --target zubbo
    exec ./build/zubbo "$@"
    ;;
  test)
    ensure_packages
    cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUBBO_SANITIZE=ON -DZUBBO_SDL=ON
    cmake --build build-test -j"$(build_jobs)"
    # The fuzzers: clang's libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer.
    cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUBBO_FUZZ=ON -DZUBBO_SDL=OFF \
          -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZUBBO_FUZZ_SECONDS="${ZUBBO_FUZZ_SECONDS:-15}"
    cmake --build build-fuzz -j"$(build_jobs)"
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
    set +e
    # The X server stays up when its last client goes (-noreset): by default it resets
    # then and drops the connections being made at that moment, so a window test starting
    # as another ended found no display.
    (cd build-test && xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j"$(build_jobs)")
    rc=$?
    (cd build-fuzz && ctest --output-on-failure -j"$(build_jobs)")
    frc=$?
    [ $rc -eq 0 ] && rc=$frc
    exit $rc
    ;;
  *)
    echo "usage: ./zubbo.sh play [game options] | ./zubbo.sh test" >&2
    exit 2
    ;;
esac
