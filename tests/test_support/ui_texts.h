#pragma once

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

// The texts of a screen's own chrome that still read as English in a
// language written in another script (Arabic, Hindi, Chinese): labels,
// buttons, placeholders, the first entry of each choice box and the column
// titles of its tables. The labels inside a table's body are the rows' data
// and are not looked at; the buttons there (a row's actions) are.
// Abbreviations and names kept in Latin letters in every language are allowed.
inline QStringList englishLeftIn(const QWidget* root)
{
    static const QRegularExpression kAllowed(QStringLiteral("\\b(CSV|Excel|PDF|POS|SKU|ID|IP|URL)\\b"));
    static const QRegularExpression kLatinWord(QStringLiteral("[A-Za-z]{2,}"));
    QStringList left;
    auto look = [&](const QString& where, const QString& text) {
        QString rest = text;
        rest.remove(kAllowed);
        if (rest.contains(kLatinWord))
            left << where + QStringLiteral(": ") + text;
    };
    auto inTableBody = [root](const QWidget* w) {
        for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget())
            if (p->objectName() == QLatin1String("tableBody") || p->objectName() == QLatin1String("pinnedActions"))
                return true;
        return false;
    };
    for (const QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root))
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(w); label && !inTableBody(label))
            look(QStringLiteral("label"), label->text());
        else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            look(QStringLiteral("button"), button->text());
            look(QStringLiteral("tooltip"), button->toolTip());
        } else if (const auto* edit = qobject_cast<const QLineEdit*>(w))
            look(QStringLiteral("placeholder"), edit->placeholderText());
        else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
            look(QStringLiteral("choice placeholder"), combo->placeholderText());
            if (combo->count() > 0)
                look(QStringLiteral("choice"), combo->itemText(0));
        } else if (const auto* header = qobject_cast<const QHeaderView*>(w); header && header->model()) {
            for (int i = 0; i < header->count(); ++i)
                look(QStringLiteral("column"), header->model()->headerData(i, header->orientation()).toString());
        }
    }
    return left;
}
