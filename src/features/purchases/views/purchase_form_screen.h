#pragma once

#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "features/purchases/providers/purchase_form_state.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <optional>

class CommitSpinBox;
class PaymentLineItemWidget;
class ProductSearchInput;
class PurchaseFormNotifier;
class PurchaseLineItemWidget;
class QComboBox;
class QCompleter;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTimeEdit;
class QVBoxLayout;

// The page on which a purchase is entered (no id) or a stored one edited
// (its id): supplier, location, date, status, pay term, the product lines,
// discount, order tax, shipping, notes and payments, saved through the form's
// notifier. A save never navigates: the page shows the blank form after it.
class PurchaseFormScreenDesktop : public QWidget
{
    Q_OBJECT
public:
    PurchaseFormScreenDesktop(ProviderContainer& container, std::optional<qint64> id = std::nullopt, QWidget* parent = nullptr);
    ~PurchaseFormScreenDesktop() override;

    std::optional<qint64> id() const { return id_; }
    PurchaseFormNotifier& notifier() const;
    // The save of the header and the bottom bar.
    QCoro::Task<void> handleSave();
    // Every variation of `product` as lines (or a warning when it has none).
    void handleAddEntireProduct(const Product& product, std::optional<qint64> locationId);
    // The columns of the details grid at `width` (1, 2 or 4).
    static int gridColumns(int width);
    // "Business - Name", the business name, or the name.
    static QString supplierLabel(const Contact& contact);
    static QString supplierAddress(const Contact& contact);
    // The amount due and whether it shows in red (above 0.004).
    std::pair<double, bool> amountDue() const;

    // Widgets, for tests.
    QLabel* titleLabel() const { return title_; }
    QPushButton* backButton() const { return back_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* bottomSaveButton() const { return bottomSave_; }
    QLineEdit* supplierBox() const { return supplier_; }
    QComboBox* locationBox() const { return location_; }
    QLineEdit* refBox() const { return ref_; }
    QComboBox* statusBox() const { return status_; }
    QDateEdit* dateBox() const { return date_; }
    QTimeEdit* timeBox() const { return time_; }
    QLineEdit* payTermBox() const { return payTerm_; }
    QComboBox* payTermTypeBox() const { return payTermType_; }
    QComboBox* discountTypeBox() const { return discountType_; }
    CommitSpinBox* discountAmountBox() const { return discountAmount_; }
    QComboBox* taxBox() const { return tax_; }
    QLineEdit* shippingDetailsBox() const { return shippingDetails_; }
    CommitSpinBox* shippingChargesBox() const { return shippingCharges_; }
    QPlainTextEdit* notesBox() const { return notes_; }
    QPushButton* addPaymentButton() const { return addPayment_; }
    QPushButton* addProductButton() const { return addProduct_; }
    ProductSearchInput* productSearch() const { return search_; }
    QLabel* emptyLinesLabel() const { return emptyLines_; }
    QLabel* totalLabel() const { return grandTotal_; }
    QLabel* dueLabel() const { return due_; }
    QLabel* errorText(const QString& key) const;
    QList<PurchaseLineItemWidget*> lineWidgets() const;
    QList<PaymentLineItemWidget*> paymentWidgets() const;
    QWidget* overlay() const { return overlay_; }
    QGridLayout* detailsGrid() const { return grid_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    // The page built again in the language now in use, from the form's state.
    void relabelLater();
    void relabel();
    void render();
    void renderOnce();
    void renderLines(const PurchaseFormState& s);
    void renderPayments(const PurchaseFormState& s);
    void fillLocations();
    void fillSuppliers();
    void fillTaxes();
    void layoutGrid();
    bool isPushedPage() const;
    void openSearchDialog();
    QString currency() const;
    void close();

    ProviderContainer& container_;
    std::optional<qint64> id_;
    ProviderSubscription form_;
    QList<Contact> suppliers_;
    bool suppliesChosen_ = false;
    bool rendering_ = false;
    bool relabelQueued_ = false;
    bool renderAgain_ = false;
    int gridColumns_ = 0;

    QWidget* page_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* refCaption_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* save_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QLabel* businessError_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    QGridLayout* grid_ = nullptr;
    QList<QWidget*> cells_;
    QLineEdit* supplier_ = nullptr;
    QCompleter* supplierCompleter_ = nullptr;
    QLabel* supplierInfo_ = nullptr;
    QLineEdit* ref_ = nullptr;
    QComboBox* location_ = nullptr;
    QDateEdit* date_ = nullptr;
    QTimeEdit* time_ = nullptr;
    QLineEdit* payTerm_ = nullptr;
    QComboBox* payTermType_ = nullptr;
    QComboBox* status_ = nullptr;
    ProductSearchInput* search_ = nullptr;
    QPushButton* addProduct_ = nullptr;
    QVBoxLayout* linesColumn_ = nullptr;
    QLabel* emptyLines_ = nullptr;
    QHash<QString, PurchaseLineItemWidget*> lineRows_;
    QList<QWidget*> lineFrames_;
    QLabel* itemsTotal_ = nullptr;
    QLabel* netTotal_ = nullptr;
    QComboBox* discountType_ = nullptr;
    CommitSpinBox* discountAmount_ = nullptr;
    QLabel* discountCaption_ = nullptr;
    QComboBox* tax_ = nullptr;
    QLabel* taxCaption_ = nullptr;
    QLineEdit* shippingDetails_ = nullptr;
    CommitSpinBox* shippingCharges_ = nullptr;
    QLabel* shippingCaption_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    QLabel* grandTotal_ = nullptr;
    QVBoxLayout* paymentsColumn_ = nullptr;
    QList<PaymentLineItemWidget*> payments_;
    QPushButton* addPayment_ = nullptr;
    QLabel* due_ = nullptr;
    QPushButton* bottomSave_ = nullptr;
    QWidget* overlay_ = nullptr;
    QHash<QString, QLabel*> errors_;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
