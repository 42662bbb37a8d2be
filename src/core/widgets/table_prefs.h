#pragma once

#include <QObject>
#include <QString>

#include <array>

// Observers of the row density shared by every data table.
class TablePrefsSignals : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void compactChanged(bool compact);
};

// View preferences that persist between runs: compact rows, the page size of
// each table, whether the sidebar is open. Reads give defaults until init() has
// run, or for the whole run when the store could not be opened.
class TablePrefs
{
public:
    static constexpr std::array<int, 5> kPageSizes{25, 50, 100, 250, -1}; // -1: all rows
    static constexpr int kDefaultPageSize = 50;

    static void init();

    static bool compact();
    static void setCompact(bool compact);
    static TablePrefsSignals* notifier();

    // The stored page size of the table, else `fallback` (the shared default when 0).
    static int pageSize(const QString& table, int fallback = 0);
    static void setPageSize(const QString& table, int size);
    static int choiceOf(int size);

    static bool sidebarOpen();
    static void setSidebarOpen(bool open);

    // Test seam: forget the store, as if it could not be opened.
    static void resetForTesting(bool withStore);
};
