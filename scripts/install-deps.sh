#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need (run as root on Debian 12).
# Usage: scripts/install-deps.sh [main|test]
set -euo pipefail
role=${1:-test}

packages=(build-essential cmake ninja-build ccache pkg-config
          libsdl2-dev libpng-dev libfreetype-dev zlib1g-dev liblz4-dev
          libsqlite3-dev libpq-dev libsodium-dev libnats-dev nlohmann-json3-dev libstb-dev
          fonts-dejavu-core python3-pil)
if [ "$role" = test ]; then
  # postgresql, nats-server, haproxy: the account-store and cluster tests, the cluster's load run and
  # scripts/cluster-demo.sh start throwaway servers of their own.
  packages+=(googletest libgtest-dev libbenchmark-dev clang-14 libclang-rt-14-dev xvfb x11-utils postgresql nats-server
             haproxy)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "== all required Debian packages are installed"
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "error: missing packages (${missing[*]}); run as root or install them first" >&2
  exit 1
fi
echo "== installing Debian packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "== packages installed"
