#!/usr/bin/env bash
# install_node_package.sh WORK_DIR NODE_ARCH X86_TREE X64_TREE
# Packs the Node.js package from the two built trees into WORK_DIR and
# installs the tarball with npm into the empty folder WORK_DIR/app, as a user
# would, for Windows and NODE_ARCH (x64 or x86); fetches the Windows node.exe
# of both architectures first (scripts/install_node.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$1 arch=$2 x86_tree=$3 x64_tree=$4

"$root/scripts/install_node.sh"
rm -rf "$work" && mkdir -p "$work/app"
work=$(cd "$work" && pwd)
tarball=$("$root/bindings/node/pack.sh" "$x86_tree" "$x64_tree" "$work")
# npm on this Linux host installs for Windows only when told to: --force past
# the package's own os and cpu, --os and --cpu for koffi's prebuilt binary.
cpu=$([ "$arch" = x86 ] && echo ia32 || echo x64)
(cd "$work/app" && npm install --force --os win32 --cpu "$cpu" --ignore-scripts --no-audit --no-fund \
  --cache "$root/build/node/npm-cache" "$tarball" >"$work/npm-install.log" 2>&1) ||
  { cat "$work/npm-install.log" >&2; exit 1; }
