#!/usr/bin/env bash
# Installs what is missing, builds, and runs the helper: ./run.sh -TrashChanged
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh build >/dev/null
exec build/Sarventide4Helper.app/Contents/MacOS/Sarventide4Helper "$@"
