#!/usr/bin/env bash
# lintian on the package: no errors. Warnings are printed for the reader.
# Usage: lintian.sh <package folder>
set -euo pipefail
deb=$(ls "$1"/formdesk_*.deb)
report=$(lintian --allow-root --display-info --tag-display-limit 0 "$deb" 2>&1 || true)
echo "${report:-lintian: nothing to report}"
! grep -q '^E: ' <<<"$report"
