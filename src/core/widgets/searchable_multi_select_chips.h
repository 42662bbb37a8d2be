#pragma once

#include "core/providers/provider_container.h"

#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class FlowLayout;
class ProgressRing;

// Untyped part of SearchableMultiSelectChips: the search box, the chips and the
// result view.
class SearchableMultiSelectChipsBase : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxResultHeight = 200;

    QLineEdit* searchBox() const { return search_; }
    QString query() const;
    void setQuery(const QString& text);
    // The query counts once it has at least two characters after trimming.
    bool queryActive() const;

    // What the result view shows: "", "loading", "error", "results" or "none".
    QString resultState() const { return resultState_; }
    QString resultText() const;
    int resultCount() const;
    // Presses the result row at `index` (as a click would).
    void pressResult(int index);
    bool noSelectionShown() const;
    // The line shown while nothing is picked ("No items selected." until
    // set, so a screen gives it in the user's language); empty shows none.
    void setNoSelectionText(const QString& text);

protected:
    explicit SearchableMultiSelectChipsBase(const QString& placeholder, QWidget* parent);
    void setChips(const std::vector<QWidget*>& chips);
    void showLoading();
    void showError(const QString& message);
    void showResults(int count, const std::function<QWidget*(int, QWidget*)>& build);
    void showNoResults();
    void hideResults();
    virtual void queryChanged(const QString& text) = 0;
    virtual void resultPressed(int index) = 0;
    // Re-reads the watched search value into the result view.
    virtual void refreshResults() = 0;

private:
    void clearResults();

    QLineEdit* search_ = nullptr;
    QWidget* chipsBox_ = nullptr;
    FlowLayout* chips_ = nullptr;
    QLabel* noSelection_ = nullptr;
    QWidget* results_ = nullptr;
    QScrollArea* resultScroll_ = nullptr;
    QWidget* resultList_ = nullptr;
    QVBoxLayout* resultLayout_ = nullptr;
    QLabel* resultText_ = nullptr;
    ProgressRing* ring_ = nullptr;
    QString resultState_;
    std::vector<QWidget*> rows_;
};

// Picks several items from a large set searched on demand: a search box, the
// chosen items as chips under it, and, once the query has two characters, the
// matching items to add. The caller keeps the selection and the query: it is
// told of every query change and every pressed result, and sets the new
// selection and search argument; the results come from `searchProvider` at
// the current argument, watched while shown.
template <class Item, class Arg>
class SearchableMultiSelectChips : public SearchableMultiSelectChipsBase
{
public:
    using Results = AsyncNotifier<std::vector<Item>>;
    using Family = ProviderFamily<Results, Arg>;
    using Builder = std::function<QWidget*(const Item&, QWidget* parent)>;

    SearchableMultiSelectChips(ProviderContainer& container, const Family& searchProvider, const QString& placeholder,
                               Builder chipBuilder, Builder itemBuilder, QWidget* parent = nullptr)
        : SearchableMultiSelectChipsBase(placeholder, parent), container_(container), family_(searchProvider),
          chipBuilder_(std::move(chipBuilder)), itemBuilder_(std::move(itemBuilder))
    {
    }

    void setSelected(std::vector<Item> selected)
    {
        selected_ = std::move(selected);
        std::vector<QWidget*> chips;
        for (const Item& item : selected_)
            chips.push_back(chipBuilder_(item, nullptr));
        setChips(chips);
    }
    const std::vector<Item>& selected() const { return selected_; }

    void setSearchArgument(const Arg& arg)
    {
        argument_ = arg;
        subscription_ = container_.listen<Results>(family_(arg), [this](Results&) { refreshResults(); });
        refreshResults();
    }

    void setOnSelected(std::function<void(const Item&)> fn) { onSelected_ = std::move(fn); }
    void setOnQueryChanged(std::function<void(const QString&)> fn) { onQueryChanged_ = std::move(fn); }

protected:
    void queryChanged(const QString& text) override
    {
        if (onQueryChanged_)
            onQueryChanged_(text);
        refreshResults();
    }

    void resultPressed(int index) override
    {
        if (onSelected_ && index >= 0 && size_t(index) < shown_.size())
            onSelected_(shown_[size_t(index)]);
    }

    void refreshResults() override
    {
        if (!queryActive() || !argument_) {
            hideResults();
            return;
        }
        const AsyncValue<std::vector<Item>>& value = container_.read(family_(*argument_)).state();
        if (value.isLoading()) {
            showLoading();
        } else if (value.hasError()) {
            showError(value.error());
        } else if (value.value().empty()) {
            shown_.clear();
            showNoResults();
        } else {
            shown_ = value.value();
            showResults(int(shown_.size()), [this](int i, QWidget* parent) { return itemBuilder_(shown_[size_t(i)], parent); });
        }
    }

private:
    ProviderContainer& container_;
    const Family& family_;
    Builder chipBuilder_;
    Builder itemBuilder_;
    std::vector<Item> selected_;
    std::vector<Item> shown_;
    std::optional<Arg> argument_;
    ProviderSubscription subscription_;
    std::function<void(const Item&)> onSelected_;
    std::function<void(const QString&)> onQueryChanged_;
};
