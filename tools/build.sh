#!/usr/bin/env bash
# Installs the Debian packages, then configures and builds everything into build/.
# TARNWICK_SANITIZE=0 builds without AddressSanitizer/UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash tools/install-deps.sh
# Builds from other clones of this tree share ccache's results.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
sanitize=${TARNWICK_SANITIZE:-1}
[ "$sanitize" = 1 ] && san=ON || san=OFF
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNWICK_SANITIZE=$san >/dev/null
cmake --build build -j "$(nproc)"
