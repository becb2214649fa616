#!/usr/bin/env bash
# Makes the upstream tarball the Debian source package is built from,
# ../tirvan_<version>.orig.tar.xz beside the clone, from a commit (HEAD unless named) with
# git archive: the tracked files of that commit without debian/, which the package's own
# debian.tar.xz carries. The same commit always gives the same bytes. Run it before
# dpkg-buildpackage -us -uc; the tree must be that commit, unchanged.
# Usage: tools/make-orig.sh [COMMIT]
set -euo pipefail
cd "$(dirname "$0")/.."
commit=${1:-HEAD}
name=$(dpkg-parsechangelog -S Source)
version=$(dpkg-parsechangelog -S Version)
upstream=${version%-*}  # the Debian revision after the last hyphen is not upstream's
out=../${name}_${upstream}.orig.tar.xz
git rev-parse --verify --quiet "$commit^{commit}" >/dev/null || {
  echo "$0: no such commit: $commit" >&2
  exit 1
}
if [ "$commit" = HEAD ] && [ -n "$(git status --porcelain --untracked-files=normal)" ]; then
  echo "$0: warning: the tree differs from HEAD; dpkg-source refuses changes the" \
    "tarball lacks (commit them, or build from a clean clone)" >&2
fi
git archive --format=tar --prefix="${name}-${upstream}/" "$commit" -- . ':(exclude)debian' |
  xz -6 --threads=1 >"$out.part"
mv -f -- "$out.part" "$out"
echo "$out"
