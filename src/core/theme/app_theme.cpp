#include "core/theme/app_theme.h"

#include "core/theme/glyphs.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QFile>
#include <QLabel>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QStyleFactory>
#include <QStyleHints>

#include <memory>
#include <optional>

namespace {

// Fusion draws the edge of a check box or radio button in the window colour
// made darker, which on a dark page is darker still: an unticked box could
// hardly be told from the page. On a dark palette the edge is drawn in the
// theme's strong stroke instead (Fusion takes the window colour, made 1.4
// times darker, for that edge; nothing else of the indicator reads it).
class AppStyle : public QProxyStyle
{
public:
    static inline const QString kName = QStringLiteral("MorquentAppStyle");

    AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) { setObjectName(kName); }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        const bool indicator = element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton
                               || element == PE_IndicatorItemViewItemCheck;
        if (indicator && option && option->palette.color(QPalette::Window).lightness() < 128) {
            // A copy of the option's own type, on the stack: QStyleOption has no
            // virtual destructor, so a derived copy must not be owned through it.
            if (element == PE_IndicatorItemViewItemCheck) {
                if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option))
                    return drawWithStrongEdge(element, QStyleOptionViewItem(*item), painter, widget);
            } else if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
                return drawWithStrongEdge(element, QStyleOptionButton(*button), painter, widget);
            }
            return drawWithStrongEdge(element, QStyleOption(*option), painter, widget);
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    // A date and a clock read left to right in every language. A box that is
    // right to left when its format is set draws the format's sections in
    // reverse (04/03/2024 as 2024/03/04, 09:05 as 05:09), so every date and
    // time box of the program is turned left to right here, the one step each
    // passes through before it is first shown, and its format set again.
    // A box shown before the program turns right to left (the language
    // changed while it runs) is turned when the direction reaches it.
    //
    // A label shows its text as it stands. Most of them show what came from
    // the server (a name, a note, a refusal), and in Qt's automatic format a
    // name such as "<b>Acme</b>" or one with an image tag would be drawn as
    // markup; a label that is to draw markup says so (Qt::RichText), and
    // keeps it. Tooltips and message boxes are labels too.
    void polish(QWidget* widget) override
    {
        QProxyStyle::polish(widget);
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (label->textFormat() == Qt::AutoText)
                label->setTextFormat(Qt::PlainText);
            return;
        }
        if (auto* box = qobject_cast<QDateTimeEdit*>(widget)) {
            readLeftToRight(box);
            box->removeEventFilter(this);
            box->installEventFilter(this);
        }
    }
    void unpolish(QWidget* widget) override
    {
        if (qobject_cast<QDateTimeEdit*>(widget))
            widget->removeEventFilter(this);
        QProxyStyle::unpolish(widget);
    }
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

    // The calendar a date box opens steps its months with the theme's
    // chevrons in the text's colour, not the platform's coloured arrows.
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override
    {
        if ((icon == SP_ArrowLeft || icon == SP_ArrowRight) && widget
            && (qobject_cast<const QCalendarWidget*>(widget) || qobject_cast<const QCalendarWidget*>(widget->parentWidget())))
            return glyphs::iconByName(icon == SP_ArrowLeft ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right"),
                                      widget->palette().color(QPalette::ButtonText), 20);
        return QProxyStyle::standardIcon(icon, option, widget);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutDirectionChange)
            if (auto* box = qobject_cast<QDateTimeEdit*>(watched))
                readLeftToRight(box);
        return QProxyStyle::eventFilter(watched, event);
    }

private:
    static void readLeftToRight(QDateTimeEdit* box)
    {
        // Turned once for good: a screen turned right to left later then
        // leaves the box and its text field as they are.
        if (!box->isRightToLeft()) {
            if (!box->testAttribute(Qt::WA_SetLayoutDirection))
                box->setLayoutDirection(Qt::LeftToRight);
            return;
        }
        // Read while still right to left: that is the format as it was given.
        const QString format = box->displayFormat();
        box->setLayoutDirection(Qt::LeftToRight);
        if (!format.isEmpty())
            box->setDisplayFormat(format);
    }

    template <class Option>
    void drawWithStrongEdge(PrimitiveElement element, Option copy, QPainter* painter, const QWidget* widget) const
    {
        const QColor edge(0x8A, 0x8A, 0x8A);
        copy.palette.setColor(QPalette::Window, edge.lighter(140));
        QProxyStyle::drawPrimitive(element, &copy, painter, widget);
    }
};

} // namespace

QString themeModeSetting(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::Light: return QStringLiteral("ThemeMode.light");
    case ThemeMode::Dark: return QStringLiteral("ThemeMode.dark");
    case ThemeMode::System: break;
    }
    return QStringLiteral("ThemeMode.system");
}

ThemeMode themeModeFromSetting(const QString& text)
{
    for (ThemeMode mode : {ThemeMode::System, ThemeMode::Light, ThemeMode::Dark})
        if (themeModeSetting(mode) == text)
            return mode;
    return ThemeMode::System;
}

AppTheme::Colors AppTheme::colors(bool dark)
{
    Colors c;
    c.dark = dark;
    if (dark) {
        c.page = QColor(0x1C, 0x1C, 0x1C);
        c.card = QColor(0x28, 0x28, 0x28);
        c.pane = QColor(0x21, 0x21, 0x21);
        c.text = QColor(Qt::white);
        c.inactive = QColor(0xB3, 0xB0, 0xAD);
        c.shadow = QColor(0, 0, 0, 102);
    } else {
        c.page = QColor(Qt::white);
        c.card = QColor(Qt::white);
        c.pane = QColor(0xFA, 0xF9, 0xF8);
        c.text = QColor(0x29, 0x28, 0x27);
        c.inactive = QColor(0x97, 0x95, 0x93);
        c.shadow = QColor(0, 0, 0, 26);
    }
    return c;
}

QMap<QString, QString> AppTheme::tokens(bool dark)
{
    const Colors c = colors(dark);
    QMap<QString, QString> t{
        {QStringLiteral("page"), c.page.name()},
        {QStringLiteral("card"), c.card.name()},
        {QStringLiteral("pane"), c.pane.name()},
        {QStringLiteral("text"), c.text.name()},
        {QStringLiteral("inactive"), c.inactive.name()},
        {QStringLiteral("accent"), QStringLiteral("#0078D4")},
        {QStringLiteral("onAccent"), QStringLiteral("#FFFFFF")},
        {QStringLiteral("danger"), dark ? QStringLiteral("#FF99A4") : QStringLiteral("#C42B1C")},
        // The fill of a destructive button: the dark theme's danger is a text
        // colour, too light to carry white text (about 2:1).
        {QStringLiteral("dangerFill"), QStringLiteral("#C42B1C")},
        // Status texts on their tints (chips): each pair reads at 4.5:1 or more.
        {QStringLiteral("success"), dark ? QStringLiteral("#6CCB5F") : QStringLiteral("#0E700E")},
        {QStringLiteral("warning"), dark ? QStringLiteral("#FCB36B") : QStringLiteral("#8A3707")},
        {QStringLiteral("accentText"), dark ? QStringLiteral("#60CDFF") : QStringLiteral("#005FB8")},
        {QStringLiteral("accentBack"), dark ? QStringLiteral("#0F3A5C") : QStringLiteral("#E0EEF9")},
        // The choice boxes' arrow, drawn in the theme's text grey.
        {QStringLiteral("comboArrow"), dark ? QStringLiteral(":/themes/chevron-down-dark.png")
                                            : QStringLiteral(":/themes/chevron-down-light.png")},
        // The spin buttons' arrows, and the same drawn faint where a box cannot step.
        {QStringLiteral("spinUpArrow"), dark ? QStringLiteral(":/themes/chevron-up-dark.png")
                                             : QStringLiteral(":/themes/chevron-up-light.png")},
        {QStringLiteral("spinUpArrowOff"), dark ? QStringLiteral(":/themes/chevron-up-dark-off.png")
                                                : QStringLiteral(":/themes/chevron-up-light-off.png")},
        {QStringLiteral("spinDownArrowOff"), dark ? QStringLiteral(":/themes/chevron-down-dark-off.png")
                                                  : QStringLiteral(":/themes/chevron-down-light-off.png")},
    };
    if (dark) {
        t.insert({{QStringLiteral("control"), QStringLiteral("#2D2D2D")},
                  {QStringLiteral("controlHover"), QStringLiteral("#323232")},
                  {QStringLiteral("controlPressed"), QStringLiteral("#272727")},
                  {QStringLiteral("controlFocus"), QStringLiteral("#1F1F1F")},
                  {QStringLiteral("controlDisabled"), QStringLiteral("#2A2A2A")},
                  {QStringLiteral("disabledText"), QStringLiteral("#787878")},
                  {QStringLiteral("stroke"), QStringLiteral("#3D3D3D")},
                  {QStringLiteral("strokeBottom"), QStringLiteral("#8A8A8A")},
                  {QStringLiteral("cardStroke"), QStringLiteral("#333333")},
                  {QStringLiteral("accentStroke"), QStringLiteral("#268CDA")},
                  {QStringLiteral("accentHover"), QStringLiteral("#268CDA")},
                  {QStringLiteral("accentPressed"), QStringLiteral("#0066B4")},
                  {QStringLiteral("subtleHover"), QStringLiteral("#FFFFFF0F")},
                  {QStringLiteral("subtlePressed"), QStringLiteral("#FFFFFF1A")},
                  {QStringLiteral("alternateRow"), QStringLiteral("#2C2C2C")},
                  {QStringLiteral("gridLine"), QStringLiteral("#343434")},
                  {QStringLiteral("selection"), QStringLiteral("#0F3A5C")},
                  {QStringLiteral("header"), QStringLiteral("#303030")},
                  {QStringLiteral("scrollHandle"), QStringLiteral("#5C5C5C")},
                  {QStringLiteral("infoBack"), QStringLiteral("#2B2B2B")},
                  {QStringLiteral("successBack"), QStringLiteral("#393D1B")},
                  {QStringLiteral("warningBack"), QStringLiteral("#433519")},
                  {QStringLiteral("errorBack"), QStringLiteral("#442726")}});
    } else {
        t.insert({{QStringLiteral("control"), QStringLiteral("#FBFBFB")},
                  {QStringLiteral("controlHover"), QStringLiteral("#F6F6F6")},
                  {QStringLiteral("controlPressed"), QStringLiteral("#F0F0F0")},
                  {QStringLiteral("controlFocus"), QStringLiteral("#FFFFFF")},
                  {QStringLiteral("controlDisabled"), QStringLiteral("#F5F5F5")},
                  {QStringLiteral("disabledText"), QStringLiteral("#A0A0A0")},
                  {QStringLiteral("stroke"), QStringLiteral("#E5E5E5")},
                  {QStringLiteral("strokeBottom"), QStringLiteral("#8A8A8A")},
                  {QStringLiteral("cardStroke"), QStringLiteral("#E8E8E8")},
                  {QStringLiteral("accentStroke"), QStringLiteral("#005494")},
                  {QStringLiteral("accentHover"), QStringLiteral("#0066B4")},
                  {QStringLiteral("accentPressed"), QStringLiteral("#005494")},
                  {QStringLiteral("subtleHover"), QStringLiteral("#0000000A")},
                  {QStringLiteral("subtlePressed"), QStringLiteral("#00000014")},
                  {QStringLiteral("alternateRow"), QStringLiteral("#FAFAFA")},
                  {QStringLiteral("gridLine"), QStringLiteral("#EFEFEF")},
                  {QStringLiteral("selection"), QStringLiteral("#CCE4F7")},
                  {QStringLiteral("header"), QStringLiteral("#F7F7F7")},
                  {QStringLiteral("scrollHandle"), QStringLiteral("#C4C4C4")},
                  {QStringLiteral("infoBack"), QStringLiteral("#F6F6F6")},
                  {QStringLiteral("successBack"), QStringLiteral("#DFF6DD")},
                  {QStringLiteral("warningBack"), QStringLiteral("#FFF4CE")},
                  {QStringLiteral("errorBack"), QStringLiteral("#FDE7E9")}});
    }
    // Qt style sheets read 8-digit colours as #AARRGGBB; ours are written #RRGGBBAA.
    for (auto it = t.begin(); it != t.end(); ++it) {
        if (it->size() == 9)
            *it = QLatin1Char('#') + it->mid(7, 2) + it->mid(1, 6);
    }
    return t;
}

// The sheet is in this library's resources, which a static link keeps only
// when asked for (the fonts ask too; whichever comes first registers them).
static void initThemeSheet() { Q_INIT_RESOURCE(theme); }

QString AppTheme::styleSheet(bool dark)
{
    static const QString sheet = [] {
        initThemeSheet();
        QFile file(QStringLiteral(":/themes/app.qss"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    const auto t = tokens(dark);
    QString out;
    out.reserve(sheet.size());
    static const QRegularExpression token(QStringLiteral("\\$\\{([A-Za-z]+)\\}"));
    qsizetype last = 0;
    for (auto it = token.globalMatch(sheet); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(sheet).mid(last, m.capturedStart() - last);
        out += t.value(m.captured(1), QStringLiteral("#FF00FF"));
        last = m.capturedEnd();
    }
    out += QStringView(sheet).mid(last);
    return out;
}

QPalette AppTheme::palette(bool dark)
{
    const Colors c = colors(dark);
    QPalette p;
    const QColor base = dark ? QColor(0x2D, 0x2D, 0x2D) : QColor(Qt::white);
    const QColor button = dark ? QColor(0x2D, 0x2D, 0x2D) : QColor(0xFB, 0xFB, 0xFB);
    p.setColor(QPalette::Window, c.page);
    p.setColor(QPalette::WindowText, c.text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, dark ? QColor(0x2C, 0x2C, 0x2C) : QColor(0xFA, 0xFA, 0xFA));
    p.setColor(QPalette::ToolTipBase, c.card);
    p.setColor(QPalette::ToolTipText, c.text);
    p.setColor(QPalette::PlaceholderText, c.inactive);
    p.setColor(QPalette::Text, c.text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, c.text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, c.accent);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, dark ? QColor(0x60, 0xAB, 0xE4) : QColor(0x00, 0x66, 0xB4));
    p.setColor(QPalette::Light, dark ? QColor(0x3D, 0x3D, 0x3D) : QColor(Qt::white));
    p.setColor(QPalette::Midlight, dark ? QColor(0x35, 0x35, 0x35) : QColor(0xE5, 0xE5, 0xE5));
    p.setColor(QPalette::Mid, dark ? QColor(0x3D, 0x3D, 0x3D) : QColor(0xC8, 0xC8, 0xC8));
    p.setColor(QPalette::Dark, dark ? QColor(0x1A, 0x1A, 0x1A) : QColor(0xA0, 0xA0, 0xA0));
    p.setColor(QPalette::Shadow, c.shadow);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, dark ? QColor(0x78, 0x78, 0x78) : QColor(0xA0, 0xA0, 0xA0));
    return p;
}

namespace {
std::optional<bool>& systemDark()
{
    static std::optional<bool> value;
    return value;
}
} // namespace

void AppTheme::recordSystemPreference()
{
    if (systemDark())
        return;
    // Qt 6.4 has no colour-scheme hint: judge by the platform's own window colour.
    const QPalette platform = QGuiApplication::palette();
    systemDark() = platform.color(QPalette::Window).lightness() < 128;
}

bool AppTheme::systemPrefersDark()
{
    recordSystemPreference();
    return *systemDark();
}

void AppTheme::apply(QApplication& app, bool dark)
{
    recordSystemPreference();
    // Once a style sheet is set, the application's style is Qt's style-sheet
    // style and ours is its child.
    QStyle* current = app.style();
    const bool ours = current && (current->objectName() == AppStyle::kName
                                  || current->findChild<QStyle*>(AppStyle::kName, Qt::FindDirectChildrenOnly));
    if (!ours)
        app.setStyle(new AppStyle);
    app.setPalette(palette(dark));
    app.setStyleSheet(styleSheet(dark));
}
