#!/usr/bin/env python3
"""The member-return check passes on the tree and names each form of a data
member handed over by `co_return`, on a small tree written for the case."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_co_return_members  # noqa: E402

ROOT = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..'))


class CoReturnMembers(unittest.TestCase):
    def test_the_tree_passes(self):
        self.assertEqual(check_co_return_members.faults(ROOT), [])

    def test_cases(self):
        cases = (
            # (the statement, faults expected)
            ('co_return devices_;', 1),
            ('co_return *stored_;', 1),
            ('co_return answer_.rows;', 1),
            ('co_return state_->page;', 1),
            ('co_return this->devices;', 1),
            ('co_return   devices_ ;', 1),
            ('co_return found;', 0),                 # a local: moved, and never read again
            ('co_return devices_.value(0);', 0),     # a call hands over its own value
            ('co_return this->snapshot();', 0),
            ('co_return std::nullopt;', 0),
            ('// co_return devices_;', 0),           # a comment
            ('/* co_return devices_; */', 0),
        )
        for statement, expected in cases:
            with self.subTest(statement=statement), tempfile.TemporaryDirectory() as root:
                os.makedirs(os.path.join(root, 'src', 'x'))
                with open(os.path.join(root, 'src', 'x', 'a.cpp'), 'w', encoding='utf-8') as f:
                    f.write('QCoro::Task<int> A::f()\n{\n    %s\n}\n' % statement)
                found = check_co_return_members.faults(root)
                self.assertEqual(len(found), expected, found)
                if expected:
                    self.assertIn('src/x/a.cpp:3:', found[0])


if __name__ == '__main__':
    unittest.main()
