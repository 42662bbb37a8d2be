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
# The tree is read once; each check with a crossing put back re-judges what it changes.
SCAN = check_includes.Scan(ROOT)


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
     {'src/features/pos/views/dialogs/pos_add_contact_dialog.cpp': replaced(
         'src/features/pos/views/dialogs/pos_add_contact_dialog.cpp',
         '&container_.read(customerRepositoryProvider)',
         '&container_.read(dioProvider)')},
     ('pos_add_contact_dialog.cpp', 'reads dioProvider', 'core/http/api_client.h', 'views never reach')),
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
     {'src/core/session/CMakeLists.txt': replaced('src/core/session/CMakeLists.txt', 'core_providers\n', 'core_providers feature_users\n')},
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
         'src/core/printing/web_views/CMakeLists.txt', 'core_printing_service',
         'core_printing_service feature_pos_screens')},
     ('core/printing reaches features/pos', 'core_printing_web_views links feature_pos_screens')),
    ("a human-resources part's screen logs through the HTTP pipeline's masking",
     {'src/modules/essentials/allowances/views/allowances.cpp': with_lines(
         'src/modules/essentials/allowances/views/allowances.cpp', '#include "core/http/log_masking.h"')},
     ('modules/essentials/allowances/views/allowances.cpp', 'core/http/log_masking.h', 'views never reach')),
    ("a human-resources part's screen deletes through the HTTP client",
     {'src/modules/essentials/shifts/views/shifts.cpp': replaced(
         'src/modules/essentials/shifts/views/shifts.cpp',
         'c.read(essentialsRepositoryProvider).write(shift_endpoints::destroy(s.id))',
         'c.read(dioProvider).del(QStringLiteral("/shifts/%1").arg(s.id))')},
     ('shifts.cpp', 'reads dioProvider', 'views never reach')),
    # What a view names, whichever header brought it in.
    ('the brand list reads its DAO, declared on the entity kit',
     {'src/features/brands/views/brands.cpp': replaced(
         'src/features/brands/views/brands.cpp',
         '.rows = &brandListProvider,', '.rows = &brandListProvider, .dao = &brandDaoProvider,')},
     ('brands.cpp', 'names brandDaoProvider', 'EntityDao', 'a DAO')),
    ('the brand list names its table',
     {'src/features/brands/views/brands.cpp': replaced(
         'src/features/brands/views/brands.cpp',
         '.entity = QStringLiteral("Brand"),', '.entity = brandsTable.name(),')},
     ('brands.cpp', 'names brandsTable', 'features/brands/database/brands_table.h')),
    ('the barcodes screen takes its page size from a server service',
     {'src/features/barcodes/views/barcodes_screen_desktop.cpp': replaced(
         'src/features/barcodes/views/barcodes_screen_desktop.cpp',
         'setFixedPageSize(kBarcodesPerPage);', 'setFixedPageSize(ContactService::kPerPage);')},
     ('barcodes_screen_desktop.cpp', 'names ContactService', 'a server service')),
    # The selling screen's state and the screens that read their rows
    # through a repository, each put back as it was.
    ('the held orders keep their state in the settings DAO',
     {'src/features/pos/providers/pos_providers.cpp': replaced(
         'src/features/pos/providers/pos_providers.cpp',
         'std::make_unique<HeldOrdersNotifier>(\n                                                              &ref.read(posSettingsRepositoryProvider))',
         'std::make_unique<HeldOrdersNotifier>(&ref.read(appSettingsDaoProvider))')},
     ('reads heldOrdersProvider', 'names appSettingsDaoProvider', 'a DAO')),
    ('the cart writes its autosave through the settings DAO',
     {'src/features/pos/providers/cart_notifier.cpp': replaced(
         'src/features/pos/providers/cart_notifier.cpp',
         '    if (!context_.settings)\n        return;\n    calls_.start(writeSetting(context_.settings->keepSavedCart(std::move(text))));',
         '    AppSettingsDao* settings = context_.settings;\n    if (!settings)\n        return;\n'
         '    calls_.start(writeSetting(settings->keepSavedCart(std::move(text))));')},
     ('reads cartProvider', 'names AppSettingsDao', 'a DAO')),
    ('the sale actions ask the point-of-sale service for the overdue count',
     {'src/features/pos/providers/pos_sale_providers.cpp': replaced(
         'src/features/pos/providers/pos_sale_providers.cpp',
         'c->read(customerOverdueRepositoryProvider).overdueOf(id)', 'c->read(posServiceProvider).getCustomerOverdue(id)')},
     ('reads posActionsProvider', 'names posServiceProvider', 'a server service')),
    ('the unsent sales read the sale table themselves',
     {'src/features/pos/providers/pos_sale_providers.cpp': replaced(
         'src/features/pos/providers/pos_sale_providers.cpp',
         'std::make_unique<UnsyncedSellsNotifier>(ref.watch(unsyncedSellsRepositoryProvider))',
         'std::make_unique<UnsyncedSellsNotifier>(ref.watch(localDatabaseProvider).dao<SellDao>())')},
     ('reads unsyncedSellsProvider', 'names SellDao', 'a DAO')),
    ('the suspended-sales dialog takes the table rows',
     {'src/features/pos/views/dialogs/suspended_sales_dialog.h': with_lines(
         'src/features/pos/views/dialogs/suspended_sales_dialog.h',
         '#include "features/pos/database/suspended_sales_table.h"')},
     ('suspended_sales_dialog.h', 'features/pos/database/suspended_sales_table.h', 'views never reach')),
    ('the contacts table builds the server query of its export',
     {'src/features/contacts/views/contacts_table_screen_desktop.h': with_lines(
         'src/features/contacts/views/contacts_table_screen_desktop.h', '#include "core/http/api_request.h"')},
     ('contacts_table_screen_desktop.h', 'core/http/api_request.h', 'views never reach')),
    ('the home screen times the offline warm-up',
     {'src/features/home/views/home_screen_desktop.cpp': with_lines(
         'src/features/home/views/home_screen_desktop.cpp', '#include "core/http/offline_warmup.h"',
         'static void warm(ProviderContainer& c) { OfflineWarmup::maybeRun(c); }')},
     ('home_screen_desktop.cpp', 'core/http/offline_warmup.h', 'views never reach')),
    # A library links only what its own files include.
    ('the home screen links the users feature',
     {'src/features/home/CMakeLists.txt': replaced('src/features/home/CMakeLists.txt', 'PRIVATE_DEPENDS core_printing_views',
                                                   'PRIVATE_DEPENDS feature_users core_printing_views')},
     ('feature_home links feature_users', 'none of its files includes')),
    ('the server-described reports link the table export, which only the export widgets use',
     {'src/features/web_reports/CMakeLists.txt': replaced('src/features/web_reports/CMakeLists.txt', 'core_export_widgets',
                                                          'core_export core_export_widgets')},
     ('feature_web_reports links core_export', 'none of its files includes')),
    ('a report table sends its requests itself',
     {'src/features/web_reports/views/web_report_table.cpp': with_lines(
         'src/features/web_reports/views/web_report_table.cpp', '#include "features/web_reports/service/web_report_fetch.h"')},
     ('web_report_table.cpp', 'service/web_report_fetch.h', 'views never reach')),
    ('the report screen reads the page style from the settings DAO',
     {'src/features/web_reports/views/web_report_screen.cpp': replaced(
         'src/features/web_reports/views/web_report_screen.cpp', 'container_.read(webReportRepositoryProvider).pageStyle()',
         'container_.read(appSettingsDaoProvider).getValue(QStringLiteral("receipt_page_css"))')},
     ('web_report_screen.cpp', 'names appSettingsDaoProvider', 'a DAO')),
    ('the leads list reads a notifier that names the HTTP client',
     {'src/modules/crm/leads/lead_providers.cpp': text('src/modules/crm/leads/lead_providers.cpp').replace(
         'CrmRepository::kPerPage', 'CrmRepository::kPerPage + int(sizeof(ApiClient)) * 0')},
     ('lead_list_screen.cpp', 'reads paginatedLeadsProvider', 'names ApiClient', 'a server service')),
)


class RealTree(unittest.TestCase):
    def test_the_tree_as_it_stands_passes(self):
        faults, _, _ = check_includes.check(ROOT, scan=SCAN)
        self.assertEqual(faults, [])

    def test_each_mended_crossing_put_back_fails(self):
        for what, overrides, words in CROSSINGS:
            with self.subTest(what):
                faults, _, _ = check_includes.check(ROOT, overrides, scan=SCAN)
                self.assertTrue(any(all(w in f for w in words) for f in faults),
                                'no fault holds %s among:\n%s' % (words, '\n'.join(faults)))


    def test_the_program_links_every_feature_it_calls(self):
        _, targets, _ = check_includes.check(ROOT, scan=SCAN)
        # The program file loads the rest of the program as its module.
        linked = check_includes.link_closure('morquent_pos', targets, {}) | check_includes.link_closure(
            'morquent_app', targets, {})
        declared = {n for n, t in targets.items() if t['flags'] & {'FEATURE', 'SCHEMA'}}
        self.assertTrue(declared, 'no FEATURE or SCHEMA library found')
        self.assertEqual(declared - linked, set())

    def test_no_public_dependency_is_left_that_no_header_shows(self):
        _, targets, _ = check_includes.check(ROOT, scan=SCAN)
        self.assertEqual(check_includes.suggest_private(ROOT, targets, scan=SCAN), {})


def write_tree(files):
    root = tempfile.mkdtemp()
    for rel, body in files.items():
        os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
        with open(os.path.join(root, rel), 'w', encoding='utf-8') as f:
            f.write(body)
    return root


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
        faults, _, _ = check_includes.check(write_tree(base))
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
            ('a library links one whose headers none of its files include',
             {'src/core/c/CMakeLists.txt': 'pos_add_library(core_c DEPENDS core_a PRIVATE_DEPENDS core_b SOURCES c.cpp)\n'},
             'core_c links core_b, but none of its files includes'),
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


    def test_a_library_that_its_headers_do_not_show_is_suggested_private(self):
        root = write_tree({
            'src/core/a/CMakeLists.txt': 'pos_add_library(core_a DEPENDS core_b core_d SOURCES a.h a.cpp)\n',
            'src/core/a/a.h': '#pragma once\n#include "core/d/d.h"\n',
            'src/core/a/a.cpp': '#include "core/a/a.h"\n#include "core/b/b.h"\n',
            'src/core/b/CMakeLists.txt': 'pos_add_library(core_b SOURCES b.h)\n',
            'src/core/b/b.h': '#pragma once\n',
            'src/core/d/CMakeLists.txt': 'pos_add_library(core_d SOURCES d.h)\n',
            'src/core/d/d.h': '#pragma once\n',
        })
        _, targets, _ = check_includes.check(root)
        self.assertEqual(check_includes.suggest_private(root, targets), {'core_a': ['core_b']})


class LinkedByTheBuild(unittest.TestCase):
    """What the build links by a library's own word (FEATURE, SCHEMA) counts
    as linked: the sign-in feature stays above everything but the start-up."""

    def faults_and_targets(self, list_target):
        root = write_tree({
            'src/CMakeLists.txt': 'pos_add_library(app_root SOURCES app.cpp)\n'
                                  'pos_add_library(core_c SOURCES c.cpp)\n'
                                  'pos_write_feature_list(%s "${X}/list.cpp")\n' % list_target,
            'src/app.cpp': '\n',
            'src/c.cpp': '\n',
            'src/features/auth/CMakeLists.txt': 'pos_add_library(feature_auth FEATURE SOURCES a.cpp)\n',
            'src/features/auth/a.cpp': '\n',
        })
        faults, targets, _ = check_includes.check(root)
        return faults, targets

    def test_the_feature_list_links_its_libraries(self):
        faults, targets = self.faults_and_targets('app_root')
        self.assertEqual(faults, [])
        self.assertIn('feature_auth', check_includes.link_closure('app_root', targets, {}))
        faults, _ = self.faults_and_targets('core_c')
        self.assertTrue(any('core_c links feature_auth' in f for f in faults), faults)


class ViewsNameNoStorageNorServer(unittest.TestCase):
    """A view of feature f, its state provider, its repository, its DAO, its
    table and its server service; the kit's server service sits in core/."""

    BASE = {
        'src/core/http/base_service.h': '#pragma once\nclass BaseService {};\n',
        'src/core/k/kit.h': '#pragma once\n#include "core/http/base_service.h"\n'
                            'template <class E>\nclass KitService : public BaseService\n{\n};\n',
        'src/features/f/database/f_dao.h': '#pragma once\nclass FDao\n{\n};\n'
                                           'extern const Table<FRow, FCompanion> fTable;\n',
        'src/features/f/service/f_service.h': '#pragma once\n#include "core/http/base_service.h"\n'
                                              'class FService : public BaseService\n{\n};\n',
        'src/features/f/repositories/f_repository.h': '#pragma once\nclass FRepository\n{\n};\n',
        'src/features/f/providers/f_providers.h':
            '#pragma once\n#include "features/f/database/f_dao.h"\n#include "features/f/repositories/f_repository.h"\n'
            'class FNotifier : public NotifierBase\n{\npublic:\n    void load();\n};\n'
            'extern const Provider<FDao> fDaoProvider;\n'
            'extern const Provider<FRepository> fRepositoryProvider;\n'
            'extern const Provider<FNotifier> fStateProvider;\n'
            'extern const Provider<FNotifier> fSummaryProvider;\n',
        'src/features/f/providers/f_providers.cpp':
            '#include "features/f/providers/f_providers.h"\n'
            'const Provider<FRepository> fRepositoryProvider{"r", [](Ref& ref) { ref.read(fDaoProvider); }};\n'
            'const Provider<FNotifier> fStateProvider{"s", [](Ref& ref) { ref.read(fRepositoryProvider); }};\n'
            'const Provider<FNotifier> fSummaryProvider{"t", [](Ref& ref) { ref.read(fStateProvider); }};\n'
            'void FNotifier::load()\n{\n}\n',
        'src/features/f/views/f_screen.cpp':
            '#include "features/f/providers/f_providers.h"\nvoid show() { read(fSummaryProvider); }\n',
    }

    def faults(self, files):
        tree = dict(self.BASE)
        tree.update(files)
        faults, _, _ = check_includes.check(write_tree(tree))
        return faults

    def test_a_view_reading_its_state_through_the_repository_passes(self):
        self.assertEqual(self.faults({}), [])

    def test_each_way_of_naming_one_fails(self):
        view = 'src/features/f/views/f_screen.cpp'
        providers = 'src/features/f/providers/f_providers.cpp'
        header = self.BASE[view].splitlines()[0] + '\n'
        cases = (
            ('the DAO type, through a providers header', {view: header + 'FDao* dao = nullptr;\n'},
             ('f_screen.cpp', 'names FDao', 'a DAO')),
            ('the table', {view: header + 'auto n = fTable.name();\n'}, ('names fTable', 'f_dao.h')),
            ('the DAO provider', {view: header + 'void x() { read(fDaoProvider); }\n'}, ('names fDaoProvider',)),
            ('a server service of a service/ folder',
             {view: '#include "features/f/service/f_service.h"\nFService* s;\n'}, ('names FService', 'a server service')),
            ('a server service of the kit, built on the pipeline',
             {view: header + 'KitService<int>* s;\n'}, ('names KitService', 'a server service')),
            ('a state provider whose build reads the DAO',
             {providers: self.BASE[providers].replace('ref.read(fRepositoryProvider)', 'ref.read(fDaoProvider)')},
             ('reads fSummaryProvider', 'names fDaoProvider', 'fSummaryProvider -> fStateProvider')),
            ('a notifier whose member reads the DAO',
             {providers: self.BASE[providers].replace('void FNotifier::load()\n{\n', 'void FNotifier::load()\n{\n    FDao d;\n')},
             ('reads fSummaryProvider', 'names FDao')),
        )
        for what, files, words in cases:
            with self.subTest(what):
                faults = self.faults(files)
                self.assertTrue(any(all(w in f for w in words) for f in faults), '%s not in %s' % (words, faults))


class KeptScan(unittest.TestCase):
    """A check through a kept scan judges each override as a fresh read of
    the tree would, whatever was judged before it, and the tree as it stands
    again once the overrides are gone."""

    def test_overrides_in_turn_are_judged_as_by_a_fresh_read(self):
        views = ViewsNameNoStorageNorServer.BASE
        cmake = 'src/features/f/CMakeLists.txt'
        root = write_tree(dict(views, **{
            cmake: 'pos_add_library(feature_f SOURCES providers/f_providers.cpp)\n',
            'src/core/k/CMakeLists.txt': 'pos_add_library(core_k SOURCES kit.h)\n',
        }))
        view = 'src/features/f/views/f_screen.cpp'
        providers = 'src/features/f/providers/f_providers.cpp'
        steps = (
            {},
            {view: views[view] + 'FDao* dao = nullptr;\n'},
            {providers: views[providers].replace('ref.read(fRepositoryProvider)', 'ref.read(fDaoProvider)')},
            {},
            {cmake: 'pos_add_library(feature_f DEPENDS core_k SOURCES providers/f_providers.cpp)\n'},
            {'src/core/k/kit.h': views['src/core/k/kit.h'] + '#include "features/f/providers/f_providers.h"\n'},
            {'src/features/f/views/g_screen.cpp': '#include "core/http/base_service.h"\n'},
            {view: views[view] + 'FDao* dao = nullptr;\n'},
            {},
        )
        scan = check_includes.Scan(root)
        for n, overrides in enumerate(steps):
            with self.subTest(step=n):
                kept = check_includes.check(root, overrides, scan=scan)
                self.assertEqual(kept, check_includes.check(root, overrides))
                self.assertEqual(bool(kept[0]), bool(overrides), kept[0])


if __name__ == '__main__':
    unittest.main()
