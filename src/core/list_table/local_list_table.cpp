#include "core/list_table/local_list_table.h"

#include "core/export/widgets/export_buttons.h"
#include "core/l10n/tr.h"
#include "core/utils/formatters.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/page_size_box.h"
#include "core/widgets/table_prefs.h"
#include "core/widgets/widget_icons.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>

LocalListView computeLocalListView(const std::vector<QStringList>& texts, const std::vector<bool>& numeric,
                                   const QString& query, int sortColumn, bool ascending, int perPage, int page)
{
    static const QRegularExpression kSpace(QStringLiteral("\\s+"));
    const QStringList terms = query.trimmed().toLower().split(kSpace, Qt::SkipEmptyParts);

    LocalListView v;
    for (int i = 0; i < int(texts.size()); ++i) {
        if (!terms.isEmpty()) {
            const QString haystack = texts[size_t(i)].join(QLatin1Char(' ')).toLower();
            const bool all = std::all_of(terms.begin(), terms.end(), [&](const QString& t) { return haystack.contains(t); });
            if (!all)
                continue;
        }
        v.ordered.push_back(i);
    }

    const int columns = texts.empty() ? int(numeric.size()) : int(texts.front().size());
    if (sortColumn >= 0 && sortColumn < columns) {
        const bool isNumeric = size_t(sortColumn) < numeric.size() && numeric[size_t(sortColumn)];
        if (isNumeric) {
            std::vector<double> keys(texts.size(), 0.0);
            for (int i : v.ordered)
                keys[size_t(i)] = Formatters::parseLooseNumber(texts[size_t(i)].value(sortColumn)).value_or(0.0);
            std::stable_sort(v.ordered.begin(), v.ordered.end(), [&](int a, int b) {
                return ascending ? keys[size_t(a)] < keys[size_t(b)] : keys[size_t(b)] < keys[size_t(a)];
            });
        } else {
            std::vector<QString> keys(texts.size());
            for (int i : v.ordered)
                keys[size_t(i)] = texts[size_t(i)].value(sortColumn).toLower();
            std::stable_sort(v.ordered.begin(), v.ordered.end(), [&](int a, int b) {
                return ascending ? keys[size_t(a)].compare(keys[size_t(b)]) < 0 : keys[size_t(b)].compare(keys[size_t(a)]) < 0;
            });
        }
    }

    const int total = int(v.ordered.size());
    const int size = perPage == -1 ? qMax(1, total) : qMax(1, perPage);
    v.pageCount = qMax(1, (total + size - 1) / size);
    v.page = std::clamp(page, 1, v.pageCount);
    const int start = size * (v.page - 1);
    const int end = qMin(total, start + size);
    for (int i = start; i < end; ++i)
        v.pageRows.push_back(v.ordered[size_t(i)]);
    v.from = total == 0 ? 0 : start + 1;
    v.to = start + int(v.pageRows.size());
    return v;
}

LocalListTableBase::LocalListTableBase(const QString& title, QWidget* parent)
    : QWidget(parent), title_(title), perPage_(TablePrefs::pageSize(QStringLiteral("local_") + title))
{
    setObjectName(QStringLiteral("LocalListTable"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("LocalListCard"));
    card->setFrameShape(QFrame::StyledPanel);
    outer->addWidget(card);
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(12, 12, 12, 12);
    v->setSpacing(8);

    auto* toolbar = new QWidget(card);
    toolbar->setObjectName(QStringLiteral("listToolbar"));
    auto* flow = new FlowLayout(toolbar, 8, 8);
    showLabel_ = new QLabel(toolbar);
    pageSize_ = new PageSizeBox(perPage_, toolbar);
    showLabel_->setBuddy(pageSize_);
    entriesLabel_ = new QLabel(toolbar);
    flow->addWidget(showLabel_);
    flow->addWidget(pageSize_);
    flow->addWidget(entriesLabel_);
    // The data is taken when a button is pressed; the buttons die with this table.
    exportButtons_ = new ExportButtons([this]() -> QCoro::Task<TableExportData> { co_return exportData(); }, true, toolbar);
    flow->addWidget(exportButtons_);
    search_ = new QLineEdit(toolbar);
    search_->setObjectName(QStringLiteral("listSearch"));
    search_->setFixedWidth(260);
    search_->setClearButtonEnabled(true);
    search_->addAction(WidgetIcons::glyph(glyphs::kSearch, QPalette::PlaceholderText), QLineEdit::LeadingPosition);
    flow->addWidget(search_);
    v->addWidget(toolbar);

    tableSlot_ = new QWidget(card);
    auto* slotLayout = new QVBoxLayout(tableSlot_);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    v->addWidget(tableSlot_, 1);

    auto* paging = new QHBoxLayout();
    summary_ = new QLabel(card);
    summary_->setObjectName(QStringLiteral("listSummary"));
    previous_ = new QPushButton(card);
    previous_->setObjectName(QStringLiteral("listPrevious"));
    pageLabel_ = new QLabel(card);
    pageLabel_->setObjectName(QStringLiteral("listPage"));
    next_ = new QPushButton(card);
    next_->setObjectName(QStringLiteral("listNext"));
    paging->addWidget(summary_);
    paging->addStretch();
    paging->addWidget(previous_);
    paging->addWidget(pageLabel_);
    paging->addWidget(next_);
    v->addLayout(paging);

    connect(pageSize_, &PageSizeBox::changed, this, &LocalListTableBase::setPerPage);
    connect(search_, &QLineEdit::textChanged, this, [this] {
        page_ = 1;
        recompute();
    });
    connect(previous_, &QPushButton::clicked, this, [this] { setPage(view_.page - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { setPage(view_.page + 1); });
    retranslate();
}

void LocalListTableBase::setTable(AppDataTableWidget* table)
{
    table_ = table;
    table->setParent(tableSlot_);
    tableSlot_->layout()->addWidget(table);
    setTabOrder(pageSize_, search_);
    setTabOrder(search_, table->view());
    setTabOrder(table->view(), previous_);
    setTabOrder(previous_, next_);
}

void LocalListTableBase::setTexts(std::vector<QStringList> texts, std::vector<bool> numeric, QStringList headers)
{
    texts_ = std::move(texts);
    numeric_ = std::move(numeric);
    headers_ = std::move(headers);
    recompute();
}

void LocalListTableBase::setPerPage(int size)
{
    perPage_ = size;
    page_ = 1;
    pageSize_->setValue(size);
    TablePrefs::setPageSize(tableId(), size);
    recompute();
}

void LocalListTableBase::setPage(int page)
{
    page_ = page;
    recompute();
}

void LocalListTableBase::sortBy(int column)
{
    if (column == sortColumn_) {
        ascending_ = !ascending_;
    } else {
        sortColumn_ = column;
        ascending_ = true;
    }
    recompute();
}

void LocalListTableBase::recompute()
{
    view_ = computeLocalListView(texts_, numeric_, search_->text(), sortColumn_, ascending_, perPage_, page_);
    page_ = view_.page;
    summary_->setText(summaryText());
    pageLabel_->setText(pageText());
    previous_->setEnabled(view_.page > 1);
    next_->setEnabled(view_.page < view_.pageCount);
    showPage(view_.pageRows);
}

QString LocalListTableBase::summaryText() const
{
    return l10n::trShowing(this, view_.from, view_.to, int(view_.ordered.size()));
}

QString LocalListTableBase::pageText() const { return QStringLiteral("%1 / %2").arg(view_.page).arg(view_.pageCount); }

DensityToggle* LocalListTableBase::densityToggle() const { return exportButtons_->densityToggle(); }

TableExportData LocalListTableBase::exportData() const
{
    TableExportData data{title_, headers_, {}};
    for (int i : view_.ordered) {
        QVariantList row;
        for (const QString& text : texts_[size_t(i)])
            row.append(text);
        data.rows.append(row);
    }
    return data;
}

void LocalListTableBase::retranslate()
{
    showLabel_->setText(l10n::tr(this, QStringLiteral("Show")));
    entriesLabel_->setText(l10n::tr(this, QStringLiteral("entries")));
    search_->setPlaceholderText(l10n::tr(this, QStringLiteral("Search ...")));
    previous_->setText(l10n::tr(this, QStringLiteral("Previous")));
    next_->setText(l10n::tr(this, QStringLiteral("Next")));
    summary_->setText(summaryText());
}

void LocalListTableBase::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange)
        retranslate();
}

QWidget* editDeleteActions(std::function<void()> onEdit, std::function<void()> onDelete, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("editDeleteActions"));
    auto* flow = new FlowLayout(box, 6, 6);
    if (onEdit) {
        auto* edit = new QPushButton(WidgetIcons::glyph(glyphs::kEdit, QPalette::ButtonText), l10n::tr(box, QStringLiteral("Edit")), box);
        edit->setObjectName(QStringLiteral("editAction"));
        edit->setFlat(true);
        edit->setCursor(Qt::PointingHandCursor);
        QObject::connect(edit, &QPushButton::clicked, box, [onEdit] { onEdit(); });
        flow->addWidget(edit);
    }
    if (onDelete) {
        const QColor red(0xc4, 0x2b, 0x1c);
        auto* del = new QPushButton(WidgetIcons::glyph(glyphs::kDelete, red), l10n::tr(box, QStringLiteral("Delete")), box);
        del->setObjectName(QStringLiteral("deleteAction"));
        del->setProperty("severity", QStringLiteral("danger"));
        del->setFlat(true);
        del->setCursor(Qt::PointingHandCursor);
        QPalette p = del->palette();
        p.setColor(QPalette::ButtonText, red);
        del->setPalette(p);
        QObject::connect(del, &QPushButton::clicked, box, [onDelete] { onDelete(); });
        flow->addWidget(del);
    }
    return box;
}
