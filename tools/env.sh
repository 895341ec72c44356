# Sourced by the build scripts: one compiler cache shared by every clone and
# worktree of this tree (CI's clean clone hits what a developer's build left).
root=${root:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
# Precompiled headers: ccache may use them only when told these are safe here.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
jobs=${TARNWICK_JOBS:-$(nproc)}
