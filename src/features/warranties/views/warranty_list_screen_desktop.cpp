#include "features/warranties/views/warranty_list_screen_desktop.h"

#include "core/widgets/bidi_text.h"
#include "features/warranties/providers/warranty_providers.h"
#include "features/warranties/repositories/warranty_repository.h"
#include "features/warranties/views/warranty_form_screen_desktop.h"
#include "generated/l10n/s.h"

WarrantyListScreenDesktop::WarrantyListScreenDesktop(ProviderContainer& container, QWidget* parent)
    : MasterDataListScreen<Warranty>(container, QStringLiteral("Warranties"),
                                     {{QStringLiteral("product.view"), QStringLiteral("product.create")},
                                      QStringLiteral("product.create"), QStringLiteral("product.update"),
                                      QStringLiteral("product.delete")},
                                     parent)
{
    setColumns({listColumn<Warranty>(QStringLiteral("name"), QStringLiteral("Name"), 240, [](const Warranty& w) { return w.name; }),
                listColumn<Warranty>(QStringLiteral("description"), QStringLiteral("Description"), 320,
                                     [](const Warranty& w) { return w.description.value_or(QString()); }),
                listColumn<Warranty>(QStringLiteral("duration"), QStringLiteral("Duration"), 160,
                                     [this](const Warranty& w) { return durationText(S::of(this), w); })});
    begin(warrantyListProvider);
}

QString WarrantyListScreenDesktop::durationText(const S& s, const Warranty& w)
{
    if (w.durationDisplay && !w.durationDisplay->isEmpty())
        return *w.durationDisplay;
    const int count = int(w.duration);
    switch (w.durationType) {
    case DurationType::months:
        return s.warranties_durationMonths(count);
    case DurationType::years:
        return s.warranties_durationYears(count);
    case DurationType::days:
        break;
    }
    return s.warranties_durationDays(count);
}

QString WarrantyListScreenDesktop::titleText() const { return S::of(this).warranties_manageTitle(); }

QString WarrantyListScreenDesktop::addText() const { return S::of(this).warranties_addButton(); }

AsyncValue<std::vector<Warranty>> WarrantyListScreenDesktop::rowsState() const
{
    return master_data::rowsFrom<Warranty>(container_.read(warrantyListProvider).state(),
                                           [](const WarrantyList& l) { return master_data::allOf<Warranty>(l.items); });
}

void WarrantyListScreenDesktop::reloadRows() { container_.invalidate(warrantyListProvider); }

QCoro::Task<void> WarrantyListScreenDesktop::downloadRows() { co_await container_.read(warrantyRepositoryProvider).syncAndCache(); }

QCoro::Task<void> WarrantyListScreenDesktop::removeRow(Warranty row)
{
    co_await container_.read(warrantyRepositoryProvider).remove(row);
}

QDialog* WarrantyListScreenDesktop::makeForm(std::optional<Warranty> row)
{
    return new WarrantyFormScreenDesktop(container_, row, this);
}

MasterDataDeleteTexts WarrantyListScreenDesktop::deleteTexts(const Warranty& row) const
{
    const S& s = S::of(this);
    const QString name = bidi::embed(row.name, this);
    return {s.warranties_deleteConfirmTitle(), s.warranties_deleteConfirmContent(name), s.warranties_deleteSuccessContent(name),
            [&s](const QString& error) { return s.warranties_deleteErrorContent(error); }};
}

#include "moc_warranty_list_screen_desktop.cpp"
