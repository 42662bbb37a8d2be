#!/usr/bin/env python3
"""Fails when a file includes a header of a project library that its target
does not depend on, directly or through the libraries it depends on, and when
a library other than the start-up links the sign-in feature.

Reads each CMakeLists.txt's pos_add_library / pos_add_executable /
pos_add_test / pos_add_test_library / pos_add_benchmark call (the target, its DEPENDS and SOURCES)
and every project #include "..." of the files the target builds, as well as
the headers that sit in the target's own folders.

  check_includes.py <source root> [--explain]
"""

import os
import re
import sys

CALL = re.compile(r'\bpos_add_(library|test_library|executable|test|benchmark)\s*\(([^)]*)\)', re.S)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCE_EXT = ('.h', '.hpp', '.cpp', '.cc', '.inc')
# Include roots: a header "core/json/json_readers.h" is looked up under each.
INCLUDE_ROOTS = ('src', 'tests', 'tools', 'bench')
SIGN_IN = 'feature_auth'
SIGN_IN_USERS = {'app_root'}


def strip_comments(text):
    return '\n'.join(line.split('#', 1)[0] for line in text.splitlines())


def parse_targets(root):
    targets = {}
    for base, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith('.') and d not in ('build', 'node_modules')]
        if 'CMakeLists.txt' not in files:
            continue
        path = os.path.join(base, 'CMakeLists.txt')
        text = strip_comments(open(path, encoding='utf-8').read())
        for kind, body in CALL.findall(text):
            words = body.split()
            if not words:
                continue
            name, section = words[0], None
            deps, sources = [], []
            for w in words[1:]:
                if w in ('DEPENDS', 'PRIVATE_DEPENDS', 'SOURCES'):
                    section = 'SOURCES' if w == 'SOURCES' else 'DEPENDS'
                elif section == 'DEPENDS':
                    deps.append(w)
                elif section == 'SOURCES' and '$' not in w:
                    sources.append(os.path.normpath(os.path.join(base, w)))
            targets[name] = {'kind': kind, 'dir': base, 'deps': deps, 'sources': sources}
    return targets


def owner_of_headers(root, targets):
    """Header path (relative to an include root) -> the library that holds it."""
    owners = {}
    for name, t in targets.items():
        if t['kind'] != 'library':
            continue
        files = set(t['sources'])
        # Headers of the library's folder that SOURCES does not list still belong to it.
        for base, dirs, names in os.walk(t['dir']):
            if base != t['dir'] and os.path.exists(os.path.join(base, 'CMakeLists.txt')):
                dirs[:] = []
                continue
            for n in names:
                if n.endswith(('.h', '.hpp')):
                    files.add(os.path.normpath(os.path.join(base, n)))
        for f in files:
            for inc_root in INCLUDE_ROOTS:
                top = os.path.join(root, inc_root) + os.sep
                if f.startswith(top):
                    owners.setdefault(os.path.relpath(f, top), name)
    return owners


def closure(name, targets, memo):
    if name in memo:
        return memo[name]
    memo[name] = {name}
    out = {name}
    for d in targets.get(name, {}).get('deps', []):
        if d in targets:
            out |= closure(d, targets, memo)
    memo[name] = out
    return out


def resolve(root, including_file, inc):
    candidates = [os.path.join(os.path.dirname(including_file), inc)]
    candidates += [os.path.join(root, r, inc) for r in INCLUDE_ROOTS]
    for c in candidates:
        if os.path.isfile(c):
            return os.path.normpath(c)
    return None


def files_of(root, name, t, owners):
    """The files a target builds: its SOURCES, the headers of a library's own
    folder, and the test or helper headers (of no library) that these include."""
    files = set(f for f in t['sources'] if f.endswith(SOURCE_EXT))
    if t['kind'] == 'library':
        base = t['dir']
        for b, dirs, names in os.walk(base):
            if b != base and os.path.exists(os.path.join(b, 'CMakeLists.txt')):
                dirs[:] = []
                continue
            for n in names:
                if n.endswith(('.h', '.hpp')):
                    files.add(os.path.normpath(os.path.join(b, n)))
    todo = list(files)
    while todo:
        f = todo.pop()
        try:
            text = open(f, encoding='utf-8').read()
        except (OSError, UnicodeDecodeError):
            continue
        for inc in INCLUDE.findall(text):
            if owners.get(os.path.normpath(inc)) not in (None, name):
                continue
            path = resolve(root, f, inc)
            if path and path not in files and path.endswith(SOURCE_EXT):
                files.add(path)
                todo.append(path)
    return files


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else '.')
    explain = '--explain' in sys.argv
    targets = parse_targets(root)
    owners = owner_of_headers(root, targets)
    memo = {}
    faults = []
    needs = {}
    for name, t in sorted(targets.items()):
        allowed = closure(name, targets, memo)
        for f in sorted(files_of(root, name, t, owners)):
            try:
                text = open(f, encoding='utf-8').read()
            except (OSError, UnicodeDecodeError):
                continue
            for inc in INCLUDE.findall(text):
                owner = owners.get(os.path.normpath(inc))
                if owner is None or owner == name:
                    continue
                needs.setdefault(name, set()).add(owner)
                if owner not in allowed:
                    faults.append('%s: includes "%s" of %s, but %s does not depend on it'
                                  % (os.path.relpath(f, root), inc, owner, name))
    # The sign-in feature (its screens, keychain and login flow) sits above
    # every other room: only the start-up links it.
    for name, t in sorted(targets.items()):
        if t['kind'] == 'library' and name not in SIGN_IN_USERS and SIGN_IN in closure(name, targets, memo) - {name}:
            faults.append('%s links %s: only %s may' % (name, SIGN_IN, ', '.join(sorted(SIGN_IN_USERS))))
    if explain:
        for name in sorted(needs):
            print('%s: %s' % (name, ' '.join(sorted(needs[name]))))
    for line in faults:
        print(line)
    if faults:
        print('%d layering fault(s)' % len(faults))
        return 1
    print('every project include is within its target\'s dependencies (%d targets)' % len(targets))
    return 0


if __name__ == '__main__':
    sys.exit(main())
