// The main window's list of pictures: an icon view of large pictures with captions below, or
// a list view of small pictures with captions to the right, in columns. Single selection; the
// selection is hidden while the list has no focus; captions can be edited in place.
#pragma once

#include "ListItems.h"

#include <QListView>

#include <functional>

namespace shell {
class ImageList;
}

class ListItemDelegate;

class ListView final : public QListView
{
    Q_OBJECT
public:
    enum class ViewStyle { Icon, List };

    explicit ListView(QWidget *parent = nullptr);
    ~ListView() override;

    // The image lists the two styles draw from; the list view does not own them.
    shell::ImageList *LargeImages() const { return m_largeImages; }
    void SetLargeImages(shell::ImageList *images);
    shell::ImageList *SmallImages() const { return m_smallImages; }
    void SetSmallImages(shell::ImageList *images);

    ViewStyle Style() const { return m_style; }
    // Setting the style the list already has changes nothing.
    void SetViewStyle(ViewStyle style);

    ListItems &Items() { return *m_items; }
    const ListItems &Items() const { return *m_items; }
    // Position of the first selected item, or -1.
    int Selected() const;

    // How many items the icon view shows before it is scrolled, in a viewport of `area`, for
    // text of `textHeight` pixels with `lineSpacing` and pictures of `pictureSize` pixels.
    static int IconsShownFirst(QSize area, int textHeight, int lineSpacing, int pictureSize);
    // Runs `handler` once, as the list is first painted.
    void BeforeFirstPaint(std::function<void()> handler);

signals:
    // Every press of a mouse button over the list, the second press of a double click
    // included, once the list has handled the press itself.
    void MouseDown(Qt::MouseButton button);

protected:
    bool viewportEvent(QEvent *event) override;
    // Ctrl+C copies the selected picture, as the list shows it, to the clipboard.
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void ApplyStyle();
    void UpdateItemSize();
    // Tells the current image list how many of its pictures the viewport can show at once, so
    // that the pictures kept follow the window.
    void KeepShown() const;
    const shell::ImageList *CurrentImages() const;

    ListItems *m_items = nullptr;
    ListItemDelegate *m_delegate = nullptr;
    shell::ImageList *m_largeImages = nullptr;
    shell::ImageList *m_smallImages = nullptr;
    ViewStyle m_style = ViewStyle::Icon;
    std::function<void()> m_beforeFirstPaint;
};
