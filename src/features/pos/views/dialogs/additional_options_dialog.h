#pragma once

#include "features/customer_groups/models/customer_group.h"
#include "features/tax_rates/models/tax_rate.h"

#include <QDialog>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

class CartNotifier;
class ProviderContainer;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;

// The order-level extras of the current sale. The tax, the commission agent
// and the selling-price group take effect on the cart as soon as they are
// chosen (and stay when the dialog is cancelled); the exchange rate and the
// two notes are written only by "Save".
class AdditionalOptionsDialog : public QDialog
{
    Q_OBJECT
public:
    AdditionalOptionsDialog(ProviderContainer& container, QWidget* parent = nullptr);

    struct Choice {
        std::optional<int> id;
        QString label;
        bool operator==(const Choice&) const = default;
    };
    // "None" first, then "VAT (15.0%)" for each rate.
    static QList<Choice> taxChoices(const QList<TaxRate>& rates);
    // One entry per distinct price group linked from a customer group.
    static QList<Choice> priceGroupChoices(const QList<CustomerGroup>& groups);
    // 15 gives "15.0", 12.5 gives "12.5".
    static QString numberText(double amount);
    // The typed exchange rate: a number with "." or "," as its decimal mark
    // (digits of the user's language too); 1 when the text is no number.
    static double exchangeRateFrom(const QString& text, const QLocale& locale);

    QComboBox* taxBox() const { return tax_; }
    QComboBox* agentBox() const { return agent_; }
    QComboBox* priceGroupBox() const { return priceGroup_; }
    QLineEdit* exchangeRateBox() const { return exchangeRate_; }
    QPlainTextEdit* saleNoteBox() const { return saleNote_; }
    QPlainTextEdit* staffNoteBox() const { return staffNote_; }
    QString errorText() const;

    void saveChanges();

private:
    // One labelled choice: a ring while its provider loads, "Error: ..." when it failed.
    struct Field {
        QStackedWidget* pages = nullptr;
        QLabel* error = nullptr;
    };
    Field makeField(QComboBox* box, QWidget* parent);
    static void showState(Field& field, bool loading, const std::optional<QString>& error);
    void refreshTaxes();
    void refreshAgents();
    void refreshPriceGroups();
    void showCart();
    void applyChange(const std::function<void()>& change);

    ProviderContainer& container_;
    CartNotifier& cart_;
    QComboBox* tax_ = nullptr;
    QComboBox* agent_ = nullptr;
    QComboBox* priceGroup_ = nullptr;
    Field taxField_, agentField_, priceGroupField_;
    QLineEdit* exchangeRate_ = nullptr;
    QPlainTextEdit* saleNote_ = nullptr;
    QPlainTextEdit* staffNote_ = nullptr;
    QLabel* error_ = nullptr;
    QList<Choice> taxes_;
    QList<TaxRate> rates_;
    QList<Choice> agents_;
    QList<Choice> priceGroups_;
    bool filling_ = false;
};
