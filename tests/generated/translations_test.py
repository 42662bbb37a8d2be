"""Every message in every language: present, not empty, placeholders among the
key's parameters, plural forms for each category the language uses, and no
English stand-in left outside the English data."""
import os
import re
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, 'tools', 'catalogue_gen'))
import catalogue_gen as gen  # noqa: E402

DATA = os.path.join(ROOT, 'resources', 'l10n')

# Integer plural categories of each language (the rules of src/core/l10n/plural_rules.cpp).
CATEGORIES = {
    'en': {'one', 'other'},
    'ar': {'zero', 'one', 'two', 'few', 'many', 'other'},
    'es': {'one', 'many', 'other'},
    'fr': {'one', 'many', 'other'},
    'pt': {'one', 'many', 'other'},
    'hi': {'one', 'other'},
    'zh': {'other'},
}


def placeholders_and_plurals(segs):
    for s in segs:
        if s[0] == 'plural':
            yield s
            for body in s[2].values():
                yield from placeholders_and_plurals(body)


def is_blank(segs):
    return all(s[0] == 'lit' and not s[1].strip() for s in segs)


class TranslationsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # build() itself rejects missing keys and placeholders that are not parameters.
        cls.keys, cls.params, cls.texts, cls.english_only = gen.build(DATA)

    def test_every_text_is_present_and_not_empty(self):
        for lang in gen.LANGUAGES:
            empty = [k for k in self.keys if is_blank(self.texts[lang][k])]
            self.assertEqual(empty, [], '%s: empty texts' % lang)

    def test_no_english_stand_in_is_left(self):
        for lang in gen.LANGUAGES:
            if lang == 'en':
                continue
            marked = [k for k in self.keys if self.english_only[(lang, k)]]
            self.assertEqual(marked[:10], [], '%s: %d texts still marked English only' % (lang, len(marked)))

    def test_plurals_have_every_category_of_the_language(self):
        for lang in gen.LANGUAGES:
            for k in self.keys:
                for plural in placeholders_and_plurals(self.texts[lang][k]):
                    missing = CATEGORIES[lang] - set(plural[2])
                    self.assertFalse(missing, '%s %s: plural forms missing: %s' % (lang, k, sorted(missing)))
                    for cat, body in plural[2].items():
                        self.assertFalse(is_blank(body), '%s %s: empty plural form %s' % (lang, k, cat))

    def test_phrases_are_translated(self):
        # A phrase left in English shows up as Latin letters in the Arabic,
        # Hindi or Chinese text; only abbreviations and product names stay.
        allowed = re.compile(r'\b(CSV|Excel|PDF|IP|ID|URL|POS)\b')
        for lang in ('ar', 'hi', 'zh'):
            for k in self.keys:
                if not k.startswith('phrase_'):
                    continue
                text = ''.join(s[1] for s in self.texts[lang][k] if s[0] == 'lit')
                self.assertFalse(re.search('[A-Za-z]', allowed.sub('', text)), '%s %s: %s' % (lang, k, text))

    def test_no_text_repeats_the_english_in_another_script(self):
        # Arabic, Hindi and Chinese write no English word, apart from names,
        # codes and examples that are the same in every language.
        same_everywhere = {'sellMenu_pos', 'phrase_csv', 'phrase_excel', 'variationDialog_skuLabel', 'product_skuLabel',
                           'contactForm_emailPlaceholder', 'contactForm_landlinePlaceholder',
                           'contactForm_mobilePlaceholder', 'payrollDetails_deductionItem', 'purchaseScreens_sKU',
                           'reportScreens_valueWithColon', 'reportScreens_skuLabel', 'hrScreens_valueWithColon',
                           'cart_subSku', 'settings_tab_pos', 'home_pane_header_crm'}
        for lang in ('ar', 'hi', 'zh'):
            same = [k for k in self.keys if k not in same_everywhere and self.texts[lang][k] == self.texts['en'][k]
                    and any(s[0] == 'lit' and re.search('[A-Za-z]{3}', s[1]) for s in self.texts['en'][k])]
            self.assertEqual(same, [], '%s: texts left in English' % lang)


if __name__ == '__main__':
    unittest.main()
