/*
 * Declares the zip plugin; pack() accepts a null error pointer when the caller needs no reason for
 * a failure.
 */
#pragma once

#include "core/plugins/zip_backend.h"

#include <QObject>

// Zip archives on libzip.
class ZipPlugin : public QObject, public ZipBackend
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PosZipBackend_iid)
    Q_INTERFACES(ZipBackend)
public:
    QByteArray pack(const QList<std::pair<QString, QByteArray>>& entries, QString* error) override;
};
