/*
 * Stacks a label, an editor and an error line. The constructor picks the editor once, a QLineEdit
 * for maxLines up to 1 and a QPlainTextEdit above that, so exactly one of line_ and multi_ is set
 * and the accessors branch on line_. Typing emits textChanged but leaves the error line as it is
 * until validate() is called.
 */
#include "core/widgets/custom_text_form_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QtMath>
#include <QVBoxLayout>

CustomTextFormBox::CustomTextFormBox(const QString& label, Validator validator, int maxLines, QWidget* parent)
    : QWidget(parent), validator_(std::move(validator))
{
    setObjectName(QStringLiteral("CustomTextFormBox"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    label_ = new QLabel(label, this);
    label_->setObjectName(QStringLiteral("fieldLabel"));
    v->addWidget(label_);
    if (maxLines <= 1) {
        line_ = new QLineEdit(this);
        line_->setObjectName(QStringLiteral("fieldEditor"));
        label_->setBuddy(line_);
        v->addWidget(line_);
        connect(line_, &QLineEdit::textChanged, this, &CustomTextFormBox::textChanged);
    } else {
        multi_ = new QPlainTextEdit(this);
        multi_->setObjectName(QStringLiteral("fieldEditor"));
        multi_->setTabChangesFocus(true);
        // Must precede fitLines(), which multiplies by it; the default of 1 would give a box one
        // line tall.
        maxLines_ = maxLines;
        fitLines();
        label_->setBuddy(multi_);
        v->addWidget(multi_);
        // QPlainTextEdit's signal carries no text, so the current text is read and passed on.
        connect(multi_, &QPlainTextEdit::textChanged, this, [this] { Q_EMIT textChanged(text()); });
    }
    setFocusProxy(editor());
    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("fieldError"));
    // A field's error may be the server's words about it: never read as markup.
    error_->setTextFormat(Qt::PlainText);
    error_->setProperty("severity", QStringLiteral("error"));
    QPalette p = error_->palette();
    p.setColor(QPalette::WindowText, QColor(0xc4, 0x2b, 0x1c));
    error_->setPalette(p);
    error_->setWordWrap(true);
    error_->hide();
    v->addWidget(error_);
}

void CustomTextFormBox::fitLines()
{
    if (!multi_)
        return;
    // Applies the style now, so that the margins, font and frame read below are the styled ones.
    multi_->ensurePolished();
    const QMargins contents = multi_->contentsMargins();
    const int document = qCeil(2 * multi_->document()->documentMargin());
    // With a line spacing of 16, 3 lines, a document margin of 4, a frame of 1 and no contents
    // margins this is 48 + 8 + 2 + 0 + 2 = 60 pixels.
    multi_->setFixedHeight(multi_->fontMetrics().lineSpacing() * maxLines_ + document + 2 * multi_->frameWidth()
                           + contents.top() + contents.bottom() + 2);
}

bool CustomTextFormBox::event(QEvent* event)
{
    if (event->type() == QEvent::Polish)
        fitLines();
    return QWidget::event(event);
}

void CustomTextFormBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
        fitLines();
    QWidget::changeEvent(event);
}

QString CustomTextFormBox::text() const { return line_ ? line_->text() : multi_->toPlainText(); }

void CustomTextFormBox::setText(const QString& text)
{
    if (line_)
        line_->setText(text);
    else
        multi_->setPlainText(text);
}

QWidget* CustomTextFormBox::editor() const { return line_ ? static_cast<QWidget*>(line_) : multi_; }

bool CustomTextFormBox::validate()
{
    // Without a validator every text is valid. A validator that returns an empty string, rather
    // than nullopt, still makes the field invalid.
    const std::optional<QString> message = validator_ ? validator_(text()) : std::nullopt;
    error_->setText(message.value_or(QString()));
    error_->setVisible(message.has_value());
    editor()->setProperty("invalid", message.has_value());
    return !message;
}

std::optional<QString> CustomTextFormBox::errorText() const
{
    // isHidden() tells whether the label itself was hidden, whatever its ancestors do, so an error
    // is reported even while the form is off screen. A message that is empty but shown comes back
    // as an empty string, not as nullopt.
    if (error_->isHidden() && error_->text().isEmpty())
        return std::nullopt;
    return error_->text();
}

#include "moc_custom_text_form_box.cpp"
