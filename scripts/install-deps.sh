#!/usr/bin/env bash
# Installs the Debian packages a task needs, only those that are missing.
# Uses sudo when not run as root.
#   scripts/install-deps.sh             building and running the programs
#   scripts/install-deps.sh --package   that, and making the Debian package
#   scripts/install-deps.sh --tests     that, and the tools the tests use
set -euo pipefail

# The compiler and build tools, Qt, the database and print clients the
# programs link, and the fonts that stand in for the forms' own.
program=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-svg-dev libqt6svg6
  libsqlite3-dev mdbtools-dev libpq-dev libcups2-dev
  fonts-dejavu-core fonts-liberation
)
# dpkg-shlibdeps finds the package's dependencies; rsvg-convert draws its icons.
package=(dpkg-dev librsvg2-bin)
# GoogleTest; PDF reading; a print scheduler with a PDF printer; a virtual X
# server and its helpers; the package's checks; a FUSE mount; the sqlite3
# shell; a PostgreSQL server for the office server's throwaway clusters.
tests=(
  libgtest-dev
  poppler-utils
  cups cups-client printer-driver-cups-pdf
  xvfb xauth xdotool imagemagick
  lintian desktop-file-utils appstream man-db
  bindfs sqlite3
  postgresql postgresql-common
)

wanted=("${program[@]}")
case "${1:-}" in
  "") ;;
  --package) wanted+=("${package[@]}") ;;
  --tests) wanted+=("${package[@]}" "${tests[@]}") ;;
  *) echo "usage: scripts/install-deps.sh [--package | --tests]" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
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
# must not make and start a default one. Only the server's installation reads
# this setting, so it is written only when the server is about to be installed.
if [[ " ${missing[*]} " =~ " postgresql"(-common)?" " ]]; then
  $sudo mkdir -p /etc/postgresql-common/createcluster.d
  echo "create_main_cluster = false" |
    $sudo tee /etc/postgresql-common/createcluster.d/formdesk-no-main-cluster.conf >/dev/null
fi
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends -o Dpkg::Options::=--force-confold \
  "${missing[@]}"
