#include "GlimmerDeckMain.h"

#include "About.h"
#include "Application.h"
#include "Design.h"
#include "Hints.h"
#include "RadioButton.h"
#include "SpaceWrapLabel.h"

#include "formats/Formats.h"
#include "formats/Save.h"
#include "shell/ImageList.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <utility>

TForm1 *Form1 = nullptr;

namespace {

// The list's frame on each side.
constexpr int kListFrame = 1;
// The type-name text of one picture is at most this long.
constexpr qsizetype kTypeNameLength = 80;
// The preview panel's bevel and the frame around the picture.
constexpr int kPreviewFrame = 4;
// Ids of the size choice; the depth choice's ids are its bits per pixel.
constexpr int kLargeId = 0;
constexpr int kSmallId = 1;

} // namespace

TForm1::TForm1(shell::PreparedCatalogue &images, QWidget *parent)
    : QWidget(parent), m_images(&images)
{
    Form1 = this;
    CreateControls();
    SetHints();
    SetAccessibleNames();
    SetTabOrder();
    ConnectEvents();
    FormCreate();
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

std::unique_ptr<shell::PreparedCatalogue> TForm1::PrepareImages(
    shell::PreparedCatalogue::Steps steps)
{
    // The first item view asks whether accessibility is on, and Qt's answer connects its bridge
    // to the session bus. Where no bus is known that forks to autolaunch one; asked here, the
    // fork copies the process before the preparing thread grows it and write-protects nothing
    // that thread is about to write.
    QAccessible::isActive();
    const int largeSize = QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize);
    // What the list shows at first in the design window; the list says what it shows once it
    // is shown. Another text height scales the list and its cells alike.
    constexpr int textHeight = ui::DesignScale::kDesignTextHeight;
    const design::Control &list = design::Find("ListView1");
    const QSize listArea(list.width - 2 * kListFrame, list.height - 2 * kListFrame);
    const int firstView = ListView::IconsShownFirst(listArea, textHeight, textHeight, largeSize);
    // A new window opens on the primary screen; the list checks its own screen's ratio.
    const QScreen *screen = QGuiApplication::primaryScreen();
    return std::make_unique<shell::PreparedCatalogue>(
        shell::PreparedCatalogue::Plan {
            largeSize, largeSize, screen ? screen->devicePixelRatio() : 1.0, firstView },
        std::move(steps));
}

int TForm1::Scaled(int designValue) const
{
    return m_scale.Scaled(designValue);
}

const design::Control &TForm1::Place(QWidget *control, std::string_view name) const
{
    const design::Control &row = design::Find(name);
    control->setObjectName(ui::FromDesign(row.name));
    // The window's layout places the aligned ones.
    if (row.align == design::Align::None) {
        control->setGeometry(
            Scaled(row.left), Scaled(row.top), Scaled(row.width), Scaled(row.height));
    }
    return row;
}

void TForm1::CreateControls()
{
    setWindowTitle(ui::FromDesign(design::kCaption));
    QFont windowFont(ui::FromDesign(design::kFontName));
    windowFont.setPixelSize(design::kFontPixelHeight);
    setFont(windowFont);
    m_scale = ui::DesignScale(windowFont);

    // Made first so that it comes first in the tab order.
    ListView1 = new ListView(this);
    Place(ListView1, "ListView1");

    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    Panel1->setFixedHeight(Scaled(Place(Panel1, "Panel1").height));

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setFont(QApplication::font(StatusBar1));
    StatusBar1->setSizeGripEnabled(true);
    StatusBar1->setFixedHeight(Scaled(Place(StatusBar1, "StatusBar1").height));

    SaveDialog1 = new SaveDialog(this);

    CreateTopBar();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(Panel1);
    layout->addWidget(ListView1, 1);
    layout->addWidget(StatusBar1);

    resize(Scaled(design::kClientWidth), Scaled(design::kClientHeight));
    move(design::kLeft, design::kTop);
}

void TForm1::CreateTopBar()
{
    const auto caption
        = [](std::string_view name) { return ui::FromDesign(design::Find(name).text); };

    Label1 = new SpaceWrapLabel(caption("Label1"), Panel1);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Place(Label1, "Label1");

    Panel2 = new QFrame(Panel1);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel2->setLineWidth(1);
    Place(Panel2, "Panel2");

    Image1 = new QLabel(Panel2);
    Place(Image1, "Image1");
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto *previewLayout = new QHBoxLayout(Panel2);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->addWidget(Image1);

    const auto makeRadio
        = [&](QWidget *group, QButtonGroup *choice, int id, std::string_view name) {
              auto *radio = new RadioButton(caption(name), group);
              const bool checked = Place(radio, name).checked;
              choice->addButton(radio, id);
              radio->setChecked(checked);
              return radio;
          };
    m_sizeChoice = new QButtonGroup(this);
    m_depthChoice = new QButtonGroup(this);

    GroupBox1 = new GroupBox(caption("GroupBox1"), Panel1);
    Place(GroupBox1, "GroupBox1");
    RBtnLargeIcon = makeRadio(GroupBox1, m_sizeChoice, kLargeId, "RBtnLargeIcon");
    RBtnSmallIcon = makeRadio(GroupBox1, m_sizeChoice, kSmallId, "RBtnSmallIcon");

    GroupBox2 = new GroupBox(caption("GroupBox2"), Panel1);
    Place(GroupBox2, "GroupBox2");
    RBtn4bit = makeRadio(GroupBox2, m_depthChoice, 4, "RBtn4bit");
    RBtn8bit = makeRadio(GroupBox2, m_depthChoice, 8, "RBtn8bit");
    RBtn24bit = makeRadio(GroupBox2, m_depthChoice, 24, "RBtn24bit");

    const auto makeButton = [&](std::string_view name) {
        auto *button = new SpeedButton(Panel1);
        const design::Control &row = Place(button, name);
        button->setText(ui::FromDesign(row.text));
        button->SetGlyph(SpeedButton::LoadGlyph(ui::GlyphResource(row.glyph)));
        button->SetSpacing(row.glyphSpacing);
        return button;
    };
    SBtnSaveBmp = makeButton("SBtnSaveBmp");
    SBtnSaveIcon = makeButton("SBtnSaveIcon");
    SBtnReload = makeButton("SBtnReload");
}

QWidget *TForm1::ControlNamed(std::string_view name) const
{
    return findChild<QWidget *>(ui::FromDesign(name));
}

void TForm1::SetHints()
{
    for (const design::Control &row : design::kControls) {
        if (!row.hint.empty())
            ui::SetHint(ControlNamed(row.name), ui::FromDesign(row.hint));
    }
}

void TForm1::SetAccessibleNames()
{
    // Controls with a caption are named by it, without the "&"; the others by what they show.
    for (const design::Control &row : design::kControls) {
        if (!row.text.empty())
            ControlNamed(row.name)->setAccessibleName(ui::FromDesign(row.text).remove(u'&'));
    }
    const std::pair<QWidget *, QString> names[] = {
        { ListView1, QStringLiteral("Image list") },
        { Panel1, QStringLiteral("Selection and commands") },
        { StatusBar1, QStringLiteral("Status bar") },
        { Panel2, QStringLiteral("Preview frame") },
        { Image1, QStringLiteral("Preview") },
    };
    for (const auto &[control, name] : names)
        control->setAccessibleName(name);
}

void TForm1::SetTabOrder()
{
    // Only the controls that take the focus are chained.
    QWidget *previous = nullptr;
    for (const design::Control *row : ui::InTabOrder()) {
        QWidget *control = ControlNamed(row->name);
        if (control->focusPolicy() == Qt::NoFocus)
            continue;
        if (previous)
            setTabOrder(previous, control);
        previous = control;
    }

    // Only the checked button of a group is a tab stop; the arrow keys move within the group.
    for (const design::Control &row : design::kControls) {
        if (row.kind != design::Kind::RadioButton)
            continue;
        auto *radio = static_cast<QRadioButton *>(ControlNamed(row.name));
        const auto updateTabStop = [radio](bool checked) {
            radio->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
        };
        updateTabStop(radio->isChecked());
        connect(radio, &QRadioButton::toggled, radio, updateTabStop);
    }
}

void TForm1::ConnectEvents()
{
    connect(ListView1, &ListView::MouseDown, this, [this](Qt::MouseButton button) {
        RunEventHandler([this, button] { ListView1MouseDown(button); });
    });
    const auto reload = [this] { RunEventHandler([this] { SBtnReloadClick(); }); };
    connect(SBtnReload, &QToolButton::clicked, this, reload);
    const auto depthChange = [this] { RunEventHandler([this] { GroupBox2Click(); }); };
    connect(GroupBox2, &GroupBox::Click, this, depthChange);
    // A radio button's handler runs only when it becomes the checked one.
    connect(m_sizeChoice, &QButtonGroup::idToggled, this, [reload](int, bool checked) {
        if (checked)
            reload();
    });
    connect(m_depthChoice, &QButtonGroup::idToggled, this, [depthChange](int, bool checked) {
        if (checked)
            depthChange();
    });
    connect(SBtnSaveBmp, &QToolButton::clicked, this,
        [this] { RunEventHandler([this] { SBtnSaveBmpClick(); }); });
    connect(SBtnSaveIcon, &QToolButton::clicked, this,
        [this] { RunEventHandler([this] { SBtnSaveIconClick(); }); });
}

void TForm1::CreateImages()
{
    const int largeSize = style()->pixelMetric(QStyle::PM_LargeIconSize, nullptr, this);
    const int smallSize = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    const shell::SystemImageLists lists
        = shell::CreateImages(this, m_images->Catalogue(largeSize), largeSize, smallSize);
    ListView1->SetLargeImages(lists.large);
    ListView1->SetSmallImages(lists.small);
    ListView1->BeforeFirstPaint([this] { TakeFirstPictures(); });
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (m_images)
        m_images->Stop();
    QWidget::closeEvent(event);
}

void TForm1::TakeFirstPictures()
{
    const shell::ImageList *images = ListView1->Style() == ListView::ViewStyle::Icon
        ? ListView1->LargeImages()
        : ListView1->SmallImages();
    shell::PreparedCatalogue *prepared = std::exchange(m_images, nullptr);
    if (!images || !prepared)
        return;
    const qreal ratio = ListView1->devicePixelRatioF();
    images->Keep(prepared->Pictures(images->Width(), ratio), ratio);
}

void TForm1::FormCreate()
{
    FIconWidth = style()->pixelMetric(QStyle::PM_LargeIconSize, nullptr, this);
    FIconHeight = FIconWidth;
    Panel2->move(design::Find("Panel2").left, Panel2->y());
    Panel2->resize(Panel2->width(), FIconHeight + kPreviewFrame);
    Panel2->resize(FIconWidth + kPreviewFrame, Panel2->height());
    Panel2->move(Panel2->x(), (Panel1->height() - Panel2->height()) / 2);
    RBtnLargeIcon->setChecked(true);
    RBtn8bit->setChecked(true);
    CreateImages();
    LoadImages();
}

void TForm1::LoadImages()
{
    const bool large = RBtnLargeIcon->isChecked();
    const shell::ImageList *images = large ? ListView1->LargeImages() : ListView1->SmallImages();
    const int count = images ? images->Count() : 0;

    ListItems &items = ListView1->Items();
    ListItemsUpdate update(items);
    items.Clear();
    // Each caption is made when the list first asks for it, so that only the items it draws
    // read their type names; the last item's type name is what a fill leaves behind.
    items.AddNumbered(count, [images, large](int i) {
        QString caption = QString::number(i);
        if (large) {
            caption += u'\r';
            caption += images->TypeName(i).left(kTypeNameLength);
        }
        return caption;
    });
    if (count > 0)
        FTypeName = images->TypeName(count - 1).left(kTypeNameLength);
}

void TForm1::SBtnReloadClick()
{
    ListView1->Items().Clear();
    ListView1->SetViewStyle(
        RBtnLargeIcon->isChecked() ? ListView::ViewStyle::Icon : ListView::ViewStyle::List);
    LoadImages();
    ClearPreview();
}

void TForm1::SBtnSaveIconClick()
{
    const int selected = ListView1->Selected();
    if (selected < 0) {
        Application::ShowErrorMessage(QStringLiteral("No image selected !"));
        return;
    }

    ClearPreview();
    raster::Icon icon;
    // On an icon that holds no image yet these only record the size asked for.
    icon.SetWidth(FIconWidth);
    icon.SetHeight(FIconHeight);
    // The icon rows' picture, whatever size the list shows.
    icon.SetHandle(formats::MakeIcon(Pictures(), ListView1->Items().At(selected).imageIndex));
    // The preview keeps its own copy, so it goes on showing the icon whatever happens next.
    ShowPreview(shell::ToQImage(icon.Handle()));

    SaveDialog1->Title = QStringLiteral("Save slected image to Icon File");
    SaveDialog1->DefaultExt = QStringLiteral(".ico");
    SaveDialog1->Filter = QStringLiteral("Icon Files(*.ico)|*.ico");
    if (!SaveDialog1->Execute(this))
        return;

    // Read after the dialog: the depth the user sees when the file is written.
    const formats::Format *format
        = formats::ForButton(formats::Button::Icon, m_depthChoice->checkedId());
    // False when the icon could not be taken apart: the writer has said so, and there is
    // nothing more to do.
    [[maybe_unused]] const bool written
        = formats::WriteIcon(format, icon.Handle(), SaveDialog1->FilePath());
}

void TForm1::SBtnSaveBmpClick()
{
    const int selected = ListView1->Selected();
    if (selected < 0) {
        Application::ShowErrorMessage(QStringLiteral("No image selected !"));
        return;
    }

    raster::Bitmap bitmap;
    // The depth is fixed while the bitmap is still empty, so the picture is drawn at it.
    formats::PrepareBitmap(
        formats::ForButton(formats::Button::Bitmap, m_depthChoice->checkedId()), bitmap);
    GetImage(ListView1->Items().At(selected).imageIndex, bitmap);

    SaveDialog1->Title = QStringLiteral("Save slected image to Bitmap File");
    SaveDialog1->DefaultExt = QStringLiteral(".bmp");
    SaveDialog1->Filter = QStringLiteral("Bitmap Files(*.bmp)|*.bmp");
    if (!SaveDialog1->Execute(this))
        return;
    formats::WriteBitmap(bitmap, SaveDialog1->FilePath());
}

formats::Pictures TForm1::Pictures() const
{
    return formats::Pictures { {}, ListView1->LargeImages(), ListView1->SmallImages() };
}

raster::Bitmap &TForm1::GetImage(int index, raster::Bitmap &bitmap)
{
    const shell::ImageList *images
        = RBtnLargeIcon->isChecked() ? ListView1->LargeImages() : ListView1->SmallImages();
    if (!images)
        return bitmap;
    return formats::DrawBitmap(images, index, bitmap);
}

void TForm1::GroupBox2Click()
{
    ClearPreview();
    ListView1->clearSelection();
}

void TForm1::ListView1MouseDown(Qt::MouseButton button)
{
    if (button == Qt::RightButton) {
        if (AboutForm)
            AboutForm->exec();
        return;
    }
    if (button != Qt::LeftButton)
        return;
    const int selected = ListView1->Selected();
    if (selected < 0)
        return;

    ClearPreview();
    raster::Bitmap bitmap;
    GetImage(ListView1->Items().At(selected).imageIndex, bitmap);
    ShowPreview(shell::ToQImage(bitmap));

    // The preview panel grows to a picture larger than the system icon and never shrinks,
    // also when a smaller one of those follows a larger one.
    if (bitmap.Width() > FIconWidth && bitmap.Width() + kPreviewFrame > Panel2->width())
        Panel2->resize(bitmap.Width() + kPreviewFrame, Panel2->height());
    if (bitmap.Height() > FIconHeight && bitmap.Height() + kPreviewFrame > Panel2->height()) {
        Panel2->resize(Panel2->width(), bitmap.Height() + kPreviewFrame);
        Panel2->move(Panel2->x(), (Panel1->height() - Panel2->height()) / 2);
    }
}

void TForm1::ShowPreview(const QImage &picture)
{
    if (picture.isNull()) {
        Image1->clear();
        return;
    }
    Image1->setPixmap(QPixmap::fromImage(picture));
}

void TForm1::ClearPreview()
{
    Image1->clear();
}
