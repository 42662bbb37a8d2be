#pragma once

// Fields a record of the online resource kit must find in the answer, beyond
// the plain types of online_record.h (whose lists read an absent key as
// empty):
//
//   F(stockAlerts, RequiredList<StockAlert>)   // absent or null fails the read
//   F(data, QList<double>)                     // numbers only; a null element fails
//
// A RequiredList is a QList in every other way: written, compared, hashed
// and shown as one.

#include "core/online_resource/online_record.h"

template <class T>
struct RequiredList : QList<T> {
    using QList<T>::QList;
    RequiredList() = default;
    RequiredList(QList<T> list) : QList<T>(std::move(list)) {}
};

namespace online_record {

void readJsonField(const QJsonObject& o, const QString& k, QList<double>& v);
void readJsonField(const QJsonObject& o, const QString& k, std::optional<QList<double>>& v);

template <class T>
void readJsonField(const QJsonObject& o, const QString& k, RequiredList<T>& v)
{
    requiredArray(o, k);
    QList<T>& list = v;
    readJsonField(o, k, list);
}

} // namespace online_record
