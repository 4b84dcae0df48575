#!/usr/bin/env bash
# Runs the browser test (browser_play.mjs) on a built site: Debian's chromium headless, driven
# through puppeteer-core, which is installed once from npm into build/web/browser-test and
# downloads no browser. Exits 77 (skipped) with a line saying why when chromium, node or npm is
# missing.
#
#   tests/web/browser_play.sh build/web/site [SHOTS_DIR]
set -uo pipefail
site=${1:?usage: browser_play.sh SITE_DIR [SHOTS_DIR]}
shots=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
chromium=${BLOBLANDS_CHROMIUM:-/usr/bin/chromium}
if [ ! -x "$chromium" ]; then
  echo "skipped: the browser test needs Debian's chromium ($chromium is missing; scripts/setup --web installs it)"
  exit 77
fi
for tool in node npm; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: the browser test needs $tool"
    exit 77
  fi
done
if [ ! -f "$site/bloblands.wasm" ]; then
  echo "FAILED: no web build in $site (scripts/web --build-only makes it)"
  exit 1
fi
modules=$(dirname "$site")/browser-test
if [ ! -f "$modules/node_modules/puppeteer-core/package.json" ]; then
  mkdir -p "$modules"
  if ! npm install --prefix "$modules" --no-audit --no-fund --silent puppeteer-core@24.43.1; then
    echo "skipped: puppeteer-core could not be installed from npm"
    exit 77
  fi
fi
BLOBLANDS_CHROMIUM=$chromium exec node "$here/browser_play.mjs" "$site" "$modules" ${shots:+"$shots"}
