#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QtPlugin>

#include <utility>

// Zip archives (a spreadsheet is one), from the module "pos_zip": the archive
// library is loaded by the first export, not by every start.
class ZipBackend
{
public:
    virtual ~ZipBackend() = default;
    // The archive of `entries` (name, bytes), in that order; empty, with the
    // reason in `error`, when it cannot be made.
    virtual QByteArray pack(const QList<std::pair<QString, QByteArray>>& entries, QString* error) = 0;
};

#define PosZipBackend_iid "com.morquent.pos.ZipBackend/1.0"
Q_DECLARE_INTERFACE(ZipBackend, PosZipBackend_iid)

inline const QString kZipModule = QStringLiteral("pos_zip");
