#!/usr/bin/env bash
# Builds the browser build (after the default build, whose generators make its data) and
# serves build-web/site/ on 127.0.0.1 on a free port, printing the address to open.
# Ctrl+C stops the server.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/setup.sh
mimosa_install_packages
mimosa_build default mimosa-fontgen mimosa-assetgen mimosa-capture
mimosa_build web
exec /usr/bin/python3 tests/web/serve.py build-web/site
