#!/usr/bin/python3
"""Prints the accessible objects of the running program with the given
application name, one "role|name" line each, as a screen reader finds them
on the AT-SPI bus; waits up to ten seconds for the program's buttons.

    atspi_tree.py APPLICATION
"""
import sys
import time

import pyatspi


def objects(node):
    yield node.getRoleName(), node.name
    for child in node:
        yield from objects(child)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    for _ in range(100):
        desktop = pyatspi.Registry.getDesktop(0)
        for application in desktop:
            if application is not None and application.name == sys.argv[1]:
                found = list(objects(application))
                if any(role == "push button" for role, _ in found):
                    for role, name in found:
                        print(f"{role}|{name}")
                    return
        time.sleep(0.1)
    sys.exit(f"no {sys.argv[1]} with buttons on the accessibility bus")


if __name__ == "__main__":
    main()
