/*
 * Reads the suspended sales of one location in the background and shows them as a searchable list
 * from which one is picked. The state is held in loading_, error_ and rows_; setRows and setFailed
 * change it, and redraw rebuilds the visible page from it and the search text. redraw also fills
 * shown_ in step with the list widget, so a list row number is an index into shown_. Clicks,
 * activation and Enter in the search box all end in choose, which keeps the row and accepts the
 * dialog.
 */
#include "features/pos/views/dialogs/suspended_sales_dialog.h"

#include "core/l10n/language.h"
#include "core/providers/provider_container.h"
#include "core/theme/glyphs.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/dialog_title.h"
#include "core/widgets/progress_ring.h"
#include "features/pos/providers/pos_providers.h"
#include "generated/l10n/s.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Down (or Enter) in the search box moves into the list; Enter picks the row.
class SearchKeys : public QObject
{
public:
    // The filter keeps a plain pointer to the list, so the list must live as long as the filter;
    // the dialog is the parent of the filter and holds the list.
    SearchKeys(QListWidget* list, std::function<void()> pickFirst, QObject* parent)
        : QObject(parent), list_(list), pickFirst_(std::move(pickFirst))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        // While the ring or a message is showing, the list is hidden in the stack, and Down is
        // left to the search box.
        if (key == Qt::Key_Down && list_->count() > 0 && list_->isVisible()) {
            list_->setFocus();
            // A row that is already current is kept; otherwise the first one is selected, so Enter
            // has something to act on.
            if (list_->currentRow() < 0)
                list_->setCurrentRow(0);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            pickFirst_();
            // Enter is consumed even when nothing could be picked, so it never travels on to the
            // dialog's own handling of the key.
            return true;
        }
        return false;
    }

private:
    QListWidget* list_;
    std::function<void()> pickFirst_;
};
} // namespace

bool SuspendedSalesDialog::matches(const SuspendedSale& row, const QString& query)
{
    const QString q = query.toLower();
    if (q.isEmpty())
        return true;
    // The id is matched by part as well: the query "4" finds sales 14 and 42, and also a note such
    // as "Table 4".
    return row.referenceNote.value_or(QString()).toLower().contains(q) || QString::number(row.id).contains(q);
}

QString SuspendedSalesDialog::titleOf(const SuspendedSale& row, QWidget* place)
{
    // An empty note counts as no note, so a row never gets a blank title.
    if (row.referenceNote && !row.referenceNote->isEmpty())
        return *row.referenceNote;
    return S::of(place).suspendedSales_saleNumber(QString::number(row.id));
}

QString SuspendedSalesDialog::timeText(const QDateTime& at, const QLocale& locale)
{
    QString datePattern = locale.dateFormat(QLocale::ShortFormat);
    // A two-digit year is widened, so "dd/MM/yy" becomes "dd/MM/yyyy". The test comes first
    // because "yyyy" holds "yy" twice and would otherwise grow to eight letters.
    if (!datePattern.contains(QLatin1String("yyyy")))
        datePattern.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    // The stored moment is turned into the computer's time zone before it is split, since the date
    // itself can differ: 23:30 UTC is already the next day two hours further east.
    const QDateTime local = at.toLocalTime();
    return locale.toString(local.date(), datePattern) + QLatin1Char(' ')
           + locale.toString(local.time(), QLocale::ShortFormat);
}

SuspendedSalesDialog::SuspendedSalesDialog(ProviderContainer& container, int locationId, QWidget* parent)
    : QDialog(parent), container_(container), locationId_(locationId)
{
    const S& s = S::of(this);
    setObjectName(QStringLiteral("suspendedSalesDialog"));
    setWindowTitle(s.suspendedSales_title());
    setModal(true);
    // The content is 450 × 350; the dialog keeps to the usual 368 pixels of width.
    setMaximumWidth(368);
    resize(368, 450);
    auto* column = new QVBoxLayout(this);
    auto* title = dialogTitleLabel(s.suspendedSales_title(), this);
    title->setObjectName(QStringLiteral("suspendedSalesTitle"));
    column->addWidget(title);

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("suspendedSearchBox"));
    search_->setPlaceholderText(s.common_search());
    search_->setClearButtonEnabled(true);
    search_->addAction(glyphs::icon(u'\uE721', palette().color(QPalette::PlaceholderText), 14), QLineEdit::LeadingPosition);
    column->addWidget(search_);
    column->addSpacing(10);

    body_ = new QStackedWidget(this);
    body_->setMinimumHeight(300);
    loadingPage_ = new QWidget(body_);
    auto* ringColumn = new QVBoxLayout(loadingPage_);
    ringColumn->addStretch();
    ringColumn->addWidget(new ProgressRing(loadingPage_), 0, Qt::AlignCenter);
    ringColumn->addStretch();
    body_->addWidget(loadingPage_);
    message_ = new QLabel(body_);
    message_->setObjectName(QStringLiteral("suspendedMessage"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    body_->addWidget(message_);
    list_ = new QListWidget(body_);
    list_->setObjectName(QStringLiteral("suspendedList"));
    list_->setSpacing(2);
    list_->setAlternatingRowColors(false);
    body_->addWidget(list_);
    column->addWidget(body_, 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(s.common_close(), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("suspendedCloseButton"));
    // Keeps Close from acting as the button that Enter presses.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    column->addWidget(buttons);

    connect(search_, &QLineEdit::textChanged, this, [this] { redraw(); });
    // A single click already picks the row; itemActivated below adds the keyboard, such as Enter
    // on the current row.
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { choose(list_->row(item)); });
    connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { choose(list_->row(item)); });
    // Enter in the search box takes the current row if there is one, else the first. Each redraw
    // clears the list and with it the current row, so after typing it is the first match that is
    // picked. With no match, choose(0) does nothing.
    search_->installEventFilter(new SearchKeys(
        list_, [this] { choose(list_->currentRow() >= 0 ? list_->currentRow() : 0); }, this));
    setTabOrder(search_, list_);
    setTabOrder(list_, close);
    search_->setFocus();
    // loading_ starts as true, so this shows the ring; the read started next replaces it through
    // setRows or setFailed.
    redraw();
    load();
    fitToScreen(this);
}

void SuspendedSalesDialog::load()
{
    QPointer<SuspendedSalesDialog> self(this);
    ProviderContainer* c = &container_;
    const qint64 location = locationId_;
    // The lambda captures nothing and takes all it needs as parameters, because parameters are
    // kept in the coroutine while captures would be lost with the lambda object. The QPointer is
    // tested after the wait, as the dialog may have been destroyed in the meantime.
    calls_.start([](QPointer<SuspendedSalesDialog> self, ProviderContainer* c, qint64 location) -> QCoro::Task<void> {
        try {
            QList<SuspendedSale> rows = co_await c->read(suspendedSalesStoreProvider).list(location);
            if (self)
                self->setRows(std::move(rows));
        } catch (const std::exception& e) {
            // A failed read ends here as a message in the dialog instead of leaving the ring
            // turning.
            if (self)
                self->setFailed(QString::fromUtf8(e.what()));
        }
    }(self, c, location));
}

void SuspendedSalesDialog::setRows(QList<SuspendedSale> rows)
{
    loading_ = false;
    error_.reset();
    rows_ = std::move(rows);
    redraw();
}

void SuspendedSalesDialog::setFailed(const QString& error)
{
    loading_ = false;
    error_ = error;
    redraw();
}

QString SuspendedSalesDialog::message() const
{
    // Empty while the ring or the list is showing, even if the label still holds an older text.
    return body_->currentWidget() == message_ ? message_->text() : QString();
}

void SuspendedSalesDialog::redraw()
{
    const S& s = S::of(this);
    // The list and shown_ are emptied together on every path, so no old index can reach a row that
    // is no longer visible.
    list_->clear();
    shown_.clear();
    // The order of the tests matters: rows_ is also empty during loading and after a failed first
    // read, and must not be reported as "no suspended sales" then.
    if (loading_) {
        body_->setCurrentWidget(loadingPage_);
        return;
    }
    if (error_) {
        message_->setText(s.suspendedSales_error(*error_));
        body_->setCurrentWidget(message_);
        return;
    }
    if (rows_.isEmpty()) {
        message_->setText(s.suspendedSales_empty());
        body_->setCurrentWidget(message_);
        return;
    }
    for (const SuspendedSale& row : rows_)
        if (matches(row, search_->text()))
            shown_.append(row);
    if (shown_.isEmpty()) {
        message_->setText(s.posScreen_noResultsFound());
        body_->setCurrentWidget(message_);
        return;
    }
    const QLocale locale = l10n::localeAt(this);
    for (const SuspendedSale& row : shown_) {
        // Constructing the item with the list appends it, which gives it the same position as its
        // row in shown_.
        auto* item = new QListWidgetItem(list_);
        auto* tile = new QWidget;
        tile->setObjectName(QStringLiteral("suspendedTile"));
        auto* texts = new QVBoxLayout(tile);
        texts->setContentsMargins(10, 6, 10, 6);
        texts->setSpacing(0);
        auto* title = new QLabel(titleOf(row, this), tile);
        title->setObjectName(QStringLiteral("suspendedSaleTitle"));
        QFont tf = title->font();
        tf.setBold(true);
        title->setFont(tf);
        texts->addWidget(title);
        auto* when = new QLabel(timeText(row.suspendedAt, locale), tile);
        when->setObjectName(QStringLiteral("suspendedSaleTime"));
        when->setStyleSheet(QStringLiteral("color: palette(placeholder-text);"));
        texts->addWidget(when);
        // The item has no text of its own to measure, so it takes its height from the tile; for
        // the same reason the title is set as its accessible text.
        item->setSizeHint(tile->sizeHint());
        item->setData(Qt::AccessibleTextRole, title->text());
        // The list takes over the tile, which was made without a parent.
        list_->setItemWidget(item, tile);
    }
    body_->setCurrentWidget(list_);
}

void SuspendedSalesDialog::choose(int index)
{
    // Covers Enter on an empty list and a row number of -1.
    if (index < 0 || index >= shown_.size())
        return;
    // The row is copied before the dialog closes, so chosen() can be read afterwards; it stays
    // none when the dialog is closed without a pick.
    chosen_ = shown_[index];
    accept();
}

#include "moc_suspended_sales_dialog.cpp"
