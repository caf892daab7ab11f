// The main window: the list of system pictures, the preview of the selected one, the size and
// colour-depth choices and the three command buttons.
#pragma once

#include "Design.h"
#include "DesignScale.h"
#include "GroupBox.h"
#include "ListView.h"
#include "SaveDialog.h"
#include "SpeedButton.h"

#include "formats/Save.h"
#include "shell/ImageCatalogue.h"
#include "shell/ImageList.h"
#include "shell/PreparedCatalogue.h"

#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QStatusBar>
#include <QString>
#include <QWidget>

#include <memory>
#include <string_view>

class TForm1 : public QWidget
{
    Q_OBJECT
public:
    // Sets Form1 before any control is made, and runs FormCreate at the end. The image lists
    // take their catalogue from `images`, and the list its first pictures at its first paint;
    // `images` outlives the window.
    explicit TForm1(shell::PreparedCatalogue &images, QWidget *parent = nullptr);
    ~TForm1() override;

    // Starts making the image lists' catalogue on a thread of its own, with the pictures of
    // the list's first view in the design window, so that the theme is read while the window
    // is set up (`steps` as PreparedCatalogue's). Called once the application object is made,
    // before the window.
    static std::unique_ptr<shell::PreparedCatalogue> PrepareImages(
        shell::PreparedCatalogue::Steps steps = {});

    ListView *ListView1 = nullptr;
    QFrame *Panel1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    SpeedButton *SBtnSaveBmp = nullptr;
    SaveDialog *SaveDialog1 = nullptr;
    QLabel *Label1 = nullptr;
    SpeedButton *SBtnReload = nullptr;
    GroupBox *GroupBox1 = nullptr;
    QRadioButton *RBtnLargeIcon = nullptr;
    QRadioButton *RBtnSmallIcon = nullptr;
    GroupBox *GroupBox2 = nullptr;
    QRadioButton *RBtn4bit = nullptr;
    QRadioButton *RBtn8bit = nullptr;
    SpeedButton *SBtnSaveIcon = nullptr;
    QFrame *Panel2 = nullptr;
    QLabel *Image1 = nullptr;
    QRadioButton *RBtn24bit = nullptr;

    void CreateImages();
    void FormCreate();
    void LoadImages();
    void SBtnReloadClick();
    void SBtnSaveIconClick();
    void SBtnSaveBmpClick();
    // Renders picture `index` of the list of the current size into `bitmap`.
    raster::Bitmap &GetImage(int index, raster::Bitmap &bitmap);
    void GroupBox2Click();
    void ListView1MouseDown(Qt::MouseButton button);

    // The system's large-icon size, read once by FormCreate.
    int IconWidth() const { return FIconWidth; }
    int IconHeight() const { return FIconHeight; }
    const QString &TypeName() const { return FTypeName; }

protected:
    // Closing tells the catalogue's thread to stop after the picture it decodes.
    void closeEvent(QCloseEvent *event) override;

private:
    // Names `control` after row `name` of the design and, unless the layout places it, puts
    // it where the row says; returns the row.
    const design::Control &Place(QWidget *control, std::string_view name) const;
    // The control of that name.
    QWidget *ControlNamed(std::string_view name) const;
    void CreateControls();
    void CreateTopBar();
    void SetHints();
    void SetAccessibleNames();
    void SetTabOrder();
    void ConnectEvents();
    int Scaled(int designValue) const;
    // The image lists the save buttons draw from.
    formats::Pictures Pictures() const;
    void ShowPreview(const QImage &picture);
    void ClearPreview();
    // Keeps the pictures decoded ahead that the list shows as it is first painted.
    void TakeFirstPictures();

    shell::PreparedCatalogue *m_images; // until the list's first paint
    QString FTypeName;
    int FIconWidth = 0;
    int FIconHeight = 0;

    ui::DesignScale m_scale { ui::DesignScale::kDesignTextHeight };
    // The size choice (ids: the view styles) and the depth choice (ids: bits per pixel).
    QButtonGroup *m_sizeChoice = nullptr;
    QButtonGroup *m_depthChoice = nullptr;
};

extern TForm1 *Form1;
