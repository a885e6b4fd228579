#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need,
# only those that are missing. Uses sudo when not run as root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-svg-dev libqt6svg6
  libsqlite3-dev libgtest-dev
  mdbtools-dev
  fonts-dejavu-core fonts-liberation
  poppler-utils
  cups cups-client printer-driver-cups-pdf libcups2-dev
  xvfb xauth xdotool imagemagick
  dpkg-dev lintian desktop-file-utils appstream librsvg2-bin man-db
  bindfs sqlite3
  libpq-dev postgresql postgresql-common
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# The tests start a throwaway cluster of their own: installing the server
# must not make and start a default one.
$sudo mkdir -p /etc/postgresql-common/createcluster.d
echo "create_main_cluster = false" |
  $sudo tee /etc/postgresql-common/createcluster.d/formdesk-no-main-cluster.conf >/dev/null
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends -o Dpkg::Options::=--force-confold \
  "${missing[@]}"
