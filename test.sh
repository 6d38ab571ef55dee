#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds and runs every test. With CI=true
# warnings are errors and the tests run a second time in an address + undefined-behaviour
# sanitizer build. The tests that need a PostgreSQL server get a throwaway cluster
# (scripts/pg-throwaway), removed at the end whatever happens.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps

# The code follows .clang-format: a file whose formatting differs fails the run before building.
if ! find src tests tools bench \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 clang-format --dry-run --Werror; then
    echo "test.sh: the files above differ from .clang-format; run clang-format -i on them" >&2
    exit 1
fi

jobs=$(nproc)
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
export QT_QPA_PLATFORM=offscreen

pg_dir=$(mktemp -d "${TMPDIR:-/tmp}/brelova-pg.XXXXXX")
stop_server() { scripts/pg-throwaway stop "$pg_dir" || true; }
trap stop_server EXIT
trap 'exit 1' INT TERM HUP
BRELOVA_TEST_PG=$(scripts/pg-throwaway start "$pg_dir")
export BRELOVA_TEST_PG

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRELOVA_WERROR=$werror >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600

if [ "${CI:-}" = "true" ]; then
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRELOVA_SANITIZE=ON \
        -DBRELOVA_WERROR=ON -DBRELOVA_BENCH=OFF >/dev/null
    cmake --build build-asan -j "$jobs"
    ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 900
fi
