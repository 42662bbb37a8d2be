#include "features/cash_register/service/cash_register_printer_service.h"

#include "core/utils/app_exception.h"
#include "features/business_details/models/business_details.h"
#include "generated/l10n/s.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>

#include <functional>

namespace {

constexpr double kWidth = 204;
constexpr double kMargin = 3;

struct Style {
    double size;
    bool bold;
};
// The text roles of the report, sized for the roll.
const Style kBusinessName{11, true};
const Style kTitle{9.5, true};
const Style kLabel{7.5, true};
const Style kValue{7.5, false};
const Style kFinal{9, true};

QFont fontOf(const Style& style)
{
    QFont f;
    f.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Arabic"), QStringLiteral("Noto Naskh Arabic"),
                   QStringLiteral("Noto Sans Devanagari"), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("DejaVu Sans")});
    f.setPointSizeF(style.size);
    f.setBold(style.bold);
    return f;
}

// One drawn block: its height, and how to draw it at a top position.
struct Block {
    double height;
    std::function<void(QPainter&, double top)> draw;
};

} // namespace

QString CashRegisterPrinterService::jobName(const CashRegister& reg)
{
    return QStringLiteral("register-report-%1.pdf").arg(reg.id);
}

QString CashRegisterPrinterService::displayCurrencySymbol(const std::optional<QString>& symbol)
{
    if (!symbol || symbol->trimmed().isEmpty())
        return QString();
    const QString s = symbol->trimmed();
    if (s == QStringLiteral("\u0631\u064A\u0627\u0644") || s == QStringLiteral("\uFDFC") || s == QLatin1String("SAR"))
        return QStringLiteral("SAR");
    return s;
}

QString CashRegisterPrinterService::toEnglishDigits(QString text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x0660 && u <= 0x0669)
            out += QChar(u'0' + (u - 0x0660));
        else if (u >= 0x06F0 && u <= 0x06F9)
            out += QChar(u'0' + (u - 0x06F0));
        else if (u == 0x200E || u == 0x200F || u == 0x061C || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069))
            continue;
        else
            out += c;
    }
    return out;
}

QByteArray CashRegisterPrinterService::generatePdf(const S& s, const CashRegister& reg, const BusinessDetails& business)
{
    const QLocale locale(s.localeName());
    const bool arabic = s.localeName().startsWith(QLatin1String("ar"));
    const Qt::LayoutDirection direction = arabic ? Qt::RightToLeft : Qt::LeftToRight;
    const QString symbol = displayCurrencySymbol(business.currency ? std::optional<QString>(business.currency->symbol) : std::nullopt);
    const int precision = business.currencyPrecision;
    auto money = [&](double amount) {
        return toEnglishDigits(symbol + QLatin1Char(' ') + locale.toString(amount, 'f', precision));
    };
    auto time = [&](const QString& text) {
        const std::optional<QDateTime> t = parseRegisterTime(text);
        if (!t)
            throw AppException(QStringLiteral("Invalid register date: ") + text);
        return toEnglishDigits(locale.toString(QDateTime(t->date(), t->time()), QStringLiteral("d/M/yyyy hh:mm AP")));
    };

    const double inner = kWidth - 2 * kMargin;
    QList<Block> blocks;
    auto space = [&](double h) { blocks.append({h, [](QPainter&, double) {}}); };
    auto rule = [&](double h, double thickness) {
        blocks.append({h, [=](QPainter& p, double top) {
                           p.setPen(QPen(Qt::black, thickness));
                           const double y = top + h / 2;
                           p.drawLine(QPointF(kMargin, y), QPointF(kMargin + inner, y));
                       }});
    };
    auto centred = [&](const QString& text, const Style& style) {
        const QFont f = fontOf(style);
        const QFontMetricsF m(f);
        const double h = m.boundingRect(QRectF(0, 0, inner, 1000), Qt::TextWordWrap, text).height();
        blocks.append({h, [=](QPainter& p, double top) {
                           p.setFont(f);
                           p.setPen(Qt::black);
                           QTextOption o(Qt::AlignHCenter);
                           o.setWrapMode(QTextOption::WordWrap);
                           o.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : direction);
                           p.drawText(QRectF(kMargin, top, inner, h), text, o);
                       }});
    };
    // Label at the start, value at the end, `pad` above and below.
    auto pair = [&](const QString& label, const QString& value, const Style& labelStyle, const Style& valueStyle, double pad) {
        const QFont lf = fontOf(labelStyle);
        const QFont vf = fontOf(valueStyle);
        const double h = std::max(QFontMetricsF(lf).height(), QFontMetricsF(vf).height()) + 2 * pad;
        blocks.append({h, [=](QPainter& p, double top) {
                           p.setPen(Qt::black);
                           const QRectF box(kMargin, top + pad, inner, h - 2 * pad);
                           // Absolute sides: the start of a right-to-left page is its right edge.
                           const bool rtl = direction == Qt::RightToLeft;
                           QTextOption start((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
                           start.setTextDirection(label.isRightToLeft() ? Qt::RightToLeft : direction);
                           QTextOption end((rtl ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignAbsolute);
                           end.setTextDirection(Qt::LeftToRight);
                           p.setFont(lf);
                           p.drawText(box, label, start);
                           p.setFont(vf);
                           p.drawText(box, value, end);
                       }});
    };
    auto sectionTitle = [&](const QString& title) {
        space(10);
        pair(title, QString(), kLabel, kLabel, 0);
        rule(5, 0.7);
    };
    auto detail = [&](const QString& label, double amount) { pair(label, money(amount), kValue, kValue, 2.5); };
    auto total = [&](const QString& label, double amount) {
        rule(4, 0.5);
        pair(label, money(amount), kLabel, kLabel, 3);
    };

    centred(business.name, kBusinessName);
    space(2);
    centred(s.cashRegisterDetails_title(), kTitle);
    space(4);
    rule(1, 1);
    pair(s.cashRegisterDetails_userLabel(), toEnglishDigits(reg.userName.value_or(QStringLiteral("\u2014"))), kLabel, kValue, 1.5);
    pair(s.cashRegisterDetails_fromLabel(), time(reg.createdAt), kLabel, kValue, 1.5);
    if (reg.closedAt)
        pair(s.cashRegisterDetails_toLabel(), time(*reg.closedAt), kLabel, kValue, 1.5);
    sectionTitle(s.cashRegisterDetails_receiptsTitle());
    detail(s.cashRegisterDetails_initialCash(), reg.initialCash);
    detail(s.cashRegisterDetails_cashSales(), reg.totalCashSales);
    detail(s.cashRegisterDetails_cardSales(), reg.totalCardSales);
    detail(s.cashRegisterDetails_otherSales(), reg.totalOtherSales);
    detail(s.cashRegisterDetails_cashOldPayments(), reg.totalCashOldPayments);
    total(s.cashRegisterDetails_totalReceipts(),
          reg.initialCash + reg.totalCashSales + reg.totalCardSales + reg.totalOtherSales + reg.totalCashOldPayments);
    sectionTitle(s.cashRegisterDetails_paymentsTitle());
    detail(s.cashRegisterDetails_creditSales(), reg.totalCreditSales);
    detail(s.cashRegisterDetails_cashSellReturns(), reg.totalCashSellReturns);
    detail(s.cashRegisterDetails_cashExpenses(), reg.totalCashExpenses);
    detail(s.cashRegisterDetails_cashAdvances(), reg.totalCashAdvances);
    total(s.cashRegisterDetails_totalPayments(),
          reg.totalCreditSales + reg.totalCashSellReturns + reg.totalCashExpenses + reg.totalCashAdvances);
    rule(15, 1.5);
    pair(s.cashRegisterDetails_expectedCash(), money(reg.expectedCash), kFinal, kFinal, 3);

    double height = 2 * kMargin;
    for (const Block& b : blocks)
        height += b.height;

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(kWidth, height), QPageSize::Point, QStringLiteral("Roll 80"), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        writer.setTitle(jobName(reg));
        QPainter painter(&writer);
        painter.setRenderHint(QPainter::Antialiasing);
        double top = kMargin;
        for (const Block& b : blocks) {
            b.draw(painter, top);
            top += b.height;
        }
    }
    return bytes;
}
