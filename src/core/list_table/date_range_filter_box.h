#pragma once

#include "core/list_table/date_range_preset.h"

#include <QComboBox>
#include <QDialog>

class QDateEdit;

// "Custom range": two dates, From and To; Apply or Cancel.
class CustomDateRangeDialog : public QDialog
{
    Q_OBJECT
public:
    CustomDateRangeDialog(QDate from, QDate to, QWidget* parent = nullptr);
    QDate from() const;
    QDate to() const;
    QDateEdit* fromEdit() const { return from_; }
    QDateEdit* toEdit() const { return to_; }

private:
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
};

// The date range filter of a local list: the presets by their labels.
// Choosing "Custom range…" asks for the two days and keeps the previous choice
// when the dialog is cancelled.
class DateRangeFilterBox : public QComboBox
{
    Q_OBJECT
public:
    explicit DateRangeFilterBox(QString initial = QStringLiteral("today"), QWidget* parent = nullptr);

    QString preset() const { return preset_; }
    std::optional<QDate> customFrom() const { return from_; }
    std::optional<QDate> customTo() const { return to_; }
    std::optional<date_range_preset::Range> range(const QDateTime& now = QDateTime::currentDateTime()) const;
    void setPreset(const QString& key);
    void setCustom(QDate from, QDate to);
    // What opens the custom dialog; tests answer it themselves.
    void setCustomPicker(std::function<std::optional<std::pair<QDate, QDate>>(QDate, QDate)> picker)
    {
        picker_ = std::move(picker);
    }
    // " dd/MM/yyyy – dd/MM/yyyy" of a custom range, else empty.
    QString customText() const;
    void retranslate();

Q_SIGNALS:
    void rangeChanged();

private:
    void chosen(int index);
    void showPreset();

    QString preset_;
    std::optional<QDate> from_, to_;
    std::function<std::optional<std::pair<QDate, QDate>>(QDate, QDate)> picker_;
};
