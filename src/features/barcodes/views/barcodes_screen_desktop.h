#pragma once

#include "core/list_table/list_shell.h"
#include "core/providers/provider_container.h"
#include "features/barcodes/models/barcode.h"

#include <QCoroTask>

#include <optional>

class QPushButton;

// "Manage Barcode Settings": the business's label sheet settings from the
// server, fifteen to a page, with the default marked. Users with the right
// add, edit, delete and choose the default; offline the list gives way to a
// notice, since nothing of it is kept on this computer.
class BarcodesScreenDesktop : public ListShell<Barcode>
{
    Q_OBJECT
public:
    explicit BarcodesScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);

    // Admin, or the permission "barcode_settings.access".
    bool mayManage() const;
    bool isOnline() const { return online_; }

    // Each checks the right again first.
    QCoro::Task<void> showForm(std::optional<Barcode> barcode);
    QCoro::Task<void> deleteBarcode(Barcode barcode);
    QCoro::Task<void> setDefaultBarcode(Barcode barcode);

    QPushButton* addButton() const { return add_; }
    QPushButton* headerRefreshButton() const { return refreshCommand_; }

protected:
    QString titleText() const override;

private:
    void retranslate();
    void render();
    void refreshPage();
    void showAccessDenied();
    QWidget* statusCell(const Barcode& barcode, QWidget* parent);
    QWidget* actionsCell(const Barcode& barcode, QWidget* parent);

    ProviderContainer& container_;
    bool online_ = false;
    QPushButton* add_ = nullptr;
    QPushButton* refreshCommand_ = nullptr;
};

// The screen of the pane entry "barcode_settings_main".
class NavigationScreens;
void registerBarcodeScreens(NavigationScreens& screens);
