/*
 * Keeps each item in a slot with the caption source it still owes; At calls that source the first
 * time a row is read and then forgets it, so each lazy caption is made once. BeginUpdate and
 * EndUpdate nest by a counter, and only the outermost pair resets the model, which also covers
 * rows added meanwhile.
 */
#include "ListItems.h"

#include "shell/ImageList.h"

#include <QIcon>
#include <QImage>
#include <QMimeData>

#include <utility>

ListItems::ListItems(QObject *parent) : QAbstractListModel(parent) { }

void ListItems::BeginUpdate()
{
    // With two nested BeginUpdate calls only the first begins a reset.
    if (m_updates++ == 0)
        beginResetModel();
}

void ListItems::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate leaves the counter at zero.
    if (m_updates > 0 && --m_updates == 0)
        endResetModel();
}

void ListItems::Clear()
{
    ListItemsUpdate update(*this);
    m_items.clear();
    m_captionSources.clear();
}

void ListItems::Add(QString caption, int imageIndex)
{
    // Rows added during an update reach the view with the closing reset, not as inserts.
    if (m_updates > 0) {
        m_items.push_back({ { std::move(caption), imageIndex } });
        return;
    }
    const int row = Count();
    beginInsertRows({}, row, row);
    m_items.push_back({ { std::move(caption), imageIndex } });
    endInsertRows();
}

void ListItems::AddNumbered(int count, CaptionSource captions)
{
    if (count <= 0)
        return;
    ListItemsUpdate update(*this);
    // Each source sits behind its own pointer, so the address the slots keep survives the vector
    // growing.
    m_captionSources.push_back(std::make_unique<const CaptionSource>(std::move(captions)));
    const CaptionSource *source = m_captionSources.back().get();
    m_items.reserve(m_items.size() + static_cast<std::size_t>(count));
    // Indexes restart at 0 on every call: adding 3 twice gives image indexes 0, 1, 2, 0, 1, 2.
    for (int i = 0; i < count; ++i)
        m_items.push_back({ { {}, i }, source });
}

const ListItems::Item &ListItems::At(int position) const
{
    Slot &slot = m_items.at(static_cast<std::size_t>(position));
    if (slot.captions) {
        // Clearing the pointer makes the source run once per item.
        slot.item.caption = (*slot.captions)(slot.item.imageIndex);
        slot.captions = nullptr;
    }
    return slot.item;
}

void ListItems::SetImages(const shell::ImageList *images)
{
    if (m_images == images)
        return;
    m_images = images;
    // Every row's picture is refreshed; captions are untouched.
    if (!m_items.empty())
        emit dataChanged(index(0), index(Count() - 1), { Qt::DecorationRole });
}

int ListItems::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Count();
}

QVariant ListItems::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= Count())
        return {};
    const Item &item = At(index.row());
    switch (role) {
    case Qt::DisplayRole: {
        // Only the shown text turns "\r" into line breaks; the edit role keeps it, so editing
        // keeps the stored form.
        QString text = item.caption;
        text.replace(u'\r', u'\n');
        return text;
    }
    case Qt::EditRole:
        return item.caption;
    case Qt::DecorationRole:
        if (m_images)
            return m_images->Icon(item.imageIndex);
        return {};
    default:
        return {};
    }
}

bool ListItems::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= Count() || role != Qt::EditRole)
        return false;
    Slot &slot = m_items[static_cast<std::size_t>(index.row())];
    slot.item.caption = value.toString();
    slot.captions = nullptr; // the user's caption stays
    emit dataChanged(index, index, { Qt::DisplayRole, Qt::EditRole });
    return true;
}

Qt::ItemFlags ListItems::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled
        | Qt::ItemNeverHasChildren;
}

QStringList ListItems::mimeTypes() const
{
    return { QStringLiteral("application/x-qt-image") };
}

QMimeData *ListItems::mimeData(const QModelIndexList &indexes) const
{
    // Single selection: the first valid item is the one.
    for (const QModelIndex &index : indexes) {
        if (!index.isValid() || index.row() >= Count() || !m_images)
            continue;
        const QImage picture = m_images->Icon(At(index.row()).imageIndex)
                                   .pixmap(QSize(m_images->Width(), m_images->Height()))
                                   .toImage();
        // An empty picture ends the search without trying later indexes.
        if (picture.isNull())
            return nullptr;
        auto *data = new QMimeData;
        data->setImageData(picture);
        return data;
    }
    return nullptr;
}

Qt::DropActions ListItems::supportedDragActions() const
{
    return Qt::CopyAction;
}
