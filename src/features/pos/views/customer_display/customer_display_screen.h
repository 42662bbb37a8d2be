#pragma once

#include "core/theme/app_theme.h"
#include "features/business_details/models/money_format.h"
#include "features/pos/models/cart_state.h"
#include "features/pos/views/customer_display/customer_display_profile.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QPixmap>
#include <QSet>
#include <QWidget>

#include <optional>

class QLabel;
class QNetworkAccessManager;
class QStackedWidget;

// What the customer sees: the business's logo and name with a welcome while
// the cart is empty, else the cart's lines and totals. It knows only what the
// "update_display" messages bring; each message replaces cart, profile and
// (when given) theme as a whole.
class CustomerDisplayScreen : public QWidget
{
    Q_OBJECT
public:
    explicit CustomerDisplayScreen(QWidget* parent = nullptr);

    // One call of the window channel. "update_display" takes one JSON text
    // holding "cart", "businessDetails" and optionally "themeMode"; a text
    // that does not read is dropped whole. Other methods are ignored.
    void handleMethodCall(const QString& method, const QJsonValue& argument);

    const std::optional<CartState>& cart() const { return cart_; }
    const std::optional<CustomerDisplayProfile>& profile() const { return profile_; }
    bool showsInvoice() const;
    MoneyFormat money() const;

    // What is drawn, read back from the window's labels: "view" ("waiting"
    // or "invoice"), "name", "welcome", "columns", "lines" (product,
    // variation, discount, quantity, price, total) and "totals" (key, label,
    // amount).
    QJsonObject shownState() const;

Q_SIGNALS:
    void themeModeRequested(ThemeMode mode);

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    QWidget* buildWaiting();
    QWidget* buildInvoice();
    QLabel* logoLabel(int height, int placeholderSize, QWidget* parent);
    void fetchLogo(const QString& url);

    std::optional<CartState> cart_;
    std::optional<CustomerDisplayProfile> profile_;
    QStackedWidget* pages_ = nullptr;
    QWidget* page_ = nullptr;
    QNetworkAccessManager* network_ = nullptr;
    QHash<QString, QPixmap> logos_;
    QSet<QString> logoRequests_;
};
