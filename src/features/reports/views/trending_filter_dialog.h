#pragma once

#include "core/providers/provider_container.h"

#include <QDialog>

#include <functional>
#include <vector>

class CustomDatePicker;
class S;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QVBoxLayout;
struct TrendingProductsFilterOptions;

// The trending report's filters. Every change takes effect at once (the
// report behind it is fetched again); there is nothing to cancel.
class TrendingFilterDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TrendingFilterDialog(ProviderContainer& container, QWidget* parent = nullptr);

    CustomDatePicker* startPicker() const { return start_; }
    CustomDatePicker* endPicker() const { return end_; }
    QSpinBox* limitBox() const { return limit_; }
    QComboBox* locationBox() const { return location_; }
    QComboBox* categoryBox() const { return category_; }
    QComboBox* brandBox() const { return brand_; }
    QComboBox* unitBox() const { return unit_; }
    QPushButton* clearButton() const { return clear_; }
    QPushButton* confirmButton() const { return confirm_; }
    QLabel* problem() const { return problem_; }
    // "loading", "error" or "options".
    QString stateName() const;

private:
    const TrendingProductsFilterOptions& currentOptions() const;
    void render();
    void renderValues();

    ProviderContainer& container_;
    QWidget* loading_ = nullptr;
    QLabel* problem_ = nullptr;
    QWidget* options_ = nullptr;
    CustomDatePicker* start_ = nullptr;
    CustomDatePicker* end_ = nullptr;
    QComboBox* location_ = nullptr;
    QComboBox* category_ = nullptr;
    QComboBox* brand_ = nullptr;
    QComboBox* unit_ = nullptr;
    QSpinBox* limit_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* confirm_ = nullptr;
    std::vector<std::function<void(const S&)>> texts_;
};
