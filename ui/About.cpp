#include "About.h"

#include "DesignScale.h"

#include "shell/PictureFile.h"

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>

#include <utility>

TAboutForm *AboutForm = nullptr;

// The pictures are compiled into a static library, where nothing would otherwise pull them
// into the program.
static void initResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace {

using namespace Qt::StringLiterals;

// The outer 350 x 224 of the design less its frame (4 pixels each side, a 19-pixel caption).
constexpr int kDesignClientWidth = 342;
constexpr int kDesignClientHeight = 197;
constexpr int kDesignLeft = 249;
constexpr int kDesignTop = 156;

// Pixel sizes are character heights (em), as the design gives them.
QFont makeFont(const QString &family, int pixelSize, bool bold)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// A label at a design position. It is sized to its text when the window is first shown: Qt
// adjusts the size of every control not resized before its first showing. Measuring the text
// here would load the label's font at start-up, where the window is made hidden.
QLabel *makeLabel(QWidget *parent, const ui::DesignScale &scale, int left, int top,
    const QString &text, const QFont *font = nullptr, const QColor *colour = nullptr)
{
    auto *label = new QLabel(text, parent);
    if (font)
        label->setFont(*font);
    if (colour) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, *colour);
        label->setPalette(palette);
    }
    label->move(scale.Scaled(left), scale.Scaled(top));
    return label;
}

} // namespace

TAboutForm::TAboutForm(QWidget *parent) : QDialog(parent)
{
    initResources();

    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowTitle(u"About GlimmerDeck"_s);
    setWindowIcon(QIcon(QPixmap::fromImage(shell::ReadNamedPicture(u":/mainicon.xpm"_s))));
    setFont(makeFont(u"MS Sans Serif"_s, 11, false));

    const ui::DesignScale scale(font());
    move(kDesignLeft, kDesignTop);
    resize(scale.Scaled(kDesignClientWidth), scale.Scaled(kDesignClientHeight));

    // Created in painting order: each widget is drawn over the ones made before it.
    Bevel1 = new QFrame(this);
    Bevel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Bevel1->setLineWidth(1);
    Bevel1->setGeometry(scale.Scaled(16), scale.Scaled(12), scale.Scaled(309), scale.Scaled(133));
    // A frame has no text of its own; screen readers name it by what it holds.
    Bevel1->setAccessibleName(u"Program information"_s);

    const QColor blue(Qt::blue);
    const QColor yellow(Qt::yellow);
    const QColor red(Qt::red);
    const QFont logoFont = makeFont(u"Times New Roman"_s, 21, true);
    const QFont versionFont = makeFont(u"MS Sans Serif"_s, 11, true);
    const QFont makerFont = makeFont(u"Arial"_s, 13, true);

    Label1 = makeLabel(this, scale, 152, 32, u"GlimmerDeck"_s, &logoFont, &blue);
    Label2 = makeLabel(this, scale, 188, 60, u"Version 1.00"_s, &versionFont, &blue);
    Label3 = makeLabel(this, scale, 164, 92, u"GlimmerDeck team, 2026"_s, &makerFont);
    Label4 = makeLabel(this, scale, 168, 112, u"Contact: see the README"_s);

    Image1 = new QLabel(this);
    const QPixmap picture = QPixmap::fromImage(shell::ReadNamedPicture(u":/about.png"_s));
    Image1->setPixmap(picture);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setGeometry(scale.Scaled(36), scale.Scaled(32), picture.width(), picture.height());
    Image1->setAccessibleName(u"About picture"_s);

    // The logo: each line in yellow, then in red just below it, over the picture.
    Label5 = makeLabel(this, scale, 50, 48, u"Glimmer"_s, &logoFont, &yellow);
    Label6 = makeLabel(this, scale, 50, 50, u"Glimmer"_s, &logoFont, &red);
    Label7 = makeLabel(this, scale, 50, 70, u"Deck"_s, &logoFont, &yellow);
    Label8 = makeLabel(this, scale, 51, 72, u"Deck"_s, &logoFont, &red);

    BitBtn1 = new QPushButton(
        QIcon(QPixmap::fromImage(shell::ReadNamedPicture(u":/ok.xpm"_s))), u"OK"_s, this);
    BitBtn1->setGeometry(scale.Scaled(132), scale.Scaled(160), scale.Scaled(75), scale.Scaled(25));
    BitBtn1->setDefault(true);
    BitBtn1->setFocus();
    // OK only closes the window, so a modal showing ends as cancelled, like every other way out.
    connect(BitBtn1, &QPushButton::clicked, this, &TAboutForm::BitBtn1Click);

    const std::pair<QWidget *, QString> names[]
        = { { Bevel1, u"Bevel1"_s }, { BitBtn1, u"BitBtn1"_s }, { Label1, u"Label1"_s },
              { Label2, u"Label2"_s }, { Label3, u"Label3"_s }, { Label4, u"Label4"_s },
              { Image1, u"Image1"_s }, { Label5, u"Label5"_s }, { Label6, u"Label6"_s },
              { Label7, u"Label7"_s }, { Label8, u"Label8"_s } };
    for (const auto &[control, name] : names)
        control->setObjectName(name);
}

void TAboutForm::BitBtn1Click()
{
    // Closing a modal window rejects it, which ends the modal loop and hides the window.
    close();
}

void TAboutForm::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
