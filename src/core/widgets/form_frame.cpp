/*
 * Creates the shared parts of the add and edit dialogs and returns them as structs of plain
 * pointers. The widgets belong to the form through Qt's parent chain, so the structs own nothing
 * and are valid only while the form lives. A form usually calls addFormTop first, adds its fields
 * to the returned column, and passes that column to addFormButtons. Texts and click handlers are
 * left to the form.
 */
#include "core/widgets/form_frame.h"

#include "core/widgets/dialog_title.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/widget_icons.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

FormErrorBar addFormErrorBar(QWidget* form, QBoxLayout* column)
{
    FormErrorBar e;
    e.bar = new QFrame(form);
    e.bar->setObjectName(QStringLiteral("formErrorBar"));
    e.bar->setProperty("severity", QStringLiteral("error"));
    auto* row = new QHBoxLayout(e.bar);
    row->setContentsMargins(10, 6, 6, 6);
    e.text = new QLabel(e.bar);
    e.text->setProperty("role", "error");
    // The server's refusals are shown as they came, never read as markup.
    e.text->setTextFormat(Qt::PlainText);
    e.text->setWordWrap(true);
    e.close = new QToolButton(e.bar);
    e.close->setText(QStringLiteral("\u2715"));
    e.close->setAutoRaise(true);
    row->addWidget(e.text, 1);
    row->addWidget(e.close, 0, Qt::AlignTop);
    // A hidden widget takes no room in the column, so the fields move down only once the form
    // shows the bar.
    e.bar->hide();
    column->addWidget(e.bar);
    return e;
}

FormTop addFormTop(QWidget* form)
{
    FormTop top;
    // Installs itself as the form's layout, so the form must not have one already.
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(10);
    top.column = column;
    top.title = dialogTitleLabel(QString(), form);
    column->addWidget(top.title);
    top.error = addFormErrorBar(form, column);
    return top;
}

FormButtons addFormButtons(QWidget* form, QBoxLayout* column)
{
    FormButtons b;
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    b.cancel = new QPushButton(form);
    // Focused (as it is while the form is still loading) it would become the
    // default button and be drawn as the primary one.
    b.cancel->setAutoDefault(false);
    b.submit = new QPushButton(form);
    b.submit->setProperty("accent", true);
    b.submit->setDefault(true);
    // Keeps a short label's button from shrinking when setBusy empties its text.
    b.submit->setMinimumWidth(110);
    b.ring = new ProgressRing(b.submit, 20);
    b.ring->hide();
    // The layout sits inside the button itself, which keeps the ring centred at any button size.
    auto* inside = new QHBoxLayout(b.submit);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->addWidget(b.ring, 0, Qt::AlignCenter);
    row->addWidget(b.cancel);
    row->addWidget(b.submit);
    column->addLayout(row);
    return b;
}

void FormButtons::setBusy(bool busy, const QString& label) const
{
    cancel->setEnabled(!busy);
    submit->setEnabled(!busy);
    // The label is erased while busy and not remembered, so the caller has to pass it again when
    // the work ends.
    submit->setText(busy ? QString() : label);
    ring->setVisible(busy);
}

QPushButton* listAddButton(QWidget* parent)
{
    constexpr char16_t kAddGlyph = 0xe145;
    auto* add = new QPushButton(WidgetIcons::glyph(kAddGlyph), QString(), parent);
    add->setProperty("accent", true);
    add->setObjectName(QStringLiteral("addButton"));
    return add;
}
