#!/usr/bin/env bash
# Configura e compila em build/ (Ninja, RelWithDebInfo).
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
build="${TAVIX_BUILD:-$raiz/build}"
cmake -S "$raiz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" "$@"
