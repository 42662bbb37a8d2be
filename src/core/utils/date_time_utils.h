#pragma once

#include <QDateTime>
#include <QString>

// The two fixed date patterns of the client.
class DateTimeUtils
{
public:
    // "yyyy-MM-dd HH:mm:ss" in the value's own time zone, unconverted: how
    // dates and times travel to the server.
    static QString toApiDateTimeFormat(const QDateTime& value);
    // "MMM d, yyyy" with English month abbreviations ("Mar 5, 2024"), whatever the UI language.
    static QString formatDateOnlyForDisplay(const QDateTime& value);
};
