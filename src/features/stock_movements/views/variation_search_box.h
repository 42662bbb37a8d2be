#pragma once

#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "features/products/models/pos_search_result.h"

#include <QListWidget>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;

// The product search of the stock dialogs: the variations of the local
// catalogue at one location, looked up 400 ms after the last keystroke and
// offered in a list that drops down over what lies under the box (the form
// below keeps its room); choosing one clears the box, Escape closes the list.
// Disabled until a location is chosen.
class VariationSearchBox : public QWidget
{
    Q_OBJECT
public:
    using Label = std::function<QString(const ProductWithVariation&)>;

    VariationSearchBox(ProviderContainer& container, Label label, QWidget* parent = nullptr);
    ~VariationSearchBox() override;

    void setLocation(std::optional<int> locationId, const QString& placeholder);
    QLineEdit* input() const { return input_; }
    QListWidget* results() const { return list_.data(); }
    const QList<ProductWithVariation>& found() const { return found_; }
    // Runs the search for the box's text now.
    QCoro::Task<void> search();
    void choose(int row);

Q_SIGNALS:
    void chosen(const ProductWithVariation& item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show(QList<ProductWithVariation> found);
    // The results under the box, over the window's other widgets.
    void placeResults();

    ProviderContainer& container_;
    Label label_;
    std::optional<int> location_;
    QLineEdit* input_ = nullptr;
    QPointer<QListWidget> list_; // a child of the window while it shows
    QTimer debounce_;
    QList<ProductWithVariation> found_;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};

namespace stock_line_text {
// The variation's name, else `fallback` (a single product's variation has none worth showing).
QString variationName(const VariationDetail& v, const QString& fallback);
// A price text of the catalogue as a number, 0 when it is none or not a number.
double price(const std::optional<QString>& text);
} // namespace stock_line_text
