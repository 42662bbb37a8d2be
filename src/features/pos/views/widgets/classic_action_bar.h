#pragma once

#include "features/pos/models/pos_permissions.h"
#include "features/pos/views/widgets/steady_label.h"

#include <QHash>
#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;

// The bar along the bottom of the selling screen: the sale actions the
// cashier's rights allow, enabled while the cart has lines and no sale is
// being completed (final sales also need a customer without overdue
// invoices), and the total payable.
class ClassicActionBar : public QWidget
{
    Q_OBJECT
public:
    struct Inputs {
        PosPermissions permissions;
        bool actionsEnabled = false;
        int overdueCount = 0;
        QString totalText;
        int heldCount = 0;
        // The interface language is Portuguese.
        bool operator==(const Inputs&) const = default;
    };

    explicit ClassicActionBar(QWidget* parent = nullptr);
    void setInputs(const Inputs& inputs);

    // "cancel", "draft", "quotation", "suspend", "credit", "card", "hold",
    // "held", "recent", "multiplePay", "cash".
    QPushButton* button(const QString& role) const { return buttons_.value(role); }
    QLabel* totalLabel() const { return total_; }
    // The colour the total payable's figure is painted in.
    QColor totalFigureColour() const;
    QLabel* overdueNote() const { return overdue_; }
    QLabel* heldBadge() const { return heldBadge_; }

Q_SIGNALS:
    void cancelRequested();
    void draftRequested();
    void quotationRequested();
    void suspendRequested();
    void creditRequested();
    void cardRequested();
    void holdRequested();
    void heldRequested();
    void recentRequested();
    void multiplePayRequested();
    void cashRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPushButton* add(const QString& role, char16_t glyph, const QString& color, bool filled);
    // Sits on the held button's outer corner, so it never covers the label.
    void placeHeldBadge();
    // Narrows the buttons just enough for the row to fit beside the total.
    void fitToWidth();
    void applyFitLevel(int level);
    void applyLabels();
    void styleButton(const QString& role, bool compact);

    struct Look {
        QString color;
        bool filled = false;
    };
    QHash<QString, Look> looks_;
    QHash<QString, QString> labels_;
    QString fitShape_;
    int fitLevel_ = -1;
    bool fitting_ = false;

    QHash<QString, QPushButton*> buttons_;
    SteadyLabel* total_ = nullptr;
    QLabel* overdue_ = nullptr;
    QLabel* heldBadge_ = nullptr;
    QWidget* row_ = nullptr;
};
