#include "core/forms/form_footer.h"

#include "core/widgets/progress_ring.h"

#include <QBoxLayout>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>

namespace {

// Whether `w` sits in the error bar at a form's top: its close button is no field.
bool inFormErrorBar(const QWidget* w, const QWidget* dialog)
{
    for (const QWidget* p = w; p && p != dialog; p = p->parentWidget())
        if (p->objectName() == QLatin1String("formErrorBar"))
            return true;
    return false;
}

} // namespace

FormFooter::FormFooter(QWidget* dialog, QBoxLayout* column, Look look)
    : QObject(dialog), dialog_(dialog), selectFirst_(look.selectFirst)
{
    auto* row = new QHBoxLayout();
    row_ = row;
    if (look.gap >= 0)
        row->setSpacing(look.gap);
    row->addStretch(1);
    cancel_ = new QPushButton(dialog);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    // Focused (as it is while the form is still loading) it would become the
    // default button and be drawn as the primary one.
    cancel_->setAutoDefault(false);
    submit_ = new QPushButton(dialog);
    submit_->setObjectName(QStringLiteral("saveButton"));
    submit_->setProperty("accent", true);
    submit_->setDefault(true);
    submit_->setMinimumWidth(look.submitMinWidth);
    ring_ = new ProgressRing(submit_, look.ring);
    ring_->hide();
    auto* inside = new QHBoxLayout(submit_);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->addWidget(ring_, 0, Qt::AlignCenter);
    row->addWidget(cancel_);
    row->addWidget(submit_);
    column->addLayout(row);

    connect(cancel_, &QPushButton::clicked, this, &FormFooter::cancelPressed);
    if (auto* asDialog = qobject_cast<QDialog*>(dialog))
        connect(cancel_, &QPushButton::clicked, asDialog, &QDialog::reject);
    connect(submit_, &QPushButton::clicked, this, [this] {
        if (QWidget* focused = dialog_->focusWidget())
            focused->clearFocus();
        Q_EMIT submitPressed();
    });
    dialog->installEventFilter(this);
}

void FormFooter::addButton(QPushButton* button)
{
    button->setAutoDefault(false);
    row_->insertWidget(0, button);
    extras_.push_back(button);
}

void FormFooter::setTexts(const QString& cancel, const QString& submit)
{
    cancel_->setText(cancel);
    submitText_ = submit;
    if (!busy_)
        submit_->setText(submit);
}

void FormFooter::setBusy(bool busy, const QString& busyText)
{
    busy_ = busy;
    cancel_->setEnabled(!busy);
    submit_->setEnabled(!busy);
    submit_->setText(busy ? busyText : submitText_);
    ring_->setVisible(busy && busyText.isEmpty());
}

bool FormFooter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dialog_) {
        if (event->type() == QEvent::Show && !focusPlaced_) {
            focusPlaced_ = true;
            placeFocus();
        } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
                   && !cancel_->isEnabled()) {
            return true; // Escape is Cancel, which is off while a save runs
        }
    }
    return QObject::eventFilter(watched, event);
}

void FormFooter::placeFocus()
{
    // Buttons made before the fields would lead the tab order and take the
    // first focus: typing would go nowhere and Enter or Space would cancel.
    QWidget* lastField = nullptr;
    QWidget* firstField = nullptr;
    for (QWidget* w = dialog_->nextInFocusChain(); w && w != dialog_; w = w->nextInFocusChain()) {
        if (w == cancel_ || w == submit_ || !(w->focusPolicy() & Qt::TabFocus) || !dialog_->isAncestorOf(w)
            || inFormErrorBar(w, dialog_) || std::find(extras_.begin(), extras_.end(), w) != extras_.end())
            continue;
        lastField = w;
        if (!firstField && w->isVisibleTo(dialog_) && w->isEnabled())
            firstField = w;
    }
    if (lastField) {
        // The primary button first: Qt 6.4 leaves the chain as it is when the
        // widget moved after the last field is the first of the chain.
        QWidget::setTabOrder(lastField, submit_);
        QWidget::setTabOrder(lastField, cancel_);
        QWidget::setTabOrder(cancel_, submit_);
    }
    const Qt::FocusReason reason = selectFirst_ ? Qt::TabFocusReason : Qt::OtherFocusReason;
    if (firstFocus_)
        firstFocus_->setFocus(reason);
    else if (firstField)
        firstField->setFocus(reason);
}

#include "moc_form_footer.cpp"
