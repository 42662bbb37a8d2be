/*
 * Keeps one process-wide factory for export buttons, so that code showing tables can ask for them
 * without knowing who builds them.
 */
#include "core/widgets/export_buttons_hook.h"

namespace {
ExportButtonsFactory& installedFactory()
{
    // Constructed on first use, so installing a factory works even during static initialisation.
    static ExportButtonsFactory factory;
    return factory;
}
} // namespace

void setExportButtonsFactory(ExportButtonsFactory factory) { installedFactory() = std::move(factory); }

bool hasExportButtonsFactory() { return bool(installedFactory()); }

QWidget* createExportButtons(TableExportBuilder build, bool showDensityToggle, QWidget* parent)
{
    const ExportButtonsFactory& factory = installedFactory();
    // Callers must expect null until a factory is installed.
    if (!factory)
        return nullptr;
    return factory(std::move(build), showDensityToggle, parent);
}
