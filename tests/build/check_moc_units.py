#!/usr/bin/env python3
"""Every class that moc reads is compiled with its own source: a header that
declares a Q_OBJECT, Q_GADGET or Q_NAMESPACE and has a source of the same name
beside it has that source include its moc output ("moc_<name>.cpp"). The moc
code then shares the source's unit instead of needing a unit of its own, and
the target's moc unit, built without the precompiled header, stays empty.

  check_moc_units.py <source root>
"""

import os
import re
import sys

MOC_MACRO = re.compile(r'^[ \t]*(Q_OBJECT|Q_GADGET|Q_NAMESPACE)(_EXPORT)?\b', re.M)
TOPS = ('src', 'tests', 'tools', 'bench')


def faults(root):
    out = []
    for top in TOPS:
        for base, dirs, names in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(names):
                if not name.endswith('.h'):
                    continue
                header = os.path.join(base, name)
                with open(header, encoding='utf-8') as f:
                    if not MOC_MACRO.search(f.read()):
                        continue
                stem = name[:-2]
                source = os.path.join(base, stem + '.cpp')
                if not os.path.exists(source):
                    continue
                with open(source, encoding='utf-8') as f:
                    text = f.read()
                if '#include "moc_%s.cpp"' % stem not in text:
                    out.append('%s: add #include "moc_%s.cpp" at its end (%s declares a moc class)'
                               % (os.path.relpath(source, root), stem, name))
    return out


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else '.')
    found = faults(root)
    for f in found:
        print(f)
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
