#!/usr/bin/env python3
"""No coroutine of the program hands over one of its object's data members by
name: `co_return devices_;` in a QCoro::Task moves the member out (the task's
promise takes a named value it is given by moving from it), and the next
caller finds it empty. A member is returned through a named copy instead:

    QList<DiscoveredPrinter> found = devices_;
    co_return found;

The check reads every source under src/ and names each `co_return` of a data
member (a name ending in "_", as the program's private members do, or one
reached through `this->`), dereferenced or not, or of a field of one.

  check_co_return_members.py <source root>
"""

import os
import re
import sys

# `co_return` of a member, of what it points to or of one of its fields; a
# call (`member_.value()`, `this->copy()`) hands over a value of its own.
MEMBER = re.compile(
    r'\bco_return\s+\**\s*(?:this\s*->\s*[A-Za-z_]\w*|[A-Za-z_]\w*_)(?:\s*(?:\.|->)\s*[A-Za-z_]\w*)*\s*;')
COMMENT = re.compile(r'//[^\n]*|/\*.*?\*/', re.S)


def faults(root):
    out = []
    for base, dirs, names in os.walk(os.path.join(root, 'src')):
        dirs.sort()
        for name in sorted(names):
            if not name.endswith(('.h', '.cpp')):
                continue
            path = os.path.join(base, name)
            with open(path, encoding='utf-8') as f:
                text = f.read()
            if 'co_return' not in text:
                continue
            # Comments keep their line breaks, so that the lines named stay right.
            code = COMMENT.sub(lambda m: re.sub(r'[^\n]', ' ', m.group(0)), text)
            for m in MEMBER.finditer(code):
                line = code.count('\n', 0, m.start()) + 1
                out.append('%s:%d: %s returns a data member by name, which moves it out; return a named copy'
                           % (os.path.relpath(path, root), line, ' '.join(m.group(0).split())))
    return out


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else '.')
    found = faults(root)
    for f in found:
        print(f)
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
