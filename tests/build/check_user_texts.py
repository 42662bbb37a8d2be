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
  are read in the log and in a fault report as they stand;

Besides the calls, it reads the texts put in a variable that is then handed
to one of them, the words inside a message's or a pattern's arguments, the
failures of the program's own types in every layer (and the fallback words of
an operation's `.failure`), the sentences a lower layer's function hands
back, and, in the view layers, prose handed as it stands to any other call (a
dialog's `load("Dollar")`, a default argument) or returned in braces (a
message's title and text), which may show it further down. A single word in the code's own form ("cash") is data, unless it is the
very text handed over; a date pattern needs a field of a date or time ("PM" is
a word).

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
    # The file type's name in a save dialog's filter, the same in every language.
    ('src/features/receipts/views/invoice_template_screen.cpp', 'PDF (*.pdf)', 'file type name'),
    ('src/core/printing/views/receipt_preview_screen_desktop.cpp', 'PDF (*.pdf)', 'file type name'),
    # A failure's text form ("Exception: " and its message), which these error
    # views show as the failure's own words, as the server's and the local
    # failures read in a fault report.
    ('src/features/purchases/views/purchase_return_add_screen_desktop.cpp', 'Exception: ', 'failure text form'),
    # The colours of a filter button's gradient: a style sheet's values.
    ('src/features/pos/views/widgets/pos_product_panel_desktop.cpp', 'stop:0 #0078d4, stop:1 #00a2ed', 'style value'),
    ('src/features/pos/views/widgets/pos_product_panel_desktop.cpp', 'stop:0 #8e44ad, stop:1 #c471ed', 'style value'),
    # Names of the files the program writes, the same in every language: the
    # purchase invoice's PDF and the invoice template's preview.
    ('src/features/purchases/views/purchase_details_screen_desktop.cpp', 'Purchase_Invoice_', 'file name'),
    ('src/features/purchases/views/purchase_details_screen_desktop.cpp', '.pdf', 'file name'),
    ('src/features/receipts/views/invoice_template_screen.cpp', '/invoice_preview.pdf', 'file name'),
    # The user form's field keys, handed to its own look-up of a field.
    ('src/features/users/views/user_form_screen_desktop.cpp', 'password', 'field key'),
    ('src/features/users/views/user_form_screen_desktop.cpp', 'roleId', 'field key'),
    ('src/features/users/views/user_form_screen_desktop.cpp', 'crmContactId', 'field key'),
    # The key that keeps a payroll payment from being booked twice.
    ('src/modules/essentials/payroll/views/add_payroll_payment_dialog.cpp', 'addPayrollPayment:%1:%2', 'idempotency key'),
    ('src/features/business_settings/views/comms_settings_tab_desktop.cpp', 'Exception: ', 'failure text form'),
    ('src/features/dashboard/views/dashboard_screen_desktop.cpp', 'Exception: ', 'failure text form'),
    ('src/features/pos/views/screens/pos_initialization_wrapper_desktop.cpp', 'Exception: ', 'failure text form'),
    ('src/features/auth/repositories/auth_repository.cpp', 'Exception: unknown failure', 'failure text form'),
    # The icon font's family name.
    ('src/core/widgets/widget_icons.cpp', 'Material Icons', 'font family'),
    # Shown when the program's own module cannot be loaded: no catalogue yet.
    ('src/main.cpp', 'The program is not installed completely: its module ', 'before the catalogue'),
    ('src/main.cpp', ' could not be loaded (', 'before the catalogue'),
    # The main window's title when the configuration names no application:
    # the product's own name.
    ('src/startup.cpp', 'TALVIRUN', 'application name'),
    # The start-up error screen's first line, above the failure and its trace,
    # read in a fault report as it stands.
    ('src/startup.cpp', 'CRITICAL UNHANDLED STARTUP ERROR: ', 'start-up error screen'),
    # The maker's name on the sign-in screen.
    ('src/features/auth/views/login_screen_desktop.cpp', 'Morquent Software', 'firm name'),
    # The HTTP verb of a request, as the server reads it.
    ('src/core/online_resource/online_service.cpp', 'GET', 'HTTP verb'),
    # The key a row's action picture is cached under.
    ('src/core/list_table/list_shell.cpp', 'listActions', 'cache key'),
    # A stored invoice's file name, as the shop files it ("Fatura_" and its
    # number).
    ('src/core/printing/web_views/sale_document_printing.cpp', 'Fatura_', 'file name'),
    ('src/core/printing/web_views/sale_document_printing.cpp', '.pdf', 'file name'),
    # The word the register's details write for the currency of a business
    # that has none: the system's own fallback, the same in every language.
    ('src/features/cash_register/views/cash_register_details_dialog_desktop.cpp', 'Dollar', 'currency fallback'),
    # A message provider's name, as its settings are headed in every language.
    ('src/features/business_settings/views/comms_settings_tab_desktop.cpp', 'Twilio', 'provider name'),
    # The labels PDF's page size and its maker in the file's properties.
    ('src/features/barcodes/labels/labels_pdf.cpp', 'Label 50 x 30 mm', 'PDF metadata'),
    # The customer display's heading when the business has no name: the brand.
    ('src/features/pos/views/customer_display/customer_display_screen.cpp', 'Morquent POS', 'brand name'),
    # Why the program's module was not found, listed under the sentence above.
    ('src/main.cpp', ': not found', 'before the catalogue'),
    # The keys of the form's first fault, which the form turns into the
    # catalogue's messages of the same names.
    ('src/features/contacts/views/contact_form_content_desktop.cpp', 'contactForm_error_firstNameRequired', 'catalogue key'),
    ('src/features/contacts/views/contact_form_content_desktop.cpp', 'contactForm_error_mobileRequired', 'catalogue key'),
]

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
    # The program's own widgets' and screens' calls that show a text.
    'showGate', 'setError', 'setGeneralError', 'setFormError', 'showNotice', 'showFailure', 'showLoading',
    'showEmpty', 'showTip', 'showPosInfoBar', 'setLabel', 'setOfflineText', 'setNoSelectionText',
    'setNoResultsText', 'setFooterLabel', 'setBrowseText', 'setColorText', 'showInfo', 'showWarning',
    'showStatus', 'showPdf', 'showStartupError', 'dialogTitleLabel', 'pageTitle', 'sectionHeading', 'titledCard',
    'textLabel', 'fieldLabel', 'authFieldLabel', 'redText', 'errorText', 'listBadge', 'smallButton', 'newButton',
    'filterButton', 'placeholderScreen', 'formCard', 'getOpenFileName', 'getSaveFileName', 'setNameFilter',
    'setNameFilters',
]
# Widgets made with a text.
CTORS = [
    'QLabel', 'QPushButton', 'QToolButton', 'QCheckBox', 'QRadioButton', 'QGroupBox', 'QAction', 'QMenu',
    'QMessageBox', 'InfoBar', 'StatusBadge', 'PillBadge', 'ConfirmDialog', 'AppException', 'ErrorDisplayWidget',
    'EmptyStateWidget', 'AppBarButtonDesktop', 'QTableWidgetItem', 'QTreeWidgetItem', 'QListWidgetItem', 'QStandardItem',
]
EXCEPTIONS = re.compile(r'\bthrow\s+[A-Za-z_:]*(?:Exception|Error|Failure)\s*[({]')
# A failure made outside the views: any exception or error type of the
# program's own built with a text (the standard library's and Qt's are named
# with their namespace or prefix and describe faults of the program).
FAILURES = re.compile(r'(?<![\w:])(?!catch\b)(?!Q[A-Z])[A-Z]\w*(?:Exception|Error|Failure)\s*[({](?!\s*[)}])')
# What an operation says when the server gives no words of its own: shown as
# the failure's message.
FAILURE_FIELD = re.compile(r'\.failure\s*=\s*(?=(?:QStringLiteral\s*\(|QLatin1String\s*\()?\s*u?")')
# A sentence a function of a lower layer hands back for a screen to show: it
# begins with a capital letter and has a blank or ends with a full stop, and is
# no SQL, path or log line.
SENTENCE = re.compile(r'^[A-Z][a-z]+(?:[ ,:;.!?\'-]|$)')
NOT_SENTENCE = re.compile(r'^(?:SELECT|INSERT|UPDATE|DELETE|CREATE|DROP|ALTER|PRAGMA|WITH|BEGIN|COMMIT|ROLLBACK|REPLACE)\b|^\[|'
                          r'^[A-Za-z]+://|^Bearer\b|^[A-Z][A-Za-z]+-[A-Z][A-Za-z]+$')
RETURN_RE = re.compile(r'\breturn\s+(?=(?:QStringLiteral\s*\(|QLatin1String\s*\(|QString\s*\(\s*)?u?")')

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
PHRASE_RE = re.compile(r'\b(?:set(?:Title|SearchPlaceholder|EmptyText|OfflineNotice|OfflineText)\s*\(|listColumn\s*<[^;(]*>\s*\(|'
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


PREPROCESSOR = re.compile(r'^[ \t]*#[ \t]*include[^\n]*', re.M)


def strip_comments(text):
    return PREPROCESSOR.sub('', LEXEME.sub(_lexeme, text))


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
    s = re.sub(r'\*\.\w+', '', s)          # a file dialog's patterns ("*.png")
    return not WORD_RE.search(s)


def is_view(path):
    return bool(VIEW_PATH.match(path)) and not NOT_VIEW.search(path)


def is_date_pattern(s):
    """A date or time pattern: made of the pattern letters, with at least one
    field of a date or a time in it ("PM" alone is a word)."""
    return bool(DATE_PATTERN.match(s)) and bool(re.search(r'yy|MM|dd|HH|hh|mm|ss|(?<![A-Za-z])[dMyHh](?![A-Za-z])', s))


def first_argument_end(code, start, end):
    """Where the first argument of the bracket that starts at `start` ends."""
    depth = 0
    i = start
    while i < end:
        c = code[i]
        if c == '"':
            i += 1
            while i < end and code[i] != '"':
                i += 2 if code[i] == '\\' else 1
        elif c in '({[':
            depth += 1
        elif c in ')}]':
            depth -= 1
        elif c == ',' and depth == 0:
            return i
        i += 1
    return end


WRAPPERS = re.compile(r'(?:QStringLiteral|QLatin1String|QLatin1StringView|QString::fromUtf8|QString|u8?)\s*\(\s*$')


PARENT_ARG = re.compile(r'^\s*(?:this|parent|\w*[pP]arent\w*|\w+\(\))?\s*$')


def stands_alone(code, start, lm, end):
    """The literal is the text handed over: the first argument itself (in a
    wrapper at most) of a call that takes nothing else but a parent, not data
    handed to another call inside it nor the key before a text."""
    first_end = first_argument_end(code, start, end)
    if lm.start() >= first_end:
        return False
    if first_end < end and not PARENT_ARG.match(code[first_end + 1:end]):
        return False
    depth = 0
    i = lm.start() - 1
    while i >= start:
        c = code[i]
        if c in ')}]':
            depth += 1
        elif c in '({[':
            if depth == 0:
                return bool(WRAPPERS.search(code[max(start, i - 30):i + 1]))
            depth -= 1
        i -= 1
    return True


SKIP_BEFORE = re.compile(r'(toString|fromString|QRegularExpression|setObjectName|property|setProperty|'
                         r'QIcon|QPixmap|QUrl|QColor|QFont|setStyleSheet|QKeySequence|value|contains|'
                         r'startsWith|endsWith|indexOf|compare|qEnvironmentVariable|qgetenv|QFileInfo|QDir|filePath|setFamily|setFamilies|family)\s*\(\s*'
                         r'(QStringLiteral\s*\(|QLatin1String\s*\(|QString::fromUtf8\s*\()?\s*$')


def assigned_literals(code, name):
    """The literals a variable of this file is given: its declaration's value
    or an assignment, up to the end of the statement."""
    out = []
    pattern = re.compile(r'(?:\b(?:QString|auto)\s*&?\s+%s\s*[({=]|(?<![\w.>:])%s\s*\+?=(?!=))' % (re.escape(name), re.escape(name)))
    for m in pattern.finditer(code):
        stop = code.find(';', m.end())
        stop = len(code) if stop < 0 else stop
        for lm in LITERAL_RE.finditer(code, m.end(), stop):
            out.append(lm)
    return out


# A colour or a style sheet's piece ("#CCCCCC", "rgba(0,0,0,0.2)", 'color:#6ccb5f">').
STYLE_VALUE = re.compile(r'^#[0-9A-Fa-f]{3,8}$|^rgba?\(|^\w[\w-]*\s*:\s*#[0-9A-Fa-f]{3,8}\b')
NAME_RE = re.compile(r'(?<![\w.>:"])([a-z_]\w*)\b(?!\s*(?:\(|\.|->|::|\[|<))')
KEYWORDS = {'this', 'true', 'false', 'nullptr', 'const', 'auto', 'new', 'return', 'static_cast', 'std', 'u', 'u8'}


def literal_is_fault(code, lm, start, end, path, allowed, first_only_words):
    s = unescape(lm.group(1))
    if is_wordless(s):
        return None
    before = code[max(0, lm.start() - 40):lm.start()]
    if SKIP_BEFORE.search(before):
        return None
    if s.startswith(':/') or s.startswith('qrc:') or s.startswith('[') or is_date_pattern(s) or STYLE_VALUE.search(s):
        return None
    # A word in the code's own form (a key, a setting's value, item data) is
    # data, unless it is the very text handed over ("cash" as a label).
    if IDENTIFIER.match(s) and not (first_only_words and stands_alone(code, start, lm, end)):
        return None
    if s in allowed.get(path, ()):
        return None
    return s


def literal_starts(code):
    """The spans of the string literals of the code, to tell a call from its
    name written inside a text ("SqliteException(5" looked for in a message)."""
    return [(m.start(), m.end()) for m in LITERAL_RE.finditer(code)]


def in_literal(pos, literals):
    return any(a < pos < b for a, b in literals)


def failure_faults(path, code, allowed):
    """Literal words handed to a failure in a layer below the views, and the
    sentences such a layer hands back for a screen to show."""
    out = []
    seen = set()
    spans = []
    literals = literal_starts(code)
    for m in FAILURES.finditer(code):
        before = code[max(0, m.start() - 12):m.start()]
        if re.search(r'(class|struct|catch\s*\(\s*(const\s+)?)\s*$', before) or in_literal(m.start(), literals):
            continue
        spans.append(argument_span(code, m.end() - 1))
    for m in FAILURE_FIELD.finditer(code):
        lm = LITERAL_RE.search(code, m.end())
        if lm:
            spans.append((lm.start(), lm.end()))
    for start, end in spans:
        for lm in LITERAL_RE.finditer(code, start, end):
            if lm.start() in seen:
                continue
            seen.add(lm.start())
            s = unescape(lm.group(1))
            if is_wordless(s) or IDENTIFIER.match(s):
                continue
            if s in allowed.get(path, ()):
                continue
            out.append((path, code.count('\n', 0, lm.start()) + 1, s, False))
    for m in RETURN_RE.finditer(code):
        lm = LITERAL_RE.search(code, m.end())
        if not lm or lm.start() in seen:
            continue
        seen.add(lm.start())
        s = unescape(lm.group(1))
        if not SENTENCE.match(s) or NOT_SENTENCE.search(s) or (' ' not in s.strip() and not s.endswith('.')):
            continue
        if s in allowed.get(path, ()):
            continue
        out.append((path, code.count('\n', 0, lm.start()) + 1, s, False))
    return out


# A literal that reads as words of a sentence: a capitalised word ("Dollar",
# "Images (*.png)") or two words apart ("not started").
PROSE = re.compile(r'^\s*[A-Z][a-z]+\b|[A-Za-z]{2,} [A-Za-z]{2,}')
# Calls that take a text no user reads: log lines, style sheets, patterns,
# comparisons, names of objects and the file's own metadata.
NOT_SHOWN_CALLS = {
    'info', 'warning', 'error', 'debug', 'critical', 'trace', 'qDebug', 'qInfo', 'qWarning', 'qCritical', 'qFatal',
    'setStyleSheet', 'qlineargradient', 'toString', 'fromString', 'setDisplayFormat', 'setObjectName', 'setProperty',
    'property', 'indexOf', 'lastIndexOf', 'remove', 'contains', 'startsWith', 'endsWith', 'compare', 'replace', 'split',
    'value', 'QRegularExpression', 'QLatin1Char', 'setCreator', 'setOrganizationName', 'setApplicationName',
    'setOrganizationDomain', 'qHashMulti', 'runtime_error', 'logic_error', 'invalid_argument', 'out_of_range',
    'if', 'while', 'for', 'switch', 'return', 'sizeof', 'static_assert', 'Q_ASSERT', 'Q_ASSERT_X',
}
# A value of a type that holds no text for the user, declared with a literal
# ("QFont courier(QStringLiteral("Courier"))").
VALUE_DECLARATION = re.compile(r'\b(?:QFont|QColor|QUrl|QDir|QFileInfo|QFile|QRegularExpression|QIcon|QPixmap|QSettings)\s+\w+\s*$')
WRAPPER_NAMES = {'QStringLiteral', 'QLatin1String', 'QLatin1StringView', 'QString', 'fromUtf8', 'u8', 'u', 'tr'}
LOG_STATEMENT = re.compile(r'\blogger\s*\(|\bq(?:Debug|Info|Warning|Critical|Fatal)\b|\bLOG_')


def enclosing_bracket(code, pos):
    """The position of the innermost bracket left open before pos within its
    statement, None when a ';' ends the statement first."""
    depth = 0
    i = pos - 1
    while i >= 0:
        c = code[i]
        if c in ')]}':
            depth += 1
        elif c in '([{':
            if depth == 0:
                return i
            depth -= 1
        elif c == ';' and depth == 0:
            return None
        i -= 1
    return None


def called_name(code, i):
    """The name written just before the bracket at i, or None."""
    m = re.search(r'([A-Za-z_]\w*)\s*$', code[max(0, i - 80):i])
    return m.group(1) if m else None


def direct_callee(code, pos):
    """The name of the call the literal at pos is handed to as it stands (in a
    wrapper at most), None when it is no call's argument of its own."""
    i = enclosing_bracket(code, pos)
    if i is None or code[i] != '(':
        return None
    name = called_name(code, i)
    if not name:
        return None
    if name in WRAPPER_NAMES:
        return direct_callee(code, i)
    return name, i


def returned_in_braces(code, pos):
    """Whether the literal at pos is a member, as it stands, of a value a
    function returns in braces ("return {title, text, severity};"), not one
    named by a designated initializer (".phrase = ...", a key)."""
    i = enclosing_bracket(code, pos)
    if i is None:
        return False
    if code[i] == '(':
        return called_name(code, i) in WRAPPER_NAMES and returned_in_braces(code, i)
    if code[i] != '{' or not re.search(r'\breturn\s*$', code[max(0, i - 20):i]):
        return False
    return not re.search(r'\.\w+\s*=\s*(?:(?:QStringLiteral|QLatin1String)\s*(?:\(\s*)?)?u?$', code[max(0, pos - 60):pos])


def handed_to_any_call(path, code, seen, phrases, allowed):
    """Words handed as they stand to a call of the program's own that the
    check does not name (a dialog's load(), a confirmation's default button):
    what the callee does with them is not read here, so prose is a fault
    unless the catalogue holds it as a phrase (which the shared tables and
    filters translate by its English text)."""
    out = []
    for lm in LITERAL_RE.finditer(code):
        if lm.start() in seen:
            continue
        s = unescape(lm.group(1))
        if is_wordless(s) or not PROSE.search(s) or is_date_pattern(s) or STYLE_VALUE.search(s):
            continue
        if s.startswith(':/') or s.startswith('qrc:') or s.startswith('[') or s in allowed.get(path, ()) or s in phrases:
            continue
        callee = direct_callee(code, lm.start())
        if not callee:
            if not returned_in_braces(code, lm.start()):
                continue
        else:
            if callee[0] in NOT_SHOWN_CALLS or VALUE_DECLARATION.search(code[max(0, callee[1] - 80):callee[1]]):
                continue
            statement = code[max(code.rfind(';', 0, lm.start()), code.rfind('{', 0, callee[1]), code.rfind('}', 0, callee[1])) + 1:lm.start()]
            if LOG_STATEMENT.search(statement) or SKIP_BEFORE.search(code[max(0, lm.start() - 40):lm.start()]):
                continue
        seen.add(lm.start())
        out.append((path, code.count('\n', 0, lm.start()) + 1, s, False))
    return out


def faults_in(path, text, phrases, allowed):
    if not is_view(path):
        return failure_faults(path, strip_comments(text), allowed) if path.startswith('src/') else []
    code = strip_comments(text)
    literals = literal_starts(code)
    spans = []
    for regex in (CALL_RE, CTOR_RE, EXCEPTIONS):
        for m in regex.finditer(code):
            if not in_literal(m.start(), literals):
                spans.append(argument_span(code, m.end() - 1))
    for m in FAILURES.finditer(code):
        before = code[max(0, m.start() - 12):m.start()]
        if not re.search(r'(class|struct|catch\s*\(\s*(const\s+)?)\s*$', before) and not in_literal(m.start(), literals):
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
            s = literal_is_fault(code, lm, start, end, path, allowed, True)
            if s is None:
                continue
            in_tr = any(ts <= lm.start() < te for ts, te in tr_spans)
            if in_tr and s in phrases:
                continue
            out.append((path, code.count('\n', 0, lm.start()) + 1, s, in_tr))
        # A text put in a variable first, then handed over.
        for nm in NAME_RE.finditer(code, start, end):
            name = nm.group(1)
            if name in KEYWORDS:
                continue
            for lm in assigned_literals(code, name):
                if lm.start() in seen:
                    continue
                s = literal_is_fault(code, lm, lm.start(), lm.end(), path, allowed, False)
                if s is None:
                    continue
                # The variable itself handed to l10n::tr: its text is a phrase.
                in_tr = any(ts <= lm.start() < te or (ts <= nm.start() < te and not in_literal(nm.start(), literals))
                            for ts, te in tr_spans)
                if in_tr and s in phrases:
                    continue
                seen.add(lm.start())
                out.append((path, code.count('\n', 0, lm.start()) + 1, s, False))
    # A phrase handed to l10n::tr that the catalogue does not hold stays English.
    for ts, te in tr_spans:
        for lm in LITERAL_RE.finditer(code, ts, te):
            if lm.start() in seen:
                continue
            seen.add(lm.start())
            s = unescape(lm.group(1))
            if is_wordless(s) or s in phrases or IDENTIFIER.match(s) or s.startswith('[') or is_date_pattern(s):
                continue
            if s in allowed.get(path, ()):
                continue
            out.append((path, code.count('\n', 0, lm.start()) + 1, s, True))
    # Prose handed to any other call.
    out += [f for f in handed_to_any_call(path, code, seen, phrases, allowed)
            if not any(f[1] == o[1] and f[2] == o[2] for o in out)]
    # What a view's own failures and lower layers' sentences say (a view
    # library's service, a screen's helper returning an error text).
    out += [f for f in failure_faults(path, code, allowed) if not any(f[1] == o[1] and f[2] == o[2] for o in out)]
    return out


def listed(root, name):
    """(path, literal) of each line of a list beside this check."""
    out = []
    with open(os.path.join(root, 'tests', 'build', name), encoding='utf-8') as f:
        for line in f:
            line = line.rstrip('\n')
            if not line or line.startswith('#'):
                continue
            path, literal = line.split('\t', 1)
            out.append((path, unescape(literal)))
    return out


def diagnostics(root):
    """(path, literal) of each failure text kept in English as a diagnostic."""
    return listed(root, 'user_texts_diagnostics.txt')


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
