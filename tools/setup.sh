#!/usr/bin/env bash
# Installs the Debian packages the game, its tests and its asset generator need, only when missing.
set -euo pipefail

packages=(
  build-essential pkg-config cmake
  libsdl2-dev libsdl2-mixer-dev libfluidsynth-dev timgm6mb-soundfont
  libpng-dev libfreetype-dev libfontconfig-dev fonts-vlgothic
  googletest libgtest-dev libbenchmark-dev
  xvfb xdotool imagemagick openbox x11-utils libx11-dev
  # the stacks of a game that showed no window, for the real-window checks' logs
  gdb
  fluid-soundfont-gm
  python3 python3-pil python3-numpy fonts-dejavu-core
  # the web build (Emscripten, stb_image, the tune rendered with FluidSynth) and its browser tests
  emscripten libstb-dev fluidsynth sox libsox-fmt-base chromium chromium-driver python3-selenium
  # the score board client: HTTP with verified TLS, and the board's JSON answers
  libcurl4-openssl-dev nlohmann-json3-dev ca-certificates openssl
  # the window-lost handler (Xlib), the X server's scaling (XRender, MIT-SHM) and the fuzz targets
  # (clang's libFuzzer and sanitizers)
  libx11-dev libxext-dev libxrender-dev clang libclang-rt-14-dev
  # the latency benchmark's window probe (XTest key presses, XShm reads)
  libxtst-dev
  # the packaging checks: desktop entry, metainfo, manual pages, the .deb, the window's properties
  desktop-file-utils appstream lintian man-db dpkg-dev file x11-utils
  # the score board: HTTP, JSON, SQLite, PostgreSQL (its tests start a cluster), SHA-256 of
  # tokens; nginx and wrk for its read benchmark
  libboost-dev nlohmann-json3-dev libsqlite3-dev libpq-dev libssl-dev postgresql
  nginx-light wrk
  # the board's verifier sandbox: a seccomp allow-list
  libseccomp-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
