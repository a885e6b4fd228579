#!/usr/bin/env bash
# Installs what is missing, builds, and makes the Debian package
# build/package/formdesk_<version>_<arch>.deb; install it with
#   sudo apt install ./build/package/formdesk_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
rm -f build/package/formdesk_*.deb
cpack --config build/CPackConfig.cmake -B build/package
ls build/package/formdesk_*.deb
