#!/usr/bin/env python3
"""The moc-unit check passes on the tree and fails where a source forgets its
moc include, on a small tree written for the case."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_moc_units  # noqa: E402

ROOT = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..'))


def write(root, rel, text):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)


class MocUnits(unittest.TestCase):
    def test_the_tree_passes(self):
        self.assertEqual(check_moc_units.faults(ROOT), [])

    def test_cases(self):
        cases = (
            # (header, source or None, faults expected)
            ('class A : public QObject {\n    Q_OBJECT\n};\n', '#include "a.h"\n', 1),
            ('class A : public QObject {\n    Q_OBJECT\n};\n', '#include "a.h"\n\n#include "moc_a.cpp"\n', 0),
            ('struct A {\n    Q_GADGET\n};\n', '#include "a.h"\n', 1),
            ('namespace a {\nQ_NAMESPACE\n}\n', '#include "a.h"\n', 1),
            ('class A : public QObject {\n    Q_OBJECT\n};\n', None, 0),  # header only: the moc unit takes it
            ('// no Q_OBJECT here\nclass A {};\n', '#include "a.h"\n', 0),
        )
        for header, source, expected in cases:
            with self.subTest(header=header, source=source), tempfile.TemporaryDirectory() as root:
                write(root, 'src/x/a.h', header)
                if source is not None:
                    write(root, 'src/x/a.cpp', source)
                found = check_moc_units.faults(root)
                self.assertEqual(len(found), expected, found)
                if expected:
                    self.assertIn('src/x/a.cpp', found[0])
                    self.assertIn('moc_a.cpp', found[0])


if __name__ == '__main__':
    unittest.main()
