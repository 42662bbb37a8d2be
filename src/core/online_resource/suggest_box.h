#pragma once

// An auto-suggest box: a line of text with a list of suggestions under it
// that narrows as the user types. A suggestion is offered when its label
// contains the typed text (surrounding blanks removed, case ignored); all
// of them while the text is empty. With no match the list says so (a line
// that cannot be chosen). Choosing one emits `chosen` with its place in the
// entries; the clear button at the end empties the box and emits `cleared`
// (typing the text away does not).

#include <QLineEdit>
#include <QWidget>

class QCompleter;
class QStandardItemModel;

class SuggestBox : public QWidget
{
    Q_OBJECT
public:
    struct Entry {
        QString label; // what the typed text is looked for in
        QString shown; // the line in the list
    };

    explicit SuggestBox(QWidget* parent = nullptr);

    void setEntries(QList<Entry> entries);
    const QList<Entry>& entries() const { return entries_; }
    void setNoResultsText(const QString& text);
    void setPlaceholderText(const QString& text);
    void setClearToolTip(const QString& text);
    QString text() const { return edit_->text(); }
    // Shows `text` without narrowing or opening the list.
    void setText(const QString& text);
    QLineEdit* lineEdit() const { return edit_; }
    // The entries the typed text offers, by their place in entries().
    QList<int> matches(const QString& typed) const;
    // Opens the list for the text as it stands.
    void showSuggestions();
    // Chooses entry `index` as a click in the list would.
    void choose(int index);

Q_SIGNALS:
    void chosen(int index);
    void cleared();
    void edited(const QString& text);

private:
    void refill(const QString& typed);

    QLineEdit* edit_ = nullptr;
    QCompleter* completer_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    QAction* clear_ = nullptr;
    QList<Entry> entries_;
    QString noResults_ = QStringLiteral("No results found");
};
