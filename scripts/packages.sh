# Debian 12 packages the build, the program and the tests need. Sourced by scripts/run and scripts/test.
BOVALO_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev
  zlib1g-dev libzip-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  openjdk-17-jdk-headless
  poppler-utils systemd
  fonts-dejavu-core fonts-liberation
)

# Installs whatever of BOVALO_PACKAGES is missing (with sudo when not root).
bovalo_install_packages() {
  local missing=()
  for p in "${BOVALO_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}
