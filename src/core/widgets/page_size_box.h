#pragma once

#include <QComboBox>

// The page-size choice of every paged list: 25, 50, 100, 250 and "All" (-1).
// It shows `value` (50 when the value is not a choice) and reports the user's
// choice; it stores nothing itself.
class PageSizeBox : public QComboBox
{
    Q_OBJECT
public:
    explicit PageSizeBox(int value = 50, QWidget* parent = nullptr);

    int value() const;
    void setValue(int value);

Q_SIGNALS:
    // The user picked a size (-1 for all rows).
    void changed(int size);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
};
