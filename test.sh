#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds Tarvex with warnings as errors and
# runs every test; then builds everything but the windows with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs those tests again.
source "$(dirname "$0")/scripts/common.sh"

install_missing "${TARVEX_PACKAGES[@]}" "${TARVEX_TEST_PACKAGES[@]}"

echo "Checking the formatting against .clang-format"
# The sources are listed without git, which a source tarball lacks; build folders are left out.
find "$TARVEX_ROOT" -type d \( -name .git -o -exec test -e '{}/CMakeCache.txt' ';' \) -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run --Werror

# The tests start a throwaway PostgreSQL server of their own; here one that cannot start fails them.
export TARVEX_REQUIRE_POSTGRESQL=1

# The tests need no debugging information: the normal build is a release build, and the sanitizer
# build keeps only the line tables its reports name the lines with. Both are built whole from
# nothing, so each library compiles in batches of files (a unity build): Qt's headers and Tarvex's
# own are read once for a batch rather than once for each file.
build "$TARVEX_ROOT/build" -DCMAKE_BUILD_TYPE=Release -DTARVEX_WERROR=ON -DCMAKE_UNITY_BUILD=ON
ctest --test-dir "$TARVEX_ROOT/build" --parallel "$(nproc)" --output-on-failure --timeout 600

# The sanitizers look where Tarvex handles memory itself: the engines' C interfaces, the files it
# reads and writes byte by byte, the threads of a run, the command-line tool. The windows are Qt's
# widgets owned by their parents; they and the package are tested in the normal build only.
build "$TARVEX_ROOT/build-asan" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DTARVEX_SANITIZE=ON \
    -DTARVEX_BUILD_WINDOWS=OFF -DCMAKE_UNITY_BUILD=ON
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$TARVEX_ROOT/build-asan" --parallel "$(nproc)" --output-on-failure --timeout 900
