#pragma once

// What the suites of the back-office list screens share: opening a list the
// way the pane does and waiting for what it shows, and saving a screen to PNG
// in a language for a look by eye.

#include "core/l10n/interface_locale.h"
#include "core/providers/provider_container.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "core/widgets/app_data_table.h"
#include "core/widgets/cut_text_cache.h"
#include "core/widgets/font_scale.h"
#include "test_support/wait.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The first shown child of `screen` of type `Dialog` (a form or a question the
// screen opened), once there is one; none when none shows in time.
template <class Dialog>
Dialog* shownChild(QWidget& screen)
{
    Dialog* found = nullptr;
    waitUntil([&] {
        for (Dialog* d : screen.findChildren<Dialog*>())
            if (d->isVisible() && !found)
                found = d;
        return found != nullptr;
    });
    return found;
}

// A list screen over the container (and what else it is made of: a kit's
// screen, its declaration), shown at `size`, once it shows its first rows or
// says that the user may not see it.
template <class Screen, class... Args>
std::unique_ptr<Screen> openListScreen(ProviderContainer& container, QSize size, Args&&... args)
{
    auto screen = std::make_unique<Screen>(container, std::forward<Args>(args)...);
    screen->resize(size);
    screen->show();
    EXPECT_TRUE(waitUntil([&] {
        const QString state = screen->stateName();
        return state == "denied" || (state == "table" && !screen->table()->rows().empty());
    }, 8000)) << screen->stateName().toStdString();
    return screen;
}

// `widget` in the language `lang` ("en", "ar"), drawn to
// <dir>/<name>_<theme>_<lang>.png after a moment to settle. The language's
// locale is the one the program gives it (its digits included).
inline void saveScreenshot(QWidget* widget, const QString& dir, const QString& name, const QString& theme, const char* lang)
{
    const QLocale locale = l10n::interfaceLocale(QString::fromLatin1(lang));
    widget->setLocale(locale);
    widget->setLayoutDirection(locale.textDirection());
    waitUntil([] { return false; }, 300);
    widget->grab().save(QStringLiteral("%1/%2_%3_%4.png").arg(dir, name, theme, QString::fromLatin1(lang)));
}

// Calls `shoot` in each look a screenshot is taken in: the light and the dark
// theme (applied), each in English and in Arabic; the light theme after.
inline void forEachLook(const std::function<void(const QString& theme, const char* lang)>& shoot)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    for (const bool dark : {false, true}) {
        AppTheme::apply(*app, dark);
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (const char* lang : {"en", "ar"})
            shoot(theme, lang);
    }
    AppTheme::apply(*app, false);
}

// The program's text font (Cairo at 14 pixels, as the start-up sets it) for
// the scope of a case, so that widths measured there are the program's.
class ProgramTextFont
{
public:
    ProgramTextFont() : saved_(QApplication::font())
    {
        AppFonts::load();
        QFont font(AppFonts::textFamily());
        font.setPixelSize(14);
        QApplication::setFont(font);
    }
    ~ProgramTextFont() { QApplication::setFont(saved_); }
    ProgramTextFont(const ProgramTextFont&) = delete;
    ProgramTextFont& operator=(const ProgramTextFont&) = delete;

private:
    QFont saved_;
};

// The titles and cell texts that the columns of `table` cut, each as
// "<column key>: <text>", measured in the fonts the table draws them in: a
// cell's text between its padding, a title beside its sort arrow. Columns
// of buttons are left out.
inline QStringList cutTexts(const AppDataTableWidget& table)
{
    constexpr int kPadding = 8;
    constexpr int kSortArrow = 18;
    const QTableView* view = table.view();
    const QHeaderView* header = view->horizontalHeader();
    const QFontMetrics body(view->font());
    QFont heading = scaledFont(header->font(), 12.5 / 14.0);
    heading.setWeight(QFont::DemiBold);
    const QFontMetrics title(heading);
    const AppTableModel* model = table.model();
    QStringList cut;
    for (int c = 0; c < model->columnCount(); ++c) {
        const QString key = model->columns()[size_t(c)].key;
        if (key == kActionColumnKey || view->isColumnHidden(c))
            continue;
        const int room = header->sectionSize(c) - 2 * kPadding;
        const QString name = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        if (title.horizontalAdvance(name) + (table.isSortable(c) ? kSortArrow : 0) > room)
            cut << key + QStringLiteral(": ") + name;
        for (int r = 0; r < model->rowCount(); ++r) {
            const QString text = model->data(model->index(r, c), Qt::DisplayRole).toString();
            // As the cell cuts it.
            if (CutTextCache::cut(text, room, body) != text)
                cut << key + QStringLiteral(": ") + text;
        }
    }
    return cut;
}

// A window 1366 by 768 in the locale and direction of `locale`, with a side
// pane of 280 at its start and `content` beside it taking the rest, as the
// main window holds a page on a 1366 wide screen; shown.
inline std::unique_ptr<QWidget> besideThePaneAt1366(const QLocale& locale, const std::function<QWidget*(QWidget*)>& content)
{
    auto window = std::make_unique<QWidget>();
    window->setLocale(locale);
    window->setLayoutDirection(locale.textDirection());
    auto* row = new QHBoxLayout(window.get());
    row->setContentsMargins(0, 0, 0, 0);
    auto* pane = new QWidget(window.get());
    pane->setFixedWidth(280);
    row->addWidget(pane);
    row->addWidget(content(window.get()), 1);
    window->resize(1366, 768);
    window->show();
    return window;
}
