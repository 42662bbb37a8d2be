/*
 * Builds the search box, the chip area and the result view, and switches the result view between
 * its states. Each text change goes to the subclass's queryChanged, and the subclass answers
 * through showLoading, showError, showNoResults, showResults or hideResults. Each of these drops
 * the old rows first and sets resultState_, so the state and the visible widgets change together.
 * A pressed row reports only its index through resultPressed; the subclass maps it back to an
 * item.
 */
#include "core/widgets/searchable_multi_select_chips.h"

#include "generated/l10n/s.h"

#include "core/widgets/flow_layout.h"
#include "core/widgets/font_scale.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/widget_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

SearchableMultiSelectChipsBase::SearchableMultiSelectChipsBase(const QString& placeholder, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SearchableMultiSelectChips"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("chipsSearch"));
    search_->setPlaceholderText(placeholder);
    search_->setClearButtonEnabled(true); // shown only while the box holds text
    search_->addAction(WidgetIcons::glyph(glyphs::kSearch, QPalette::PlaceholderText), QLineEdit::LeadingPosition);
    v->addWidget(search_);
    setFocusProxy(search_);

    chipsBox_ = new QWidget(this);
    chipsBox_->setObjectName(QStringLiteral("chips"));
    chips_ = new FlowLayout(chipsBox_, 8, 4);
    v->addWidget(chipsBox_);
    noSelection_ = new QLabel(S::of(this).common_noItemsSelected(), this);
    noSelection_->setObjectName(QStringLiteral("noSelection"));
    noSelection_->setWordWrap(true);
    noSelection_->setForegroundRole(QPalette::PlaceholderText);
    QFont cf = noSelection_->font();
    cf = scaledFont(cf, 0.9);
    noSelection_->setFont(cf);
    v->addWidget(noSelection_);

    results_ = new QWidget(this);
    results_->setObjectName(QStringLiteral("chipsResults"));
    results_->setMaximumHeight(kMaxResultHeight);
    auto* rv = new QVBoxLayout(results_);
    rv->setContentsMargins(0, 0, 0, 0);
    ring_ = new ProgressRing(results_, 22);
    rv->addWidget(ring_, 0, Qt::AlignHCenter);
    resultText_ = new QLabel(results_);
    resultText_->setObjectName(QStringLiteral("resultText"));
    resultText_->setWordWrap(true);
    rv->addWidget(resultText_);
    resultScroll_ = new QScrollArea(results_);
    resultScroll_->setObjectName(QStringLiteral("resultList"));
    resultScroll_->setWidgetResizable(true);
    resultScroll_->setFrameShape(QFrame::StyledPanel);
    resultScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // it.
    resultList_ = new QWidget();
    resultLayout_ = new QVBoxLayout(resultList_);
    resultLayout_->setContentsMargins(2, 2, 2, 2);
    resultLayout_->setSpacing(0);
    resultScroll_->setWidget(resultList_);
    rv->addWidget(resultScroll_);
    v->addWidget(results_);
    hideResults();

    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) { queryChanged(text); });
    // Starting with no chips hides the chip area and shows the no-selection line.
    setChips({});
}

QString SearchableMultiSelectChipsBase::query() const { return search_->text(); }
void SearchableMultiSelectChipsBase::setQuery(const QString& text) { search_->setText(text); }
bool SearchableMultiSelectChipsBase::queryActive() const { return search_->text().trimmed().size() > 1; }
QString SearchableMultiSelectChipsBase::resultText() const { return resultText_->text(); }
int SearchableMultiSelectChipsBase::resultCount() const { return int(rows_.size()); }
bool SearchableMultiSelectChipsBase::noSelectionShown() const { return !noSelection_->isHidden(); }

void SearchableMultiSelectChipsBase::setNoSelectionText(const QString& text)
{
    noSelection_->setText(text);
    // isHidden reflects what setChips last chose even before this widget is on screen, when
    // isVisible would be false for every child.
    noSelection_->setVisible(chipsBox_->isHidden() && !text.isEmpty());
}

// Goes through the button's click, so it takes the same path to resultPressed as the mouse; an
// index outside the current rows does nothing.
void SearchableMultiSelectChipsBase::pressResult(int index)
{
    if (index >= 0 && size_t(index) < rows_.size())
        static_cast<QPushButton*>(rows_[size_t(index)])->click();
}

// Replaces the whole chip row and takes ownership of the given widgets. Deleting a layout item
// leaves its widget alive, so the widget is released separately, and with deleteLater because a
// chip's own signal may have led here.
void SearchableMultiSelectChipsBase::setChips(const std::vector<QWidget*>& chips)
{
    while (QLayoutItem* item = chips_->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    for (QWidget* chip : chips) {
        chip->setParent(chipsBox_);
        chips_->addWidget(chip);
        // Changing a widget's parent hides it, so the chip must be shown explicitly.
        chip->show();
    }
    chipsBox_->setVisible(!chips.empty());
    noSelection_->setVisible(chips.empty() && !noSelection_->text().isEmpty());
}

// A row's click can lead back here through resultPressed while that button is still emitting, so
// rows are deleted later. The list is emptied at once, which keeps resultCount and pressResult
// from seeing rows on their way out.
void SearchableMultiSelectChipsBase::clearResults()
{
    for (QWidget* row : rows_)
        row->deleteLater();
    rows_.clear();
}

void SearchableMultiSelectChipsBase::hideResults()
{
    clearResults();
    resultState_.clear();
    results_->hide();
}

void SearchableMultiSelectChipsBase::showLoading()
{
    clearResults();
    resultState_ = QStringLiteral("loading");
    results_->show();
    ring_->show();
    resultText_->hide();
    resultScroll_->hide();
}

void SearchableMultiSelectChipsBase::showError(const QString& message)
{
    clearResults();
    resultState_ = QStringLiteral("error");
    results_->show();
    ring_->hide();
    resultScroll_->hide();
    resultText_->setText(S::of(this).common_errorDetail(message));
    resultText_->setProperty("severity", QStringLiteral("error"));
    QPalette p = resultText_->palette();
    p.setColor(QPalette::WindowText, QColor(0x8b, 0x00, 0x00));
    resultText_->setPalette(p);
    resultText_->show();
}

void SearchableMultiSelectChipsBase::showNoResults()
{
    clearResults();
    resultState_ = QStringLiteral("none");
    results_->show();
    ring_->hide();
    resultScroll_->hide();
    resultText_->setText(S::of(this).common_noResultsFor(query()));
    resultText_->setProperty("severity", QString());
    // An empty palette drops the dark red that showError may have left on this shared label.
    resultText_->setPalette(QPalette());
    resultText_->show();
}

// Builds one button per result and asks `build` for its content, with the button as parent; a null
// content leaves the row empty. The list is as high as its rows up to kMaxResultHeight: three rows
// of 40 px give 4 + 120 + 2 = 126 px, while six would need 246 and are held at 200, where the list
// scrolls.
void SearchableMultiSelectChipsBase::showResults(int count, const std::function<QWidget*(int, QWidget*)>& build)
{
    clearResults();
    resultState_ = QStringLiteral("results");
    results_->show();
    ring_->hide();
    resultText_->hide();
    int height = 4;
    for (int i = 0; i < count; ++i) {
        auto* row = new QPushButton(resultList_);
        row->setObjectName(QStringLiteral("resultRow"));
        row->setFlat(true);
        row->setCursor(Qt::PointingHandCursor);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(8, 4, 8, 4);
        if (QWidget* content = build(i, row)) {
            // Lets the mouse through to the button beneath, otherwise a click on the content would
            // not press the row.
            content->setAttribute(Qt::WA_TransparentForMouseEvents);
            h->addWidget(content);
            // The 8 px are the layout's top and bottom margins of 4; the height is set explicitly
            // because the sum below reads minimumHeight.
            row->setMinimumHeight(content->sizeHint().height() + 8);
        }
        connect(row, &QPushButton::clicked, this, [this, i] { resultPressed(i); });
        resultLayout_->addWidget(row);
        rows_.push_back(row);
        height += row->minimumHeight();
    }
    resultScroll_->setFixedHeight(qMin(kMaxResultHeight, height + 2));
    resultScroll_->show();
}

#include "moc_searchable_multi_select_chips.cpp"
