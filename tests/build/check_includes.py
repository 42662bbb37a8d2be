#!/usr/bin/env python3
"""The layering check: fails when the code crosses a boundary of the build.

Reads each CMakeLists.txt's pos_add_library / pos_add_executable /
pos_add_test / pos_add_test_library / pos_add_benchmark call (the target, its
DEPENDS, PRIVATE_DEPENDS, SOURCES and PRIVATE_HEADERS; the sandbox's
sandbox_add_resources call adds to its library's SOURCES) and every project
#include "..." of the files the target builds, as well as the headers that sit
in the target's own folders. A fault is reported when

- a file includes a header of a project library that its target does not see:
  a target sees its own libraries (DEPENDS and PRIVATE_DEPENDS) and what those
  pass on through their DEPENDS, never what they link privately;
- a library's header includes a header of a library it links privately (its
  users would not see that library);
- a target includes a header another library lists under PRIVATE_HEADERS;
- a library other than the start-up links the sign-in feature;
- a file of a folder crosses its layer (FOLDER_RULES): views (views/ and
  *_views/ folders) never reach a database/ folder, a server service/ or
  core/http; repositories never reach a feature's providers/ or views; core/
  never includes a feature. "Reaching" is including a header of that folder
  or reading a provider whose type that folder declares. A server service is
  a service/ header that (or whose source) includes the HTTP pipeline or Qt's
  network access: a service/ that drives a printer or draws a document is no
  way to the server;
- two rooms (core/<area>, features/<feature>, modules/<module>) reach each
  other through includes or library dependencies: a room that others use (a
  shared facility such as printing) never includes the rooms that use it.

  check_includes.py <source root> [--explain]
  check_includes.py <source root> --closure <target>...
  check_includes.py <source root> --suggest-private [<library>...]

--explain lists, per target, the libraries its files include; --closure
prints the libraries linked in with each target (its own among them);
--suggest-private names the project libraries under DEPENDS that no header
of the library shows.
"""

import functools
import os
import re
import sys

CALL = re.compile(r'\bpos_add_(library|test_library|executable|test|benchmark)\s*\(([^)]*)\)', re.S)
# The sandbox's resource files, added to its library by a call of their own.
RESOURCES = re.compile(r'\bsandbox_add_resources\s*\(([^)]*)\)', re.S)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
# A named provider: `inline const Provider<T> nameProvider{...}`, `extern const
# ProviderFamily<T, Arg> nameProvider;`, `const MemberProvider<T> name = ...`.
PROVIDER = re.compile(r'\b(?:Member)?Provider(?:Family)?<\s*(?:const\s+)?([A-Za-z_][\w:]*)[^;{=()]*?>\s+(\w+)\s*[;{=]')
TYPE_DEFINITION = re.compile(r'^\s*(?:class|struct)\s+(?:\[\[\w+\]\]\s+)?([A-Za-z_]\w*)\s*(?:final\s*)?[:{]', re.M)
LINE_COMMENT = re.compile(r'//[^\n]*')
SOURCE_EXT = ('.h', '.hpp', '.cpp', '.cc', '.inc')
HEADER_EXT = ('.h', '.hpp')
# Include roots: a header "core/json/json_readers.h" is looked up under each.
INCLUDE_ROOTS = ('src', 'tests', 'tools', 'bench')
SIGN_IN = 'feature_auth'
SIGN_IN_USERS = {'app_root'}
KEYWORDS = ('DEPENDS', 'PRIVATE_DEPENDS', 'SOURCES', 'PRIVATE_HEADERS', 'UNITY_BATCH')


@functools.lru_cache(maxsize=None)
def includes_of(text):
    return tuple(INCLUDE.findall(text))


@functools.lru_cache(maxsize=None)
def without_comments(text):
    return LINE_COMMENT.sub('', text)


@functools.lru_cache(maxsize=None)
def providers_of(text):
    return tuple(PROVIDER.findall(without_comments(text)))


@functools.lru_cache(maxsize=None)
def providers_used(text):
    return frozenset(re.findall(r'\b(\w+Provider)\b', without_comments(text)))


@functools.lru_cache(maxsize=None)
def types_of(text):
    return tuple(TYPE_DEFINITION.findall(text))


def folders(rel):
    """The folder names of a path relative to src/."""
    return rel.split('/')[:-1]


def is_core(rel):
    return rel.startswith('core/')


def is_feature(rel):
    return rel.startswith(('features/', 'modules/'))


def is_view_folder(name):
    return name == 'views' or name.endswith('_views')


def is_view(rel):
    return is_feature(rel) and any(is_view_folder(f) for f in folders(rel))


def is_repository(rel):
    return is_feature(rel) and 'repositories' in folders(rel)


# What shows that a file talks to the server: the HTTP pipeline or Qt's own
# network access.
SERVER_INCLUDE = re.compile(r'^\s*#\s*include\s+(?:"core/http/(?:base_service|api_client)\.h"|<QNetworkAccessManager>)', re.M)


def server_services(tree, files):
    """The headers of service/ folders that talk to the server (they, or the
    source beside them, include the HTTP pipeline). A service/ that drives a
    printer or draws a document is no way to the server."""
    out = set()
    for rel, full in files.items():
        if 'service' not in folders(rel) or not rel.endswith(HEADER_EXT):
            continue
        stem = os.path.splitext(full)[0]
        for f in (full, stem + '.cpp'):
            if SERVER_INCLUDE.search(tree.read(f) or ''):
                out.add(rel)
                break
    return out


def is_state_or_screen(rel):
    """A feature's providers/ (its notifiers) or views."""
    return is_feature(rel) and ('providers' in folders(rel) or is_view(rel))


# (the files the rule applies to, what they may not reach, the rule's words).
# `forbidden` gets the path (relative to src/) and the server-facing services.
FOLDER_RULES = (
    (is_view, lambda rel, server: 'database' in folders(rel) or rel.startswith('core/http/') or rel in server,
     'views never reach database/, a server service/ or core/http'),
    (is_repository, lambda rel, server: is_state_or_screen(rel), 'repositories never reach providers/ or views'),
    (is_core, lambda rel, server: is_feature(rel), 'core/ never includes a feature'),
)


# Crossings still to move, each with what is left to do: (file relative to
# src/, the header or provider it reaches) -> why it is still there. The
# check fails when one of them no longer crosses, so that the list only
# shrinks; nothing new may join it.
STILL_TO_MOVE = {
    ('features/contacts/views/contacts_table_screen_desktop.h', 'core/http/api_request.h'):
        'the screen builds the server query of its export; the contact repository should take the list request',
    ('features/home/views/home_screen_desktop.cpp', 'core/http/offline_warmup.h'):
        'the home screen times the offline warm-up of the read cache; a start-up hook should',
    ('features/pos/views/dialogs/suspended_sales_dialog.h', 'features/pos/database/suspended_sales_table.h'):
        'the suspended-sales store hands its dialog table rows; it should hand a model',
}


def room_of(rel):
    parts = rel.split('/')
    if len(parts) > 2 and parts[0] in ('core', 'features', 'modules'):
        return parts[0] + '/' + parts[1]
    return None


class Tree:
    """The files under the root; `overrides` (path relative to the root ->
    text) stands in for a file's text, so the self-test can put a crossing back
    without writing to the tree."""

    def __init__(self, root, overrides=None, cache=None):
        self.root = os.path.abspath(root)
        self.overrides = {os.path.normpath(os.path.join(self.root, k)): v for k, v in (overrides or {}).items()}
        self.cache = {} if cache is None else cache

    def read(self, path):
        path = os.path.normpath(path)
        if path in self.overrides:
            return self.overrides[path]
        if path not in self.cache:
            try:
                with open(path, encoding='utf-8') as f:
                    self.cache[path] = f.read()
            except (OSError, UnicodeDecodeError):
                self.cache[path] = None
        return self.cache[path]

    def walk(self, top):
        for base, dirs, files in os.walk(top):
            dirs[:] = sorted(d for d in dirs if not d.startswith('.') and d not in ('build', 'node_modules'))
            yield base, dirs, files

    def src_rel(self, path):
        """The path relative to src/, or None outside it."""
        top = os.path.join(self.root, 'src') + os.sep
        return os.path.relpath(path, top).replace(os.sep, '/') if path.startswith(top) else None


def strip_comments(text):
    return '\n'.join(line.split('#', 1)[0] for line in text.splitlines())


def parse_targets(tree):
    targets = {}
    for base, dirs, files in tree.walk(tree.root):
        if 'CMakeLists.txt' not in files:
            continue
        text = tree.read(os.path.join(base, 'CMakeLists.txt')) or ''
        for kind, body in CALL.findall(strip_comments(text)):
            words = body.split()
            if not words:
                continue
            name, section = words[0], None
            t = {'kind': kind, 'dir': base, 'DEPENDS': [], 'PRIVATE_DEPENDS': [], 'SOURCES': [], 'PRIVATE_HEADERS': []}
            for w in words[1:]:
                if w in KEYWORDS:
                    section = w
                elif section in ('DEPENDS', 'PRIVATE_DEPENDS'):
                    t[section].append(w)
                elif section in ('SOURCES', 'PRIVATE_HEADERS') and '$' not in w:
                    t[section].append(os.path.normpath(os.path.join(base, w)))
            t['sources'] = t['SOURCES'] + t['PRIVATE_HEADERS']
            # Programs and tests pass nothing on: what they link is theirs alone.
            if kind != 'library' and kind != 'test_library':
                t['PRIVATE_DEPENDS'] += t['DEPENDS']
                t['DEPENDS'] = []
            targets[name] = t
        for body in RESOURCES.findall(strip_comments(text)):
            words = body.split()
            if words and words[0] in targets:
                added = [os.path.normpath(os.path.join(base, w)) for w in words[1:] if '$' not in w]
                targets[words[0]]['SOURCES'] += added
                targets[words[0]]['sources'] += added
    return targets


def own_headers(tree, t):
    """The headers of a library's folder, down to the next folder with a CMakeLists.txt."""
    out = set()
    for base, dirs, names in tree.walk(t['dir']):
        if base != t['dir'] and os.path.exists(os.path.join(base, 'CMakeLists.txt')):
            dirs[:] = []
            continue
        for n in names:
            if n.endswith(HEADER_EXT):
                out.add(os.path.normpath(os.path.join(base, n)))
    return out


def owner_of_headers(tree, targets):
    """Header path (relative to an include root) -> the library that holds it."""
    owners = {}
    for name, t in targets.items():
        if t['kind'] != 'library':
            continue
        # Headers of the library's folder that SOURCES does not list still belong to it.
        for f in set(t['sources']) | own_headers(tree, t):
            for inc_root in INCLUDE_ROOTS:
                top = os.path.join(tree.root, inc_root) + os.sep
                if f.startswith(top):
                    owners.setdefault(os.path.relpath(f, top).replace(os.sep, '/'), name)
    return owners


def private_headers(tree, targets):
    """Header path (relative to src/) -> the library that keeps it to itself."""
    out = {}
    for name, t in targets.items():
        for f in t['PRIVATE_HEADERS']:
            rel = tree.src_rel(f)
            if rel:
                out[rel] = name
    return out


def public_closure(name, targets, memo):
    """The library and what its DEPENDS pass on, transitively."""
    if name in memo:
        return memo[name]
    memo[name] = {name}
    out = {name}
    for d in targets.get(name, {}).get('DEPENDS', []):
        if d in targets:
            out |= public_closure(d, targets, memo)
    memo[name] = out
    return out


def visible(name, targets, memo):
    """What a target's own files may include: itself, its direct libraries
    (public and private) and what those pass on."""
    out = {name}
    t = targets.get(name, {})
    for d in t.get('DEPENDS', []) + t.get('PRIVATE_DEPENDS', []):
        if d in targets:
            out |= public_closure(d, targets, memo)
    return out


def passed_on(name, targets, memo):
    """What a library's headers may include: what its users see through it."""
    out = {name}
    for d in targets.get(name, {}).get('DEPENDS', []):
        if d in targets:
            out |= public_closure(d, targets, memo)
    return out


def link_closure(name, targets, memo):
    """Every library linked in with the target (private ones too)."""
    if name in memo:
        return memo[name]
    memo[name] = {name}
    out = {name}
    t = targets.get(name, {})
    for d in t.get('DEPENDS', []) + t.get('PRIVATE_DEPENDS', []):
        if d in targets:
            out |= link_closure(d, targets, memo)
    memo[name] = out
    return out


def resolve(tree, including_file, inc):
    candidates = [os.path.join(os.path.dirname(including_file), inc)]
    candidates += [os.path.join(tree.root, r, inc) for r in INCLUDE_ROOTS]
    for c in candidates:
        c = os.path.normpath(c)
        if c in tree.overrides or os.path.isfile(c):
            return c
    return None


def files_of(tree, name, t, owners):
    """The files a target builds: its SOURCES, the headers of a library's own
    folder, and the test or helper headers (of no library) that these include."""
    files = set(f for f in t['sources'] if f.endswith(SOURCE_EXT))
    if t['kind'] == 'library':
        files |= own_headers(tree, t)
    todo = list(files)
    while todo:
        f = todo.pop()
        text = tree.read(f)
        if text is None:
            continue
        for inc in includes_of(text):
            if owners.get(os.path.normpath(inc)) not in (None, name):
                continue
            path = resolve(tree, f, inc)
            if path and path not in files and path.endswith(SOURCE_EXT):
                files.add(path)
                todo.append(path)
    return files


def source_files(tree):
    """Every C++ file under src/ (path relative to src/ -> full path)."""
    out = {}
    top = os.path.join(tree.root, 'src')
    for base, dirs, names in tree.walk(top):
        for n in names:
            if n.endswith(SOURCE_EXT):
                full = os.path.normpath(os.path.join(base, n))
                out[tree.src_rel(full)] = full
    for full in tree.overrides:
        rel = tree.src_rel(full)
        if rel and rel.endswith(SOURCE_EXT):
            out.setdefault(rel, full)
    return out


def provider_folders(tree, files):
    """Provider name -> the file (relative to src/) that declares its type."""
    type_home = {}
    for rel, full in sorted(files.items()):
        if rel.endswith(HEADER_EXT):
            for t in types_of(tree.read(full) or ''):
                type_home.setdefault(t, rel)
    homes = {}
    for rel, full in sorted(files.items()):
        for type_name, provider in providers_of(tree.read(full) or ''):
            home = type_home.get(type_name.split('::')[-1])
            if home:
                homes.setdefault(provider, home)
    return homes


def folder_faults(tree, files):
    faults = []
    homes = provider_folders(tree, files)
    server = server_services(tree, files)
    seen = set()
    for rel, full in sorted(files.items()):
        text = tree.read(full) or ''
        rules = [r for r in FOLDER_RULES if r[0](rel)]
        if not rules:
            continue
        used = providers_used(text)
        for _, forbidden, words in rules:
            for inc in includes_of(text):
                if forbidden(os.path.normpath(inc), server):
                    seen.add((rel, inc))
                    if (rel, inc) not in STILL_TO_MOVE:
                        faults.append('src/%s: includes "%s" (%s)' % (rel, inc, words))
            for p in sorted(used):
                home = homes.get(p)
                if home and forbidden(home, server) and room_of(home) is not None:
                    seen.add((rel, p))
                    if (rel, p) not in STILL_TO_MOVE:
                        faults.append('src/%s: reads %s, whose type is declared in %s (%s)' % (rel, p, home, words))
    for rel, what in sorted(set(STILL_TO_MOVE) - seen):
        if rel in files:
            faults.append('src/%s no longer reaches %s: drop it from STILL_TO_MOVE' % (rel, what))
    return faults


def room_faults(tree, targets, files, owners):
    """Rooms that reach each other, through an include or a library dependency."""
    edges = {}
    for rel, full in sorted(files.items()):
        here = room_of(rel)
        for inc in includes_of(tree.read(full) or ''):
            there = room_of(inc)
            if here and there and here != there:
                edges.setdefault((here, there), 'src/%s includes "%s"' % (rel, inc))
    for name, t in sorted(targets.items()):
        here = room_of(tree.src_rel(t['dir']) + '/x') if tree.src_rel(t['dir']) else None
        for d in t['DEPENDS'] + t['PRIVATE_DEPENDS']:
            if d in targets and tree.src_rel(targets[d]['dir']):
                there = room_of(tree.src_rel(targets[d]['dir']) + '/x')
                if here and there and here != there:
                    edges.setdefault((here, there), '%s links %s' % (name, d))
    graph = {}
    for a, b in edges:
        graph.setdefault(a, set()).add(b)

    def path(a, b):
        """A shortest room path from a to b, or None."""
        prev, todo = {a: None}, [a]
        while todo:
            nxt = []
            for x in todo:
                for y in sorted(graph.get(x, ())):
                    if y not in prev:
                        prev[y] = x
                        nxt.append(y)
            todo = nxt
        if b not in prev:
            return None
        out = [b]
        while out[-1] != a:
            out.append(prev[out[-1]])
        return out[::-1]

    faults = []
    for (a, b), why in sorted(edges.items()):
        back = path(b, a)
        if back is None:
            continue
        steps = '; '.join(edges[(x, y)] for x, y in zip(back, back[1:]))
        faults.append('%s reaches %s (%s), and %s reaches it back (%s): a room used by others never '
                      'includes or links the rooms that use it' % (a, b, why, b, steps))
    return faults


def check(root, overrides=None, cache=None):
    """The faults of the tree under root (with `overrides` standing in for
    some files), the targets, and the libraries each target's files include.
    `cache` keeps the files read between calls."""
    tree = Tree(root, overrides, cache)
    targets = parse_targets(tree)
    owners = owner_of_headers(tree, targets)
    hidden = private_headers(tree, targets)
    memo = {}
    faults = []
    needs = {}
    for name, t in sorted(targets.items()):
        allowed = visible(name, targets, memo)
        from_headers = passed_on(name, targets, memo) if t['kind'] == 'library' else None
        mine = own_headers(tree, t) | set(t['sources']) if t['kind'] == 'library' else set()
        for f in sorted(files_of(tree, name, t, owners)):
            text = tree.read(f)
            if text is None:
                continue
            where = os.path.relpath(f, tree.root)
            for inc in includes_of(text):
                inc = os.path.normpath(inc)
                keeper = hidden.get(inc)
                if keeper is not None and keeper != name:
                    faults.append('%s: includes "%s", which %s keeps to itself (PRIVATE_HEADERS)'
                                  % (where, inc, keeper))
                owner = owners.get(inc)
                if owner is None or owner == name:
                    continue
                needs.setdefault(name, set()).add(owner)
                if owner not in allowed:
                    faults.append('%s: includes "%s" of %s, but %s does not depend on it' % (where, inc, owner, name))
                elif (from_headers is not None and f in mine and f.endswith(HEADER_EXT)
                      and f not in t['PRIVATE_HEADERS'] and owner not in from_headers):
                    faults.append('%s: a header of %s includes "%s" of %s, which %s links privately: '
                                  'its users do not see it (list it under DEPENDS)' % (where, name, inc, owner, name))
    # The sign-in feature (its screens, keychain and login flow) sits above
    # every other room: only the start-up links it.
    links = {}
    for name, t in sorted(targets.items()):
        if t['kind'] == 'library' and name not in SIGN_IN_USERS and SIGN_IN in link_closure(name, targets, links) - {name}:
            faults.append('%s links %s: only %s may' % (name, SIGN_IN, ', '.join(sorted(SIGN_IN_USERS))))
    files = source_files(tree)
    faults += folder_faults(tree, files)
    faults += room_faults(tree, targets, files, owners)
    return faults, targets, needs


def main():
    args = [a for a in sys.argv[1:] if not a.startswith('--')]
    root = os.path.abspath(args[0] if args else '.')
    faults, targets, needs = check(root)
    if '--explain' in sys.argv:
        for name in sorted(needs):
            print('%s: %s' % (name, ' '.join(sorted(needs[name]))))
    if '--suggest-private' in sys.argv:
        # Project libraries under DEPENDS that no header of the library shows:
        # they could be PRIVATE_DEPENDS (its users may then need them listed).
        tree = Tree(root)
        owners = owner_of_headers(tree, targets)
        memo = {}
        for name in (args[1:] or sorted(targets)):
            t = targets[name]
            if t['kind'] != 'library':
                continue
            shown = set()
            for f in own_headers(tree, t) - set(t['PRIVATE_HEADERS']):
                for inc in includes_of(tree.read(f) or ''):
                    if owners.get(os.path.normpath(inc)) not in (None, name):
                        shown.add(owners[os.path.normpath(inc)])
            # One at a time, so that what the headers show stays reachable
            # through the dependencies left public.
            public = [d for d in t['DEPENDS'] if d in targets]
            hidden = []
            for d in sorted(public, key=lambda d: -len(public_closure(d, targets, memo))):
                rest = set().union(*[public_closure(e, targets, memo) for e in public if e != d])
                if d not in shown and shown <= rest:
                    public.remove(d)
                    hidden.append(d)
            if hidden:
                print('%s: %s' % (name, ' '.join(hidden)))
        return 0
    if '--closure' in sys.argv:
        # Every library linked in with the named targets, the target included.
        memo = {}
        for name in args[1:]:
            libraries = sorted(link_closure(name, targets, memo))
            print('%s links %d libraries: %s' % (name, len(libraries), ' '.join(libraries)))
        return 0
    for line in faults:
        print(line)
    if faults:
        print('%d layering fault(s)' % len(faults))
        return 1
    print('every project include is within its target\'s dependencies and its folder\'s layer (%d targets)'
          % len(targets))
    return 0


if __name__ == '__main__':
    sys.exit(main())
