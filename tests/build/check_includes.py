#!/usr/bin/env python3
"""The layering check: fails when the code crosses a boundary of the build.

Reads each CMakeLists.txt's pos_add_library / pos_add_executable /
pos_add_test / pos_add_test_library / pos_add_benchmark call (the target, its
DEPENDS, PRIVATE_DEPENDS, SOURCES and PRIVATE_HEADERS; the sandbox's
sandbox_add_resources call adds to its library's SOURCES; pos_write_feature_list
and pos_write_schema_list link every FEATURE or SCHEMA library into their
target, privately) and every project #include "..." of the files the target
builds, as well as the headers that sit in the target's own folders (a header
the build writes, "generated/l10n/s.h", belongs to the library of the folder
that writes it). A fault is reported when

- a file includes a header of a project library that its target does not see:
  a target sees its own libraries (DEPENDS and PRIVATE_DEPENDS) and what those
  pass on through their DEPENDS, never what they link privately;
- a library's header includes a header of a library it links privately (its
  users would not see that library);
- a target includes a header another library lists under PRIVATE_HEADERS;
- a library links a project library none of whose headers its own sources
  or headers include (what the headers it includes need comes through the
  libraries that show them); the FEATURE and SCHEMA libraries a declared list
  links are called by the file the build writes, and a library with sources
  the build writes is not judged;
- a library other than the start-up links the sign-in feature;
- a file of a folder crosses its layer (FOLDER_RULES): views (views/ and
  *_views/ folders) never reach a database/ folder, a server service/ or
  core/http; repositories never reach a feature's providers/ or views; core/
  never includes a feature. "Reaching" is including a header of that folder
  or reading a provider whose type that folder declares. A server service is
  a service/ header that (or whose source) includes the HTTP pipeline or Qt's
  network access: a service/ that drives a printer or draws a document is no
  way to the server;
- a view names a DAO (a class named ...Dao, or built on one), a table (a typed
  table variable) or a server service (a ...Service or ...Client class of a
  server service/ header or of core/http, or a class built on BaseService),
  or the provider of one, whichever header brought the name in; or it reads a
  provider of a feature's state whose definition, or whose type's code, names
  one (followed through the state providers it reads, up to a repository's:
  a repository is where a DAO and a service meet, and what a view reads
  instead);
- two rooms (core/<area>, features/<feature>, modules/<module>) reach each
  other through includes or library dependencies: a room that others use (a
  shared facility such as printing) never includes the rooms that use it.

  check_includes.py <source root> [--explain]
  check_includes.py <source root> --closure <target>...
  check_includes.py <source root> --suggest-private [<library>...]

--explain lists, per target, the libraries its files include; --closure
prints the libraries linked in with each target (its own among them, and the
FEATURE and SCHEMA libraries the build links in); --suggest-private names the
project libraries under DEPENDS that no header of the library shows (the
self-test holds the tree to none).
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
SIGN_IN_USERS = {'app_root', 'morquent_app'}  # the start-up, and the program's module that holds it
KEYWORDS = ('DEPENDS', 'PRIVATE_DEPENDS', 'SOURCES', 'PRIVATE_HEADERS', 'UNITY_BATCH', 'PLUGINS', 'SCREEN',
            'FEATURE', 'SCHEMA', 'SHIPPED')
# pos_write_feature_list(<target> ...) / pos_write_schema_list(<target> ...):
# the build links every library whose call says FEATURE (SCHEMA) into <target>.
DECLARED_LIST = re.compile(r'\bpos_write_(feature|schema)_list\s*\(\s*(\w+)', re.S)


@functools.lru_cache(maxsize=None)
def includes_of(text):
    return tuple(INCLUDE.findall(text))


@functools.lru_cache(maxsize=None)
def without_comments(text):
    return LINE_COMMENT.sub('', text)


# The four providers of an entity declared by the kit's macro
# (ENTITY_PROVIDERS_EXTERN(Repository, Model, dao, service, repository, list)),
# as the declarations it stands for: (type, name).
ENTITY_PROVIDERS_EXTERN = re.compile(r'\bENTITY_PROVIDERS_EXTERN\(\s*(\w+)\s*,\s*\w+\s*,\s*(\w+)\s*,\s*(\w+)\s*,\s*(\w+)\s*,\s*(\w+)\s*\)')
# A macro's definition: what it declares is counted where it is used.
DEFINE = re.compile(r'^[ \t]*#[ \t]*define\b(?:[^\n]*\\\n)*[^\n]*', re.M)


def macro_providers(code):
    out = []
    if 'ENTITY_PROVIDERS_EXTERN' not in code:
        return out
    for m in ENTITY_PROVIDERS_EXTERN.finditer(code):
        repository, dao, service, repo, listed = m.groups()
        out += [('EntityDao', dao), ('EntityService', service), (repository, repo), ('FetchNotifier', listed)]
    return out


@functools.lru_cache(maxsize=None)
def providers_of(text):
    if 'Provider' not in text and 'ENTITY_PROVIDERS_EXTERN' not in text:
        return ()
    code = DEFINE.sub('', without_comments(text))
    return tuple(PROVIDER.findall(code)) + tuple(macro_providers(code))


PROVIDER_WORD = re.compile(r'\b(\w+Provider)\b')


@functools.lru_cache(maxsize=None)
def providers_used(text):
    if 'Provider' not in text:
        return frozenset()
    return frozenset(PROVIDER_WORD.findall(without_comments(text)))


@functools.lru_cache(maxsize=None)
def own_types(code):
    return frozenset(TYPE_DEFINITION.findall(code))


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


@functools.lru_cache(maxsize=None)
def is_view(rel):
    return is_feature(rel) and any(is_view_folder(f) for f in folders(rel))


def is_repository(rel):
    return is_feature(rel) and 'repositories' in folders(rel)


# What shows that a file talks to the server: the HTTP pipeline or Qt's own
# network access.
SERVER_INCLUDE = re.compile(r'^\s*#\s*include\s+(?:"core/http/(?:base_service|api_client)\.h"|<QNetworkAccessManager>)', re.M)


@functools.lru_cache(maxsize=None)
def talks_to_server(text):
    return SERVER_INCLUDE.search(text) is not None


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
            if talks_to_server(tree.read(f) or ''):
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


def room_of(rel):
    parts = rel.split('/')
    if len(parts) > 2 and parts[0] in ('core', 'features', 'modules'):
        return parts[0] + '/' + parts[1]
    return None


SKIPPED_FOLDERS = ('build', 'node_modules')


class Scan:
    """The tree as read from the disk, once: each folder's listing and each
    file's text, and what checks of it judged, by what they judged it from.
    A check with some files' texts replaced (the self-test puts back one
    crossing after another) reads nothing again and re-judges only what
    those texts change: every other judgement is taken again when all it was
    made from is the same."""

    KEEP = 4  # judgements kept per subject: the tree's own and a few overrides'

    def __init__(self, root):
        self.root = os.path.abspath(root)
        self.texts = {}
        self.listing = {}  # folder -> (its folders to walk, sorted; its files)
        for base, dirs, files in os.walk(self.root):
            dirs[:] = sorted(d for d in dirs if not d.startswith('.') and d not in SKIPPED_FOLDERS)
            self.listing[base] = (tuple(dirs), tuple(files))
        self.files = frozenset(os.path.join(b, f) for b, (_, fs) in self.listing.items() for f in fs)
        self.cmake_files = tuple(os.path.join(b, 'CMakeLists.txt') for b, (_, fs) in self.listing.items()
                                 if 'CMakeLists.txt' in fs)
        self.memo = {}
        self.resolved = {}
        self.src_rels = {}

    def read(self, path):
        if path not in self.texts:
            try:
                with open(path, encoding='utf-8') as f:
                    self.texts[path] = f.read()
            except (OSError, UnicodeDecodeError):
                self.texts[path] = None
        return self.texts[path]

    def recall(self, subject, inputs, compute):
        """What `compute` gave for `subject` when it was last given inputs
        equal to these (a tuple; texts and kept values compare by identity
        first), or what it gives now."""
        entries = self.memo.setdefault(subject, [])
        for kept, result in entries:
            if kept == inputs:
                return result
        result = compute()
        entries.append((inputs, result))
        del entries[:-self.KEEP]
        return result

    def same(self, subject, value):
        """An earlier value equal to `value`, else `value`: what was judged
        from the earlier one is then found by identity."""
        return self.recall(('same', subject), (value,), lambda: value)


class Tree:
    """The files under the root; `overrides` (path relative to the root ->
    text) stands in for a file's text, so the self-test can put a crossing back
    without writing to the tree. `scan` holds what was read (and judged)
    before under the same root."""

    def __init__(self, root, overrides=None, scan=None):
        root = os.path.abspath(root)
        self.scan = scan if scan is not None and scan.root == root else Scan(root)
        self.root = self.scan.root
        self.overrides = {os.path.normpath(os.path.join(self.root, k)): v for k, v in (overrides or {}).items()}
        # Files the overrides add: no listing holds them.
        self.added = frozenset(p for p in self.overrides if p not in self.scan.files)

    def read(self, path):
        if path in self.overrides:
            return self.overrides[path]
        if path in self.scan.texts:
            return self.scan.texts[path]
        path = os.path.normpath(path)
        if path in self.overrides:
            return self.overrides[path]
        return self.scan.read(path)

    def walk(self, top):
        """As os.walk(top), top down, without hidden and build folders;
        emptying `dirs` stops the walk going below."""
        todo = [top]
        while todo:
            base = todo.pop()
            entry = self.scan.listing.get(base)
            if entry is None:
                continue
            dirs = list(entry[0])
            yield base, dirs, list(entry[1])
            todo += [os.path.join(base, d) for d in reversed(dirs)]

    def isfile(self, path):
        if path in self.overrides or path in self.scan.files:
            return True
        # A folder the scan did not list (a build folder, a hidden one).
        return os.path.dirname(path) not in self.scan.listing and os.path.isfile(path)

    def on_disk(self):
        """The tree as it is on disk, read through the same scan."""
        return Tree(self.root, scan=self.scan)

    def keeps(self, facts):
        """Whether each replaced file shows the `facts` (of its path and its
        text) that it shows on disk, and none is added: what is summed up
        from those facts over the tree is then the tree's own."""
        return not self.added and all(facts(p, t) == facts(p, self.scan.read(p) or '')
                                      for p, t in self.overrides.items())

    def src_rel(self, path):
        """The path relative to src/, or None outside it."""
        rels = self.scan.src_rels
        if path not in rels:
            top = os.path.join(self.root, 'src') + os.sep
            rels[path] = os.path.relpath(path, top).replace(os.sep, '/') if path.startswith(top) else None
        return rels[path]


def tree_wide(tree, subject, facts, compute):
    """compute(tree), a sum over the tree of each file's `facts`: taken from
    the tree as it is on disk while the overrides change none of them."""
    if tree.keeps(facts):
        return tree.scan.recall(('on disk', subject), (), lambda: compute(tree.on_disk()))
    return compute(tree)


def strip_comments(text):
    return '\n'.join(line.split('#', 1)[0] for line in text.splitlines())


def parse_targets(tree):
    targets = {}
    lists = []
    for base, dirs, files in tree.walk(tree.root):
        if 'CMakeLists.txt' not in files:
            continue
        text = tree.read(os.path.join(base, 'CMakeLists.txt')) or ''
        for kind, body in CALL.findall(strip_comments(text)):
            words = body.split()
            if not words:
                continue
            name, section = words[0], None
            t = {'kind': kind, 'dir': base, 'DEPENDS': [], 'PRIVATE_DEPENDS': [], 'SOURCES': [], 'PRIVATE_HEADERS': [],
                 'flags': set(), 'lists': set(), 'written': False}
            for w in words[1:]:
                if w in ('FEATURE', 'SCHEMA', 'SHIPPED'):
                    t['flags'].add(w)
                elif w in KEYWORDS:
                    section = w
                elif section in ('DEPENDS', 'PRIVATE_DEPENDS'):
                    t[section].append(w)
                elif section in ('SOURCES', 'PRIVATE_HEADERS'):
                    if '$' in w:
                        # A file the build writes: what it includes is not read here.
                        t['written'] = True
                    else:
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
        lists += DECLARED_LIST.findall(strip_comments(text))
    # What the build links in by the libraries' own word (FEATURE, SCHEMA):
    # the start-up and the schema link those, privately.
    for kind, target in lists:
        if target in targets:
            flag = kind.upper()
            targets[target]['lists'].add(flag)
            targets[target]['PRIVATE_DEPENDS'] += sorted(
                n for n, t in targets.items() if flag in t['flags'] and n != target
                and n not in targets[target]['DEPENDS'] + targets[target]['PRIVATE_DEPENDS'])
    return targets


def own_headers(tree, t):
    """The headers of a library's folder, down to the next folder with a CMakeLists.txt."""
    def scan():
        out = set()
        for base, dirs, names in tree.walk(t['dir']):
            if base != t['dir'] and 'CMakeLists.txt' in names:
                dirs[:] = []
                continue
            for n in names:
                if n.endswith(HEADER_EXT):
                    out.add(os.path.normpath(os.path.join(base, n)))
        return frozenset(out)
    # What a folder holds is read from the listing, which overrides do not change.
    return tree.scan.recall(('own headers', t['dir']), (), scan)


def owner_of_headers(tree, targets, generated=None):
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
    # Headers the build writes (the message catalogue, "generated/l10n/s.h")
    # belong to the library of the folder that writes them.
    writers = {os.path.relpath(t['dir'], tree.root).replace(os.sep, '/'): name
               for name, t in targets.items() if t['kind'] == 'library'}
    for inc in sorted(generated_includes(tree) if generated is None else generated):
        parts = inc.split('/')
        for n in range(len(parts) - 1, 0, -1):
            writer = writers.get('src/' + '/'.join(parts[:n]))
            if writer:
                owners.setdefault(inc, writer)
                break
    return owners


def generated_includes(tree):
    """Every project include of a header under src/generated/ that the tree
    does not hold (the build writes it)."""
    out = set()
    for top in INCLUDE_ROOTS:
        for base, dirs, names in tree.walk(os.path.join(tree.root, top)):
            for n in names:
                if n.endswith(SOURCE_EXT):
                    out |= generated_of(tree.read(os.path.join(base, n)) or '')
    return out


@functools.lru_cache(maxsize=None)
def generated_of(text):
    return frozenset(os.path.normpath(inc) for inc in includes_of(text) if inc.startswith('generated/'))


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
    key = (os.path.dirname(including_file), inc)
    if key in tree.scan.resolved and not tree.added:
        return tree.scan.resolved[key]
    candidates = [os.path.join(key[0], inc)]
    candidates += [os.path.join(tree.root, r, inc) for r in INCLUDE_ROOTS]
    found = None
    for c in candidates:
        c = os.path.normpath(c)
        if tree.isfile(c):
            found = c
            break
    if not tree.added:
        tree.scan.resolved[key] = found
    return found


@functools.lru_cache(maxsize=None)
def normalized(inc):
    return os.path.normpath(inc)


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
            if owners.get(normalized(inc)) not in (None, name):
                continue
            path = resolve(tree, f, inc)
            if path and path not in files and path.endswith(SOURCE_EXT):
                files.add(path)
                todo.append(path)
    return files


def source_files(tree):
    """Every C++ file under src/ (path relative to src/ -> full path)."""
    def scan():
        out = {}
        top = os.path.join(tree.root, 'src')
        for base, dirs, names in tree.walk(top):
            for n in names:
                if n.endswith(SOURCE_EXT):
                    full = os.path.normpath(os.path.join(base, n))
                    out[tree.src_rel(full)] = full
        return out
    out = dict(tree.scan.recall('source files', (), scan))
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


# What a view may not name, whichever header brought it in: a DAO (a class
# named ...Dao, or anything a database/ folder declares), a table (a typed
# table variable) or a server service (a class of a server service/ header, or
# one built on the HTTP pipeline's BaseService), and the providers of these.
TABLE_VARIABLE = re.compile(r'^\s*(?:extern\s+const\s+Table<[^;]*?>\s+(\w+Table)\s*;|ENTITY_TABLE_DECLARATION\(\s*(\w+Table)\b)', re.M)
CLASS_HEAD = re.compile(r'^\s*(?:template\s*<[^>]*>\s*)?(?:class|struct)\s+(?:\[\[\w+\]\]\s+)?([A-Za-z_]\w*)\s*(?:final\s*)?'
                        r'(?::([^{;]*))?\{', re.M)
STRING_OR_COMMENT = re.compile(r'//[^\n]*|/\*.*?\*/|R"(\w*)\((?:.|\n)*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
WORD = re.compile(r'\b[A-Za-z_]\w*\b')
PROVIDER_DEFINITION = re.compile(r'\b(?:Member)?Provider(?:Family)?<\s*((?:[^;{}()]|\([^()]*\))*?)>\s+(\w+Provider)\s*([{=])')


@functools.lru_cache(maxsize=None)
def code_of(text):
    """The text without comments and with string and character literals
    emptied, so that braces and words are the code's own."""
    def blank(m):
        t = m.group(0)
        if t.startswith('//') or t.startswith('/*'):
            return ' ' * len(t) if '\n' not in t else '\n' * t.count('\n')
        return '""'
    return STRING_OR_COMMENT.sub(blank, text)


@functools.lru_cache(maxsize=None)
def words_of(code):
    return frozenset(WORD.findall(code))


BRACE_OR_END = re.compile(r'[{};]')
NOT_SPACE = re.compile(r'\S')


def balanced_from(code, start):
    """The text from `start` (at or before an opening brace) to its closing
    brace; braced initialisers before a function body (`: a_{x}, b_{y} {`)
    are taken as well."""
    depth, opened, pos = 0, False, start
    while True:
        m = BRACE_OR_END.search(code, pos)
        if not m:
            return code[start:]
        ch, pos = m.group(0), m.end()
        if ch == '{':
            depth += 1
            opened = True
        elif ch == '}':
            depth -= 1
            if opened and depth == 0:
                nxt = NOT_SPACE.search(code, pos)
                if nxt and nxt.group(0) in ',{':
                    continue
                return code[start:pos]
        elif not opened:
            return code[start:pos]


# The class's name is taken whole ((?=(\w*))\2 gives back nothing once
# matched), so a failed try costs its word once, not once per letter.
MEMBER_DEFINITION = re.compile(r'\b([A-Za-z_](?=(\w*))\2)(?:<[^<>;{}]*>)?::~?[A-Za-z_]\w*\s*\(')


@functools.lru_cache(maxsize=None)
def declared_in(rel, text):
    """What one file declares: (classes as (name, base words, body)), table
    variables, providers as (name, type words, definition or None), and the
    bodies of the members it defines as (class, body)."""
    code = code_of(text)
    classes, tables, providers, members = [], [], [], []
    if rel.endswith(HEADER_EXT):
        for m in CLASS_HEAD.finditer(code):
            classes.append((m.group(1), frozenset(WORD.findall(m.group(2) or '')), balanced_from(code, m.end() - 1)))
        if 'Table<' in code or 'ENTITY_TABLE_DECLARATION' in code:
            for m in TABLE_VARIABLE.finditer(code):
                tables.append(m.group(1) or m.group(2))
    if 'Provider' in code or 'ENTITY_PROVIDERS_EXTERN' in code:
        declarations = DEFINE.sub('', code)
        for m in PROVIDER_DEFINITION.finditer(declarations):
            providers.append((m.group(2), frozenset(WORD.findall(m.group(1))), balanced_from(declarations, m.start(3))))
        for m in PROVIDER.finditer(declarations):
            providers.append((m.group(2), frozenset([m.group(1).split('::')[-1]]), None))
        for type_name, name in macro_providers(declarations):
            providers.append((name, frozenset([type_name]), None))
    if not rel.endswith(HEADER_EXT):
        for m in MEMBER_DEFINITION.finditer(code):
            body = balanced_from(code, m.end())
            if '{' in body:
                members.append((m.group(1), body))
    return tuple(classes), tuple(tables), tuple(providers), tuple(members)


class Names:
    """Who declares what: the classes, table variables and providers of the
    tree, and which of them are a DAO, a table or a server service."""

    def __init__(self, declarations, server):
        self.class_homes = {}      # class name -> set of headers (relative to src/) that define it
        self.bases = {}            # class name -> words of its base clause
        self.class_code = {}       # class name -> [its body in the header, its members' bodies in sources]
        self.tables = {}           # table variable -> header
        self.provider_types = {}   # provider -> the words of its type
        self.provider_code = {}    # provider -> (file relative to src/, the text of its definition)
        members = []
        for rel, (classes, tables, providers, defined) in declarations:
            for name, bases, body in classes:
                self.class_homes.setdefault(name, set()).add(rel)
                self.bases.setdefault(name, set()).update(bases)
                self.class_code.setdefault(name, []).append(body)
            for t in tables:
                self.tables.setdefault(t, rel)
            for name, types, body in providers:
                self.provider_types.setdefault(name, set()).update(types)
                if body is not None:
                    self.provider_code.setdefault(name, (rel, body))
            members += defined
        # The members a source defines (`Class::name(...) ... { ... }`).
        for name, body in members:
            if name in self.class_homes:
                self.class_code[name].append(body)
        self.server = server
        self.forbidden_classes = {}
        for name, homes in self.class_homes.items():
            why = self._class_kind(name, homes, set())
            if why:
                self.forbidden_classes[name] = why
        # The only words forbidden_word() or a provider's reach can hold against a view.
        self.telling = frozenset(self.forbidden_classes) | frozenset(self.tables) | frozenset(self.provider_types)

    def _class_kind(self, name, homes, seen):
        """'a DAO', 'a server service' or None. A repository is neither: it
        is where the two meet, and what a view reads instead."""
        if name in seen or name.endswith(('Repository', 'Gateway')):
            return None
        seen.add(name)
        if name.endswith('Dao'):
            return 'a DAO'
        if name.endswith(('Service', 'Client')) and any(h in self.server or h.startswith('core/http/') for h in homes):
            return 'a server service'
        for base in sorted(self.bases.get(name, ())):
            if base == 'BaseService':
                return 'a server service'
            if base in self.class_homes:
                kind = self._class_kind(base, self.class_homes[base], seen)
                if kind:
                    return kind
        return None

    def forbidden_word(self, word):
        """Why a view may not name `word`, or None."""
        if word in self.forbidden_classes:
            return '%s (%s)' % (self.forbidden_classes[word], ', '.join(sorted(self.class_homes[word])))
        if word in self.tables:
            return 'a table of %s' % self.tables[word]
        for t in sorted(self.provider_types.get(word, ())):
            if t in self.forbidden_classes:
                return 'the provider of %s (%s)' % (t, self.forbidden_classes[t])
        return None

    def is_repository_provider(self, provider):
        """A repository's provider: it is where a DAO and a service meet."""
        rel = self.provider_code.get(provider, ('', ''))[0]
        if 'repositories' in folders(rel):
            return True
        for t in self.provider_types.get(provider, ()):
            if t.endswith(('Repository', 'Gateway')) or any(
                    'repositories' in folders(h) for h in self.class_homes.get(t, ())):
                return True
        return False

    @functools.lru_cache(maxsize=None)
    def provider_reaches(self, provider):
        """What a provider's definition and the code of its type name that a
        view may not: (word, why, through), or None. Providers it reads in
        turn are followed, up to a repository's."""
        return self._reaches(provider, frozenset())

    def _reaches(self, provider, seen):
        # The shared layers' own state (the session, the sync engine, the
        # settings) may keep what it keeps where it likes: a view reads it as
        # a value.
        if provider in seen or self.is_repository_provider(provider) or \
                not is_feature(self.provider_code.get(provider, ('', ''))[0]):
            return None
        seen = seen | {provider}
        texts = [self.provider_code.get(provider, ('', ''))[1]]
        for t in sorted(self.provider_types.get(provider, ())):
            if t in self.class_homes and not t.endswith(('Repository', 'Gateway')):
                texts += self.class_code.get(t, [])
        for text in texts:
            for w in sorted(words_of(text) & self.telling):
                if w == provider:
                    continue
                why = self.forbidden_word(w)
                if why:
                    return (w, why, provider)
        for text in texts:
            for w in sorted(words_of(text) & self.telling):
                if w.endswith('Provider') and w != provider and w in self.provider_types:
                    found = self._reaches(w, seen)
                    if found:
                        return (found[0], found[1], provider + ' -> ' + found[2])
        return None


def use_faults(tree, files, server):
    """Views that name a DAO, a table or a server service (or read a provider
    that does), through whatever header brought it in."""
    def build(tr):
        declarations = tuple((rel, declared_in(rel, tr.read(full) or '')) for rel, full in sorted(source_files(tr).items()))
        kind = server if tr is tree else server_of(tr)
        return tr.scan.recall('names', (declarations, kind), lambda: Names(declarations, kind))
    names = tree_wide(tree, 'names', lambda p, t: (declared_in(tree.src_rel(p) or p, t), talks_to_server(t)), build)
    faults = []
    for rel, full in sorted(files.items()):
        if is_view(rel):
            text = tree.read(full) or ''
            faults += tree.scan.recall(('view', rel), (text, names), lambda: view_faults(rel, text, names))
    return faults


def view_faults(rel, text, names):
    code = code_of(text)
    own = own_types(code)
    faults = []
    for w in sorted((words_of(code) & names.telling) - own):
        why = names.forbidden_word(w)
        if why:
            faults.append('src/%s: names %s, %s (views never reach database/, a server service/ or core/http)'
                          % (rel, w, why))
            continue
        if w.endswith('Provider') and w in names.provider_types:
            found = names.provider_reaches(w)
            if found:
                faults.append('src/%s: reads %s, which names %s through %s, %s (views never reach database/, '
                              'a server service/ or core/http)' % (rel, w, found[0], found[2], found[1]))
    return faults


def server_of(tree):
    return tree.scan.same('server services', tree_wide(
        tree, 'server services', lambda p, t: talks_to_server(t), lambda tr: server_services(tr, source_files(tr))))


def folder_faults(tree, files):
    scan = tree.scan
    homes = scan.same('provider folders', tree_wide(
        tree, 'provider folders', lambda p, t: (types_of(t), providers_of(t)),
        lambda tr: provider_folders(tr, source_files(tr))))
    server = server_of(tree)
    faults = []
    for rel, full in sorted(files.items()):
        if any(r[0](rel) for r in FOLDER_RULES):
            text = tree.read(full) or ''
            faults += scan.recall(('folders', rel), (text, homes, server),
                                  lambda: file_folder_faults(rel, text, homes, server))
    return faults, server


def file_folder_faults(rel, text, homes, server):
    faults = []
    rules = [r for r in FOLDER_RULES if r[0](rel)]
    used = providers_used(text)
    for _, forbidden, words in rules:
        for inc in includes_of(text):
            if forbidden(normalized(inc), server):
                faults.append('src/%s: includes "%s" (%s)' % (rel, inc, words))
        for p in sorted(used):
            home = homes.get(p)
            if home and forbidden(home, server) and room_of(home) is not None:
                faults.append('src/%s: reads %s, whose type is declared in %s (%s)' % (rel, p, home, words))
    return faults


@functools.lru_cache(maxsize=None)
def room_edges_of(rel, text):
    """The rooms a file's includes reach: ((its room, the other), why)."""
    here = room_of(rel)
    out = []
    if here:
        for inc in includes_of(text):
            there = room_of(inc)
            if there and here != there:
                out.append(((here, there), 'src/%s includes "%s"' % (rel, inc)))
    return tuple(out)


def room_faults(tree, targets, files, owners):
    """Rooms that reach each other, through an include or a library dependency."""
    def file_edges(tr):
        edges = {}
        for rel, full in sorted(source_files(tr).items()):
            for edge, why in room_edges_of(rel, tr.read(full) or ''):
                edges.setdefault(edge, why)
        return edges
    by_files = tree_wide(tree, 'room edges', lambda p, t: room_edges_of(tree.src_rel(p) or '', t), file_edges)
    return tree.scan.recall('rooms', (by_files, targets), lambda: room_cycles(with_links(tree, by_files, targets)))


def with_links(tree, by_files, targets):
    """The rooms' edges of the files, and those of the libraries' links."""
    edges = dict(by_files)
    for name, t in sorted(targets.items()):
        here = room_of(tree.src_rel(t['dir']) + '/x') if tree.src_rel(t['dir']) else None
        for d in t['DEPENDS'] + t['PRIVATE_DEPENDS']:
            if d in targets and tree.src_rel(targets[d]['dir']):
                there = room_of(tree.src_rel(targets[d]['dir']) + '/x')
                if here and there and here != there:
                    edges.setdefault((here, there), '%s links %s' % (name, d))
    return edges


def room_cycles(edges):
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


def unused_link_faults(targets, needs):
    """Libraries that link a project library none of whose headers their own
    sources or headers include. What such a link brings comes through the
    libraries that do show it (their DEPENDS), or is not used at all. The
    libraries a declared list links (FEATURE, SCHEMA) are called by the file
    the build writes; a library with sources the build writes is not judged."""
    faults = []
    for name, t in sorted(targets.items()):
        if t['kind'] != 'library' or t['written']:
            continue
        for d in t['DEPENDS'] + t['PRIVATE_DEPENDS']:
            if d not in targets or d in needs.get(name, ()) or targets[d]['flags'] & t['lists']:
                continue
            faults.append('%s links %s, but none of its files includes a header of %s: remove the link '
                          '(what it brings comes through the libraries that show it)' % (name, d, d))
    return faults


def target_faults(tree, name, t, targets, owners, hidden, memo):
    """The faults of one target's files and the libraries they include. Taken
    again while the target, what it sees, the owners of the headers and the
    texts of its files are the same."""
    allowed = visible(name, targets, memo)
    from_headers = passed_on(name, targets, memo) if t['kind'] == 'library' else None
    head = (t, allowed, from_headers, owners, hidden, tree.added)
    entries = tree.scan.memo.setdefault(('target', name), [])
    for kept, files, replaced, result in entries:
        # Which files the target builds follows from the texts of those same
        # files; the others' texts are the scan's, which do not change.
        if kept == head and {p: t for p, t in tree.overrides.items() if p in files} == replaced:
            return result
    mine = own_headers(tree, t) | set(t['sources']) if t['kind'] == 'library' else set()
    files = tuple(sorted(files_of(tree, name, t, owners)))
    texts = tuple(tree.read(f) for f in files)
    faults = []
    needs = set()
    for f, text in zip(files, texts):
        if text is None:
            continue
        where = os.path.relpath(f, tree.root)
        for inc in includes_of(text):
            inc = normalized(inc)
            keeper = hidden.get(inc)
            if keeper is not None and keeper != name:
                faults.append('%s: includes "%s", which %s keeps to itself (PRIVATE_HEADERS)'
                              % (where, inc, keeper))
            owner = owners.get(inc)
            if owner is None or owner == name:
                continue
            needs.add(owner)
            if owner not in allowed:
                faults.append('%s: includes "%s" of %s, but %s does not depend on it' % (where, inc, owner, name))
            elif (from_headers is not None and f in mine and f.endswith(HEADER_EXT)
                  and f not in t['PRIVATE_HEADERS'] and owner not in from_headers):
                faults.append('%s: a header of %s includes "%s" of %s, which %s links privately: '
                              'its users do not see it (list it under DEPENDS)' % (where, name, inc, owner, name))
    result = (tuple(faults), frozenset(needs))
    files = frozenset(files)
    entries.append((head, files, {p: t for p, t in tree.overrides.items() if p in files}, result))
    del entries[:-Scan.KEEP]
    return result


def check(root, overrides=None, scan=None):
    """The faults of the tree under root (with `overrides` standing in for
    some files), the targets, and the libraries each target's files include.
    `scan` keeps the files read, and what was judged from them, between calls
    on the same root."""
    tree = Tree(root, overrides, scan)
    scan = tree.scan
    targets = scan.recall('targets', tuple(tree.read(p) for p in scan.cmake_files), lambda: parse_targets(tree))
    generated = tree_wide(tree, 'generated', lambda p, t: generated_of(t), lambda tr: frozenset(generated_includes(tr)))
    # Who owns a header follows from the targets' kinds, folders and sources
    # alone: a changed dependency keeps them.
    holders = tuple((name, t['kind'], t['dir'], tuple(t['sources'])) for name, t in targets.items())
    owners = scan.same('owners', scan.recall('owners of', (holders, generated),
                                             lambda: owner_of_headers(tree, targets, generated)))
    hidden = scan.same('hidden', private_headers(tree, targets))
    memo = {}
    faults = []
    needs = {}
    for name, t in sorted(targets.items()):
        found, need = target_faults(tree, name, t, targets, owners, hidden, memo)
        faults += found
        if need:
            needs[name] = set(need)
    faults += unused_link_faults(targets, needs)
    # The sign-in feature (its screens, keychain and login flow) sits above
    # every other room: only the start-up links it.
    links = {}
    for name, t in sorted(targets.items()):
        if t['kind'] == 'library' and name not in SIGN_IN_USERS and SIGN_IN in link_closure(name, targets, links) - {name}:
            faults.append('%s links %s: only %s may' % (name, SIGN_IN, ', '.join(sorted(SIGN_IN_USERS))))
    files = source_files(tree)
    found, server = folder_faults(tree, files)
    faults += found
    faults += use_faults(tree, files, server)
    faults += room_faults(tree, targets, files, owners)
    return faults, targets, needs


def suggest_private(root, targets, names=(), scan=None):
    """Library -> the project libraries under its DEPENDS that no header of it
    shows: they could be PRIVATE_DEPENDS (its users may then need them
    listed). Only those of `names` when given."""
    tree = Tree(root, scan=scan)
    owners = owner_of_headers(tree, targets)
    memo = {}
    out = {}
    for name in (names or sorted(targets)):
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
            out[name] = hidden
    return out


def main():
    args = [a for a in sys.argv[1:] if not a.startswith('--')]
    root = os.path.abspath(args[0] if args else '.')
    scan = Scan(root)
    faults, targets, needs = check(root, scan=scan)
    if '--explain' in sys.argv:
        for name in sorted(needs):
            print('%s: %s' % (name, ' '.join(sorted(needs[name]))))
    if '--suggest-private' in sys.argv:
        for name, hidden in suggest_private(root, targets, args[1:], scan).items():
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
