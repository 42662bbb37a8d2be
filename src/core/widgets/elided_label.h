#pragma once

#include <QFrame>
#include <QString>

// A label that wraps up to maxLines lines and cuts what does not fit with an
// ellipsis. Mirrors with the layout direction.
class ElidedLabel : public QFrame
{
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    int maxLines() const { return maxLines_; }
    void setMaxLines(int lines);
    Qt::Alignment alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment alignment);

    // Whether the last layout had to cut the text.
    bool isElided() const { return elided_; }
    // The lines as drawn at the current width (ellipsis included).
    QStringList visibleLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return maxLines_ > 1; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void elidedChanged(bool elided);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    virtual void onElisionKnown(bool elided);

    void relayout();

private:
    QStringList layoutLines(int width, bool* elided) const;

    QString text_;
    int maxLines_ = 1;
    Qt::Alignment alignment_ = Qt::AlignLeading | Qt::AlignVCenter;
    bool elided_ = false;
    QStringList lines_;
};
