#pragma once

#include "core/list_table/list_shell.h"
#include "core/providers/provider_container.h"
#include "features/sell_return/models/sell_return_list_item.h"

// The newest returns: the server's list when it can be reached, else the
// returns stored here (those made offline with their negated local id),
// searched, sorted and paged on this computer.
class SellReturnListScreenDesktop : public ListShell<SellReturnListItem>
{
    Q_OBJECT
public:
    explicit SellReturnListScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);

protected:
    QString titleText() const override;

private:
    void followNotifier();

    ProviderContainer& container_;
    ProviderSubscription subscription_;
};
