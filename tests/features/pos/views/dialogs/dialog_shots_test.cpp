// Renders the dialogs in light, dark and Arabic to /tmp/shots-dialogs when
// POS_SHOTS is set, for a look by eye.
#include "test_support/wait.h"
#include "core/theme/app_theme.h"
#include "features/pos/views/dialogs/payment_dialog_desktop.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

// The payment dialog is built on its own, without a selling screen or container, and grabbed once
// per variant with its amount split over two lines. Locale, theme and direction are set before the
// dialog is constructed, and it is destroyed at the end of each pass, so nothing has to be
// relabelled.
TEST(DialogShots, PaymentDialog)
{
    if (qEnvironmentVariableIsEmpty("POS_SHOTS"))
        GTEST_SKIP() << "set POS_SHOTS to render";
    QDir().mkpath(QStringLiteral("/tmp/shots-dialogs"));
    struct Variant {
        const char* name;
        bool dark;
        QLocale locale;
    };
    const Variant variants[] = {{"light", false, QLocale(QLocale::English)},
                                {"dark", true, QLocale(QLocale::English)},
                                {"arabic", false, QLocale(QLocale::Arabic)}};
    for (const Variant& v : variants) {
        QLocale::setDefault(v.locale);
        AppTheme::apply(*qApp, v.dark);
        qApp->setLayoutDirection(v.locale.textDirection());
        // The money format carries its own locale, separate from the default one.
        MoneyFormat money;
        money.symbol = QStringLiteral("$");
        money.locale = v.locale;
        PaymentDialogDesktop dialog(100, 0, money);
        dialog.setMethods({{QStringLiteral("cash"), QStringLiteral("Cash")}, {QStringLiteral("card"), QStringLiteral("Card")}});
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto boxes = dialog.findChildren<QLineEdit*>(QStringLiteral("amountBox"));
        boxes[0]->setText(QStringLiteral("60"));
        dialog.findChild<QPushButton*>(QStringLiteral("addPaymentLineButton"))->click();
        // Searched again, as the earlier list lacks the new line's box.
        boxes = dialog.findChildren<QLineEdit*>(QStringLiteral("amountBox"));
        boxes[1]->setFocus();
        boxes[1]->selectAll();
        // 60 and 50 make 110 against the 100 to pay, so the picture shows a payment that is 10
        // over.
        QTest::keyClicks(boxes[1], QStringLiteral("50"));
        runDueEvents(); // laid out and painted before the grab
        dialog.grab().save(QStringLiteral("/tmp/shots-dialogs/payment_%1.png").arg(QLatin1String(v.name)));
    }
    QLocale::setDefault(QLocale(QLocale::English));
    qApp->setLayoutDirection(Qt::LeftToRight);
}
