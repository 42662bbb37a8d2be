#include "features/brands/views/brand_list_screen_desktop.h"

#include "core/widgets/bidi_text.h"
#include "features/brands/providers/brand_providers.h"
#include "features/brands/repositories/brand_repository.h"
#include "features/brands/views/brand_form_screen_desktop.h"
#include "generated/l10n/s.h"

BrandListScreenDesktop::BrandListScreenDesktop(ProviderContainer& container, QWidget* parent)
    : MasterDataListScreen<Brand>(container, QStringLiteral("Brands"),
                                  {{QStringLiteral("brand.view"), QStringLiteral("brand.create")}, QStringLiteral("brand.create"),
                                   QStringLiteral("brand.update"), QStringLiteral("brand.delete")},
                                  parent)
{
    setColumns({listColumn<Brand>(QStringLiteral("name"), QStringLiteral("Brands"), 280, [](const Brand& b) { return b.name; }),
                listColumn<Brand>(QStringLiteral("description"), QStringLiteral("Note"), 420,
                                  [](const Brand& b) { return b.description.value_or(QString()); })});
    begin(brandListProvider);
}

QString BrandListScreenDesktop::titleText() const { return S::of(this).brands_manageTitle(); }

QString BrandListScreenDesktop::addText() const { return S::of(this).brands_addButton(); }

AsyncValue<std::vector<Brand>> BrandListScreenDesktop::rowsState() const
{
    return master_data::rowsFrom<Brand>(container_.read(brandListProvider).state(), &master_data::allOf<Brand, QList<Brand>>);
}

void BrandListScreenDesktop::reloadRows() { container_.invalidate(brandListProvider); }

QCoro::Task<void> BrandListScreenDesktop::downloadRows() { co_await container_.read(brandRepositoryProvider).syncAndCache(); }

QCoro::Task<void> BrandListScreenDesktop::removeRow(Brand row) { co_await container_.read(brandRepositoryProvider).removeBrand(row); }

QDialog* BrandListScreenDesktop::makeForm(std::optional<Brand> row) { return new BrandFormScreenDesktop(container_, row, this); }

MasterDataDeleteTexts BrandListScreenDesktop::deleteTexts(const Brand& row) const
{
    const S& s = S::of(this);
    const QString name = bidi::embed(row.name, this);
    return {s.brands_deleteConfirmTitle(), s.brands_deleteConfirmContent(name), s.brands_deleteSuccessContent(name),
            [&s](const QString& error) { return s.brands_deleteErrorContent(error); }};
}

#include "moc_brand_list_screen_desktop.cpp"
