#pragma once

#include <QIcon>
#include <QWidget>

// Stands in for a navigation entry whose screen is not built yet: a large
// icon, the title, a description and a "SOON" badge. Its title comes in the
// language of the day it was built, so it does not follow a change of
// language: the home screen builds it again.
class PlaceholderScreen : public QWidget
{
    Q_OBJECT
public:
    PlaceholderScreen(const QString& title, const QIcon& icon, const QString& description, QWidget* parent = nullptr);
};
