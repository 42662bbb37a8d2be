/*
 * Drives the shared dialogs, info bars, status views, offline strip and, on Linux, the file dialog
 * as live widgets, and checks both what they show and what their callers get back. Where a modal
 * dialog blocks the test, a zero timer is queued first and acts on the dialog from inside the
 * event loop that waits for its answer. Layout changes, deferred deletions and timers need further
 * turns of that loop, so their results are awaited with waitUntil(). Widgets that may delete
 * themselves are watched through QPointer, because a plain pointer can't tell that its object is
 * gone.
 */
#include "core/theme/app_theme.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/bidi_text.h"
#include "core/widgets/custom_text_form_box.h"
#include "core/widgets/dialog_title.h"
#include "core/widgets/form_frame.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/empty_state_widget.h"
#include "core/widgets/error_display_widget.h"
#include "core/widgets/info_bar.h"
#include "core/widgets/offline_strip.h"
#include "core/widgets/placeholder_screen.h"
#include "core/widgets/widget_icons.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include "core/l10n/retranslate.h"
#include "core/widgets/elided_label.h"
#include "generated/l10n/s.h"

#include <gtest/gtest.h>

#include "test_support/wait.h"

#include <functional>
#include <optional>

namespace {
// Runs `act` on the dialog once it is open, then awaits the answer.
bool answerConfirm(QWidget* context, std::function<void(ConfirmDialog*)> act, bool destructive = true,
                   bool* wasRed = nullptr)
{
    // Queued before the wait below, which blocks this function: the timer can then fire only from
    // the event loop that runs during the wait, when the dialog is open.
    QTimer::singleShot(0, [act, wasRed] {
        auto* dialog = qobject_cast<ConfirmDialog*>(QApplication::activeModalWidget());
        // The assertion returns from this lambda alone. Without an open dialog the failure is
        // recorded and `act` is skipped, while answerConfirm() goes on waiting for its result.
        ASSERT_NE(dialog, nullptr);
        // Read before `act`, which ends the dialog.
        if (wasRed)
            *wasRed = dialog->isDestructive();
        act(dialog);
    });
    return QCoro::waitFor(showConfirmDialog(context, "Delete brand", "Delete Acme?", "Delete", destructive));
}
} // namespace

TEST(ConfirmDialog, AnswersTrueOnlyForConfirm)
{
    QWidget screen;
    screen.resize(900, 600);
    screen.show();
    struct Case { const char* how; std::function<void(ConfirmDialog*)> act; bool expected; };
    // Two ways to say yes and three to say no. The point (5, 5) is in the dialog's own
    // coordinates: the dialog also covers the window around its card, so the click lands on the
    // dialog and not on a button.
    const Case cases[] = {
        {"confirm button", [](ConfirmDialog* d) { QTest::mouseClick(d->confirmButton(), Qt::LeftButton); }, true},
        {"enter", [](ConfirmDialog* d) { QTest::keyClick(d, Qt::Key_Return); }, true},
        {"cancel button", [](ConfirmDialog* d) { QTest::mouseClick(d->cancelButton(), Qt::LeftButton); }, false},
        {"escape", [](ConfirmDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, false},
        {"click beside the card", [](ConfirmDialog* d) { QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(5, 5)); }, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(answerConfirm(&screen, c.act), c.expected) << c.how;
}

TEST(ConfirmDialog, RedOnlyWhenDestructiveAndNothingShownOffScreen)
{
    QWidget screen;
    screen.resize(900, 600);
    screen.show();
    bool red = false;
    answerConfirm(&screen, [](ConfirmDialog* d) { d->reject(); }, true, &red);
    EXPECT_TRUE(red);
    // `red` is still true from the first run, so the check after this passes only if this run
    // really wrote false. In the same way the first run had to turn false into true.
    answerConfirm(&screen, [](ConfirmDialog* d) { d->reject(); }, false, &red);
    EXPECT_FALSE(red);

    auto* label = new QLabel("Discard the draft?");
    // Built without a word about being destructive, so the check below pins the default. It stands
    // on the stack after `screen` and is destroyed before it, so its parent never tries to delete
    // it.
    ConfirmDialog body("Discard", label, "Discard", "Keep", &screen);
    EXPECT_FALSE(body.isDestructive());
    EXPECT_LE(body.card()->maximumWidth(), 368);
    EXPECT_TRUE(body.confirmButton()->isDefault());

    // With a hidden or null context the answer must be no without a dialog opening. No timer is
    // queued here to close one, so a dialog that did open would leave the wait hanging.
    screen.hide();
    EXPECT_FALSE(QCoro::waitFor(showConfirmDialog(&screen, "t", "m", "OK")));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(QCoro::waitFor(showConfirmDialog(nullptr, "t", "m", "OK")));
}

// Around its card the dialog shows the window under it, dimmed, and never
// black: without a compositing window manager nothing is seen through a window.
// A record's name comes from the server ("Delete %1?"): a name with tags is
// shown as typed, not drawn as markup, in the dialog and in the info bars.
TEST(ConfirmDialog, ServerTextIsShownAsPlainText)
{
    QWidget screen;
    screen.resize(800, 600);
    screen.show();
    const QString name = QStringLiteral("<b>Acme</b> <img src=\"http://example.test/x.png\">");
    QString title, message;
    // Both start as AutoText, a value the checks below refuse, so they can't pass unless the
    // lambda has filled them in.
    Qt::TextFormat titleFormat = Qt::AutoText, messageFormat = Qt::AutoText;
    // Capturing locals by reference works because waitFor() keeps this function's frame alive
    // until the dialog has answered, and the timer fires during that wait.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<ConfirmDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* t = dialog->findChild<QLabel*>(QStringLiteral("dialogTitle"));
        auto* m = dialog->findChild<QLabel*>(QStringLiteral("dialogMessage"));
        ASSERT_TRUE(t && m);
        // Texts and formats are copied out before reject(), since the labels belong to the dialog
        // and may be gone with it when the checks run.
        title = t->text();
        message = m->text();
        titleFormat = t->textFormat();
        messageFormat = m->textFormat();
        dialog->reject();
    });
    QCoro::waitFor(showConfirmDialog(&screen, QStringLiteral("Delete ") + name, QStringLiteral("Delete %1?").arg(name), "Delete"));
    EXPECT_EQ(title, QStringLiteral("Delete ") + name);
    EXPECT_EQ(message, QStringLiteral("Delete %1?").arg(name));
    EXPECT_EQ(titleFormat, Qt::PlainText);
    EXPECT_EQ(messageFormat, Qt::PlainText);

    InfoBar* bar = showInfoBar(&screen, name, name, InfoBarSeverity::error);
    ASSERT_NE(bar, nullptr);
    for (const char* label : {"infoBarTitle", "infoBarMessage"})
        EXPECT_EQ(bar->findChild<QLabel*>(QLatin1String(label))->textFormat(), Qt::PlainText) << label;
}

// The widgets every screen shows server text in (a failure, an empty list's
// words around a typed search, a title naming a record, a refused field), and
// any label under the program's style: a name with tags is shown as typed. A
// label that is to draw markup says so and keeps it.
TEST(SharedWidgets, OutsideTextIsShownAsTypedNotAsMarkup)
{
    const QString name = QStringLiteral("<b>Acme</b> <img src=\"http://example.test/x.png\">");
    // Drawn as markup: rich text, or automatic text that looks like it.
    const auto drawsMarkup = [](const QLabel* l) {
        return l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
    };
    QWidget screen;
    auto* column = new QVBoxLayout(&screen);
    struct Case {
        const char* widget;
        QLabel* label;
    };
    auto* error = new ErrorDisplayWidget(name, {}, name, &screen);
    auto* empty = new EmptyStateWidget(name, QIcon(), nullptr, &screen);
    auto* box = new CustomTextFormBox(
        QStringLiteral("Name"), [name](const QString&) { return std::optional<QString>(name); }, 1, &screen);
    // The validator refuses whatever it is given and returns the name as its error, so validating
    // even the empty field puts the name into the error label.
    box->validate();
    QWidget form(&screen);
    auto* formColumn = new QVBoxLayout(&form);
    const FormErrorBar bar = addFormErrorBar(&form, formColumn);
    bar.text->setText(name);
    auto* titled = new QLabel(&screen);
    bidi::setText(titled, name);
    for (QWidget* w : {static_cast<QWidget*>(error), static_cast<QWidget*>(empty), static_cast<QWidget*>(box)})
        column->addWidget(w);
    const Case cases[] = {
        {"error title", error->findChild<QLabel*>(QStringLiteral("errorTitle"))},
        {"error message", error->findChild<QLabel*>(QStringLiteral("errorMessage"))},
        {"empty list", empty->findChild<QLabel*>(QStringLiteral("emptyMessage"))},
        {"field error", box->findChild<QLabel*>(QStringLiteral("fieldError"))},
        {"form error", bar.text},
        {"dialog title", dialogTitleLabel(name, &screen)},
        {"title", titled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widget);
        // The labels are looked up by object name, so a renamed one arrives here as null and stops
        // the test before it is used.
        ASSERT_NE(c.label, nullptr);
        EXPECT_TRUE(c.label->text().contains(QStringLiteral("<b>Acme</b>")));
        EXPECT_FALSE(drawsMarkup(c.label));
    }

    // Under the program's style every other label too, a tooltip's and a message box's among them.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Applied after the loop above, so this call can't be what made those labels plain: the shared
    // widgets have to manage it by themselves.
    AppTheme::apply(*app, false);
    QWidget styled;
    auto* v = new QVBoxLayout(&styled);
    auto* any = new QLabel(name, &styled);
    // The counterpart to `any`: a style that forced plain text on every label would pass the first
    // check but break labels that ask for rich text.
    auto* marked = new QLabel(QStringLiteral("<b>sum</b>"), &styled);
    marked->setTextFormat(Qt::RichText);
    v->addWidget(any);
    v->addWidget(marked);
    styled.show();
    any->setText(QStringLiteral("Delete ") + name + QStringLiteral("?"));
    EXPECT_FALSE(drawsMarkup(any)) << "set before and after it was shown";
    EXPECT_EQ(marked->textFormat(), Qt::RichText);
    QMessageBox message(QMessageBox::Warning, name, name, QMessageBox::NoButton, &styled);
    // show() returns at once, where exec() would block the test until someone answered the box.
    message.show();
    for (const QLabel* l : message.findChildren<QLabel*>()) {
        // The box has labels without the name too, such as the one for its icon, so only those
        // carrying it are checked.
        if (l->text().contains(QStringLiteral("Acme"))) {
            EXPECT_FALSE(drawsMarkup(l));
        }
    }
    message.hide();
}

// The window gets a plain green of 200, so one pixel tells the cases apart. A black backdrop would
// give green 0, an undimmed one 200, and a grey or white one too much red. Dimmed by a quarter,
// for example, green would be 150 and pass.
TEST(ConfirmDialog, TheWindowUnderItShowsDimmedAroundTheCard)
{
    QWidget screen;
    screen.setAutoFillBackground(true);
    QPalette green = screen.palette();
    green.setColor(QPalette::Window, QColor(0, 200, 0));
    screen.setPalette(green);
    screen.resize(900, 600);
    screen.show();
    QColor corner;
    answerConfirm(&screen, [&corner](ConfirmDialog* d) {
        // grab() renders the dialog itself and not the screen, so an opaque green pixel here means
        // that the dialog paints the window's picture on its own. It has to be taken while the
        // dialog is open, before reject().
        corner = d->grab().toImage().pixelColor(5, 5);
        d->reject();
    });
    EXPECT_EQ(corner.alpha(), 255);
    EXPECT_GT(corner.green(), 100) << "the backdrop is " << qPrintable(corner.name(QColor::HexArgb));
    EXPECT_LT(corner.green(), 200) << "and dimmed";
    EXPECT_LT(corner.red(), 40);
}

TEST(ConfirmDialog, ClosingTheScreenUnderAnOpenDialogAnswersNo)
{
    auto* screen = new QWidget;
    screen->resize(900, 600);
    screen->show();
    // The deletion runs inside the wait below and takes the dialog, a child of the screen, with
    // it. The awaiting call must still finish, with false; if it were left suspended, waitFor()
    // would not return. The screen is on the heap for this reason.
    QTimer::singleShot(0, [screen] { delete screen; });
    EXPECT_FALSE(QCoro::waitFor(showConfirmDialog(screen, "t", "m", "OK")));
}

namespace {
// What a caller reads from its dialog once it has finished: the box's text
// when accepted. Settles `done` whatever happened, so that a caller never
// resumed shows as a failed wait rather than a hung test.
QCoro::Task<void> readAnswer(QDialog* dialog, QLineEdit* box, std::optional<QString>* answer, bool* done)
{
    // After this point the coroutine writes through pointers to its caller's locals, so the caller
    // has to keep them alive until `done` is set.
    const DialogRun<QDialog> run = co_await runDialog(dialog);
    // `box` is a child of the dialog and is already destroyed if the dialog's parent was deleted,
    // so it may be read only after answered() has said yes.
    if (run.answered())
        *answer = box->text();
    *done = true;
}
} // namespace

// Screens set their dialogs to delete themselves on close: the answer is
// still read from the dialog, which is freed only afterwards, and a dialog
// whose parent goes while it is open answers nothing instead of never.
TEST(DialogRun, TheAnswerIsReadBeforeTheDialogIsFreed)
{
    struct Case {
        const char* how;
        std::function<void(QDialog*)> act;
        bool answered;
    };
    const Case cases[] = {
        {"accepted", [](QDialog* d) { d->accept(); }, true},
        {"rejected", [](QDialog* d) { d->reject(); }, false},
        {"closed", [](QDialog* d) { d->close(); }, false},
        {"parent gone", [](QDialog* d) { delete d->parentWidget(); }, false},
    };
    for (const Case& c : cases) {
        auto* screen = new QWidget;
        screen->resize(600, 400);
        screen->show();
        auto* dialog = new QDialog(screen);
        // With this attribute accept(), reject() and close() all lead to the dialog's deletion,
        // which is what makes the moment of reading the answer matter.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        auto* box = new QLineEdit(dialog);
        const QPointer<QDialog> guard(dialog);
        const QPointer<QWidget> screenGuard(screen);
        std::optional<QString> answer;
        bool done = false;
        // A QCoro task starts running at once and returns here at its first suspension, so the
        // dialog has been handed to runDialog() already. It may become visible a little later,
        // hence the wait.
        auto task = readAnswer(dialog, box, &answer, &done);
        ASSERT_TRUE(waitUntil([&] { return dialog->isVisible(); })) << c.how;
        box->setText(QStringLiteral("12.50"));
        // From here on `dialog` and `box` may dangle: in the last case both are destroyed within
        // this call. The lines below use only the guards and the locals.
        c.act(dialog);
        ASSERT_TRUE(waitUntil([&] { return done; })) << c.how << ": the caller never heard back";
        // The box held "12.50" in all four cases, so an empty answer for the three that weren't
        // accepted shows that the text was left unread, not that there was none.
        EXPECT_EQ(answer, c.answered ? std::optional<QString>(QStringLiteral("12.50")) : std::nullopt) << c.how;
        EXPECT_TRUE(waitUntil([&] { return !guard; })) << c.how << ": the dialog was never freed";
        // In the "parent gone" case the guard is null and deleting null does nothing. In the
        // others this frees the screen.
        delete screenGuard.data();
    }
}

// A dialog whose body grows after it opened (lines added, figures arrived)
// grows with it while the screen has room, then stops at the screen and
// scrolls its body, its buttons still on the screen.
TEST(DialogFit, AGrowingBodyGrowsTheDialogUpToTheScreenThenScrolls)
{
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    auto* dialog = new QDialog(&parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* column = new QVBoxLayout(dialog);
    auto* content = new QWidget;
    auto* lines = new QVBoxLayout(content);
    lines->addWidget(new QLabel(QStringLiteral("Line 0")));
    auto* body = new DialogScrollBody(content, dialog);
    // The stretch of 1 gives the body the spare height, so the button below keeps its own size and
    // stays in view when the body has to scroll.
    column->addWidget(body, 1);
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    column->addWidget(ok);
    fitToScreen(dialog);
    dialog->show();
    const QRect area = dialog->screen()->availableGeometry();
    auto addLines = [&](int n) {
        for (int i = 0; i < n; ++i) {
            auto* line = new QLabel(QStringLiteral("Line"), content);
            // A fixed least height makes the growth predictable whatever the font: four lines need
            // at least 160 pixels, before any spacing between them.
            line->setMinimumHeight(40);
            lines->addWidget(line);
        }
    };

    const int before = dialog->height();
    addLines(4);
    // A dialog that opened 120 pixels high, for instance, must reach at least 280. The layout
    // reacts to the added lines through posted events, so the height isn't right immediately.
    ASSERT_TRUE(waitUntil([&] { return dialog->height() >= before + 4 * 40; }))
        << "the dialog did not grow with its body: " << dialog->height() << " from " << before;
    EXPECT_EQ(body->verticalScrollBar()->maximum(), 0) << "room enough: nothing scrolls";

    addLines(40);
    // Forty more lines ask for at least another 1600 pixels, which is meant to outgrow the screen.
    // The frame is measured, title bar included, because the whole window has to fit; one pixel of
    // difference is allowed.
    ASSERT_TRUE(waitUntil([&] { return dialog->frameGeometry().height() >= area.height() - 1; }))
        << dialog->frameGeometry().height() << " on " << area.height();
    EXPECT_TRUE(waitUntil([&] { return area.contains(dialog->frameGeometry()); }));
    // The button's place is turned into screen coordinates, since its own geometry is relative to
    // the dialog and would say nothing about the screen.
    EXPECT_TRUE(area.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
    EXPECT_GT(body->verticalScrollBar()->maximum(), 0) << "the body scrolls";
    dialog->close();
}

// A dialog with a maximum height of its own stops there when its content
// wants more, and stays centred where it grew instead of going to the top.
TEST(DialogFit, AGrowingDialogStopsAtItsOwnMaximumAndStaysCentred)
{
    QWidget parent;
    const QRect area = parent.screen()->availableGeometry();
    // Half the area's size, moved to the centre less a quarter of that size, puts the parent in
    // the middle. An 800 by 600 area at the origin has its centre at (399, 299), so the parent is
    // 400 by 300 at (199, 149).
    parent.setGeometry(QRect(QPoint(0, 0), area.size() / 2).translated(area.center() - QPoint(area.width() / 4, area.height() / 4)));
    parent.show();
    auto* dialog = new QDialog(&parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Multiplied before dividing, as 6 / 10 on its own is 0 in integers. An area 600 high gives a
    // maximum of 360.
    const int maximum = area.height() * 6 / 10;
    dialog->setMaximumHeight(maximum);
    // Stands in for content whose wish can change at will. Its minimum stays at 40, so the layout
    // can give it less than it wants and the dialog is free to stop at its maximum.
    struct Tall : QWidget {
        int wanted = 40;
        QSize sizeHint() const override { return {200, wanted}; }
        QSize minimumSizeHint() const override { return {200, 40}; }
    };
    auto* column = new QVBoxLayout(dialog);
    auto* tall = new Tall;
    column->addWidget(tall);
    fitToScreen(dialog);
    dialog->show();
    ASSERT_TRUE(waitUntil([&] { return dialog->isVisible(); }));
    const int centre = dialog->geometry().center().y();

    tall->wanted = area.height() * 2; // content that arrived asks for more than the screen
    // Layouts keep the size hints they have read, so changing `wanted` has no effect until the
    // widget announces that its geometry has changed.
    tall->updateGeometry();
    ASSERT_TRUE(waitUntil([&] { return dialog->height() == maximum; })) << dialog->height();
    // The centre was noted before the growth. Two pixels of slack cover the rounding when an odd
    // and an even height are centred on the same spot.
    EXPECT_TRUE(waitUntil([&] { return std::abs(dialog->geometry().center().y() - centre) <= 2; }))
        << "centre " << dialog->geometry().center().y() << ", was " << centre << "; top " << dialog->geometry().top();
    EXPECT_GT(dialog->frameGeometry().top(), area.top());
    dialog->close();
}

TEST(InfoBars, LongLayoutThresholdsAndTitles)
{
    QWidget window;
    window.resize(1000, 700);
    window.show();
    // The lengths lie on both sides of each limit. Bars from AppUtils, which take their title from
    // the severity, are still short at 80 characters and long at 81; bars given a title turn long
    // between 100 and 101.
    const QString s80(80, QLatin1Char('x'));
    const QString s81(81, QLatin1Char('x'));
    const QString s100(100, QLatin1Char('y'));
    const QString s101(101, QLatin1Char('y'));
    EXPECT_FALSE(AppUtils::showInfoBar(&window, s80, InfoBarSeverity::info)->isLongLayout());
    EXPECT_TRUE(AppUtils::showInfoBar(&window, s81, InfoBarSeverity::info)->isLongLayout());
    EXPECT_FALSE(showInfoBar(&window, "Saved", s100, InfoBarSeverity::success)->isLongLayout());
    EXPECT_TRUE(showInfoBar(&window, "Saved", s101, InfoBarSeverity::success)->isLongLayout());

    struct Case { InfoBarSeverity severity; const char* title; };
    for (const Case& c : {Case{InfoBarSeverity::info, "Info"}, Case{InfoBarSeverity::warning, "Warning"},
                          Case{InfoBarSeverity::error, "Error"}, Case{InfoBarSeverity::success, "Success"}}) {
        InfoBar* bar = AppUtils::showInfoBar(&window, "m", c.severity);
        EXPECT_EQ(bar->title(), c.title);
        EXPECT_EQ(bar->property("severity").toString(), severityName(c.severity));
    }
    // A screen in another language gets its titles in that language.
    QWidget arabic;
    arabic.setLocale(QLocale(QLocale::Arabic));
    arabic.resize(1000, 700);
    arabic.show();
    EXPECT_EQ(AppUtils::showInfoBar(&arabic, "m", InfoBarSeverity::error)->title(), QStringLiteral("خطأ"));
    // A new window, because bars stack: those already open in `window` would push the first one
    // away from its y of 16.
    QWidget fresh;
    fresh.resize(1000, 700);
    fresh.show();
    InfoBar* top = AppUtils::showInfoBar(&fresh, "m", InfoBarSeverity::info);
    EXPECT_GT(top->x(), fresh.width() / 2); // top right
    EXPECT_EQ(top->y(), 16);
    InfoBar* second = AppUtils::showInfoBar(&fresh, "n", InfoBarSeverity::info);
    EXPECT_GT(second->y(), top->y() + top->height()); // stacked, not overlapping
    InfoBar* bottom = showInfoBar(&fresh, "Title", "m", InfoBarSeverity::info);
    EXPECT_GT(bottom->y(), fresh.height() / 2);
    // Halving whole numbers can lose a pixel. A bar 301 wide in this window of 1000 would start at
    // 349, which puts its middle at 349 + 150 = 499 instead of 500.
    EXPECT_NEAR(bottom->x() + bottom->width() / 2, fresh.width() / 2, 1);

    // The bar deletes itself once closed, and the QPointer turning null is how the test sees that.
    QPointer<InfoBar> closing = showInfoBar(&window, "Title", "m", InfoBarSeverity::warning);
    QTest::mouseClick(closing->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return closing.isNull(); }));

    // In a window that isn't shown no bar is made, so callers must be ready for a null result from
    // both functions.
    QWidget hidden;
    EXPECT_EQ(showInfoBar(&hidden, "t", "m", InfoBarSeverity::info), nullptr);
    EXPECT_EQ(AppUtils::showInfoBar(&hidden, "m", InfoBarSeverity::info), nullptr);
}

TEST(InfoBars, CloseThemselvesAfterFourSeconds)
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    QElapsedTimer shown;
    // Started before the bar exists, so the measured time covers the bar's whole life and can't
    // come out shorter than it.
    shown.start();
    QPointer<InfoBar> bar = AppUtils::showInfoBar(&window, "m", InfoBarSeverity::info);
    ASSERT_TRUE(bar);
    ASSERT_TRUE(waitUntil([&] { return bar.isNull(); }, InfoBar::kDurationMs + 5000));
    // A coarse timer (Qt's default) may end up to 5 % early.
    EXPECT_GE(shown.elapsed(), InfoBar::kDurationMs * 95 / 100) << "not before its time";
}

TEST(StatusViews, ErrorEmptyAndPlaceholder)
{
    // Without a retry callback there is no button at all, not a disabled one, so retryButton() may
    // return null.
    ErrorDisplayWidget plain("Could not load the report");
    EXPECT_EQ(plain.retryButton(), nullptr);
    EXPECT_EQ(plain.titleText(), "An Error Occurred");

    int retries = 0;
    ErrorDisplayWidget retrying("Timed out", [&] { ++retries; }, QStringLiteral("Sales report"));
    retrying.show();
    ASSERT_NE(retrying.retryButton(), nullptr);
    EXPECT_EQ(retrying.retryButton()->text(), "Retry");
    EXPECT_EQ(retrying.titleText(), "Sales report");
    QTest::mouseClick(retrying.retryButton(), Qt::LeftButton);
    EXPECT_EQ(retries, 1);

    auto* action = new QPushButton("Add brand");
    EmptyStateWidget empty("No brands yet", WidgetIcons::glyph(glyphs::kInbox), action);
    EXPECT_EQ(empty.messageText(), "No brands yet");
    // The button was made without a parent. Finding it somewhere inside `empty` shows that the
    // widget took it in and will delete it along with its other children.
    EXPECT_EQ(action->parentWidget()->window(), &empty);

    PlaceholderScreen soon("Accounting", WidgetIcons::glyph(glyphs::kConstruction), "Coming in a later release.");
    QStringList texts;
    for (QLabel* l : soon.findChildren<QLabel*>())
        texts << l->text();
    // "SOON" isn't among the arguments above: the screen adds it by itself.
    EXPECT_TRUE(texts.contains("SOON"));
    EXPECT_TRUE(texts.contains("Accounting"));
}

namespace {
// Starts as connected, which gives the strip a state to show before anything has been reported.
struct Connectivity : ValueNotifier<bool> {
    Connectivity() : ValueNotifier<bool>(true) {}
};
const Provider<Connectivity> testConnectedProvider{"testConnected", [](Ref&) { return std::make_unique<Connectivity>(); }};
} // namespace

TEST(OfflineStrip, FollowsTheConnectionByItself)
{
    // Declared before `host`, so it is destroyed after it: the strip, a child of `host`, goes
    // first and doesn't outlive the container it watches.
    ProviderContainer container;
    QWidget host;
    auto* strip = new OfflineStrip(&host);
    strip->watch<Connectivity>(container, testConnectedProvider, [](Connectivity& c) { return c.state(); });
    // A child of a hidden window counts as not visible whatever its own state, so the host has to
    // be shown for the visibility checks to mean anything.
    host.show();
    EXPECT_TRUE(strip->isConnected());
    EXPECT_FALSE(strip->isVisible());

    container.read(testConnectedProvider).set(false);
    EXPECT_FALSE(strip->isConnected());
    EXPECT_TRUE(strip->isVisible());
    // The strip opens by raising its maximum height over time, so it is visible at once but
    // reaches its full height later.
    ASSERT_TRUE(waitUntil([&] { return strip->maximumHeight() == strip->sizeHint().height(); }, 1000));

    container.read(testConnectedProvider).set(true);
    // Closing takes time as well: the strip hides when it is done, with its maximum height back at
    // 0.
    ASSERT_TRUE(waitUntil([&] { return !strip->isVisible(); }, 1000));
    EXPECT_EQ(strip->maximumHeight(), 0);
}

// The notice is the user's language, from the start and after a change of it.
TEST(OfflineStrip, SpeaksTheLanguageOfItsPlace)
{
    QWidget host;
    host.setLocale(QLocale(QStringLiteral("ar")));
    auto* strip = new OfflineStrip(&host);
    const auto shown = [strip] { return strip->findChild<ElidedLabel*>(QStringLiteral("offlineText"))->text(); };
    const QString arabic = S::of(&host).connection_offlineStrip();
    EXPECT_EQ(shown(), arabic);
    // The locale changes before the broadcast, because the strip looks up the language of its
    // place again when the broadcast arrives.
    host.setLocale(QLocale(QLocale::English));
    l10n::broadcastLanguageChange();
    EXPECT_EQ(shown(), QStringLiteral("Offline: viewing data saved on this computer. Your work is kept and sent "
                                      "automatically when the connection is back."));
    // Guards the two checks above: if both languages gave the same text, they would pass without
    // any translation having taken place.
    EXPECT_NE(arabic, shown());
}

#ifdef Q_OS_LINUX
#include "core/widgets/file_dialog.h"

#include <QFile>
#include <QFileSystemModel>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether this process holds a POSIX lock on the file (the kernel's list).
bool holdsLock(const QString& path)
{
    struct stat st {};
    // stat() reads the inode without opening the file. Opening and closing it here would drop the
    // very lock being asked about, since POSIX locks go when the process closes any descriptor of
    // the file.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    // The colon and the space mark off the whole number, so inode 12 matches neither 112 nor 123.
    // The spaces around the process id below do the same.
    const QString inode = QStringLiteral(":%1 ").arg(st.st_ino);
    const QString pid = QStringLiteral(" %1 ").arg(::getpid());
    for (const QByteArray& line : locks.readAll().split('\n'))
        if (QString::fromLatin1(line).contains(pid) && QString::fromLatin1(line).contains(inode))
            return true;
    return false;
}

// The local database keeps its locks while a file dialog lists its folder:
// the dialog names each file's type without opening it (Qt's own type
// names read the file and so drop this process's locks on it).
TEST(FileDialog, ListingAFolderLeavesTheLocksOfItsFilesAlone)
{
    QTemporaryDir dir;
    const QString journal = dir.filePath(QStringLiteral("local.sqlite-shm"));
    // This descriptor stays open to the end of the test, as closing it would release the lock.
    const int fd = ::open(QFile::encodeName(journal).constData(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "not a known kind of file", 24), 24);
    struct flock lock {};
    // A shared lock on the first byte: l_start is 0 from the braces above and l_len is 1. A length
    // of 0 would mean up to the end of the file.
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_len = 1;
    ASSERT_EQ(::fcntl(fd, F_SETLK, &lock), 0);
    // Checked before the dialog exists, so that a lock found gone later can be put down to the
    // dialog.
    ASSERT_TRUE(holdsLock(journal));

    const auto dialog = file_dialog::make(nullptr, QFileDialog::AcceptSave, QString(),
                                          dir.filePath(QStringLiteral("Products.csv")), QStringLiteral("CSV (*.csv)"));
    // Qt's own dialog is needed here, as a native one would have no file system model to question.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setViewMode(QFileDialog::Detail);
    dialog->show();
    auto* model = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(waitUntil([&] { return model->index(journal).isValid(); }, 5000));
    // What the list's icon and "Type" column show for the file, once the
    // dialog has looked the file up.
    const QModelIndex row = model->index(journal);
    EXPECT_TRUE(waitUntil([&] {
        // Asked for its side effect, with the result dropped: looking up an icon is one of the
        // moments at which the file might be opened. Column 2 is the model's type column.
        model->data(row, Qt::DecorationRole);
        return !model->data(row.siblingAtColumn(2)).toString().isEmpty();
    }, 5000));
    EXPECT_TRUE(holdsLock(journal)) << "the dialog opened the file it lists";
    dialog->close();
    ::close(fd);
}

// In Arabic the folder box reads its path left to right, and a size in
// Latin letters keeps its order ("184 bytes", not "bytes 184" cut at its start).
TEST(FileDialogs, PathsAndSizesKeepTheirOrderInArabic)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto dialog = file_dialog::make(nullptr, QFileDialog::AcceptSave, QString(),
                                          dir.filePath(QStringLiteral("Products.csv")), QStringLiteral("CSV (*.csv)"));
    dialog->setLayoutDirection(Qt::RightToLeft);
    auto* folders = dialog->findChild<QComboBox*>(QStringLiteral("lookInCombo"));
    ASSERT_NE(folders, nullptr);
    EXPECT_EQ(folders->layoutDirection(), Qt::LeftToRight);
    auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(details, nullptr);
    auto* sizes = dynamic_cast<file_dialog::OwnDirectionDelegate*>(details->itemDelegateForColumn(1));
    ASSERT_NE(sizes, nullptr);
    QStandardItemModel model(1, 2);
    model.setData(model.index(0, 1), QStringLiteral("184 bytes"));
    model.setData(model.index(0, 1), int(Qt::AlignTrailing | Qt::AlignVCenter), Qt::TextAlignmentRole);
    QStyleOptionViewItem option;
    option.direction = Qt::RightToLeft;
    sizes->initStyleOption(&option, model.index(0, 1));
    EXPECT_EQ(option.direction, Qt::LeftToRight);
    // In a right-to-left view the trailing side is the left. Once the direction is turned to
    // left-to-right, trailing would mean the right, so the delegate has to pin the left side with
    // AlignAbsolute to keep the column straight.
    EXPECT_EQ(option.displayAlignment & Qt::AlignHorizontal_Mask, Qt::AlignLeft | Qt::AlignAbsolute)
        << "still at the trailing side of the Arabic view";
    model.setData(model.index(0, 1), QStringLiteral("184 بايت"));
    // A fresh option, since the first call has changed the other one's direction and alignment.
    QStyleOptionViewItem arabic;
    arabic.direction = Qt::RightToLeft;
    sizes->initStyleOption(&arabic, model.index(0, 1));
    EXPECT_EQ(arabic.direction, Qt::RightToLeft) << "an Arabic size is left as it is";

    // The folder's path is drawn from after the box's icon, whole when it
    // fits and cut in its middle when not: both its ends stay in view.
    const QString path = folders->currentText();
    ASSERT_FALSE(path.isEmpty());
    folders->resize(2000, folders->sizeHint().height());
    EXPECT_EQ(file_dialog::folderBoxText(*folders).text, path);
    folders->resize(160, folders->sizeHint().height());
    const file_dialog::FolderBoxText cut = file_dialog::folderBoxText(*folders);
    EXPECT_TRUE(cut.text.contains(QChar(0x2026))) << cut.text.toStdString();
    // For a path such as /tmp/shop/files the shortened text must still begin with "/" and end with
    // "s", which cutting at either end would break.
    EXPECT_TRUE(cut.text.startsWith(path.left(1)) && cut.text.endsWith(path.right(1))) << cut.text.toStdString();
    EXPECT_LE(folders->fontMetrics().horizontalAdvance(cut.text), cut.rect.width());
    // The box is laid out left to right, so its icon is on the left and the text has to start
    // beyond the icon's width.
    EXPECT_GE(cut.rect.left(), folders->iconSize().width());
    EXPECT_LE(cut.rect.right(), folders->width());
}

} // namespace
#endif
