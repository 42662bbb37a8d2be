#include "app_desktop.h"

#include "core/providers/provider_container.h"
#include "core/services/config_service.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

MyAppDesktop::MyAppDesktop(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), pages_(new QStackedWidget(this))
{
    setWindowTitle(container_.read(configServiceProvider).value(ConfigService::kAppName));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages_);

    auto* signIn = new QLabel(tr("Sign in"), pages_);
    signIn->setObjectName(QStringLiteral("signInPage"));
    signIn->setAlignment(Qt::AlignCenter);
    pages_->addWidget(signIn);
}

QWidget* MyAppDesktop::currentPage() const { return pages_->currentWidget(); }
