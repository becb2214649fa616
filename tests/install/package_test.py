#!/usr/bin/env python3
"""The Debian package: a copy of the source tree in a scratch folder built with
dpkg-buildpackage -us -uc -b (two jobs, without tests), lintian on what it built (no error,
no warning), then the .deb unpacked with dpkg-deb -x into a scratch root and every check of
installed.py on it: Debian's games layout, and /usr/games/tirvan started under Xvfb.
Skipped (status 77) where dpkg-buildpackage is missing.

Usage: package_test.py <source dir>
"""
import glob
import os
import shutil
import sys
import tempfile

import installed


def copy_source(source, into):
    """The tracked tree without any build output, so the package builds from clean."""
    def skip(folder, names):
        top = os.path.abspath(folder) == os.path.abspath(source)
        return [n for n in names if n == ".git" or (top and (n.startswith(("build", "obj-")) or
                                                             n == "Testing"))]
    shutil.copytree(source, into, symlinks=True, ignore=skip)


def main():
    source = os.path.abspath(sys.argv[1])
    if shutil.which("dpkg-buildpackage") is None:
        print("SKIPPED: dpkg-buildpackage is missing (the Debian package dpkg-dev; "
              "./test.sh installs it)")
        return installed.SKIP
    c = installed.Checks()
    tmp = tempfile.mkdtemp(prefix="tirvan-package-")
    try:
        tree = os.path.join(tmp, "tirvan-1.0")
        copy_source(source, tree)
        env = dict(os.environ, DEB_BUILD_OPTIONS="nocheck parallel=2")
        built = installed.run(["dpkg-buildpackage", "-us", "-uc", "-b"], cwd=tree, env=env)
        debs = glob.glob(os.path.join(tmp, "tirvan_1.0-1_*.deb"))
        if not c.check("dpkg-buildpackage -us -uc -b builds tirvan_1.0-1_<arch>.deb",
                       built.returncode == 0 and len(debs) == 1,
                       (built.stdout + built.stderr)[-6000:]):
            return c.finish()
        changes = glob.glob(os.path.join(tmp, "tirvan_1.0-1_*.changes"))
        lint = installed.run(["lintian", "--info", "--pedantic", "--show-overrides"] + changes)
        print("lintian says:\n" + (lint.stdout + lint.stderr).rstrip())
        bad = [line for line in lint.stdout.splitlines() if line.startswith(("E:", "W:"))]
        c.check("lintian reports no error and no warning", lint.returncode == 0 and not bad,
                "\n".join(bad))

        root = os.path.join(tmp, "root")
        unpacked = installed.run(["dpkg-deb", "-x", debs[0], root])
        if not c.check("dpkg-deb -x unpacks the package", unpacked.returncode == 0,
                       unpacked.stderr):
            return c.finish()
        usr = os.path.join(root, "usr")
        share = os.path.join(usr, "share")
        layout = installed.Layout(
            root=root, share=share, command=os.path.join(usr, "games", "tirvan"),
            game=os.path.join(usr, "lib", "games", "tirvan", "tirvan"),
            sounds=os.path.join(share, "games", "tirvan", "data"),
            exec_value="/usr/games/tirvan", man=os.path.join(share, "man", "man6", "tirvan.6.gz"))
        with open(os.path.join(share, "doc", "tirvan", "copyright"), encoding="utf-8") as f:
            c.check("the copyright file names the MIT licence", "\nLicense: MIT\n" in f.read())
        c.check("nothing is installed outside /usr",
                sorted(os.listdir(root)) == ["usr"] and
                sorted(os.listdir(usr)) == ["games", "lib", "share"])
        icongen = glob.glob(os.path.join(tree, "obj-*", "tools", "icongen", "icongen"))
        installed.check_files(c, layout, icongen=icongen[0] if icongen else None,
                              tiles=os.path.join(tree, "assets", "tiles.bmp"))
        installed.check_play(c, layout, os.path.join(tmp, "play"))
        return c.finish()
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
