#!/usr/bin/env python3
"""Prints where this interpreter looks for packages installed below PREFIX,
relative to PREFIX: the platform library directory of its installation scheme.

- PREFIX is the interpreter's own prefix (/usr for Debian's python3): the
  distribution's layout, Debian's deb_system scheme where it has one
  (lib/python3/dist-packages).
- The interpreter's default scheme lands below PREFIX (/usr/local on Debian:
  lib/python3.11/dist-packages): that directory.
- Any other prefix: the standard prefix scheme (lib/python3.11/site-packages),
  which PYTHONPATH then names.

Usage: python_install_dir.py PREFIX
"""

import os
import sys
import sysconfig


def preferred_scheme():
    if hasattr(sysconfig, "get_preferred_scheme"):
        return sysconfig.get_preferred_scheme("prefix")
    return "nt" if os.name == "nt" else "posix_prefix"


def below(path, prefix):
    return os.path.commonpath([path, prefix]) == prefix


def install_dir(prefix):
    prefix = os.path.normpath(os.path.abspath(prefix))
    schemes = sysconfig.get_scheme_names()
    for_prefix = {"base": prefix, "platbase": prefix}
    if prefix == os.path.normpath(sys.prefix):
        scheme = "deb_system" if "deb_system" in schemes else preferred_scheme()
        path = sysconfig.get_path("platlib", scheme, vars=for_prefix)
    else:
        path = sysconfig.get_path("platlib", preferred_scheme())
        if not below(os.path.normpath(path), prefix):
            scheme = "nt" if os.name == "nt" else "posix_prefix"
            path = sysconfig.get_path("platlib", scheme, vars=for_prefix)
    path = os.path.normpath(path)
    if not below(path, prefix):
        raise SystemExit("no package directory below {0}: {1}".format(prefix, path))
    return os.path.relpath(path, prefix).replace(os.sep, "/")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        raise SystemExit("usage: python_install_dir.py PREFIX")
    print(install_dir(sys.argv[1]))
