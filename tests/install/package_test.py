#!/usr/bin/env python3
"""The Debian package as a packager makes it: a fresh clone of the source tree as it is now
(its tracked and new files, committed), the upstream tarball made by tools/make-orig.sh,
then dpkg-buildpackage -us -uc (source and binary, two jobs, with its tests), lintian on the
.changes (no error, no warning, for the source and the binary package); the build's log
shows the headless tests run and the labelled ones left out, nocheck runs none, and no
benchmark or measuring tool was built. The .deb is then unpacked with dpkg-deb -x into a
scratch root and every check of installed.py made on it: Debian's games layout, and
/usr/games/tirvan started under Xvfb.
Skipped (status 77) where dpkg-buildpackage or git is missing, or the source is no git clone.

Usage: package_test.py <source dir>
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile

import installed

NAME, UPSTREAM, VERSION = "tirvan", "1.0", "1.0-1"
LEFT_OUT = "^(display|network|root)$"  # the labels of tests a package build does not run
GIT = ["git", "-c", "user.name=TIRVAN test", "-c", "user.email=test@tirvan.invalid",
       "-c", "init.defaultBranch=main", "-c", "commit.gpgsign=false"]


def fresh_clone(source, tmp):
    """A clone of the source tree with the files a commit of it now would hold: the tracked
    files as they are (a deleted one left out) and the new ones git does not ignore."""
    listed = installed.run(["git", "-C", source, "ls-files", "-z", "--cached", "--others",
                            "--exclude-standard"])
    snapshot = os.path.join(tmp, "snapshot")
    os.makedirs(snapshot)
    for name in sorted(set(listed.stdout.split("\0")) - {""}):
        path = os.path.join(source, name)
        if not os.path.lexists(path):
            continue
        target = os.path.join(snapshot, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        if os.path.islink(path):
            os.symlink(os.readlink(path), target)
        else:
            shutil.copy2(path, target)
    for step in (["init", "-q"], ["add", "-A"], ["commit", "-q", "-m", "the tree under test"]):
        done = installed.run(GIT + step, cwd=snapshot)
        if done.returncode != 0:
            raise RuntimeError("git %s: %s" % (step[0], done.stderr))
    clone = os.path.join(tmp, NAME)
    done = installed.run(GIT + ["clone", "-q", snapshot, clone])
    if done.returncode != 0:
        raise RuntimeError("git clone: " + done.stderr)
    return clone


def ctest_names(build, *args):
    """The names of the tests ctest lists in build, with the given selection."""
    listed = installed.run(["ctest", "-N"] + list(args), cwd=build).stdout
    return re.findall(r"^\s*Test\s+#\d+: (\S+)$", listed, re.M)


def check_tests_ran(c, log, build):
    """The package build's log shows every headless test passed and no labelled one run."""
    headless = ctest_names(build, "-LE", LEFT_OUT)
    labelled = sorted(set(ctest_names(build)) - set(headless))
    summary = re.search(r"^100% tests passed, 0 tests failed out of (\d+)$", log, re.M)
    c.check("the build log shows the %d headless tests passed" % len(headless),
            len(headless) >= 10 and summary is not None and int(summary.group(1)) == len(headless),
            summary.group(0) if summary else log[-3000:])
    missing = [n for n in headless
               if not re.search(r"Test +#\d+: %s \.+ +Passed" % re.escape(n), log)]
    c.check("each headless test is in the log as passed", not missing, " ".join(missing))
    run = [n for n in labelled if re.search(r"Start +\d+: %s$" % re.escape(n), log, re.M)]
    c.check("the %d tests labelled display, network or root were left out" % len(labelled),
            labelled and not run, " ".join(run))


def check_nocheck(c, tree):
    """With nocheck the tests are neither built nor run."""
    env = dict(os.environ, DEB_BUILD_OPTIONS="nocheck")
    configure = installed.run(["make", "-s", "-n", "-f", "debian/rules",
                               "override_dh_auto_configure"], cwd=tree, env=env)
    c.check("with nocheck the tests are not configured",
            configure.returncode == 0 and "-DTIRVAN_TESTS=OFF" in configure.stdout,
            configure.stdout + configure.stderr)
    tested = installed.run(["debian/rules", "override_dh_auto_test"], cwd=tree, env=env)
    said = tested.stdout + tested.stderr
    c.check("with nocheck dh_auto_test runs no test",
            tested.returncode == 0 and "ctest" not in said and "tests passed" not in said, said)


def check_built_programs(c, build):
    """Outside tests/ the build made only the game and the generators of what is installed
    (plus sheetgen, which the tests run): no benchmark, no measuring tool."""
    wanted = {"tirvan", "tools/soundgen/tirvan_soundgen", "tools/icongen/icongen",
              "tools/sheetgen/sheetgen"}
    programs = set()
    for folder, dirs, files in os.walk(build):
        dirs[:] = [d for d in dirs if d != "CMakeFiles"]
        for name in files:
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                if f.read(4) == b"\x7fELF" and os.access(path, os.X_OK):
                    programs.add(os.path.relpath(path, build))
    extra = sorted(p for p in programs - wanted
                   if not p.startswith("tests/") or os.path.basename(p) == "sound_rss")
    c.check("no program is built that is neither installed nor a test", not extra,
            " ".join(extra))
    c.check("the game and its generators were built", wanted <= programs,
            " ".join(sorted(wanted - programs)))


def main():
    source = os.path.abspath(sys.argv[1])
    for tool, package in (("dpkg-buildpackage", "dpkg-dev"), ("git", "git")):
        if shutil.which(tool) is None:
            print("SKIPPED: %s is missing (the Debian package %s; ./test.sh installs it)" %
                  (tool, package))
            return installed.SKIP
    if installed.run(["git", "-C", source, "rev-parse", "--git-dir"]).returncode != 0:
        print("SKIPPED: %s is no git clone" % source)
        return installed.SKIP
    c = installed.Checks()
    tmp = tempfile.mkdtemp(prefix="tirvan-package-")
    try:
        tree = fresh_clone(source, tmp)
        orig = os.path.join(tmp, "%s_%s.orig.tar.xz" % (NAME, UPSTREAM))
        made = installed.run(["tools/make-orig.sh"], cwd=tree)
        if not c.check("tools/make-orig.sh makes ../%s" % os.path.basename(orig),
                       made.returncode == 0 and os.path.isfile(orig), made.stdout + made.stderr):
            return c.finish()
        with tarfile.open(orig) as t:
            names = t.getnames()
        prefix = "%s-%s/" % (NAME, UPSTREAM)
        c.check("the tarball holds the sources under %s, without debian/" % prefix,
                prefix + "CMakeLists.txt" in names and
                all(n.startswith(prefix) for n in names if n != prefix.rstrip("/")) and
                not any(n.startswith(prefix + "debian") for n in names))
        with open(orig, "rb") as f:
            first = f.read()
        again = installed.run(["tools/make-orig.sh"], cwd=tree)
        with open(orig, "rb") as f:
            c.check("the same commit makes the same tarball, byte for byte",
                    again.returncode == 0 and f.read() == first)

        env = dict(os.environ, DEB_BUILD_OPTIONS="parallel=2")
        built = installed.run(["dpkg-buildpackage", "-us", "-uc"], cwd=tree, env=env)
        log = built.stdout + built.stderr
        debs = glob.glob(os.path.join(tmp, "%s_%s_*.deb" % (NAME, VERSION)))
        dsc = os.path.join(tmp, "%s_%s.dsc" % (NAME, VERSION))
        changes = glob.glob(os.path.join(tmp, "%s_%s_*.changes" % (NAME, VERSION)))
        if not c.check("dpkg-buildpackage -us -uc builds the source and the binary package",
                       built.returncode == 0 and len(debs) == 1 and os.path.isfile(dsc) and
                       len(changes) == 1, log[-6000:]):
            return c.finish()
        with open(changes[0], encoding="utf-8") as f:
            fields = f.read()
        c.check("the .changes lists the source and the binary package",
                re.search(r"^Architecture: source \S+$", fields, re.M) is not None and
                os.path.basename(dsc) in fields and os.path.basename(debs[0]) in fields, fields)
        build = glob.glob(os.path.join(tree, "obj-*"))
        if c.check("the package was built in obj-<triplet>", len(build) == 1):
            check_tests_ran(c, log, build[0])
            check_built_programs(c, build[0])
        check_nocheck(c, tree)

        lint = installed.run(["lintian", "--info", "--pedantic", "--show-overrides"] + changes)
        print("lintian says:\n" + (lint.stdout + lint.stderr).rstrip())
        bad = [line for line in lint.stdout.splitlines() if line.startswith(("E:", "W:"))]
        c.check("lintian reports no error and no warning on the source and the binary",
                lint.returncode == 0 and not bad, "\n".join(bad))

        root = os.path.join(tmp, "root")
        unpacked = installed.run(["dpkg-deb", "-x", debs[0], root])
        if not c.check("dpkg-deb -x unpacks the package", unpacked.returncode == 0,
                       unpacked.stderr):
            return c.finish()
        usr = os.path.join(root, "usr")
        share = os.path.join(usr, "share")
        doc = os.path.join(share, "doc", NAME)
        layout = installed.Layout(
            root=root, share=share, command=os.path.join(usr, "games", "tirvan"),
            game=os.path.join(usr, "lib", "games", "tirvan", "tirvan"),
            sounds=os.path.join(share, "games", "tirvan", "data"),
            exec_value="/usr/games/tirvan", man=os.path.join(share, "man", "man6", "tirvan.6.gz"),
            readme=os.path.join(doc, "README.md.gz"))
        with open(os.path.join(doc, "copyright"), encoding="utf-8") as f:
            c.check("the copyright file names the MIT licence", "\nLicense: MIT\n" in f.read())
        c.check("nothing is installed outside /usr",
                sorted(os.listdir(root)) == ["usr"] and
                sorted(os.listdir(usr)) == ["games", "lib", "share"])
        installed.check_files(c, layout, icongen=os.path.join(build[0], "tools", "icongen",
                                                              "icongen") if build else None,
                              tiles=os.path.join(tree, "assets", "tiles.bmp"))
        installed.check_play(c, layout, os.path.join(tmp, "play"))
        return c.finish()
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
