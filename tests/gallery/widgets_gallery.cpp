// Builds every shared component with sample data and saves what it looks like,
// so that the look can be checked by eye in both themes and right to left.

#include "core/providers/provider_container.h"
#include "core/utils/formatters.h"
#include "core/utils/validators.h"
#include "core/widgets/app_data_table.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/custom_color_picker.h"
#include "core/widgets/custom_date_picker.h"
#include "core/widgets/custom_text_form_box.h"
#include "core/widgets/density_toggle.h"
#include "core/widgets/empty_state_widget.h"
#include "core/widgets/error_display_widget.h"
#include "core/widgets/info_bar.h"
#include "core/list_table/local_list_table.h"
#include "core/widgets/offline_strip.h"
#include "core/widgets/page_size_box.h"
#include "core/widgets/placeholder_screen.h"
#include "core/widgets/searchable_multi_select_chips.h"
#include "core/widgets/table_prefs.h"
#include "core/widgets/widget_icons.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Read by t() at the moment a text is needed, so it must be set before a page is built: a label
// that has already been given its text keeps that language. main() changes it once, before the
// last pass.
bool gArabic = false;
// Both texts are read as UTF-8, which the Arabic literals need. Call it while building a widget
// and not in a static initialiser, where gArabic would still be false.
QString t(const char* english, const char* arabic) { return QString::fromUtf8(gArabic ? arabic : english); }

// Starts from Fusion's own palette and replaces seven roles, so text, bevel and disabled colours
// stay as the style defines them.
QPalette lightPalette()
{
    QPalette p = QStyleFactory::create("Fusion")->standardPalette();
    p.setColor(QPalette::Window, QColor(0xf3, 0xf3, 0xf3));
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(0xf7, 0xf7, 0xf9));
    p.setColor(QPalette::Button, QColor(0xfb, 0xfb, 0xfb));
    p.setColor(QPalette::Highlight, QColor(0x00, 0x5f, 0xb8));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::PlaceholderText, QColor(0x61, 0x61, 0x61));
    return p;
}

// Does not start from the style's palette as lightPalette() does, so text, bevel and tool tip
// colours are named here as well. A role left out would not get a dark value from this function.
QPalette darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    p.setColor(QPalette::WindowText, QColor(0xf0, 0xf0, 0xf0));
    p.setColor(QPalette::Base, QColor(0x2b, 0x2b, 0x2b));
    p.setColor(QPalette::AlternateBase, QColor(0x32, 0x32, 0x32));
    p.setColor(QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
    p.setColor(QPalette::Button, QColor(0x37, 0x37, 0x37));
    p.setColor(QPalette::ButtonText, QColor(0xf0, 0xf0, 0xf0));
    p.setColor(QPalette::Highlight, QColor(0x60, 0xcd, 0xff));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::PlaceholderText, QColor(0xa0, 0xa0, 0xa0));
    p.setColor(QPalette::Mid, QColor(0x50, 0x50, 0x50));
    p.setColor(QPalette::Midlight, QColor(0x3c, 0x3c, 0x3c));
    p.setColor(QPalette::Dark, QColor(0x18, 0x18, 0x18));
    p.setColor(QPalette::Light, QColor(0x48, 0x48, 0x48));
    p.setColor(QPalette::ToolTipBase, QColor(0x2b, 0x2b, 0x2b));
    p.setColor(QPalette::ToolTipText, QColor(0xf0, 0xf0, 0xf0));
    // setColor() without a group writes the active, inactive and disabled groups together. The
    // grey for disabled text therefore has to come after the calls above, or they would overwrite
    // it.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(0x78, 0x78, 0x78));
    return p;
}

// All three fields are display texts, the product count included, so "1,200" is shown with the
// comma it was given.
struct Brand {
    QString name;
    QString description;
    QString products;
};

// The total stays a number and becomes text in the column's function. The date is already text, so
// the sample dates look the same in every pass.
struct Sale {
    QString invoice;
    QString customer;
    QString date;
    double total;
    QString status;
};

// Frames a sample with its name. The layout makes the content a child of the box; the box itself
// has no parent until the caller adds it to a layout.
QGroupBox* section(const QString& title, QWidget* content)
{
    auto* box = new QGroupBox(title);
    auto* v = new QVBoxLayout(box);
    v->addWidget(content);
    return box;
}

// Puts table samples in various states on one page: filled, sorted with a footer, loading, failed,
// and narrower than its columns. The layouts make every table a descendant of the returned page,
// which has no parent and which the caller must delete.
QWidget* tablesPage()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);

    std::vector<Brand> brands;
    // Each pair holds the English name first and the Arabic one second; the loop below picks index
    // 0 or 1 by gArabic. The loop runs to a fixed 6, so change both together.
    const char* names[][2] = {{"Acme", "أكمي"}, {"Northwind", "نورثويند"}, {"Contoso", "كونتوسو"},
                              {"Fabrikam", "فابريكام"}, {"Tailspin", "تيلسبين"}, {"Litware", "ليتوير"}};
    // Two rows differ on purpose: row 2 has a description too long for its 260 wide column, and
    // row 1 has a count with a thousands separator. The other counts follow 40 * (i + 1), for
    // example 40 for row 0 and 240 for row 5.
    for (int i = 0; i < 6; ++i)
        brands.push_back({QString::fromUtf8(names[i][gArabic ? 1 : 0]),
                          i == 2 ? t("A very long description that does not fit into its column and is cut with an ellipsis",
                                     "وصف طويل جدا لا يتسع في عموده فيقطع بعلامة الحذف")
                                 : t("Household goods", "سلع منزلية"),
                          i == 1 ? QStringLiteral("1,200") : QString::number(40 * (i + 1))});
    // The edit and delete handlers are empty because nothing is clicked here; the buttons are
    // built for their look alone.
    auto* local = new LocalListTable<Brand>(
        QStringLiteral("Gallery Brands"),
        {{t("Name", "الاسم"), 180, [](const Brand& b) { return b.name; }},
         {t("Description", "الوصف"), 260, [](const Brand& b) { return b.description; }},
         {t("Products", "المنتجات"), 110, [](const Brand& b) { return b.products; }, true}},
        nullptr, [](const Brand&, QWidget* p) { return editDeleteActions([] {}, [] {}, p); }, 200);
    local->setRows(brands);
    local->setMinimumHeight(330);
    v->addWidget(section(QStringLiteral("LocalListTable"), local));

    using SalesTable = AppDataTable<Sale>;
    // In this table a column has either a function that gives the cell's text or, like status, one
    // that builds a widget for the cell; the other one is left empty. The fourth field is the sort
    // name, which can differ from the column key: "total" sorts as "final_total".
    auto* sales = new SalesTable({
        {"invoice", t("Invoice No.", "رقم الفاتورة"), 130, QStringLiteral("invoice_no"), false, [](const Sale& s) { return s.invoice; }, {}},
        {"customer", t("Customer", "العميل"), 200, QStringLiteral("customer"), false, [](const Sale& s) { return s.customer; }, {}},
        {"date", t("Date", "التاريخ"), 120, QStringLiteral("date"), false, [](const Sale& s) { return s.date; }, {}},
        {"total", t("Total", "المجموع"), 120, QStringLiteral("final_total"), true, [](const Sale& s) { return Formatters::formatCurrency(s.total); }, {}},
        {"status", t("Status", "الحالة"), 110, std::nullopt, false, {}, [](const Sale& s, QWidget* p) {
             // The badge is created with the parent the table hands in, so that parent owns it and
             // nothing here has to delete it.
             auto* badge = new QLabel(s.status, p);
             badge->setObjectName("statusBadge");
             return badge;
         }},
    });
    sales->setRows({{"INV-1001", t("Walk-in Customer", "عميل عابر"), "Mar 5, 2024", 1234.5, t("Paid", "مدفوع")},
                    {"INV-1002", t("Ana Silva", "آنا سيلفا"), "Mar 6, 2024", 89.9, t("Due", "مستحق")},
                    {"INV-1003", t("Lukas Weber", "لوكاس ويبر"), "Mar 6, 2024", 15.0, t("Partial", "جزئي")}});
    sales->setOnSort([](const SalesTable::Column&) {});
    // Takes the sort name from the column's fourth field and not the column key, so "total" would
    // be the wrong value here.
    sales->setSort(QStringLiteral("final_total"), false);
    // Asked per column and answered by column key; std::nullopt means no footer text for that
    // column. The sum is written by hand: 1234.5 + 89.9 + 15.0 = 1339.4, so it must be changed
    // along with the sample rows.
    sales->setFooterText([](const SalesTable::Column& c) -> std::optional<QString> {
        if (c.key == "invoice")
            return QStringLiteral("Total (page):");
        if (c.key == "total")
            return Formatters::formatCurrency(1339.4);
        return std::nullopt;
    });
    sales->setMinimumHeight(220);
    // The table is told a window width of 1200 here, although renderAll() later makes the page
    // 1150 wide.
    sales->setWindowWidthForTesting(1200);
    v->addWidget(section(QStringLiteral("AppDataTable (sort, footer)"), sales));

    auto* row = new QHBoxLayout;
    // With no rows to show, the column needs neither a text function nor a widget builder; its
    // header is enough for the loading state. The failed table below does the same.
    auto* loading = new SalesTable({{"invoice", t("Invoice No.", "رقم الفاتورة"), 200, std::nullopt, false, {}, {}}});
    loading->setLoading(true);
    loading->setMinimumHeight(140);
    row->addWidget(section(QStringLiteral("loading"), loading));
    auto* failed = new SalesTable({{"invoice", t("Invoice No.", "رقم الفاتورة"), 200, std::nullopt, false, {}, {}}});
    failed->setError(t("Could not reach the server.", "تعذر الوصول إلى الخادم."));
    failed->setOnRetry([] {});
    failed->setMinimumHeight(140);
    row->addWidget(section(QStringLiteral("error"), failed));
    // The columns ask for 90 + 200 + 260 = 550 while the table is fixed at 300 below, so they
    // cannot all fit. That is the condition in which a pinned column can be told from the others.
    auto* pinned = new SalesTable({
        {"action", "Action", 90, std::nullopt, false, {}, [](const Sale&, QWidget* p) { return new QPushButton(t("View", "عرض"), p); }},
        {"invoice", t("Invoice No.", "رقم الفاتورة"), 200, std::nullopt, false, [](const Sale& s) { return s.invoice; }, {}},
        {"customer", t("Customer", "العميل"), 260, std::nullopt, false, [](const Sale& s) { return s.customer; }, {}},
    });
    // Date, total and status are left blank because no column of this table reads them.
    pinned->setRows({{"INV-2001", t("Ana Silva", "آنا سيلفا"), "", 0, ""}, {"INV-2002", t("Lukas Weber", "لوكاس ويبر"), "", 0, ""}});
    pinned->setWindowWidthForTesting(1200);
    pinned->setMinimumHeight(140);
    pinned->setFixedWidth(300);
    row->addWidget(section(QStringLiteral("pinned action column"), pinned));
    v->addLayout(row);
    return page;
}

// Lays out the smaller components in a grid, each in a named frame. The last one spans both
// columns; the caller owns the page, as with tablesPage().
QWidget* partsPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);

    auto* cells = new QWidget;
    auto* cv = new QVBoxLayout(cells);
    auto* sizes = new QHBoxLayout;
    sizes->addWidget(new QLabel(t("Show", "عرض")));
    sizes->addWidget(new PageSizeBox(-1));
    sizes->addWidget(new QLabel(t("entries", "إدخالات")));
    sizes->addWidget(new DensityToggle);
    sizes->addStretch();
    cv->addLayout(sizes);
    grid->addWidget(section(QStringLiteral("PageSizeBox, DensityToggle"), cells), 0, 0);


    auto* strip = new QWidget;
    auto* sv = new QVBoxLayout(strip);
    auto* offline = new OfflineStrip;
    offline->setConnected(false);
    // The height limit is set to the strip's own size hint after the state change, and the strip
    // is then shown by hand. The picture thus has it at full height, whatever limit the widget had
    // before.
    offline->setMaximumHeight(offline->sizeHint().height());
    offline->show();
    sv->addWidget(offline);
    sv->addStretch();
    grid->addWidget(section(QStringLiteral("OfflineStrip"), strip), 1, 1);

    grid->addWidget(section(QStringLiteral("ErrorDisplayWidget"),
                            new ErrorDisplayWidget(t("The report could not be loaded.", "تعذر تحميل التقرير."), [] {})), 2, 0);
    auto* add = new QPushButton(t("Add brand", "إضافة علامة"));
    grid->addWidget(section(QStringLiteral("EmptyStateWidget"),
                            new EmptyStateWidget(t("No brands yet", "لا توجد علامات بعد"), WidgetIcons::glyph(glyphs::kInbox), add)), 2, 1);
    grid->addWidget(section(QStringLiteral("PlaceholderScreen"),
                            new PlaceholderScreen(t("Accounting", "المحاسبة"), WidgetIcons::glyph(glyphs::kConstruction),
                                                  t("This screen arrives in a later release.", "هذه الشاشة تأتي في إصدار لاحق."))), 3, 0, 1, 2);
    return page;
}

// Equality compares both id and name, so the same id under another name counts as a different
// variation.
struct Variation {
    int id;
    QString name;
    bool operator==(const Variation&) const = default;
};
using Results = AsyncNotifier<std::vector<Variation>>;
// The notifier already holds its data when it is handed out, so the search has an answer without
// any request. The query is ignored: any text gives the same two products. Their names are chosen
// when the notifier is built, not when this constant is initialised.
const ProviderFamily<Results, QString> gallerySearchProvider{"gallerySearch", [](Ref&, const QString&) {
                                                                  auto n = std::make_unique<Results>();
                                                                  n->setData({{1, t("Cola 330ml", "كولا 330 مل")}, {2, t("Cola 1L", "كولا 1 لتر")}});
                                                                  return n;
                                                              }};

// Shows the input components with values filled in. The container is needed by the chips, which
// look up their search results through gallerySearchProvider; it has to outlive the page.
QWidget* formsPage(ProviderContainer& container)
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    auto* email = new CustomTextFormBox(t("Email", "البريد الإلكتروني"), [](const QString& s) {
        return Validators::isValidEmail(s, t("Enter a valid email address", "أدخل بريدا إلكترونيا صالحا"));
    });
    // The address has no top-level domain and is validated by hand, since nobody types or leaves
    // the field here. This lets the picture include the field's message.
    email->setText(QStringLiteral("ana@example"));
    email->validate();
    grid->addWidget(email, 0, 0);
    auto* name = new CustomTextFormBox(t("Layout name", "اسم التخطيط"));
    name->setText(t("Default receipt", "الإيصال الافتراضي"));
    grid->addWidget(name, 0, 1);
    // The alpha of 0.5 makes the sample colour translucent, so the picker is seen with more than a
    // plain opaque colour.
    grid->addWidget(new CustomColorPicker(t("Accent colour", "لون التمييز"), QColor::fromRgbF(0.0f, 0.37f, 0.72f, 0.5f)), 1, 0);
    grid->addWidget(new CustomDatePicker(t("Start date", "تاريخ البدء"), QDateTime(QDate(2024, 5, 10), QTime(14, 30)), "yyyy-MM-dd HH:mm"), 1, 1);

    using Chips = SearchableMultiSelectChips<Variation, QString>;
    // The first function makes a removable-looking chip, the second a plain label for a variation.
    // Both create their widget under the parent they are given.
    auto* chips = new Chips(container, gallerySearchProvider, t("Search products", "ابحث عن المنتجات"),
                            [](const Variation& v, QWidget* p) {
                                auto* chip = new QPushButton(v.name + QStringLiteral("  ×"), p);
                                chip->setObjectName("chip");
                                return chip;
                            },
                            [](const Variation& v, QWidget* p) { return new QLabel(v.name, p); });
    // Passes the typed text on as the provider's argument. It is set before setQuery() below, so
    // that the change to "co" can go through it.
    chips->setOnQueryChanged([chips](const QString& q) { chips->setSearchArgument(q); });
    // Ids 7 and 8 do not occur among the search results, which have 1 and 2, so no result is one
    // that is already selected.
    chips->setSelected({{7, t("Water 500ml", "ماء 500 مل")}, {8, t("Juice 1L", "عصير 1 لتر")}});
    chips->setQuery(QStringLiteral("co"));
    grid->addWidget(section(QStringLiteral("SearchableMultiSelectChips"), chips), 2, 0, 1, 2);
    // Row 3 holds nothing and takes the spare height, which keeps the inputs together at the top.
    grid->setRowStretch(3, 1);
    return page;
}

// Shows the widget, lets Qt lay it out and paint it, then writes the picture. A picture that
// cannot be written is reported on stderr and the run goes on; the exit code does not change.
void save(QWidget* w, const QString& path)
{
    w->ensurePolished();
    w->show();
    QApplication::processEvents();
    // Handling events can queue further ones, such as layout requests; the second round gives
    // those a chance to be done before the grab.
    QApplication::processEvents();
    if (!w->grab().save(path))
        std::fprintf(stderr, "could not save %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
}

// Runs one pass under the palette, language, direction and density that main() has set beforehand.
// It writes five pictures that carry the tag, for example tables_dark.png, and builds everything
// anew so that no widget keeps a setting from an earlier pass.
void renderAll(const QString& dir, const QString& tag, ProviderContainer& container)
{
    auto* tables = tablesPage();
    tables->resize(1150, 900);
    save(tables, dir + "/tables_" + tag + ".png");

    auto* parts = partsPage();
    parts->resize(1150, 980);
    save(parts, dir + "/parts_" + tag + ".png");

    auto* forms = formsPage(container);
    forms->resize(760, 520);
    save(forms, dir + "/forms_" + tag + ".png");

    // Dialogs and info bars over a window.
    auto* window = new QWidget;
    window->resize(1000, 600);
    auto* wv = new QVBoxLayout(window);
    wv->addWidget(new QLabel(t("A screen behind the dialog", "شاشة خلف مربع الحوار")));
    // The window is shown first, so that the info bars are put over a window that is already
    // visible and has its size.
    window->show();
    // Both ways to raise a bar are used, the free function and the one in AppUtils. The three bars
    // differ in severity, and the warning has a long text to show how a bar copes with one.
    showInfoBar(window, t("Saved", "تم الحفظ"), t("The brand was saved.", "تم حفظ العلامة."), InfoBarSeverity::success);
    AppUtils::showInfoBar(window, t("The server could not be reached; the change is queued and will be sent later automatically.",
                                    "تعذر الوصول إلى الخادم؛ التغيير في قائمة الانتظار وسيرسل لاحقا تلقائيا."),
                          InfoBarSeverity::warning);
    AppUtils::showInfoBar(window, t("Could not delete the brand.", "تعذر حذف العلامة."), InfoBarSeverity::error);
    save(window, dir + "/infobars_" + tag + ".png");

    auto* text = new QLabel(t("Delete the brand Acme? This cannot be undone.", "حذف العلامة أكمي؟ لا يمكن التراجع عن ذلك."));
    text->setWordWrap(true);
    auto* dialog = new ConfirmDialog(t("Delete brand", "حذف العلامة"), text, t("Delete", "حذف"), t("Cancel", "إلغاء"), window);
    dialog->setDestructive(true);
    // show() returns at once, whereas exec() would wait for an answer that nobody gives. The
    // events are handled next so that the dialog is laid out before it is grabbed.
    dialog->show();
    QApplication::processEvents();
    // The dialog is grabbed separately and painted over the window's picture at (0, 0). Its place
    // in the picture is set here and says nothing about where it opens on a screen.
    QPixmap shot = window->grab();
    {
        // The painter lives in its own block because it must have finished with the pixmap before
        // the pixmap is saved.
        QPainter p(&shot);
        p.drawPixmap(0, 0, dialog->grab());
    }
    shot.save(dir + "/dialog_" + tag + ".png");
    std::printf("%s\n", qPrintable(dir + "/dialog_" + tag + ".png"));
    dialog->close();

    // These top-level widgets have no parent to delete them. They go before the function returns,
    // so none is left when main() switches palette or direction.
    delete window;
    delete tables;
    delete parts;
    delete forms;
}

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication exists, because the platform plugin is chosen in its constructor.
    // The offscreen one needs no display; a value already in the environment is kept, so the
    // gallery can also run on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setOrganizationName("MorquentGallery");
    QApplication::setApplicationName("WidgetsGallery");
    QTemporaryDir prefs;
    // On Linux, Qt finds the user's configuration folder through this variable. Pointing it to a
    // temporary folder before TablePrefs::init() keeps settings stored there apart from the user's
    // own and from earlier runs.
    qputenv("XDG_CONFIG_HOME", prefs.path().toUtf8());
    TablePrefs::init();
    // The first argument names the output folder; without one the pictures go to the current
    // folder. mkpath() also creates missing parent folders and accepts a folder that already
    // exists.
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(dir);
    // Shared by the three passes. Declared after the application, it is destroyed before it.
    ProviderContainer container;

    QApplication::setPalette(lightPalette());
    renderAll(dir, "light", container);

    QApplication::setPalette(darkPalette());
    // The dark pass uses the normal density and the Arabic one the compact density, so the
    // pictures cover both.
    TablePrefs::setCompact(false);
    renderAll(dir, "dark", container);

    // Language, density, palette, direction and default locale are all switched before the pages
    // are built. The light palette has to be set again because the dark one is still in force.
    gArabic = true;
    TablePrefs::setCompact(true);
    QApplication::setPalette(lightPalette());
    QApplication::setLayoutDirection(Qt::RightToLeft);
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    renderAll(dir, "arabic", container);
    return 0;
}
