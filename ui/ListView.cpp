#include "ListView.h"

#include "DesignScale.h"

#include "shell/ImageList.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QStyledItemDelegate>

#include <algorithm>
#include <utility>

namespace {

constexpr int kIconSpacing = 75; // cell width of the icon view at the design text height
constexpr int kIconCaptionLines = 3; // the index, and a type name that may wrap once
constexpr int kDefaultPictureSize = 32;
constexpr int kIconViewSpacing = 2;
constexpr int kListViewSpacing = 1;

// The icon view's item: a cell of the design's width (wider for a large picture) holding the
// picture and the caption's lines.
QSize IconItemSize(int textHeight, int lineSpacing, int pictureSize)
{
    const int width
        = std::max(ui::DesignScale(textHeight).Scaled(kIconSpacing), pictureSize + 2 * textHeight);
    return { width, pictureSize + kIconCaptionLines * lineSpacing + 8 };
}

// The cells a view shows from the top left, where a list starts: items wrap at the last whole
// cell across the flow, and the last cells along it may be partly shown.
int CellsShownFirst(QSize area, QSize cell)
{
    const int columns = std::max(area.width() / cell.width(), 1);
    const int rows = (area.height() + cell.height() - 1) / cell.height();
    return std::max(columns, 0) * std::max(rows, 0);
}

} // namespace

// Every item has the same size, so the view never asks an item for its size or picture
// before drawing it.
class ListItemDelegate final : public QStyledItemDelegate
{
public:
    explicit ListItemDelegate(ListView *view) : QStyledItemDelegate(view), m_view(view) { }

    void SetItemSize(QSize size) { m_size = size; }
    QSize ItemSize() const { return m_size; }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return m_size;
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override
    {
        QStyleOptionViewItem itemOption(option);
        if (!m_view->hasFocus())
            itemOption.state &= ~QStyle::State_Selected;
        QStyledItemDelegate::paint(painter, itemOption, index);
    }

private:
    ListView *m_view;
    QSize m_size;
};

ListView::ListView(QWidget *parent)
    : QListView(parent), m_items(new ListItems(this)), m_delegate(new ListItemDelegate(this))
{
    setModel(m_items);
    setItemDelegate(m_delegate);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setLayoutMode(QListView::SinglePass);
    connect(m_items, &QAbstractItemModel::modelReset, this, &ListView::UpdateItemSize);
    connect(m_items, &QAbstractItemModel::rowsInserted, this, &ListView::UpdateItemSize);
    ApplyStyle();
}

ListView::~ListView() = default;

void ListView::SetLargeImages(shell::ImageList *images)
{
    m_largeImages = images;
    ApplyStyle();
}

void ListView::SetSmallImages(shell::ImageList *images)
{
    m_smallImages = images;
    ApplyStyle();
}

void ListView::SetViewStyle(ViewStyle style)
{
    if (style == m_style)
        return;
    m_style = style;
    ApplyStyle();
}

int ListView::Selected() const
{
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    if (rows.isEmpty())
        return -1;
    return std::min_element(rows.begin(), rows.end(),
        [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); })
        ->row();
}

const shell::ImageList *ListView::CurrentImages() const
{
    return m_style == ViewStyle::Icon ? m_largeImages : m_smallImages;
}

void ListView::ApplyStyle()
{
    const shell::ImageList *images = CurrentImages();
    const int defaultSize = m_style == ViewStyle::Icon ? kDefaultPictureSize : 16;
    const QSize pictureSize
        = images ? QSize(images->Width(), images->Height()) : QSize(defaultSize, defaultSize);
    if (m_style == ViewStyle::Icon) {
        setViewMode(QListView::IconMode);
        setFlow(QListView::LeftToRight);
        setWordWrap(true);
    } else {
        setViewMode(QListView::ListMode);
        setFlow(QListView::TopToBottom);
        setWordWrap(false);
    }
    setMovement(QListView::Static);
    // After the movement, which switches dragging off: pictures are dragged out as copies,
    // and nothing is dropped or moved within the list.
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setSpacing(m_style == ViewStyle::Icon ? kIconViewSpacing : kListViewSpacing);
    setIconSize(pictureSize);
    m_items->SetImages(images);
    UpdateItemSize();
    KeepShown();
}

void ListView::UpdateItemSize()
{
    const QFontMetrics metrics = fontMetrics();
    const QSize pictureSize = iconSize();
    QSize size;
    if (m_style == ViewStyle::Icon) {
        size = IconItemSize(metrics.height(), metrics.lineSpacing(), pictureSize.height());
    } else {
        // Wide enough for the longest index caption.
        const int digits
            = static_cast<int>(QString::number(std::max(m_items->Count() - 1, 0)).size());
        const int textWidth = metrics.horizontalAdvance(QString(digits, u'0'));
        const int width = pictureSize.width() + textWidth + 3 * metrics.averageCharWidth();
        const int height = std::max(pictureSize.height(), metrics.height()) + 2;
        size = QSize(width, height);
    }
    if (size == m_delegate->ItemSize())
        return;
    m_delegate->SetItemSize(size);
    scheduleDelayedItemsLayout();
    KeepShown();
}

void ListView::KeepShown() const
{
    const shell::ImageList *images = CurrentImages();
    const QSize item = m_delegate->ItemSize();
    // Until the list is shown its viewport has no size of its own.
    if (!images || item.isEmpty() || !isVisible())
        return;
    // Every cell the viewport meets, partly shown ones at both ends included.
    const int cellWidth = item.width() + 2 * spacing();
    const int cellHeight = item.height() + 2 * spacing();
    const QSize area = viewport()->size();
    const int columns = area.width() / cellWidth + 2;
    const int rows = area.height() / cellHeight + 2;
    images->KeepShown(columns * rows, devicePixelRatioF());
}

int ListView::IconsShownFirst(QSize area, int textHeight, int lineSpacing, int pictureSize)
{
    const QSize item = IconItemSize(textHeight, lineSpacing, pictureSize);
    const QSize spacing(2 * kIconViewSpacing, 2 * kIconViewSpacing);
    return CellsShownFirst(area, item + spacing);
}

void ListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    KeepShown();
}

void ListView::showEvent(QShowEvent *event)
{
    QListView::showEvent(event);
    KeepShown();
}

void ListView::BeforeFirstPaint(std::function<void()> handler)
{
    m_beforeFirstPaint = std::move(handler);
}

bool ListView::viewportEvent(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Paint && m_beforeFirstPaint)
        std::exchange(m_beforeFirstPaint, {})();
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    if (!press && type != QEvent::MouseButtonRelease)
        return QListView::viewportEvent(event);

    const auto *mouse = static_cast<QMouseEvent *>(event);
    const Qt::MouseButton button = mouse->button();
    // A list view of the desktop selects with the left and right buttons only; the middle and
    // extra buttons leave the selection (and what a save would write) alone.
    if (button != Qt::LeftButton && button != Qt::RightButton) {
        event->accept();
        if (press)
            emit MouseDown(button);
        return true;
    }
    if (!press)
        return QListView::viewportEvent(event);

    const QPoint position = mouse->position().toPoint();
    const bool handled = QListView::viewportEvent(event);
    // A press beside every item deselects, as a list view of the desktop does.
    if (!indexAt(position).isValid())
        clearSelection();
    emit MouseDown(button);
    return handled;
}

void ListView::keyPressEvent(QKeyEvent *event)
{
    if (event != QKeySequence::Copy) {
        QListView::keyPressEvent(event);
        return;
    }
    event->accept();
    if (QMimeData *picture = m_items->mimeData(selectionModel()->selectedIndexes()))
        QGuiApplication::clipboard()->setMimeData(picture);
}

void ListView::focusInEvent(QFocusEvent *event)
{
    QListView::focusInEvent(event);
    viewport()->update();
}

void ListView::focusOutEvent(QFocusEvent *event)
{
    QListView::focusOutEvent(event);
    viewport()->update();
}
