#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

class AppDatabase;
class AppSettingsDao;
class Connection;
class SecureStorageService;

// Wipes what the local store holds of the previous business before a user of
// another business signs in: the offline-login records, the downloaded data,
// the queue, the offline copies and the business's settings. Rows made here and
// never sent stay where their table tracks that (sales, units, brands, ...).
// Never fails towards the caller; a failing table step rolls the whole wipe back.
QCoro::Task<void> clearAllBusinessData(AppDatabase& db, AppSettingsDao& settings, SecureStorageService& storage);

// The table steps, on an open connection inside a transaction. Tables that
// this installation's schema does not have (yet) are skipped.
void clearBusinessTables(Connection& c);

// Setting keys that begin with one of these belong to the business.
const QStringList& businessSettingPrefixes();
