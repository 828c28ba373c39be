#!/usr/bin/env bash
# Installs and builds what is missing, then runs the demo gallery.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
exec python3 examples/gallery.py "$@"
