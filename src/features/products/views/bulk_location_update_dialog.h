#pragma once

#include "core/providers/provider_container.h"
#include "features/products/repositories/product_repository.h"

#include <QDialog>
#include <QList>

#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

// The answer: the ticked locations in the order they were ticked, and
// whether the products go to them or leave them.
struct BulkLocationUpdateResult {
    QList<qint64> locationIds;
    LocationUpdateType updateType = LocationUpdateType::add;
};

// Adds the selected products to business locations, or removes them.
class BulkLocationUpdateDialog : public QDialog
{
    Q_OBJECT
public:
    explicit BulkLocationUpdateDialog(ProviderContainer& container, QWidget* parent = nullptr);

    // Set once Update was pressed.
    const std::optional<BulkLocationUpdateResult>& result() const { return result_; }

    QRadioButton* addChoice() const { return add_; }
    QRadioButton* removeChoice() const { return remove_; }
    QList<QCheckBox*> locationBoxes() const { return boxes_; }
    QPushButton* updateButton() const { return update_; }
    QPushButton* cancelButton() const { return cancel_; }
    QList<qint64> chosenIds() const { return chosen_; }

private:
    void renderLocations();

    ProviderContainer& container_;
    QRadioButton* add_ = nullptr;
    QRadioButton* remove_ = nullptr;
    QWidget* listArea_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    QLabel* problem_ = nullptr;
    QList<QCheckBox*> boxes_;
    QPushButton* update_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QList<qint64> chosen_;
    std::optional<BulkLocationUpdateResult> result_;
};
