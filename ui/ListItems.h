// The items of the main window's list: a caption and an image index each. Captions may hold
// "\r", shown as a line break. Pictures come from an image list and are rendered only when an
// item is drawn, copied or dragged.
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QStringList>

#include <vector>

namespace shell {
class ImageList;
}

class ListItems final : public QAbstractListModel
{
public:
    struct Item
    {
        QString caption;
        int imageIndex = -1;
    };

    explicit ListItems(QObject *parent = nullptr);

    // Changes between BeginUpdate and the matching EndUpdate reach the view as one reset.
    void BeginUpdate();
    void EndUpdate();
    void Clear();
    void Add(QString caption, int imageIndex);
    int Count() const { return static_cast<int>(m_items.size()); }
    const Item &At(int position) const { return m_items.at(static_cast<std::size_t>(position)); }

    // The image list whose pictures decorate the items; null draws none.
    void SetImages(const shell::ImageList *images);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // An item leaves the list only as a copy of its picture, as the list shows it.
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override;

private:
    std::vector<Item> m_items;
    const shell::ImageList *m_images = nullptr;
    int m_updates = 0;
};

// RAII form of BeginUpdate / EndUpdate.
class ListItemsUpdate
{
public:
    explicit ListItemsUpdate(ListItems &items) : m_items(items) { m_items.BeginUpdate(); }
    ~ListItemsUpdate() { m_items.EndUpdate(); }
    ListItemsUpdate(const ListItemsUpdate &) = delete;
    ListItemsUpdate &operator=(const ListItemsUpdate &) = delete;

private:
    ListItems &m_items;
};
