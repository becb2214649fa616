#!/usr/bin/env python3
"""cmake --install of the build into a fresh prefix with a space in its path, then every
check of installed.py on it: the default layout (bin/, share/tirvan/data) with the desktop
entry's Exec written for that prefix.

Usage: install_test.py <build dir> <cmake>
"""
import os
import shutil
import sys
import tempfile

import installed


def main():
    build, cmake = sys.argv[1], sys.argv[2]
    source = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    c = installed.Checks()
    tmp = tempfile.mkdtemp(prefix="tirvan-install-")
    try:
        prefix = os.path.join(tmp, "pre fix")
        done = installed.run([cmake, "--install", build, "--prefix", prefix])
        if not c.check("cmake --install into a fresh prefix", done.returncode == 0,
                       done.stdout + done.stderr):
            return c.finish()
        share = os.path.join(prefix, "share")
        layout = installed.Layout(
            root=prefix, share=share, command=os.path.join(prefix, "bin", "tirvan-launch"),
            game=os.path.join(prefix, "bin", "tirvan"),
            sounds=os.path.join(share, "tirvan", "data"),
            exec_value='"%s/bin/tirvan-launch"' % prefix,  # quoted for the space
            man=os.path.join(share, "man", "man6", "tirvan.6"),
            readme=os.path.join(share, "doc", "tirvan", "README.md"))
        installed.check_files(c, layout, icongen=os.path.join(build, "tools", "icongen", "icongen"),
                              tiles=os.path.join(source, "assets", "tiles.bmp"))
        installed.check_play(c, layout, os.path.join(tmp, "play"))
        return c.finish()
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
