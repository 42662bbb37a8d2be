#pragma once

#include "core/providers/provider_container.h"
#include "core/widgets/app_data_table.h"
#include "features/sell_return/models/sell_return_list_item.h"

#include <QWidget>

class QLabel;

// The newest returns: the server's list when it can be reached, else the
// returns stored here (those made offline with their negated local id).
class SellReturnListScreenDesktop : public QWidget
{
    Q_OBJECT
public:
    explicit SellReturnListScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);

    AppDataTable<SellReturnListItem>* table() const { return table_; }

private:
    void showState();

    ProviderContainer& container_;
    AppDataTable<SellReturnListItem>* table_ = nullptr;
    ProviderSubscription subscription_;
};
