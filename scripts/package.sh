#!/usr/bin/env bash
# Installs what is missing, builds what the package holds, and makes the Debian package
# build/package/formdesk_<version>_<arch>.deb; install it with
#   sudo apt install ./build/package/formdesk_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --package
scripts/build.sh varnick solbray formdesk-office package_files
rm -f build/package/formdesk_*.deb
cpack --config build/CPackConfig.cmake -B build/package
ls build/package/formdesk_*.deb
