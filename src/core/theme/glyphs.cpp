/*
 * Turns icon codes into icons by way of names: a code is looked up in a fixed table, and the name
 * found is written as text in the icon font, whose ligatures draw it as one symbol. Callers may
 * start from a code or directly from a name, and both ways end in the same drawing step. The fonts
 * have to be registered before the first icon is drawn, since the drawing relies on the icon
 * family being there.
 */
#include "core/theme/glyphs.h"

#include "core/theme/app_fonts.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace {
// Built on the first call and shared, unchanged, by every lookup after it. Several codes may lead
// to one name (E9F8 and EA01 both give "inventory"), so a name cannot be turned back into a single
// code. Each code should be listed once, as a hash keeps one value a key.
const QHash<char16_t, QString>& table()
{
    static const QHash<char16_t, QString> t{
        // Theme button
        {u'\uE713', QStringLiteral("settings_brightness")},
        {u'\uE9BD', QStringLiteral("light_mode")},
        {u'\uE9C2', QStringLiteral("dark_mode")},
        // Navigation pane
        {u'\uE70D', QStringLiteral("expand_more")},
        {u'\uECB5', QStringLiteral("dashboard")},
        {u'\uEB14', QStringLiteral("cloud_upload")},
        {u'\uEE7F', QStringLiteral("manage_accounts")},
        {u'\uEE55', QStringLiteral("group")},
        {u'\uF05D', QStringLiteral("badge")},
        {u'\uF067', QStringLiteral("support_agent")},
        {u'\uEE7D', QStringLiteral("people")},
        {u'\uF03B', QStringLiteral("factory")},
        {u'\uF056', QStringLiteral("groups")},
        {u'\uE9FD', QStringLiteral("inventory_2")},
        {u'\uE9F8', QStringLiteral("inventory")},
        {u'\uEEFD', QStringLiteral("straighten")},
        {u'\uEA83', QStringLiteral("category")},
        {u'\uEFD9', QStringLiteral("loyalty")},
        {u'\uEF5F', QStringLiteral("verified_user")},
        {u'\uEF69', QStringLiteral("shopping_cart")},
        {u'\uEAAB', QStringLiteral("request_quote")},
        {u'\uEB76', QStringLiteral("description")},
        {u'\uEEB1', QStringLiteral("receipt_long")},
        {u'\uEF67', QStringLiteral("add_shopping_cart")},
        {u'\uE9FF', QStringLiteral("assignment_return")},
        {u'\uEBC2', QStringLiteral("storefront")},
        {u'\uEEC1', QStringLiteral("receipt")},
        {u'\uE917', QStringLiteral("add_circle")},
        {u'\uEEC5', QStringLiteral("list_alt")},
        {u'\uEF66', QStringLiteral("menu")},
        {u'\uEB60', QStringLiteral("article")},
        {u'\uEE99', QStringLiteral("note_add")},
        {u'\uEE93', QStringLiteral("format_quote")},
        {u'\uF04B', QStringLiteral("keyboard_return")},
        {u'\uF03D', QStringLiteral("local_shipping")},
        {u'\uEE59', QStringLiteral("percent")},
        {u'\uEB78', QStringLiteral("upload_file")},
        {u'\uEA7E', QStringLiteral("subscriptions")},
        {u'\uE981', QStringLiteral("swap_horiz")},
        {u'\uEB8C', QStringLiteral("tune")},
        {u'\uF0AE', QStringLiteral("payments")},
        {u'\uEA6F', QStringLiteral("money_off")},
        {u'\uEA82', QStringLiteral("folder")},
        {u'\uF0A3', QStringLiteral("account_balance")},
        {u'\uF0B2', QStringLiteral("account_balance_wallet")},
        {u'\uEB72', QStringLiteral("balance")},
        {u'\uE97F', QStringLiteral("compare_arrows")},
        {u'\uEB66', QStringLiteral("assessment")},
        {u'\uEFBD', QStringLiteral("trending_up")},
        {u'\uEE81', QStringLiteral("contact_page")},
        {u'\uEA01', QStringLiteral("inventory")},
        {u'\uEA43', QStringLiteral("event_busy")},
        {u'\uE9B9', QStringLiteral("view_module")},
        {u'\uEB75', QStringLiteral("fact_check")},
        {u'\uF033', QStringLiteral("whatshot")},
        {u'\uEFE3', QStringLiteral("checklist")},
        {u'\uE9B3', QStringLiteral("sell")},
        {u'\uE94D', QStringLiteral("sync_alt")},
        {u'\uEA79', QStringLiteral("payment")},
        {u'\uEA71', QStringLiteral("paid")},
        {u'\uF017', QStringLiteral("hourglass_bottom")},
        {u'\uEB5C', QStringLiteral("summarize")},
        {u'\uEB57', QStringLiteral("point_of_sale")},
        {u'\uF063', QStringLiteral("person_pin")},
        {u'\uEA3F', QStringLiteral("calendar_month")},
        {u'\uE90F', QStringLiteral("history")},
        {u'\uEF46', QStringLiteral("settings")},
        {u'\uE749', QStringLiteral("print")},
        {u'\uED26', QStringLiteral("location_on")},
        {u'\uEF0E', QStringLiteral("qr_code_2")},
        {u'\uEDCC', QStringLiteral("price_change")},
        {u'\uEEFB', QStringLiteral("table_restaurant")},
        {u'\uED42', QStringLiteral("extension")},
        {u'\uEEE9', QStringLiteral("room_service")},
        {u'\uEEFC', QStringLiteral("work")},
        {u'\uEA6B', QStringLiteral("savings")},
        {u'\uEA47', QStringLiteral("how_to_reg")},
        {u'\uEA38', QStringLiteral("beach_access")},
        {u'\uED3D', QStringLiteral("event_note")},
        {u'\uED96', QStringLiteral("mail")},
        {u'\uF0A9', QStringLiteral("price_check")},
        {u'\uEE75', QStringLiteral("flag")},
        {u'\uEAB1', QStringLiteral("schedule")},
        {u'\uEAE7', QStringLiteral("connect_without_contact")},
        {u'\uEE87', QStringLiteral("follow_the_signs")},
        {u'\uEA4D', QStringLiteral("call")},
        {u'\uEB00', QStringLiteral("build")},
        // App bar, user menu, sidebar and welcome overlay
        {u'\uE895', QStringLiteral("sync")},
        {u'\uE73E', QStringLiteral("check_circle")},
        {u'\uEA6A', QStringLiteral("sync_problem")},
        {u'\uF141', QStringLiteral("cloud_off")},
        {u'\uE8EF', QStringLiteral("calculate")},
        {u'\uE783', QStringLiteral("error")},
        {u'\uF2B7', QStringLiteral("language")},
        {u'\uE765', QStringLiteral("keyboard")},
        {u'\uE787', QStringLiteral("calendar_today")},
        {u'\uE7BF', QStringLiteral("point_of_sale")},
        {u'\uE8D7', QStringLiteral("refresh")},
        {u'\uF3B1', QStringLiteral("logout")},
        {u'\uE721', QStringLiteral("search")},
        {u'\uE77B', QStringLiteral("more_horiz")},
        {u'\uE4F3', QStringLiteral("waving_hand")},
    };
    return t;
}
} // namespace

// An unlisted code gives "help", never an empty name, so there is always something to draw: E721
// gives "search", a plain letter A gives "help".
QString glyphs::nameFor(char16_t code) { return table().value(code, QStringLiteral("help")); }

bool glyphs::isKnown(char16_t code) { return table().contains(code); }

// The name is not checked against the table, so it may be any ligature of the icon font; one the
// font lacks does not become a symbol. The colour is painted into the pixmaps, so an icon has to
// be made again when the theme's colours change. `size` is in logical pixels and must be above
// zero, as a null pixmap cannot be painted on.
QIcon glyphs::iconByName(const QString& name, const QColor& color, int size)
{
    QIcon icon;
    // One drawing for plain screens and one for double density: a size of 20 gives pixmaps of 20
    // and 40 pixels a side, and QIcon picks between them.
    for (qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap(QSize(size, size) * ratio);
        // Set before the painter starts, so that it works in logical units: the font size and the
        // rectangle below stay at `size` for both ratios, and the larger pixmap gains detail, not
        // a bigger symbol.
        pixmap.setDevicePixelRatio(ratio);
        // A new pixmap's contents are undefined until filled; transparent lets the widget's
        // background show round the symbol.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(color);
        painter.setFont(AppFonts::iconFont(size));
        painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, name);
        // Painting is finished before the icon takes its copy of the pixmap.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon glyphs::icon(char16_t code, const QColor& color, int size) { return iconByName(nameFor(code), color, size); }
