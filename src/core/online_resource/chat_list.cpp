#include "core/online_resource/chat_list.h"

#include "core/widgets/font_scale.h"

#include <QAbstractListModel>
#include <QMetaObject>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace chat_text {
QString withoutTags(const QString& text)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    if (!text.contains(QLatin1Char('<')))
        return text;
    QString plain = text;
    plain.remove(tag);
    return plain;
}
} // namespace chat_text

namespace {
constexpr int kSideMargin = 12;
constexpr int kRowGap = 4;
constexpr int kPadX = 12;
constexpr int kPadY = 8;
constexpr int kLineGap = 2;
constexpr double kBubbleShare = 0.7;
// The rows at the end are measured when laid out; the ones above them get an
// estimate and are measured when first drawn. The end is what is shown first.
constexpr int kMeasuredTail = 48;

QFont senderFont(QFont f)
{
    f.setBold(true);
    return f;
}
QFont timeFont(const QFont& f) { return scaledFont(f, 0.82); }
} // namespace

class ChatListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(entries.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= entries.size())
            return {};
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return entries.at(index.row()).text;
        return {};
    }
    void replace(QList<ChatEntry> next)
    {
        beginResetModel();
        entries = std::move(next);
        endResetModel();
    }
    QList<ChatEntry> entries;
};

// The measured parts of one bubble at one width.
struct BubbleLayout {
    QSize bubble;
    int senderHeight = 0;
    int textHeight = 0;
    int timeHeight = 0;
    bool exact = false;
};

class ChatBubbleDelegate : public QStyledItemDelegate
{
public:
    ChatBubbleDelegate(const ChatListModel* model, QListView* view) : QStyledItemDelegate(view), model_(model), view_(view) {}

    void forget() { layouts_.clear(); }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const bool tail = index.row() >= model_->entries.size() - kMeasuredTail;
        const BubbleLayout& l = layoutOf(index.row(), tail);
        return {view_->viewport()->width(), l.bubble.height() + kRowGap};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.row() >= model_->entries.size())
            return;
        const ChatEntry& e = model_->entries.at(index.row());
        const int estimated = layoutOf(index.row(), false).bubble.height();
        const BubbleLayout& l = layoutOf(index.row(), true);
        if (l.bubble.height() != estimated) {
            // Its estimate was off: the rows are laid out again with the measured height.
            auto* self = const_cast<ChatBubbleDelegate*>(this);
            const QPersistentModelIndex at(index);
            QMetaObject::invokeMethod(self, [self, at] { Q_EMIT self->sizeHintChanged(at); }, Qt::QueuedConnection);
        }
        const bool rtl = option.direction == Qt::RightToLeft;
        // The own bubble on the end side: right in a left-to-right layout.
        const bool right = e.own != rtl;
        const QRect row = option.rect;
        const int x = right ? row.right() - kSideMargin - l.bubble.width() + 1 : row.left() + kSideMargin;
        const QRect bubble(x, row.top() + kRowGap / 2, l.bubble.width(), l.bubble.height());

        const QPalette& pal = option.palette;
        // The accent itself, not the palette's selection colour (which the theme keeps pale for selected rows).
        const QColor fill = e.own ? QColor(0x00, 0x78, 0xD4) : pal.color(QPalette::Active, QPalette::Midlight);
        const QColor ink = e.own ? QColor(Qt::white) : pal.color(QPalette::Text);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(bubble), 10, 10);
        painter->fillPath(path, fill);

        const Qt::Alignment side = (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignTop;
        QRect line(bubble.left() + kPadX, bubble.top() + kPadY, bubble.width() - 2 * kPadX, 0);
        if (l.senderHeight > 0) {
            line.setHeight(l.senderHeight);
            painter->setFont(senderFont(option.font));
            painter->setPen(pal.color(QPalette::Active, QPalette::Link));
            painter->setLayoutDirection(e.sender.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
            painter->drawText(line, int(side) | Qt::TextSingleLine, e.sender);
            line.translate(0, l.senderHeight + kLineGap);
        }
        line.setHeight(l.textHeight);
        painter->setFont(option.font);
        painter->setPen(ink);
        // Each text in its own direction: an English message on an Arabic screen keeps its full stop at its end.
        painter->setLayoutDirection(e.text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        painter->drawText(line, int(side) | Qt::TextWordWrap, e.text);
        line.translate(0, l.textHeight + kLineGap);
        line.setHeight(l.timeHeight);
        painter->setFont(timeFont(option.font));
        QColor faint = ink;
        faint.setAlphaF(0.75);
        painter->setPen(faint);
        painter->setLayoutDirection(e.time.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        painter->drawText(line, int(side) | Qt::TextSingleLine, e.time);
        painter->restore();
    }

private:
    // The row's layout: measured when `exact`, else the one known (measured or estimated).
    const BubbleLayout& layoutOf(int row, bool exact) const
    {
        const int width = view_->viewport()->width();
        const QFont base = view_->font();
        if (width != width_ || base != font_) {
            layouts_.clear();
            width_ = width;
            font_ = base;
            metrics_.emplace(base);
            senderMetrics_.emplace(senderFont(base));
            timeMetrics_.emplace(timeFont(base));
        }
        if (layouts_.size() != model_->entries.size())
            layouts_.resize(model_->entries.size());
        BubbleLayout& l = layouts_[row];
        if (l.bubble.isValid() && (l.exact || !exact))
            return l;
        const ChatEntry& e = model_->entries.at(row);
        const QFontMetrics& fm = *metrics_;
        const int inner = std::max(40, int((width - 2 * kSideMargin) * kBubbleShare) - 2 * kPadX);
        int contentWidth = 0;
        int height = 2 * kPadY;
        if (!e.sender.isEmpty()) {
            contentWidth = std::min(inner, exact ? senderMetrics_->horizontalAdvance(e.sender)
                                                 : int(e.sender.size()) * senderMetrics_->averageCharWidth());
            l.senderHeight = senderMetrics_->height();
            height += l.senderHeight + kLineGap;
        }
        if (exact) {
            // No text still takes one line, as an empty line of the bubble.
            const QRect text = e.text.isEmpty() ? QRect(0, 0, 0, fm.height())
                                                : fm.boundingRect(QRect(0, 0, inner, 1 << 20), Qt::TextWordWrap, e.text);
            contentWidth = std::max(contentWidth, std::min(inner, text.width()));
            l.textHeight = std::max(fm.height(), text.height());
        } else {
            // Lines from the length of the text, without shaping it.
            const int advance = int(e.text.size()) * fm.averageCharWidth();
            const int lines = 1 + int(e.text.count(QLatin1Char('\n'))) + advance / inner;
            contentWidth = std::max(contentWidth, std::min(inner, advance));
            l.textHeight = lines * fm.lineSpacing();
        }
        height += l.textHeight + kLineGap;
        contentWidth = std::max(contentWidth, std::min(inner, exact ? timeMetrics_->horizontalAdvance(e.time)
                                                                    : int(e.time.size()) * timeMetrics_->averageCharWidth()));
        l.timeHeight = timeMetrics_->height();
        height += l.timeHeight;
        l.bubble = QSize(contentWidth + 2 * kPadX + 1, height);
        l.exact = exact;
        return l;
    }

    const ChatListModel* model_;
    QListView* view_;
    mutable QList<BubbleLayout> layouts_;
    mutable int width_ = -1;
    mutable QFont font_;
    mutable std::optional<QFontMetrics> metrics_, senderMetrics_, timeMetrics_;
};

ChatList::ChatList(QWidget* parent) : QListView(parent)
{
    setObjectName(QStringLiteral("chatList"));
    model_ = new ChatListModel(this);
    delegate_ = new ChatBubbleDelegate(model_, this);
    setModel(model_);
    setItemDelegate(delegate_);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    // The end stays in view while the rows are laid out and the width
    // changes, until the reader scrolls away from it.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        if (followEnd_)
            keepEnd();
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!moving_)
            followEnd_ = value >= verticalScrollBar()->maximum();
    });
}

ChatList::~ChatList() = default;

bool ChatList::setEntries(QList<ChatEntry> entries)
{
    if (entries == model_->entries)
        return false;
    delegate_->forget();
    model_->replace(std::move(entries));
    ++rebuilds_;
    followEnd_ = true;
    doItemsLayout();
    keepEnd();
    return true;
}

const QList<ChatEntry>& ChatList::entries() const { return model_->entries; }

bool ChatList::atEnd() const { return verticalScrollBar()->value() >= verticalScrollBar()->maximum(); }

void ChatList::resizeEvent(QResizeEvent* event)
{
    if (event->size().width() != event->oldSize().width())
        delegate_->forget();
    QListView::resizeEvent(event);
}

void ChatList::keepEnd()
{
    moving_ = true;
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    moving_ = false;
}

#include "moc_chat_list.cpp"
