#!/usr/bin/env python3
"""The user-text check fails on each kind of literal it is there to catch and
lets through what is not a text for the user."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_user_texts as check  # noqa: E402

PHRASES = {'Show', 'Total:'}
VIEW = 'src/features/example/views/example_screen.cpp'


def faults(code, path=VIEW, allowed=None):
    return [f[2] for f in check.faults_in(path, code, PHRASES, allowed or {})]


class UserTextCheckTest(unittest.TestCase):
    def test_literals_a_user_reads_are_faults(self):
        cases = [
            'label->setText(QStringLiteral("Balance Due: ") + amount);',
            'auto* b = new QPushButton(QStringLiteral("Retry"), this);',
            'setWindowTitle(QStringLiteral("Calculator"));',
            'edit->setPlaceholderText(QStringLiteral("Select"));',
            'button->setToolTip(QStringLiteral("Log out"));',
            'table->setHorizontalHeaderLabels({s.ledger_date(), QStringLiteral("Debit")});',
            'throw AppException(QStringLiteral("The list was closed."));',
            'QMessageBox box(QMessageBox::Warning, QStringLiteral("Reprint locked"), text, QMessageBox::NoButton, this);',
            'AppUtils::showInfoBar(this, row.name() + QStringLiteral(" deleted."), InfoBarSeverity::success);',
        ]
        for code in cases:
            self.assertEqual(len(faults(code)), 1, code)

    def test_each_way_a_text_reaches_the_user_is_read(self):
        service = 'src/features/example/service/example_service.cpp'
        module = 'src/modules/example/parts/part.cpp'
        cases = [
            # A text handed to a widget.
            (VIEW, 'total->setText(QStringLiteral("Total due"));', ['Total due']),
            # A single word in the code's own form, shown as it stands.
            (VIEW, 'method->setText(QStringLiteral("cash"));', ['cash']),
            (VIEW, 'auto* b = new QPushButton(QStringLiteral("close"), this);', ['close']),
            # A text put into a message or a pattern.
            (VIEW, 'l->setText(s.pos_paidWith().arg(QStringLiteral("Dollar")));', ['Dollar']),
            (VIEW, 'l->setText(s.common_errorDetail(QStringLiteral("Exception: ") + e));', ['Exception: ']),
            # The program's own calls that show a text.
            (VIEW, 'if (!showGate(QStringLiteral("You do not have permission to view stock transfers."), loaded_, error_))',
             ['You do not have permission to view stock transfers.']),
            (VIEW, 'setError(QStringLiteral("Network error"));', ['Network error']),
            # A failure type of the program's own, in any layer.
            ('src/core/online_resource/online_write.cpp',
             'throw OnlineLookUpError(QStringLiteral("The server could not be reached to look the record up."));',
             ['The server could not be reached to look the record up.']),
            (service, 'throw LookUpFailure(QStringLiteral("Permission denied."));', ['Permission denied.']),
            # A text put in a variable first.
            (VIEW, 'const QString text = QStringLiteral("Permission denied.");\nlabel->setText(text);',
             ['Permission denied.']),
            (VIEW, 'notice_ = QStringLiteral("server not reachable");\nbar->setMessage(notice_);', ['server not reachable']),
            # A lower layer's function handing a sentence back for a screen.
            (service, 'QString messageFor(int status) { return QStringLiteral("Permission denied."); }',
             ['Permission denied.']),
            (module, 'return {.path = QStringLiteral("/shifts"), .failure = QStringLiteral("Failed to create shift")};',
             ['Failed to create shift']),
            # A word made of a date pattern's letters.
            (VIEW, 'suffix->setText(QStringLiteral("PM"));', ['PM']),
            # Words handed to a call of the program's own the check does not
            # name, which puts them on the screen further down.
            (VIEW, 'load(QStringLiteral("Dollar"), true);', ['Dollar']),
            (VIEW, 'const QString path = file_dialog::openFileName(this, s.x(), QString(),\n'
                   '    QStringLiteral("Images (*.jpg *.png)"));', ['Images (*.jpg *.png)']),
            (VIEW, 'bool ask(const QString& title, const QString& ok = QStringLiteral("Confirm"));', ['Confirm']),
            # A message's words returned in braces for a screen to show.
            (VIEW, 'Message done(int n) { return {QStringLiteral("Show"), QString::number(n) + QStringLiteral(" items were sent."), ok}; }',
             [' items were sent.']),
            (VIEW, 'List make() { return {.phrase = QStringLiteral("Payroll groups"), .title = &S::x}; }', []),
        ]
        for path, code, expected in cases:
            self.assertEqual(faults(code, path), expected, code)

    def test_phrases_must_be_in_the_catalogue(self):
        self.assertEqual(faults('l->setText(l10n::tr(this, QStringLiteral("Show")));'), [])
        self.assertEqual(faults('l->setText(l10n::tr(this, QStringLiteral("Shw")));'), ['Shw'])
        self.assertEqual(faults('cols << listColumn<Row>("total", "Total:", 120, cell);'), [])
        self.assertEqual(faults('cols << listColumn<Row>("total", "Grand total", 120, cell);'), ['Grand total'])
        self.assertEqual(faults('setTitle(QStringLiteral("Ledgers"));'), ['Ledgers'])
        # A phrase put in a variable that is handed to l10n::tr.
        self.assertEqual(faults('title_ = QStringLiteral("Total:");\nl->setText(l10n::tr(this, title_));'), [])
        self.assertEqual(faults('title_ = QStringLiteral("Grand total");\nl->setText(l10n::tr(this, title_));'), ['Grand total'])

    def test_what_is_not_a_text_passes(self):
        cases = [
            'box->addItem(s.common_all(), QStringLiteral("in_transit"));',
            'clock->setText(locale.toString(now, QStringLiteral("dd-MM-yyyy hh:mm AP")));',
            'label->setText(QStringLiteral("%1 / %2").arg(a, b));',
            'label->setText(QStringLiteral("<br>") + s.x());',
            'logger().warning(QStringLiteral("[Sync] The queue is stuck"));',
            'label->setText(QStringLiteral("\\u21BB"));',
            '// label->setText(QStringLiteral("Old text"));',
            # A key before the text, item data after it, a variable holding a key.
            'setError(QStringLiteral("password"), s.users_passwordTooShort());',
            'box->addItem(s.payment_cash(), QStringLiteral("cash"));',
            'const QString key = QStringLiteral("total_due");\nlabel->setText(values.value(key));',
            'label->setText(QStringLiteral("#CCCCCC"));',
            'auto* icon = new QLabel(QStringLiteral("\\uE8B6"), this);',
            # Words handed to a call that shows nothing, or a phrase the
            # catalogue translates by its English text.
            'logger().info(QStringLiteral("[Pos] Timer %1.").arg(on ? QStringLiteral("started") : QStringLiteral("not started")));',
            'QFont courier(QStringLiteral("Courier"));',
            'w->setStyleSheet(QStringLiteral("Total due"));',
            'addFilter(QStringLiteral("Show"), box);',
            'if (text.contains(QStringLiteral("database is locked")))\n    retry();',
            # A failure type's name inside a text looked for is no failure.
            'if (m.contains(QLatin1String("SqliteException(5")))\n    return {l10n::tr(this, QStringLiteral("Show"))};',
        ]
        for code in cases:
            self.assertEqual(faults(code), [], code)

    def test_failures_of_every_layer_are_read_and_the_allow_list_holds(self):
        service = 'src/features/example/service/example_service.cpp'
        cases = [
            ('throw AppException(QStringLiteral("Server said no"));', ['Server said no']),
            ('throw NotFoundException(QStringLiteral("Sale %1 not found.").arg(id));', ['Sale %1 not found.']),
            ('return AppException(QStringLiteral("Failed to load tables: ") + detail);', ['Failed to load tables: ']),
            ('failure = CashRegisterApiException(QStringLiteral("Failed to open: ") + m, 409);', ['Failed to open: ']),
            ('throw l10n::failure([&](const S& s) { return s.tables_failure_load(detail); });', []),
            ('throw AppException(message);', []),
            ('} catch (const AppException& e) { log(QStringLiteral("Kept the rows")); }', []),
            ('logger().error(QStringLiteral("[Sync] Payload missing"));', []),
            ('return QStringLiteral("SELECT id FROM sells WHERE id = ?");', []),
            ('return QStringLiteral("total_due");', []),
            ('throw JsonShapeError(QStringLiteral("data"), detail);', []),
        ]
        for code, expected in cases:
            self.assertEqual(faults(code, service), expected, code)
        # Files outside the program's sources are not read.
        self.assertEqual(faults('throw AppException(QStringLiteral("Server said no"));', 'tools/x/y.cpp'), [])
        self.assertEqual(faults('throw AppException(QStringLiteral("Server said no"));', service,
                                {service: {'Server said no'}}), [])
        self.assertEqual(faults('l->setText(QStringLiteral("Morquent"));', allowed={VIEW: {'Morquent'}}), [])
        self.assertEqual(faults('l->setText(QStringLiteral("Morquent!"));', allowed={VIEW: {'Morquent'}}), ['Morquent!'])

    def test_the_tree_passes(self):
        root = getattr(UserTextCheckTest, 'root', os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
        found = check.check(root)
        self.assertEqual(['%s:%d: %s' % f[:3] for f in found], [])


if __name__ == '__main__':
    if len(sys.argv) > 1:
        UserTextCheckTest.root = sys.argv.pop(1)
    unittest.main()
