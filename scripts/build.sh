#!/usr/bin/env bash
# Configures and builds one build folder: build.sh FOLDER [CMAKE OPTIONS...]. The options are
# handed to CMake on every call, so that they hold for a folder configured before.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=$1
shift
if [ ! -f "$folder/build.ninja" ]; then
  cmake -S . -B "$folder" -G Ninja "$@"
elif [ $# -gt 0 ]; then
  cmake -S . -B "$folder" "$@"
fi
cmake --build "$folder" --parallel "$(nproc)"
