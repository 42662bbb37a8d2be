#!/usr/bin/env python3
"""The layering check catches what it is there to catch: on the real tree
with one crossing put back (the file's text replaced in memory, nothing
written), and on small trees that show how private dependencies and headers
are kept.

  check_includes_test.py <source root>
"""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_includes  # noqa: E402

ROOT = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..'))
CACHE = {}


def text(rel):
    with open(os.path.join(ROOT, rel), encoding='utf-8') as f:
        return f.read()


def with_lines(rel, *lines, after='#include'):
    """The file with `lines` put in after its first line that starts with `after`."""
    out, done = [], False
    for line in text(rel).splitlines():
        out.append(line)
        if not done and line.startswith(after):
            out.extend(lines)
            done = True
    assert done, rel
    return '\n'.join(out) + '\n'


def replaced(rel, old, new):
    body = text(rel)
    assert old in body, (rel, old)
    return body.replace(old, new, 1)


# Each crossing mended in the tree, put back: (what, the files' new texts,
# words that one of the faults must all hold).
CROSSINGS = (
    ('a return dialog posts to the server itself',
     {'src/features/sell_return/views/sell_return_password_dialog.cpp': with_lines(
         'src/features/sell_return/views/sell_return_password_dialog.cpp',
         '#include "core/http/api_client.h"',
         'static auto post = [](ProviderContainer& c) { return c.read(dioProvider).post(QStringLiteral("/sell-return-check")); };')},
     ('sell_return_password_dialog.cpp', 'core/http/api_client.h', 'views never reach')),
    ('a selling-screen dialog calls the server for the contact form',
     {'src/features/pos/views/dialogs/pos_dialogs.cpp': replaced(
         'src/features/pos/views/dialogs/pos_dialogs.cpp',
         'co_await c->read(customerRepositoryProvider).getContactFormOptions()',
         'co_await c->read(dioProvider).get(QStringLiteral("/contacts-web/form"))')},
     ('pos_dialogs.cpp', 'reads dioProvider', 'core/http/api_client.h', 'views never reach')),
    ('the register report reads the register service',
     {'src/features/cash_register/views/register_report_screen_desktop.cpp': replaced(
         'src/features/cash_register/views/register_report_screen_desktop.cpp',
         'container_.read(registerReportRepositoryProvider).getRegisterDetailsHtml(row.reg.id)',
         'container_.read(cashRegisterServiceProvider).getRegisterDetailsHtml(row.reg.id)')},
     ('register_report_screen_desktop.cpp', 'reads cashRegisterServiceProvider', 'views never reach')),
    ('the sales list chooses between the sale table and the sale service',
     {'src/features/sells_workflow/views/sales_list_screen_desktop.cpp': replaced(
         'src/features/sells_workflow/views/sales_list_screen_desktop.cpp',
         'co_await container_.read(sellRepositoryProvider).deleteListedSell(row.id());',
         'if ((co_await container_.read(sellDaoProvider).getSellByServerId(row.id())).has_value())\n'
         '            co_await container_.read(sellRepositoryProvider).deleteSell(row.id());\n'
         '        else\n'
         '            co_await container_.read(sellServiceProvider).deleteSell(row.id());')},
     ('sales_list_screen_desktop.cpp', 'reads sellDaoProvider', 'features/sell/database/sell_dao.h')),
    ('the sales list also reads the sale service',
     {'src/features/sells_workflow/views/sales_list_screen_desktop.cpp': replaced(
         'src/features/sells_workflow/views/sales_list_screen_desktop.cpp',
         'co_await container_.read(sellRepositoryProvider).deleteListedSell(row.id());',
         'co_await container_.read(sellServiceProvider).deleteSell(row.id());')},
     ('sales_list_screen_desktop.cpp', 'reads sellServiceProvider', 'views never reach')),
    ('the suspended-sales store includes the cart notifier',
     {'src/features/pos/repositories/suspended_sales_store.cpp': with_lines(
         'src/features/pos/repositories/suspended_sales_store.cpp', '#include "features/pos/providers/cart_notifier.h"')},
     ('suspended_sales_store.cpp', 'cart_notifier.h', 'repositories never reach')),
    ('the session includes the users feature',
     {'src/core/session/auth_state.h': with_lines('src/core/session/auth_state.h',
                                                  '#include "features/users/repositories/user_repository.h"')},
     ('src/core/session/auth_state.h', 'features/users/', 'core/ never includes a feature')),
    ('the session links the users feature',
     {'src/core/session/CMakeLists.txt': replaced('src/core/session/CMakeLists.txt', 'core_sync\n', 'core_sync feature_users\n')},
     ('core/session reaches features/users', 'core_session links feature_users')),
    ('printing includes the selling screen',
     {'src/core/printing/web_views/sale_document_printing.cpp': with_lines(
         'src/core/printing/web_views/sale_document_printing.cpp',
         '#include "features/pos/views/screens/pos_screen_desktop.h"')},
     ('core/printing reaches features/pos', 'pos_screen_desktop.h', 'never includes or links the rooms')),
    ('printing includes the sales screens',
     {'src/core/printing/web_views/sale_document_printing.cpp': with_lines(
         'src/core/printing/web_views/sale_document_printing.cpp',
         '#include "features/sells_workflow/providers/sales_workflow_providers.h"')},
     ('core/printing reaches features/sells_workflow', 'sales_workflow_providers.h')),
    ('printing links the selling screen',
     {'src/core/printing/web_views/CMakeLists.txt': replaced(
         'src/core/printing/web_views/CMakeLists.txt', 'core_printing_models',
         'core_printing_models feature_pos_screens')},
     ('core/printing reaches features/pos', 'core_printing_web_views links feature_pos_screens')),
)


class RealTree(unittest.TestCase):
    def test_the_tree_as_it_stands_passes(self):
        faults, _, _ = check_includes.check(ROOT, cache=CACHE)
        self.assertEqual(faults, [])

    def test_each_mended_crossing_put_back_fails(self):
        for what, overrides, words in CROSSINGS:
            with self.subTest(what):
                faults, _, _ = check_includes.check(ROOT, overrides, cache=CACHE)
                self.assertTrue(any(all(w in f for w in words) for f in faults),
                                'no fault holds %s among:\n%s' % (words, '\n'.join(faults)))


class SmallTree(unittest.TestCase):
    """Libraries a (PRIVATE_DEPENDS b, PRIVATE_HEADERS a/detail.h) and b; c links a."""

    def tree(self, files):
        base = {
            'src/core/a/CMakeLists.txt': 'pos_add_library(core_a PRIVATE_DEPENDS core_b SOURCES a.h a.cpp\n'
                                         '  PRIVATE_HEADERS detail.h)\n',
            'src/core/a/a.h': '#pragma once\n',
            'src/core/a/a.cpp': '#include "core/a/a.h"\n#include "core/a/detail.h"\n#include "core/b/b.h"\n',
            'src/core/a/detail.h': '#pragma once\n',
            'src/core/b/CMakeLists.txt': 'pos_add_library(core_b SOURCES b.h)\n',
            'src/core/b/b.h': '#pragma once\n',
            'src/core/c/CMakeLists.txt': 'pos_add_library(core_c DEPENDS core_a SOURCES c.cpp)\n',
            'src/core/c/c.cpp': '#include "core/a/a.h"\n',
        }
        base.update(files)
        root = tempfile.mkdtemp()
        for rel, body in base.items():
            os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
            with open(os.path.join(root, rel), 'w', encoding='utf-8') as f:
                f.write(body)
        faults, _, _ = check_includes.check(root)
        return faults

    def test_private_dependencies_and_headers_stay_with_their_library(self):
        self.assertEqual(self.tree({}), [])
        cases = (
            ('a user includes what its library links privately',
             {'src/core/c/c.cpp': '#include "core/b/b.h"\n'}, 'core_c does not depend on it'),
            ('a header shows a private dependency',
             {'src/core/a/a.h': '#pragma once\n#include "core/b/b.h"\n'}, 'links privately'),
            ('another library includes a private header',
             {'src/core/c/c.cpp': '#include "core/a/detail.h"\n'}, 'keeps to itself'),
        )
        for what, files, words in cases:
            with self.subTest(what):
                faults = self.tree(files)
                self.assertTrue(any(words in f for f in faults), faults)

    def test_a_feature_header_is_kept_from_core(self):
        faults = self.tree({
            'src/features/f/CMakeLists.txt': 'pos_add_library(feature_f SOURCES models/m.h)\n',
            'src/features/f/models/m.h': '#pragma once\n',
            'src/core/b/b.h': '#pragma once\n#include "features/f/models/m.h"\n',
        })
        self.assertTrue(any('core/ never includes a feature' in f for f in faults), faults)


if __name__ == '__main__':
    unittest.main()
