/*
 * Offers the entries that match the text and reports a choice by its place in the entries. A
 * keystroke goes through matches() and refill() into the model, which the completer shows as it
 * stands; a click comes back through choose(), which emits `chosen` and leaves the text alone. New
 * entries or a new no-match line refill the model too.
 */
#include "core/online_resource/suggest_box.h"

#include "core/widgets/widget_icons.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QHBoxLayout>
#include <QStandardItemModel>

namespace {
// Holds the entry's place in entries_, since row numbers differ once the list is narrowed: with
// "Tea", "Coffee" and "Green tea", typing "tea" gives rows 0 and 1, which carry 0 and 2.
constexpr int kEntryRole = Qt::UserRole + 1;
}

SuggestBox::SuggestBox(QWidget* parent) : QWidget(parent)
{
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("suggestEdit"));
    h->addWidget(edit_);
    setFocusProxy(edit_);
    clear_ = edit_->addAction(WidgetIcons::glyph(glyphs::kClose), QLineEdit::TrailingPosition);
    clear_->setObjectName(QStringLiteral("suggestClear"));
    clear_->setVisible(false);
    connect(clear_, &QAction::triggered, this, [this] {
        // clear() raises textChanged but not textEdited, so the list is refilled by hand and
        // `edited` stays silent.
        edit_->clear();
        refill(QString());
        Q_EMIT cleared();
    });

    model_ = new QStandardItemModel(this);
    completer_ = new QCompleter(model_, this);
    // matches() has already narrowed the rows; the completer's own filter goes by prefix unless
    // told otherwise and would drop "Green tea" for "tea".
    completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer_->setWidget(edit_);
    completer_->setMaxVisibleItems(8);
    connect(completer_, qOverload<const QModelIndex&>(&QCompleter::activated), this, [this](const QModelIndex& index) {
        // The no-match row carries no entry, so its data is invalid here.
        const QVariant entry = index.data(kEntryRole);
        if (entry.isValid())
            choose(entry.toInt());
    });
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        refill(typed);
        if (edit_->hasFocus())
            completer_->complete();
        Q_EMIT edited(typed);
    });
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString& t) { clear_->setVisible(!t.isEmpty()); });
}

void SuggestBox::setEntries(QList<Entry> entries)
{
    entries_ = std::move(entries);
    refill(edit_->text());
}

void SuggestBox::setNoResultsText(const QString& text)
{
    noResults_ = text;
    refill(edit_->text());
}

void SuggestBox::setPlaceholderText(const QString& text) { edit_->setPlaceholderText(text); }

void SuggestBox::setClearToolTip(const QString& text) { clear_->setToolTip(text); }

void SuggestBox::setText(const QString& text)
{
    edit_->setText(text);
    // The empty string brings back the whole list rather than the matches of `text`;
    // showSuggestions() narrows it again.
    refill(QString());
}

QList<int> SuggestBox::matches(const QString& typed) const
{
    const QString needle = typed.trimmed();
    QList<int> out;
    for (int i = 0; i < entries_.size(); ++i)
        if (needle.isEmpty() || entries_.at(i).label.contains(needle, Qt::CaseInsensitive))
            out.append(i);
    return out;
}

void SuggestBox::showSuggestions()
{
    refill(edit_->text());
    completer_->complete();
}

void SuggestBox::choose(int index)
{
    if (index < 0 || index >= entries_.size())
        return;
    Q_EMIT chosen(index);
}

void SuggestBox::refill(const QString& typed)
{
    model_->clear();
    const QList<int> found = matches(typed);
    for (int i : found) {
        auto* item = new QStandardItem(entries_.at(i).shown);
        item->setData(i, kEntryRole);
        item->setEditable(false);
        model_->appendRow(item);
    }
    if (found.isEmpty()) {
        auto* item = new QStandardItem(noResults_);
        item->setFlags(Qt::NoItemFlags);
        model_->appendRow(item);
    }
}

#include "moc_suggest_box.cpp"
