#include "core/widgets/clear_button.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QLineEdit>
#include <QStringListModel>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

// The list of suggestions is open over the box; the press on × reaches the
// list (it takes every press while open) and must still clear the box.
TEST(ClearButton, APressOnTheClearButtonClearsTheBoxWhileSuggestionsAreOpen)
{
    for (const bool helped : {false, true}) {
        SCOPED_TRACE(helped ? "with the helper" : "without");
        QLineEdit box;
        box.setClearButtonEnabled(true);
        QStringListModel model({QStringLiteral("Brands"), QStringLiteral("Bread"), QStringLiteral("Units")});
        QCompleter completer(&model);
        completer.setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        completer.setWidget(&box);
        if (helped)
            clear_button::reachThroughCompleter(&box, &completer);
        box.resize(300, 30);
        box.show();
        box.setText(QStringLiteral("br"));
        completer.complete();
        QAbstractItemView* popup = completer.popup();
        ASSERT_TRUE(popup->isVisible());

        QToolButton* clear = nullptr;
        for (QToolButton* b : box.findChildren<QToolButton*>())
            if (b->isVisible())
                clear = b;
        ASSERT_NE(clear, nullptr);
        const QPoint at = popup->mapFromGlobal(clear->mapToGlobal(clear->rect().center()));
        QTest::mousePress(popup, Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_FALSE(popup->isVisible());
        // Without the helper the press only closes the list (how the fault looked).
        EXPECT_EQ(box.text().isEmpty(), helped) << box.text().toStdString();
    }
}
