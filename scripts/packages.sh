# Debian 12 packages the build, the program and the tests need. Sourced by scripts/run, scripts/test
# and scripts/fuzz.
# qt6-httpserver-dev's CMake files need qt6-websockets-dev, which it only recommends.
BOVALO_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev qt6-translations-l10n qt6-httpserver-dev qt6-websockets-dev libqrencode-dev
  zlib1g-dev libzip-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  openjdk-17-jdk-headless
  poppler-utils systemd man-db python3
  fonts-dejavu-core fonts-liberation
)

# What scripts/fuzz needs beside them: clang and its libFuzzer and sanitizer runtimes.
BOVALO_FUZZ_PACKAGES=(clang libclang-rt-dev)

# Installs whatever of the given packages (default: BOVALO_PACKAGES) is missing (with sudo when not
# root).
bovalo_install_packages() {
  local wanted=("$@")
  [ ${#wanted[@]} -eq 0 ] && wanted=("${BOVALO_PACKAGES[@]}")
  local missing=()
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}
