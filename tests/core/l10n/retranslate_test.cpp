// Telling every widget that the language changed, while some of them rebuild
// (and so delete) other widgets in answer.

#include "core/l10n/retranslate.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

TEST(Retranslate, AWidgetDeletedByAnotherOnesAnswerIsSkipped)
{
    // Either order of the snapshot must hold: each screen deletes the other's
    // label, so whichever hears the change first removes one still to come.
    auto first = std::make_unique<QWidget>();
    auto second = std::make_unique<QWidget>();
    QPointer<QLabel> firstLabel = new QLabel(QStringLiteral("one"), first.get());
    QPointer<QLabel> secondLabel = new QLabel(QStringLiteral("two"), second.get());
    // Every object the change is delivered to, checked against those already
    // gone at that moment (the label's address would be a freed one).
    QSet<const QObject*> gone;
    int toGone = 0;
    for (QLabel* label : {firstLabel.data(), secondLabel.data()})
        QObject::connect(label, &QObject::destroyed, [&gone, label] { gone.insert(label); });
    struct Watch : QObject {
        QSet<const QObject*>* gone;
        int* toGone;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::LanguageChange && gone->contains(watched))
                ++*toGone;
            return false;
        }
    } watch;
    watch.gone = &gone;
    watch.toGone = &toGone;
    qApp->installEventFilter(&watch);
    int answers = 0;
    l10n::onLanguageChange(first.get(), [&] {
        ++answers;
        delete secondLabel.data();
    });
    l10n::onLanguageChange(second.get(), [&] {
        ++answers;
        delete firstLabel.data();
    });
    l10n::broadcastLanguageChange();
    qApp->removeEventFilter(&watch);
    EXPECT_EQ(toGone, 0) << "nothing is told after it was deleted";
    EXPECT_EQ(answers, 2);
    EXPECT_TRUE(firstLabel.isNull() || secondLabel.isNull());
}
