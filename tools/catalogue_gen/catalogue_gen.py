#!/usr/bin/env python3
"""Turns the message catalogue data files (resources/l10n/<lang>.json) into C++.

Data files
----------
Each file is a JSON object {"language": "<code>", "messages": [ ... ]}. Every
message entry has:

  "key"          the member name of `S` (a C++ identifier);
  "text"         the text in that language (syntax below);
  "params"       English file only: the parameters in call order, each
                 {"name": ..., "type": "text" | "int"}; "int" is required for
                 a parameter that selects a plural form in any language;
  "englishOnly"  other languages only, optional: true marks a text that has not
                 been translated yet and repeats the English text.

Text syntax: plain characters stand for themselves; {name} inserts a
parameter; {count, plural, zero {...} one {...} two {...} few {...} many {...}
other {...}} chooses a form by the plural rules of the language (other is
required, the rest optional); a backslash escapes "{", "}" and "\\".

Output
------
  s.h            the class `S`, one declaration per key, and the seven
                 language classes; this is the header screens include;
  s.cpp          the member definitions (each indexes the language's table),
                 the look-ups by key and the key form's table (S::keyForm:
                 each message as its key and arguments, which
                 S::textOfKeyForm words again in any language);
  s_<lang>.cpp   one static table of encoded texts per language.

Any fault in a data file (a missing or unknown key, a placeholder that is not
a parameter of the key, a malformed plural, a bad type) stops the build with
a message naming the file and the key.
"""
import argparse
import json
import os
import re
import sys

LANGUAGES = ['ar', 'en', 'es', 'fr', 'hi', 'pt', 'zh']
CLASS_NAMES = {l: 'S' + l.capitalize() for l in LANGUAGES}
CATEGORIES = ['zero', 'one', 'two', 'few', 'many', 'other']
TYPES = {'text', 'int'}
IDENT = re.compile(r'^[A-Za-z_][A-Za-z0-9_]*$')
CPP_KEYWORDS = set('''alignas alignof and and_eq asm auto bitand bitor bool break case catch char
char8_t char16_t char32_t class compl concept const consteval constexpr constinit const_cast continue
co_await co_return co_yield decltype default delete do double dynamic_cast else enum explicit export
extern false float for friend goto if inline int long mutable namespace new noexcept not not_eq
nullptr operator or or_eq private protected public register reinterpret_cast requires return short
signed sizeof static static_assert static_cast struct switch template this thread_local throw true
try typedef typeid typename union unsigned using virtual void volatile wchar_t while xor xor_eq'''.split())
# Members of S itself; no key may take these names.
RESERVED = {'of', 'forLanguage', 'keyForm', 'localeName', 'language', 'textByKey', 'phrase', 'text', 'format',
            'formatList', 'S'}
# Keys of the fixed English phrases that the shared tables and list screens
# name by their English text (column titles declared as data, toolbar words).
PHRASE_PREFIX = 'phrase_'

# Encoding of a text in the generated tables (decoded by l10n::formatMessage):
#   kArg, index                       inserts argument `index`
#   kPlural, index, n, (cat, len, body[len]) * n
#                                     chooses a form by argument `index`
# Indices, counts, categories and lengths are stored as single UTF-16 units.
K_ARG = 0x01
K_PLURAL = 0x02
# Between the key and each argument in a message's key form (S::keyForm).
KEY_FORM_SEPARATOR = 0x1F


class DataError(Exception):
    pass


def parse_text(text, where):
    """Parse a text into segments: ('lit', str) | ('arg', name) | ('plural', name, {cat: segs})."""
    pos = 0

    def parse_seq(depth):
        nonlocal pos
        segs = []
        buf = []
        while pos < len(text):
            c = text[pos]
            if c == '\\':
                if pos + 1 >= len(text) or text[pos + 1] not in '{}\\':
                    raise DataError('%s: stray backslash at %d' % (where, pos))
                buf.append(text[pos + 1])
                pos += 2
                continue
            if c == '}':
                if depth == 0:
                    raise DataError('%s: unmatched "}" at %d' % (where, pos))
                break
            if c == '{':
                if buf:
                    segs.append(('lit', ''.join(buf)))
                    buf = []
                segs.append(parse_placeholder(depth))
                continue
            if ord(c) < 0x20 and c not in '\n\t':
                raise DataError('%s: control character U+%04X in text' % (where, ord(c)))
            buf.append(c)
            pos += 1
        if buf:
            segs.append(('lit', ''.join(buf)))
        return segs

    def parse_placeholder(depth):
        nonlocal pos
        close = text.find('}', pos)
        comma = text.find(',', pos)
        if close < 0:
            raise DataError('%s: unclosed "{" at %d' % (where, pos))
        if comma < 0 or close < comma:
            name = text[pos + 1:close].strip()
            if not IDENT.match(name):
                raise DataError('%s: bad placeholder {%s}' % (where, name))
            pos = close + 1
            return ('arg', name)
        name = text[pos + 1:comma].strip()
        m = re.compile(r'\s*plural\s*,').match(text, comma + 1)
        if not IDENT.match(name) or not m:
            raise DataError('%s: expected {name} or {name, plural, ...} at %d' % (where, pos))
        pos = m.end()
        forms = {}
        while True:
            while pos < len(text) and text[pos].isspace():
                pos += 1
            if pos < len(text) and text[pos] == '}':
                pos += 1
                break
            m = re.compile(r'([a-z]+)\s*\{').match(text, pos)
            if not m:
                raise DataError('%s: expected a plural form at %d' % (where, pos))
            cat = m.group(1)
            if cat not in CATEGORIES:
                raise DataError('%s: unknown plural category "%s"' % (where, cat))
            if cat in forms:
                raise DataError('%s: plural category "%s" given twice' % (where, cat))
            pos = m.end()
            forms[cat] = parse_seq(depth + 1)
            if pos >= len(text) or text[pos] != '}':
                raise DataError('%s: unclosed plural form "%s"' % (where, cat))
            pos += 1
        if 'other' not in forms:
            raise DataError('%s: plural of {%s} has no "other" form' % (where, name))
        return ('plural', name, forms)

    segs = parse_seq(0)
    if pos != len(text):
        raise DataError('%s: unexpected "}" at %d' % (where, pos))
    return segs


def check_args(segs, params, where):
    for s in segs:
        if s[0] == 'arg':
            if s[1] not in params:
                raise DataError('%s: placeholder {%s} is not a parameter of the key (%s)'
                                % (where, s[1], ', '.join(params) or 'none'))
        elif s[0] == 'plural':
            if s[1] not in params:
                raise DataError('%s: plural of {%s}, which is not a parameter of the key' % (where, s[1]))
            if params[s[1]] != 'int':
                raise DataError('%s: plural of {%s} needs a parameter of type "int"' % (where, s[1]))
            for body in s[2].values():
                check_args(body, params, where)


def encode(segs, index_of):
    out = []
    for s in segs:
        if s[0] == 'lit':
            for ch in s[1]:
                u = ord(ch)
                if u > 0xFFFF:  # a surrogate pair; never mistaken for a mark
                    u -= 0x10000
                    out += [0xD800 + (u >> 10), 0xDC00 + (u & 0x3FF)]
                else:
                    out.append(u)
        elif s[0] == 'arg':
            out += [K_ARG, index_of[s[1]]]
        else:
            out += [K_PLURAL, index_of[s[1]], len(s[2])]
            for cat in CATEGORIES:
                if cat in s[2]:
                    body = encode(s[2][cat], index_of)
                    if len(body) > 0xFFFF:
                        raise DataError('plural form too long')
                    out += [CATEGORIES.index(cat), len(body)] + body
    return out


def cpp_literal(units):
    """A u"..." literal for a list of UTF-16 units; a hex escape never swallows a following digit."""
    parts = []
    cur = []
    escape_open = False
    for u in units:
        ch = chr(u)
        if u < 0x20 or ch in '"\\?' or 0xD800 <= u <= 0xDFFF or u in (0x2028, 0x2029):
            cur.append('\\x%X' % u)
            escape_open = True
            continue
        if escape_open and ch in '0123456789abcdefABCDEF':
            parts.append(''.join(cur))
            cur = []
        escape_open = False
        cur.append(ch)
    parts.append(''.join(cur))
    return ' '.join('u"%s"' % p for p in parts) if len(parts) > 1 else 'u"%s"' % parts[0]


def load(path, lang):
    try:
        with open(path, encoding='utf-8') as f:
            doc = json.load(f)
    except (OSError, ValueError) as e:
        raise DataError('%s: cannot read: %s' % (path, e))
    if not isinstance(doc, dict) or doc.get('language') != lang or not isinstance(doc.get('messages'), list):
        raise DataError('%s: expected {"language": "%s", "messages": [...]}' % (path, lang))
    return doc['messages']


def build(data_dir):
    en_path = os.path.join(data_dir, 'en.json')
    keys = []
    params = {}
    for i, m in enumerate(load(en_path, 'en')):
        where = '%s: message %d' % (en_path, i)
        if not isinstance(m, dict) or not isinstance(m.get('key'), str) or not isinstance(m.get('text'), str):
            raise DataError(where + ': needs "key" and "text"')
        key = m['key']
        where = '%s: %s' % (en_path, key)
        if not IDENT.match(key) or key in CPP_KEYWORDS or key in RESERVED:
            raise DataError(where + ': not usable as a member name')
        if key in params:
            raise DataError(where + ': key given twice')
        plist = m.get('params', [])
        if not isinstance(plist, list):
            raise DataError(where + ': "params" must be a list')
        ps = {}
        for p in plist:
            if not isinstance(p, dict) or not isinstance(p.get('name'), str) or p.get('type') not in TYPES:
                raise DataError(where + ': each parameter needs a "name" and a "type" (text or int)')
            if not IDENT.match(p['name']) or p['name'] in CPP_KEYWORDS or p['name'] in ps:
                raise DataError(where + ': bad or repeated parameter name "%s"' % p['name'])
            ps[p['name']] = p['type']
        keys.append(key)
        params[key] = ps
    texts = {}
    english_only = {}
    for lang in LANGUAGES:
        path = os.path.join(data_dir, lang + '.json')
        seen = {}
        for i, m in enumerate(load(path, lang)):
            if not isinstance(m, dict) or not isinstance(m.get('key'), str) or not isinstance(m.get('text'), str):
                raise DataError('%s: message %d needs "key" and "text"' % (path, i))
            key = m['key']
            where = '%s: %s' % (path, key)
            if key not in params:
                raise DataError(where + ': key is not in en.json')
            if key in seen:
                raise DataError(where + ': key given twice')
            if lang != 'en' and 'params' in m:
                raise DataError(where + ': parameters are declared in en.json only')
            if 'englishOnly' in m and not isinstance(m['englishOnly'], bool):
                raise DataError(where + ': "englishOnly" must be true or false')
            segs = parse_text(m['text'], where)
            check_args(segs, params[key], where)
            seen[key] = segs
            english_only[(lang, key)] = bool(m.get('englishOnly'))
        missing = [k for k in keys if k not in seen]
        if missing:
            raise DataError('%s: %d key(s) missing, first: %s' % (path, len(missing), ', '.join(missing[:5])))
        texts[lang] = seen
    return keys, params, texts, english_only


def signature(key, ps):
    args = ', '.join(('int %s' if t == 'int' else 'const l10n::Arg& %s') % n for n, t in ps.items())
    return 'QString %s(%s) const' % (key, args)


HEADER_TOP = '''// Generated by tools/catalogue_gen from resources/l10n/*.json. Do not edit.
#pragma once

#include "core/l10n/language.h"
#include "core/l10n/message_format.h"

#include <QString>
#include <QStringView>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class QLocale;
class QWidget;

// The message catalogue: one member per message key, in the language the
// catalogue was made for. Screens take it with `const S& s = S::of(this);`.
class S {
public:
    S(const S&) = delete;
    S& operator=(const S&) = delete;
    virtual ~S();

    // The catalogue of the language at `place` (its locale, else the default
    // locale); a language outside the seven gives the English catalogue.
    static const S& of(const QWidget* place);

    // The catalogue of a language, for texts that are not drawn on a widget
    // (a printed document in the language of its template).
    static const S& forLanguage(l10n::Language language);

    // "ar", "en", "es", "fr", "hi", "pt" or "zh".
    const QString& localeName() const { return localeName_; }
    l10n::Language language() const { return language_; }

    // The catalogue that writes each message as its key and arguments, the
    // key form: "key", then U+001F and an argument's text for each parameter
    // (counts in plain digits). A message kept in that form is worded later,
    // in whichever language is then in force, by textByKey(form).
    static const S& keyForm();

    // The text of a key without parameters, looked up by its name (for names
    // that arrive as data, such as sync steps); nothing for any other name.
    std::optional<QString> textByKey(QStringView key) const;

    // The text of a message kept in the key form: its key's message with the
    // arguments that follow it (a missing one empty, a count that is no
    // number 0). Nothing for a key the catalogue does not have.
    std::optional<QString> textOfKeyForm(QStringView form) const;

    // The text of a phrase_ message looked up by its English text, exactly
    // (case, punctuation and trailing characters count): the shared tables
    // and list screens declare their column titles and toolbar words as
    // English phrases. Nothing for a text no phrase_ message has.
    std::optional<QString> phrase(QStringView english) const;

    static constexpr int kMessageCount = %(count)d;

'''

HEADER_BOTTOM = '''
protected:
    S(l10n::Language language, const std::u16string_view* table);

private:
    QString text(int index) const;
    QString format(int index, std::initializer_list<const l10n::Arg*> args) const;
    QString formatList(int index, const std::vector<const l10n::Arg*>& args) const;

    l10n::Language language_;
    QString localeName_;
    const std::u16string_view* table_;
};

%(classes)s
// A new catalogue for the language of `locale`; throws
// l10n::UnsupportedLocaleError for a language outside the seven.
std::unique_ptr<S> lookupS(const QLocale& locale);
'''

CLASS_TEMPLATE = '''class %(cls)s final : public S {
public:
    %(cls)s();
};
'''


def write_if_changed(path, content):
    try:
        with open(path, encoding='utf-8') as f:
            if f.read() == content:
                return
    except OSError:
        pass
    with open(path, 'w', encoding='utf-8') as f:
        f.write(content)


def generate(keys, params, texts, english_only, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    h = [HEADER_TOP % {'count': len(keys)}]
    for key in keys:
        h.append('    %s;\n' % signature(key, params[key]))
    classes = ''.join(CLASS_TEMPLATE % {'cls': CLASS_NAMES[l]} for l in LANGUAGES)
    h.append(HEADER_BOTTOM % {'classes': classes})
    write_if_changed(os.path.join(out_dir, 's.h'), ''.join(h))

    c = ['// Generated by tools/catalogue_gen from resources/l10n/*.json. Do not edit.\n',
         '#include "s.h"\n\n#include <QList>\n\n#include <algorithm>\n#include <iterator>\n\n',
         'namespace {\n',
         'struct KeyIndex {\n    std::u16string_view key;\n    int index;\n};\n\n',
         '// Keys without parameters, sorted by name.\n',
         'constexpr KeyIndex kFixedKeys[] = {\n']
    fixed = sorted((k, i) for i, k in enumerate(keys) if not params[k])
    fixed.sort(key=lambda ki: ki[0].encode('utf-16-be'))
    for k, i in fixed:
        c.append('    {u"%s", %d},\n' % (k, i))
    c.append('};\n\n')
    c.append('// Every key with its parameters\' types ("t" text, "i" count), sorted by name.\n')
    c.append('struct KeyParams {\n    std::u16string_view key;\n    int index;\n    std::string_view types;\n};\n\n')
    c.append('constexpr KeyParams kAllKeys[] = {\n')
    every = sorted(((k, i) for i, k in enumerate(keys)), key=lambda ki: ki[0].encode('utf-16-be'))
    for k, i in every:
        c.append('    {u"%s", %d, "%s"},\n' % (k, i, ''.join('i' if ty == 'int' else 't' for ty in params[k].values())))
    c.append('};\n\n')
    c.append('// The key form of each message: its key, then a separator and an argument per parameter.\n')
    c.append('constexpr std::u16string_view kKeyFormTable[] = {\n')
    for k in keys:
        units = [ord(ch) for ch in k]
        for j in range(len(params[k])):
            units += [KEY_FORM_SEPARATOR, K_ARG, j]
        c.append('    std::u16string_view(%s, %d),\n' % (cpp_literal(units), len(units)))
    c.append('};\n\n')
    c.append('class KeyFormCatalogue final : public S {\npublic:\n'
             '    KeyFormCatalogue() : S(l10n::Language::En, kKeyFormTable) {}\n};\n\n')
    c.append('// The English texts of the phrase_ messages, sorted.\n')
    c.append('constexpr KeyIndex kPhrases[] = {\n')
    phrases = []
    for i, k in enumerate(keys):
        if k.startswith(PHRASE_PREFIX) and not params[k]:
            phrases.append((encode(texts['en'][k], {}), i, k))
    phrases.sort(key=lambda p: p[0])
    for j in range(1, len(phrases)):
        if phrases[j][0] == phrases[j - 1][0]:
            raise DataError('en.json: %s and %s have the same English text' % (phrases[j - 1][2], phrases[j][2]))
    for units, i, k in phrases:
        c.append('    {%s, %d},\n' % (cpp_literal(units), i))
    c.append('};\n} // namespace\n\n')
    c.append('''std::optional<QString> S::phrase(QStringView english) const
{
    const std::u16string_view wanted(english.utf16(), size_t(english.size()));
    const auto it = std::lower_bound(std::begin(kPhrases), std::end(kPhrases), wanted,
                                     [](const KeyIndex& entry, std::u16string_view k) { return entry.key < k; });
    if (it == std::end(kPhrases) || it->key != wanted)
        return std::nullopt;
    return text(it->index);
}

''')
    c.append('''const S& S::keyForm()
{
    static const KeyFormCatalogue catalogue;
    return catalogue;
}

std::optional<QString> S::textOfKeyForm(QStringView form) const
{
    const QList<QStringView> parts = form.split(QChar(0x1F));
    const std::u16string_view wanted(parts.first().utf16(), size_t(parts.first().size()));
    const auto it = std::lower_bound(std::begin(kAllKeys), std::end(kAllKeys), wanted,
                                     [](const KeyParams& entry, std::u16string_view k) { return entry.key < k; });
    if (it == std::end(kAllKeys) || it->key != wanted)
        return std::nullopt;
    std::vector<l10n::Arg> values;
    values.reserve(it->types.size());
    for (size_t i = 0; i < it->types.size(); ++i) {
        const QStringView part = qsizetype(i + 1) < parts.size() ? parts[qsizetype(i + 1)] : QStringView();
        if (it->types[i] == 'i')
            values.emplace_back(part.toLongLong());
        else
            values.emplace_back(part);
    }
    std::vector<const l10n::Arg*> args;
    for (const l10n::Arg& value : values)
        args.push_back(&value);
    return formatList(it->index, args);
}

std::optional<QString> S::textByKey(QStringView key) const
{
    const std::u16string_view wanted(key.utf16(), size_t(key.size()));
    const auto it = std::lower_bound(std::begin(kFixedKeys), std::end(kFixedKeys), wanted,
                                     [](const KeyIndex& entry, std::u16string_view k) { return entry.key < k; });
    if (it == std::end(kFixedKeys) || it->key != wanted)
        return std::nullopt;
    return text(it->index);
}

''')
    for i, key in enumerate(keys):
        ps = params[key]
        if not ps:
            body = 'return text(%d);' % i
        else:
            body = 'return format(%d, {%s});' % (i, ', '.join('&a%d' % j if t == 'int' else '&' + n
                                                             for j, (n, t) in enumerate(ps.items())))
            ints = ['const l10n::Arg a%d(%s);' % (j, n) for j, (n, t) in enumerate(ps.items()) if t == 'int']
            if ints:
                body = ' '.join(ints) + ' ' + body
        c.append('%s { %s }\n' % (signature(key, ps).replace(' ' + key + '(', ' S::' + key + '(', 1), body))
    write_if_changed(os.path.join(out_dir, 's.cpp'), ''.join(c))

    for lang in LANGUAGES:
        cls = CLASS_NAMES[lang]
        todo = sum(1 for k in keys if english_only[(lang, k)])
        out = ['// Generated by tools/catalogue_gen from resources/l10n/%s.json. Do not edit.\n' % lang,
               '// %d of %d texts still repeat the English text.\n' % (todo, len(keys)),
               '#include "s.h"\n\n#include <iterator>\n\n',
               'namespace {\n',
               # Each table is named for its language: the build may compile
               # the language sources as one unit.
               'constexpr std::u16string_view k%sTable[] = {\n' % lang.capitalize()]
        for key in keys:
            index_of = {n: j for j, n in enumerate(params[key])}
            units = encode(texts[lang][key], index_of)
            out.append('    std::u16string_view(%s, %d),\n' % (cpp_literal(units), len(units)))
        table = 'k%sTable' % lang.capitalize()
        out.append('};\nstatic_assert(std::size(%s) == S::kMessageCount);\n} // namespace\n\n' % table)
        out.append('%s::%s() : S(l10n::Language::%s, %s) {}\n' % (cls, cls, lang.capitalize(), table))
        write_if_changed(os.path.join(out_dir, 's_%s.cpp' % lang), ''.join(out))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--data', required=True, help='folder with <lang>.json')
    ap.add_argument('--out', required=True, help='folder for the generated sources')
    ap.add_argument('--check-only', action='store_true', help='validate the data and write nothing')
    a = ap.parse_args()
    try:
        keys, params, texts, english_only = build(a.data)
        if not a.check_only:
            generate(keys, params, texts, english_only, a.out)
    except DataError as e:
        sys.stderr.write('catalogue_gen: error: %s\n' % e)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
