// The items of the main window's list: a caption and an image index each. Captions may hold
// "\r", shown as a line break. Pictures come from an image list and are rendered only when an
// item is drawn, copied or dragged; captions may be made the same way, when first asked for.
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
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
    // Makes the caption of the item with an image index.
    using CaptionSource = std::function<QString(int imageIndex)>;

    explicit ListItems(QObject *parent = nullptr);

    // Changes between BeginUpdate and the matching EndUpdate reach the view as one reset.
    void BeginUpdate();
    void EndUpdate();
    void Clear();
    void Add(QString caption, int imageIndex);
    // Adds `count` items with image indexes 0 to count - 1, whose captions `captions` makes the
    // first time anything asks for them (drawing, At, a search, an accessibility client). A
    // caption set since, by an edit in place, is kept.
    void AddNumbered(int count, CaptionSource captions);
    int Count() const { return static_cast<int>(m_items.size()); }
    const Item &At(int position) const;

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
    struct Slot
    {
        Item item;
        const CaptionSource *captions = nullptr; // set until the caption is made
    };

    mutable std::vector<Slot> m_items;
    // The sources of the captions not made yet; kept while an item may need one.
    std::vector<std::unique_ptr<const CaptionSource>> m_captionSources;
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
