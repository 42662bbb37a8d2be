#!/usr/bin/env python3
"""The user-text check: fails on a text a user reads that does not come from
the message catalogue.

It reads every source under src/ and looks at what is handed to the calls that
put a text in front of the user: the text, title, placeholder, tool tip and
items of a widget, a label, button, badge or info bar made with a text, a
message box, the columns of a table, the info bars and error pages of the
shared widgets, and the message of an AppException (which an error bar shows)
in every layer: a service's, store's or sync step's failure reaches the screen
that called it. A string literal among those arguments that holds a word is a
fault, unless it is

- an English phrase handed to l10n::tr() that the catalogue holds as a
  phrase_ message (the shared tables translate it by its English text);
- a pattern without words (separators, "%1 / %2", HTML tags), a date or time
  pattern given to toString(), a resource path, an icon's glyph;
- one of ALLOWED below: English that the system fixes as English, with the
  reason;
- a failure's text listed in user_texts_diagnostics.txt: the reports of a
  fault in stored or received data, a queued operation, the configuration or
  the local database, which name keys, ids and operations of the program and
  are read in the log and in a fault report as they stand.

A failure made with l10n::failure takes its words from the catalogue.

Run: check_user_texts.py <source root>. Prints each fault as path:line: text.
"""
import json
import os
import re
import sys

# English the system shows as it is, in every language: (path relative to the
# root, the literal, why).
ALLOWED = [
    # The sign-in screens' brand panel: the firm's own copy, in English.
    ('src/features/auth/views/auth_layout.cpp', 'Morquent', 'brand panel'),
    ('src/features/auth/views/auth_layout.cpp', 'Point of sale that works offline', 'brand panel'),
    ('src/features/auth/views/auth_layout.cpp', 'Keep selling with or without internet. Everything syncs to your ', 'brand panel'),
    ('src/features/auth/views/auth_layout.cpp', 'business automatically when you are back online.', 'brand panel'),
    ('src/features/auth/views/auth_layout.cpp', 'Desktop App for Windows', 'brand panel'),
    # The brand's name as the pane, the till's header and the process show it.
    ('src/core/navigation/widgets/sidebar_widgets.cpp', 'Morquent', 'brand name'),
    ('src/features/pos/views/widgets/pos_screen_header_desktop.cpp', 'MORQUENT', 'brand name'),
    ('src/main.cpp', 'MorquentPOS', 'application name'),
    # Shown before any language is in force: the theme failed to load, or the
    # program itself could not start.
    ('src/app_desktop.cpp', 'Failed to load theme: ', 'before the catalogue'),
    ('src/error_app_screen_desktop.cpp', 'The program could not start.', 'start-up error screen'),
    # The customer display window's title, which the till looks for by name.
    ('src/features/pos/views/customer_display/customer_display_app.cpp', 'Customer Display', 'window title'),
    # Why a message to the customer display was refused: logged, not shown.
    ('src/features/pos/views/customer_display/customer_display_screen.cpp', 'the argument is not a text', 'logged'),
    ('src/features/pos/views/customer_display/customer_display_screen.cpp', 'the message is not a map', 'logged'),
    ('src/features/pos/views/customer_display/customer_display_screen.cpp', '"cart" is not a map', 'logged'),
    ('src/features/pos/views/customer_display/customer_display_screen.cpp', '"businessDetails" is not a map', 'logged'),
    ('src/features/pos/views/customer_display/customer_display_screen.cpp', '"themeMode" is not a text', 'logged'),
    # Names of mail encryption protocols, the same in every language.
    ('src/features/business_settings/views/comms_settings_tab_desktop.cpp', 'SSL', 'protocol name'),
    ('src/features/business_settings/views/comms_settings_tab_desktop.cpp', 'TLS', 'protocol name'),
    # The title in a labels PDF file's properties.
    ('src/features/barcodes/labels/labels_pdf.cpp', 'Labels', 'PDF metadata'),
]
# The text form of a failure ("Exception: " and its message), which the
# notices and error views show as the failure's own words.
ALLOWED_EVERYWHERE = {'Exception: '}

# Calls whose arguments the user reads.
CALLS = [
    'setText', 'setWindowTitle', 'setPlaceholderText', 'setPlaceholder', 'setToolTip', 'setStatusTip',
    'setWhatsThis', 'setTitle', 'setLabelText', 'setItemText', 'setTabText', 'setHeaderLabel',
    'setHorizontalHeaderLabels', 'setVerticalHeaderLabels', 'setHeaderData', 'addItem', 'addItems',
    'insertItem', 'addTab', 'insertTab', 'addAction', 'addMenu', 'addRow', 'addButton', 'setButtonText',
    'setEmptyText', 'setMessage', 'setSubtitle', 'setCaption', 'setHint', 'showInfoBar', 'showWorkflowError',
    'showWorkflowSuccess', 'showError', 'showSuccess', 'showMessage', 'showConfirmDialog', 'setInformativeText',
    'setDetailedText', 'QMessageBox::information', 'QMessageBox::warning', 'QMessageBox::critical',
    'QMessageBox::question', 'QMessageBox::about', 'showLocked', 'confirmReprint', 'setAccessibleName',
]
# Widgets made with a text.
CTORS = [
    'QLabel', 'QPushButton', 'QToolButton', 'QCheckBox', 'QRadioButton', 'QGroupBox', 'QAction', 'QMenu',
    'QMessageBox', 'InfoBar', 'StatusBadge', 'PillBadge', 'ConfirmDialog', 'AppException', 'ErrorDisplayWidget',
    'EmptyStateWidget', 'AppBarButtonDesktop', 'QTableWidgetItem', 'QTreeWidgetItem', 'QListWidgetItem', 'QStandardItem',
]
EXCEPTIONS = re.compile(r'\bthrow\s+[A-Za-z_:]*Exception\s*\(')
# A failure made outside the views: any exception type built with a text.
FAILURES = re.compile(r'(?<![\w:])(?!catch\b)(?:[A-Z]\w*Exception|LostAnswerError|NoAnswerError)\s*[({](?!\s*[)}])')

# Only the bracket each ends at is read, so a match starts at the name: what
# may stand before it (".", "->", "new ", "Ns::") ends on a word boundary
# anyway, and trying those prefixes at every position cost most of the scan.
CALL_RE = re.compile(r'\b(%s)\s*\(' % '|'.join(c.replace(':', r'\:') for c in CALLS))
CTOR_RE = re.compile(r'\b(%s)(?:\s+[a-z]\w*)?\s*[({]' % '|'.join(CTORS))
LITERAL_RE = re.compile(r'(?:u8|u|L)?"((?:[^"\\\n]|\\.)*)"')
WORD_RE = re.compile(r'[A-Za-z]{2,}')
TR_RE = re.compile(r'l10n::tr\s*\(')
# What the shared tables and list screens take as an English phrase and show
# through l10n::tr: column titles and actions declared as data, a list's title,
# search placeholder and empty text.
PHRASE_RE = re.compile(r'\b(?:set(?:Title|SearchPlaceholder|EmptyText|OfflineNotice)\s*\(|listColumn\s*<[^;(]*>\s*\(|'
                       r'column\s*\(|AppTableColumn\s*\{|LocalColumn\s*\{)|'
                       r'\.(?:title|text|emptyText|label)\s*=\s*(?=(?:QStringLiteral\s*\()?\s*u?")')
DATE_PATTERN = re.compile(r'^[yMdHhmsAaPptzZ:\-/ .,]*$')
DATE_WORDS = re.compile(r'^(?:[yMdHhmsAapt]+[:\-/ .,]*)+$')
# Values that are data, not text: item data, JSON keys, setting values.
IDENTIFIER = re.compile(r'^_?[a-z][a-z0-9_]*$|^[a-z]+(?:[A-Z][a-z0-9]*)+$')
# Where the view layers live: what they show is checked; services, stores and
# sync steps write log lines and the server's own wording.
VIEW_PATH = re.compile(r'^src/(?:[a-z_]+\.cpp$|features/.*|modules/.*|core/(?:widgets|list_table|online_resource|navigation|'
                       r'export/widgets|catalogue|forms|printing/web_views|printing/views)/.*)')
NOT_VIEW = re.compile(r'/(?:service|services|repositories|sync|database|models|providers)/')


# A string or character literal (kept as it is, to its end when it is not
# closed), a line comment (dropped) or a block comment (its line breaks kept).
LEXEME = re.compile(r'"(?:\\.|[^"\\])*(?:"|\\?\Z)|\'(?:\\.|[^\'\\])*(?:\'|\\?\Z)|//[^\n]*|/\*.*?(?:\*/|\Z)', re.S)


def _lexeme(m):
    t = m.group(0)
    if t.startswith('//'):
        return ''
    if t.startswith('/*'):
        return '\n' * t.count('\n')
    return t


def strip_comments(text):
    return LEXEME.sub(_lexeme, text)


def argument_span(text, open_pos):
    """The text between the bracket at open_pos and its match."""
    close = {'(': ')', '{': '}'}[text[open_pos]]
    depth = 0
    i = open_pos
    n = len(text)
    while i < n:
        c = text[i]
        if c == '"':
            i += 1
            while i < n and text[i] != '"':
                i += 2 if text[i] == '\\' else 1
        elif c in '({[':
            depth += 1
        elif c in ')}]':
            depth -= 1
            if depth == 0:
                return open_pos + 1, i
        i += 1
    return open_pos + 1, n


def phrase_texts(root):
    with open(os.path.join(root, 'resources', 'l10n', 'en.json'), encoding='utf-8') as f:
        messages = json.load(f)['messages']
    return {m['text'] for m in messages if m['key'].startswith('phrase_') and not m.get('params')}


def unescape(s):
    s = re.sub(r'\\u([0-9A-Fa-f]{4})', lambda m: chr(int(m.group(1), 16)), s)
    return re.sub(r'\\(["\\nt])', lambda m: {'n': '\n', 't': '\t'}.get(m.group(1), m.group(1)), s)


def is_wordless(s):
    s = re.sub(r'<[^>]*>', '', s)          # HTML tags
    s = re.sub(r'&[a-z]+;', '', s)         # entities
    s = re.sub(r'%[0-9]+|%[a-z]', '', s)   # placeholders
    return not WORD_RE.search(s)


def is_view(path):
    return bool(VIEW_PATH.match(path)) and not NOT_VIEW.search(path)


def failure_faults(path, code, allowed):
    """Literal words handed to a failure in a layer below the views."""
    out = []
    seen = set()
    for m in FAILURES.finditer(code):
        before = code[max(0, m.start() - 12):m.start()]
        if re.search(r'(class|struct|catch\s*\(\s*(const\s+)?)\s*$', before):
            continue
        start, end = argument_span(code, m.end() - 1)
        for lm in LITERAL_RE.finditer(code, start, end):
            if lm.start() in seen:
                continue
            seen.add(lm.start())
            s = unescape(lm.group(1))
            if is_wordless(s) or IDENTIFIER.match(s):
                continue
            if s in allowed.get(path, ()) or s in ALLOWED_EVERYWHERE:
                continue
            out.append((path, code.count('\n', 0, lm.start()) + 1, s, False))
    return out


def faults_in(path, text, phrases, allowed):
    if not is_view(path):
        return failure_faults(path, strip_comments(text), allowed) if path.startswith('src/') else []
    code = strip_comments(text)
    spans = []
    for m in CALL_RE.finditer(code):
        spans.append(argument_span(code, m.end() - 1))
    for m in CTOR_RE.finditer(code):
        spans.append(argument_span(code, m.end() - 1))
    for m in EXCEPTIONS.finditer(code):
        spans.append(argument_span(code, m.end() - 1))
    # Phrases handed to l10n::tr are checked against the catalogue.
    tr_spans = [argument_span(code, m.end() - 1) for m in TR_RE.finditer(code)]
    for m in PHRASE_RE.finditer(code):
        if code[m.end() - 1] == '(':
            tr_spans.append(argument_span(code, m.end() - 1))
        else:
            lm = LITERAL_RE.search(code, m.end())
            if lm:
                tr_spans.append((lm.start(), lm.end()))
    seen = set()
    out = []
    for start, end in spans:
        for lm in LITERAL_RE.finditer(code, start, end):
            if lm.start() in seen:
                continue
            seen.add(lm.start())
            s = unescape(lm.group(1))
            if is_wordless(s):
                continue
            before = code[max(0, lm.start() - 40):lm.start()]
            if re.search(r'(toString|fromString|QRegularExpression|setObjectName|property|setProperty|'
                         r'QIcon|QPixmap|QUrl|QColor|QFont|setStyleSheet|QKeySequence|arg)\s*\(\s*'
                         r'(QStringLiteral\s*\(|QLatin1String\s*\(|QString::fromUtf8\s*\()?\s*$', before):
                continue
            if s.startswith(':/') or s.startswith('qrc:') or s.startswith('[') or DATE_PATTERN.match(s) or IDENTIFIER.match(s):
                continue
            in_tr = any(ts <= lm.start() < te for ts, te in tr_spans)
            if in_tr and s in phrases:
                continue
            if s in allowed.get(path, ()) or s in ALLOWED_EVERYWHERE:
                continue
            line = code.count('\n', 0, lm.start()) + 1
            out.append((path, line, s, in_tr))
    # A phrase handed to l10n::tr that the catalogue does not hold stays English.
    for ts, te in tr_spans:
        for lm in LITERAL_RE.finditer(code, ts, te):
            if lm.start() in seen:
                continue
            seen.add(lm.start())
            s = unescape(lm.group(1))
            if is_wordless(s) or s in phrases or IDENTIFIER.match(s) or s.startswith('[') or DATE_PATTERN.match(s):
                continue
            if s in allowed.get(path, ()):
                continue
            out.append((path, code.count('\n', 0, lm.start()) + 1, s, True))
    return out


def diagnostics(root):
    """(path, literal) of each failure text kept in English as a diagnostic."""
    out = []
    with open(os.path.join(root, 'tests', 'build', 'user_texts_diagnostics.txt'), encoding='utf-8') as f:
        for line in f:
            line = line.rstrip('\n')
            if not line or line.startswith('#'):
                continue
            path, literal = line.split('\t', 1)
            out.append((path, unescape(literal)))
    return out


def check(root):
    phrases = phrase_texts(root)
    allowed = {}
    for path, literal, _why in ALLOWED:
        allowed.setdefault(path, set()).add(literal)
    for path, literal in diagnostics(root):
        allowed.setdefault(path, set()).add(literal)
    faults = []
    for base, _dirs, names in os.walk(os.path.join(root, 'src')):
        if os.sep + 'generated' in base[len(root):] and base.endswith('generated'):
            continue
        for name in sorted(names):
            if not name.endswith(('.cpp', '.h')):
                continue
            path = os.path.join(base, name)
            rel = os.path.relpath(path, root).replace(os.sep, '/')
            with open(path, encoding='utf-8') as f:
                faults += faults_in(rel, f.read(), phrases, allowed)
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else '.'
    faults = check(root)
    for path, line, s, in_tr in faults:
        print('%s:%d: %s"%s"' % (path, line, 'phrase not in the catalogue: ' if in_tr else '', s))
    if faults:
        print('%d text(s) a user reads are not taken from the message catalogue' % len(faults))
        return 1
    print('every text a user reads comes from the message catalogue')
    return 0


if __name__ == '__main__':
    sys.exit(main())
