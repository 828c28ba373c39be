#!/usr/bin/env bash
# Installs what zal needs on a Debian/Ubuntu machine, builds the extension and makes
# `import zal` find it. Safe to run again: each step is skipped when already done.
set -euo pipefail
cd "$(dirname "$0")/.."

APT_PACKAGES=(
  build-essential ccache ninja-build pkg-config clang
  libsdl2-dev libcairo2-dev libfreetype-dev libharfbuzz-dev libunibreak-dev libfribidi-dev
  libvterm-dev libspdlog-dev libfmt-dev libgtest-dev nlohmann-json3-dev
  xvfb xdotool x11-apps imagemagick
  # the window manager and X tools the window-control tests check from outside
  openbox wmctrl xclip xsel x11-utils
  # what the benchmarks' Qt reference needs to open windows under Xvfb
  libxcb-icccm4 libxcb-keysyms1 libxcb-image0 libxcb-render-util0 libxkbcommon-x11-0 libxcb-cursor0
  fonts-roboto-unhinted fonts-noto-core fonts-hack-ttf fonts-noto-color-emoji
  # programs the terminal tests run
  less vim-tiny vttest
)
PIP_PACKAGES=(
  "nanobind>=2.4" "scikit-build-core>=0.10" "cmake>=3.26" ninja
  pytest hypothesis
)

sudo_if_needed() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for p in "${APT_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "bootstrap: installing system packages: ${missing[*]}"
  sudo_if_needed apt-get update -qq
  DEBIAN_FRONTEND=noninteractive sudo_if_needed apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

PY=${PYTHON:-python3}
if ! "$PY" -c 'import nanobind, scikit_build_core, pytest, hypothesis, cmake, ninja' 2>/dev/null; then
  echo "bootstrap: installing Python packages"
  "$PY" -m pip install -q "${PIP_PACKAGES[@]}"
fi

# Build the extension in place (python/zal/_core*.so) and point this interpreter at the
# package sources, so `import zal` works from anywhere and rebuilds stay incremental.
bash scripts/build.sh
site=$("$PY" -c 'import sysconfig; print(sysconfig.get_paths()["purelib"])')
echo "$PWD/python" > "$site/zal-dev.pth"
