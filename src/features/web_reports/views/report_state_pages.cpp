/*
 * Builds the ring and error pages as children of the given stack and returns plain pointers to
 * them, which are valid as long as the stack keeps the pages.
 */
#include "features/web_reports/views/report_state_pages.h"

#include "core/widgets/progress_ring.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

ReportStatePages addReportStatePages(QStackedWidget* stack, const QString& name, bool withRetry)
{
    ReportStatePages pages;
    pages.ring = new QWidget(stack);
    auto* ring = new QHBoxLayout(pages.ring);
    ring->addStretch();
    ring->addWidget(new ProgressRing(pages.ring, 32));
    ring->addStretch();
    pages.error = new QWidget(stack);
    auto* error = new QVBoxLayout(pages.error);
    error->addStretch();
    pages.errorText = new QLabel(pages.error);
    pages.errorText->setObjectName(name + QStringLiteral("Error"));
    pages.errorText->setAlignment(Qt::AlignCenter);
    pages.errorText->setWordWrap(true);
    error->addWidget(pages.errorText);
    if (withRetry) {
        // Made without a text: the caller sets it in the current language.
        pages.retry = new QPushButton(pages.error);
        pages.retry->setObjectName(name + QStringLiteral("Retry"));
        error->addWidget(pages.retry, 0, Qt::AlignHCenter);
    }
    error->addStretch();
    // The first page added to an empty QStackedWidget becomes its current one, so the ring shows
    // until the caller picks a page.
    stack->addWidget(pages.ring);
    stack->addWidget(pages.error);
    return pages;
}
