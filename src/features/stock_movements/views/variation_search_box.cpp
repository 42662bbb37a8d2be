/*
 * Turns typing into a pick: each edit restarts a timer, the timer starts search(), show() puts the
 * answer in the list, and choose() emits the picked item. Row n of list_ always stands for
 * found_[n], because show() is where both are filled. The list is moved to the window when results
 * first show, so it needs placing by hand and deleting by the box. An event filter on the input
 * and the list handles the keys while results are visible.
 */
#include "features/stock_movements/views/variation_search_box.h"

#include "features/products/models/variation_names.h"
#include "core/logging/logger.h"
#include "features/products/providers/product_list_provider.h"
#include "features/products/repositories/product_repository.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace stock_line_text {

QString variationName(const VariationDetail& v, const QString& fallback)
{
    // The dereference relies on a missing name being counted as a placeholder.
    if (!isPlaceholderVariationName(v.name))
        return *v.name;
    return fallback;
}

double price(const std::optional<QString>& text)
{
    if (!text)
        return 0;
    bool ok = false;
    const double v = text->trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

} // namespace stock_line_text

VariationSearchBox::VariationSearchBox(ProviderContainer& container, Label label, QWidget* parent)
    : QWidget(parent), container_(container), label_(std::move(label))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    input_ = new QLineEdit(this);
    input_->setClearButtonEnabled(true);
    // Not in the layout: the results drop down over the widgets under the
    // box, which would otherwise be squeezed (a dialog cannot always grow).
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("variationResults"));
    list_->hide();
    layout->addWidget(input_);
    input_->installEventFilter(this);
    list_->installEventFilter(this);
    debounce_.setSingleShot(true);
    debounce_.setInterval(400);
    // The timer cannot await the search, so calls_ holds it and ends it with the box.
    connect(&debounce_, &QTimer::timeout, this, [this] { calls_.start(search()); });
    // textEdited is not sent for clear() called from code, so emptying the box in choose() starts
    // no new search.
    connect(input_, &QLineEdit::textEdited, this, [this] { debounce_.start(); });
    connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { choose(list_->row(item)); });
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { choose(list_->row(item)); });
    // Starts disabled, with no location and no placeholder.
    setLocation(std::nullopt, QString());
}

// If the window was destroyed first and took the list along, the QPointer is null and the delete
// does nothing.
VariationSearchBox::~VariationSearchBox()
{
    // Lent to the window while shown: it goes with the box.
    delete list_.data();
}

bool VariationSearchBox::eventFilter(QObject* watched, QEvent* event)
{
    // Keys are taken only while results are visible; otherwise Escape and Enter go on to the
    // dialog as usual. Returning true is what stops a key here.
    if (event->type() == QEvent::KeyPress && list_ && list_->isVisible()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) { // closes the list, not the dialog
            show({});
            input_->setFocus();
            return true;
        }
        if (watched == input_ && key == Qt::Key_Down) {
            list_->setFocus();
            list_->setCurrentRow(0);
            return true;
        }
        // Enter picks the result and ends there: passed on, it would also
        // press the dialog's default button and save the form half filled.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // From the input, Enter takes the first result; from the list, the current row. That
            // is -1 when no row is current: nothing is picked then, but the key is still
            // swallowed.
            const int row = watched == list_ ? list_->currentRow() : 0;
            if (row >= 0 && row < list_->count())
                choose(row);
            return true;
        }
    }
    // No layout moves the list, so it has to follow the input itself.
    if (watched == input_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move) && list_ && list_->isVisible())
        placeResults();
    return QWidget::eventFilter(watched, event);
}

void VariationSearchBox::placeResults()
{
    // Looked up at each call, since the box may have been put into another window after it was
    // built.
    QWidget* host = window();
    if (list_->parentWidget() != host) {
        // setParent() hides the widget, so show() makes the list visible only after this has run.
        // The tab order is set again because the list has joined the window directly.
        list_->setParent(host);
        setTabOrder(input_, list_);
    }
    const int rows = std::max(1, list_->count());
    // Tall enough for the rows, up to 140 pixels, after which the list scrolls: 3 rows of 20 with
    // a frame of 1 give 62, while 10 rows would need 202 and get 140.
    const int height = std::min(140, rows * std::max(list_->sizeHintForRow(0), 1) + 2 * list_->frameWidth());
    list_->setGeometry(QRect(input_->mapTo(host, QPoint(0, input_->height())), QSize(input_->width(), height)));
    list_->raise();
}

void VariationSearchBox::setLocation(std::optional<int> locationId, const QString& placeholder)
{
    location_ = locationId;
    input_->setEnabled(locationId.has_value());
    input_->setPlaceholderText(placeholder);
}

QCoro::Task<void> VariationSearchBox::search()
{
    const QString term = input_->text().trimmed();
    // A timer still running when an item is picked ends here: the box is empty by then, and the
    // list is merely cleared again.
    if (!location_ || term.isEmpty()) {
        show({});
        co_return;
    }
    QPointer<VariationSearchBox> self(this);
    QString failure;
    QList<ProductWithVariation> found;
    try {
        found = co_await container_.read(productRepositoryProvider).searchProductsAndVariationsForStockTransfer(*location_, term);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // The box may have been destroyed while the query ran, so no member is touched before this
    // test.
    if (!self)
        co_return;
    if (!failure.isEmpty()) {
        logger().error(QStringLiteral("Product search failed in dialog: ") + failure); // the previous results stay
        co_return;
    }
    show(std::move(found));
}

void VariationSearchBox::show(QList<ProductWithVariation> found)
{
    found_ = std::move(found);
    list_->clear();
    for (const ProductWithVariation& item : found_)
        list_->addItem(label_(item));
    // Placed after filling, because the height depends on the rows, and before being shown.
    if (!found_.isEmpty())
        placeResults();
    list_->setVisible(!found_.isEmpty());
}

void VariationSearchBox::choose(int row)
{
    if (row < 0 || row >= found_.size())
        return;
    // A copy, because show({}) replaces found_ and a reference into it would dangle before the
    // signal is sent.
    const ProductWithVariation item = found_[row];
    input_->clear();
    show({});
    // Sent once the box is empty and the list closed. The receiver must leave the box alive, as
    // the focus returns to the input afterwards, ready for the next product.
    emit chosen(item);
    input_->setFocus();
}

#include "moc_variation_search_box.cpp"
