#pragma once

#include "core/providers/provider_container.h"

#include <QWidget>

class QLabel;
class QToolButton;
class SellsScreenDesktop;

// A title bar with a back button over the sells screen: the point of sale's
// recent transactions. Back pops the page.
class RecentTransactionsPageDesktop : public QWidget
{
    Q_OBJECT
public:
    RecentTransactionsPageDesktop(ProviderContainer& container, const QString& title, QWidget* parent = nullptr);

    QToolButton* backButton() const { return back_; }
    SellsScreenDesktop* sellsScreen() const { return sells_; }

private:
    QToolButton* back_ = nullptr;
    SellsScreenDesktop* sells_ = nullptr;
};
