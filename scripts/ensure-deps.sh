#!/bin/sh
# Installs the Debian packages the build and the tests need, when any is missing. lazbuild
# (lcl-utils) needs the LCL and the Lazarus sources to build even a console project.
set -e
PACKAGES="cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev qt6-base-dev fpc xdg-utils valgrind dpkg-dev file lintian libpugixml-dev lcl-utils lcl-nogui lazarus-src"
missing=""
for p in $PACKAGES; do
  dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
