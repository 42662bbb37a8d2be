/*
 * Stacks a fixed-height coloured bar, with a back button and the given title, above a sells screen
 * that takes the remaining space. The sells screen receives the container and does its own work;
 * this page adds just the navigation back.
 */
#include "features/sells_workflow/views/recent_transactions_page_desktop.h"

#include "core/navigation/app_navigator.h"
#include "core/theme/glyphs.h"
#include "core/widgets/font_scale.h"
#include "features/sells_workflow/views/sells_screen_desktop.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

RecentTransactionsPageDesktop::RecentTransactionsPageDesktop(ProviderContainer& container, const QString& title, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("recentTransactionsPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("recentTransactionsBar"));
    bar->setFixedHeight(56);
    // The gradient is bound to the bar's object name, so child widgets do not repeat it. The
    // QLabel rule reaches labels inside the bar but not those of the sells screen, which is a
    // sibling.
    bar->setStyleSheet(QStringLiteral("#recentTransactionsBar { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                      "stop:0 #0F5FA8, stop:1 #2B88D8); } QLabel { color: white; font-weight: bold; }"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 0, 12, 0);
    back_ = new QToolButton(bar);
    back_->setObjectName(QStringLiteral("recentTransactionsBack"));
    back_->setAutoRaise(true);
    // The arrow points the way back, whatever the reading direction.
    back_->setIcon(glyphs::iconByName(layoutDirection() == Qt::RightToLeft ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back"), Qt::white, 20));
    back_->setIconSize(QSize(20, 20));
    row->addWidget(back_);
    auto* heading = new QLabel(title, bar);
    QFont f = heading->font();
    f = scaledFont(f, 1.2);
    heading->setFont(f);
    row->addWidget(heading, 1);
    column->addWidget(bar);
    sells_ = new SellsScreenDesktop(container, this);
    column->addWidget(sells_, 1);
    // The page has no member for the container. The click handler keeps this pointer, so the
    // container must outlive the page.
    ProviderContainer* c = &container;
    connect(back_, &QToolButton::clicked, this, [this, c] {
        AppNavigator& navigator = c->read(appNavigatorProvider);
        // A click does nothing if another page is current or this is the bottom one, so the
        // navigator is not emptied.
        if (navigator.current() == this && navigator.depth() > 1)
            navigator.pop();
    });
}

#include "moc_recent_transactions_page_desktop.cpp"
