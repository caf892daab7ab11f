// The About window on Qt's offscreen platform: layout, closing, modality and the logo's painting.
#include "About.h"
#include "DesignScale.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Result the guard passes to done(); it differs from QDialog::Rejected (0) and QDialog::Accepted
// (1), so a caller can tell a hang from a real close.
constexpr int kGivenUp = 4711;
// Five seconds: long enough for a modal show on the offscreen platform, short enough that a window
// that never closes does not stall the run.
constexpr int kGuardMs = 5000;

// The layout scales with the window font's text height.
int scaled(int designValue)
{
    // Same family and pixel size the window test expects of the form, so expected geometry is
    // scaled exactly as the form scales its own.
    QFont font(u"MS Sans Serif"_s);
    font.setPixelSize(11);
    return ui::DesignScale(font).Scaled(designValue);
}

// Runs the window's modal loop and calls `whileShown` from inside it once the window is active.
// A window that does not close ends with kGivenUp after a while, so the test fails instead of
// hanging.
int runModal(TAboutForm &form, const std::function<void()> &whileShown)
{
    // A zero timer fires only once exec() below is running its event loop, so whileShown runs
    // inside the modal loop. A failing QVERIFY returns from this lambda only; whileShown is then
    // skipped and the guard ends the loop.
    QTimer::singleShot(0, &form, [&] {
        QVERIFY(QTest::qWaitForWindowActive(&form));
        whileShown();
    });
    QTimer guard;
    guard.setSingleShot(true);
    // Connected with the form as context, so the connection is dropped if the form is destroyed
    // first.
    QObject::connect(&guard, &QTimer::timeout, &form, [&form] { form.done(kGivenUp); });
    guard.start(kGuardMs);
    // Blocks until done() or a close ends the loop; the guard is a local and stops when this
    // returns.
    return form.exec();
}

// A control of the window by the name of its member.
QWidget *controlNamed(const TAboutForm &form, const QString &name)
{
    // Maps the member names used in data rows to the form's pointers; an unknown name gives
    // nullptr, which the callers reject with QVERIFY.
    const std::pair<QString, QWidget *> controls[] = {
        { u"Bevel1"_s, form.Bevel1 },
        { u"BitBtn1"_s, form.BitBtn1 },
        { u"Label1"_s, form.Label1 },
        { u"Label2"_s, form.Label2 },
        { u"Label3"_s, form.Label3 },
        { u"Label4"_s, form.Label4 },
        { u"Image1"_s, form.Image1 },
        { u"Label5"_s, form.Label5 },
        { u"Label6"_s, form.Label6 },
        { u"Label7"_s, form.Label7 },
        { u"Label8"_s, form.Label8 },
    };
    for (const auto &[controlName, control] : controls) {
        if (controlName == name)
            return control;
    }
    return nullptr;
}

QPoint centreInWindow(QWidget *widget)
{
    // QTest::mouseClick on a QWindow takes window coordinates, so the button's centre is mapped up
    // through its parents.
    return widget->mapTo(widget->window(), widget->rect().center());
}

// Empty if `label` is sized to its text and not clipped; otherwise what is wrong with its size.
QString sizeMismatch(const QLabel &label)
{
    const QFontMetrics metrics(label.font());
    const int advance = metrics.horizontalAdvance(label.text());
    // Height must equal the font's line height exactly; width may exceed the text advance by at
    // most two pixels. With an advance of 80 and a height of 13, widths 80 to 82 pass and 79 or 83
    // fail.
    if (label.height() == metrics.height() && label.width() >= advance
        && label.width() <= advance + 2)
        return {};
    return u"%1 is %2 x %3 for a text %4 x %5"_s.arg(label.objectName())
        .arg(label.width())
        .arg(label.height())
        .arg(advance)
        .arg(metrics.height());
}

bool isRed(QRgb c)
{
    // Pure red (255,0,0) passes; yellow (255,255,0) fails on green. The loose bounds also let
    // through shades near the pure colour.
    return qRed(c) > 200 && qGreen(c) < 90 && qBlue(c) < 90;
}

bool isYellow(QRgb c)
{
    // Differs from isRed only in green, so one pixel is never both red and yellow.
    return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) < 90;
}

class PressCounter : public QWidget
{
public:
    int presses = 0;

protected:
    // Counts presses of any button; accepting stops the event going on to a parent.
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        event->accept();
    }
};

// Passed through the data columns as int and cast back in the test functions.
enum class Way { OkClick, Return, KeypadEnter, Space, CloseCall, CloseBox };

enum class Showing { Plain, Modal };

// Calls `atShow` when `window` receives its first show event.
class FirstShowWatcher : public QObject
{
public:
    FirstShowWatcher(QWidget &window, std::function<void()> atShow)
        : m_window(window), m_atShow(std::move(atShow))
    {
        // Filtering only watches the window's events; it never consumes them.
        m_window.installEventFilter(this);
    }
    // In the tests the watcher is declared after the window, so it is destroyed first and the
    // window is still there to remove the filter from.
    ~FirstShowWatcher() override { m_window.removeEventFilter(this); }
    FirstShowWatcher(const FirstShowWatcher &) = delete;
    FirstShowWatcher &operator=(const FirstShowWatcher &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // std::exchange empties m_atShow before the call, so the callback runs at most once, even
        // if it causes another show event.
        if (watched == &m_window && event->type() == QEvent::Show && m_atShow)
            std::exchange(m_atShow, nullptr)();
        // Returning false lets the show event reach the window unchanged.
        return false;
    }

private:
    QWidget &m_window;
    std::function<void()> m_atShow;
};

// What the window shows of the logo, taken apart: the full picture, the picture without the
// logo, and without the red copies.
struct LogoGrabs
{
    QImage full;
    QImage noLogo;
    QImage noRed;
};

} // namespace

class TestAbout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void window();
    void controls_data();
    void controls();
    void labelsAreSizedWhenFirstShown_data();
    void labelsAreSizedWhenFirstShown();
    void okButton();
    void closes_data();
    void closes();
    void escapeLeavesItOpen();
    void secondShowingIsTheSameWindowWhereItWasLeft();
    void blocksOtherWindowsWhileShown_data();
    void blocksOtherWindowsWhileShown();
    void bevelIsLowered();
    void pictureIsShownUnscaled();
    void logoRedCopiesLieOverYellow();
    void logoShowsYellowEdges();
    void pictureShowsBetweenLogoLetters();
    void everyControlHasAnAccessibleName_data();
    void everyControlHasAnAccessibleName();
    void accessibleTreeNamesEveryChild();
    void okIsPressedThroughAccessibility();

private:
    // Hides and reshows the logo labels on the form it is given.
    static LogoGrabs grabLogo(TAboutForm &form);
};

void TestAbout::window()
{
    TAboutForm form;
    QVERIFY(form.isHidden());
    QCOMPARE(form.windowTitle(), u"About GlimmerDeck"_s);
    // Position is the design value unscaled, while the size is scaled.
    QCOMPARE(form.pos(), QPoint(249, 156));
    QCOMPARE(form.size(), QSize(scaled(342), scaled(197)));

    const Qt::WindowFlags flags = form.windowFlags();
    // Masking the type bits requires a plain top-level window, not a Dialog type, even though it
    // is later shown modally.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(form.minimumSize().isEmpty());

    QCOMPARE(form.font().family(), u"MS Sans Serif"_s);
    QCOMPARE(form.font().pixelSize(), 11);
    QVERIFY(!form.font().bold());

    const QImage icon = form.windowIcon().pixmap(32, 32).toImage();
    // Both sides are converted to ARGB32, so a difference in storage format between the pixmap and
    // the resource file does not fail the comparison.
    QCOMPARE(icon.convertToFormat(QImage::Format_ARGB32),
        QImage(u":/mainicon.xpm"_s).convertToFormat(QImage::Format_ARGB32));
}

void TestAbout::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("designPos");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    // QColor() is invalid, so plain rows take the form's WindowText colour.
    QTest::addColumn<QColor>("colour"); // invalid: the window's text colour

    const QString times = u"Times New Roman"_s;
    const QString sans = u"MS Sans Serif"_s;
    const QColor plain;
    const QColor blue(0, 0, 255), yellow(255, 255, 0), red(255, 0, 0);
    // Label5-Label8 make the logo from yellow and red copies: red Label6 at (50,50) sits 2 below
    // yellow Label5 at (50,48), and red Label8 at (51,72) sits 1 right and 2 below yellow Label7
    // at (50,70). The logo tests rely on these offsets.
    QTest::newRow("Label1") << u"Label1"_s << QPoint(152, 32) << u"GlimmerDeck"_s << times << 21
                            << true << blue;
    QTest::newRow("Label2") << u"Label2"_s << QPoint(188, 60) << u"Version 1.00"_s << sans << 11
                            << true << blue;
    QTest::newRow("Label3") << u"Label3"_s << QPoint(164, 92) << QString() << u"Arial"_s << 13
                            << true << plain;
    QTest::newRow("Label4") << u"Label4"_s << QPoint(168, 112) << QString() << sans << 11 << false
                            << plain;
    QTest::newRow("Label5") << u"Label5"_s << QPoint(50, 48) << u"Glimmer"_s << times << 21 << true
                            << yellow;
    QTest::newRow("Label6") << u"Label6"_s << QPoint(50, 50) << u"Glimmer"_s << times << 21 << true
                            << red;
    QTest::newRow("Label7") << u"Label7"_s << QPoint(50, 70) << u"Deck"_s << times << 21 << true
                            << yellow;
    QTest::newRow("Label8") << u"Label8"_s << QPoint(51, 72) << u"Deck"_s << times << 21 << true
                            << red;
}

void TestAbout::controls()
{
    QFETCH(QString, name);
    QFETCH(QPoint, designPos);
    QFETCH(QString, text);
    QFETCH(QString, family);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFETCH(QColor, colour);

    TAboutForm form;
    auto *label = qobject_cast<QLabel *>(controlNamed(form, name));
    QVERIFY(label);
    QCOMPARE(label->parentWidget(), &form);
    // Each axis is scaled separately from the design position.
    QCOMPARE(label->pos(), QPoint(scaled(designPos.x()), scaled(designPos.y())));

    if (text.isEmpty())
        QVERIFY2(label->text().size() > 5, "the maker and contact lines say something");
    else
        QCOMPARE(label->text(), text);

    QCOMPARE(label->font().family(), family);
    QCOMPARE(label->font().pixelSize(), pixelSize);
    QCOMPARE(label->font().bold(), bold);
    // An invalid colour means the label inherits the window's text colour.
    const QColor expected = colour.isValid() ? colour : form.palette().color(QPalette::WindowText);
    QCOMPARE(label->palette().color(QPalette::WindowText), expected);

    // Sized to the text, not clipped. The sizes are settled when the window is first shown.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QString mismatch = sizeMismatch(*label);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // Every label lies wholly inside the bevel's frame.
    QVERIFY(form.Bevel1->geometry().contains(label->geometry()));
    QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    // The labels draw no background of their own.
    QVERIFY(!label->autoFillBackground());
}

void TestAbout::labelsAreSizedWhenFirstShown_data()
{
    QTest::addColumn<int>("showingValue");
    QTest::newRow("shown") << int(Showing::Plain);
    QTest::newRow("shown modally") << int(Showing::Modal);
}

// When the window receives its first show event, before anything of it is painted, every label
// is sized to its text, however the window is shown.
void TestAbout::labelsAreSizedWhenFirstShown()
{
    QFETCH(int, showingValue);

    TAboutForm form;
    bool shown = false;
    QStringList mismatches;
    // Collects mismatches at the first show event rather than after exposure, so the sizes are
    // checked before any painting.
    const FirstShowWatcher watcher(form, [&] {
        shown = true;
        for (const QLabel *label : { form.Label1, form.Label2, form.Label3, form.Label4,
                 form.Label5, form.Label6, form.Label7, form.Label8 }) {
            const QString mismatch = sizeMismatch(*label);
            if (!mismatch.isEmpty())
                mismatches.append(mismatch);
        }
    });
    if (static_cast<Showing>(showingValue) == Showing::Modal) {
        // Clicking OK inside the loop ends it; a hang would show up as kGivenUp.
        const int result = runModal(form, [&form] { form.BitBtn1->click(); });
        QVERIFY2(result != kGivenUp, "the window did not close");
    } else {
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }
    // Proves the watcher fired, so an empty mismatch list means the labels were checked.
    QVERIFY(shown);
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join(u"; "_s)));
}

void TestAbout::okButton()
{
    TAboutForm form;
    QPushButton *ok = form.BitBtn1;
    QVERIFY(ok);
    QCOMPARE(ok->text(), u"OK"_s);
    // Default button, so Return and keypad Enter press it.
    QVERIFY(ok->isDefault());
    QCOMPARE(ok->geometry(), QRect(scaled(132), scaled(160), scaled(75), scaled(25)));
    QCOMPARE(ok->font(), form.font());
    QVERIFY(ok->focusPolicy() & Qt::TabFocus);
    // Focus starts on OK when nothing else is focusable.
    QCOMPARE(form.focusWidget(), ok);

    // The tick glyph, left of the caption.
    QVERIFY(!ok->icon().isNull());
    const QImage glyph = ok->icon().pixmap(16, 16).toImage();
    int green = 0;
    for (int y = 0; y < glyph.height(); ++y)
        for (int x = 0; x < glyph.width(); ++x) {
            const QRgb p = glyph.pixel(x, y);
            // Counts only opaque pixels with green at least 128 and no red or blue; more than 10
            // means a green tick is drawn.
            green += qAlpha(p) == 255 && qGreen(p) >= 128 && qRed(p) == 0 && qBlue(p) == 0;
        }
    QVERIFY(green > 10);

    // The button lies above every other control.
    QList<QWidget *> children;
    // raise() moves a widget to the end of its parent's children(), so the last widget child is
    // the topmost.
    for (QObject *child : form.children())
        if (child->isWidgetType())
            children.append(static_cast<QWidget *>(child));
    QCOMPARE(children.last(), ok);
}

void TestAbout::closes_data()
{
    QTest::addColumn<int>("wayValue");
    QTest::newRow("OK clicked") << int(Way::OkClick);
    QTest::newRow("Return") << int(Way::Return);
    QTest::newRow("keypad Enter") << int(Way::KeypadEnter);
    QTest::newRow("Space") << int(Way::Space);
    QTest::newRow("close()") << int(Way::CloseCall);
    QTest::newRow("close box") << int(Way::CloseBox);
}

void TestAbout::closes()
{
    QFETCH(int, wayValue);
    const Way way = static_cast<Way>(wayValue);

    // The unique_ptr owns the form while the QPointer notices if the window deletes itself on
    // close.
    auto owner = std::make_unique<TAboutForm>();
    const QPointer<TAboutForm> form = owner.get();
    bool focusedOnOk = false;
    const int result = runModal(*form, [&] {
        // Read before the key or click is sent, since Return and Space act on the focused button.
        focusedOnOk = QApplication::focusWidget() == form->BitBtn1;
        QWindow *window = form->windowHandle();
        switch (way) {
        case Way::OkClick:
            QTest::mouseClick(window, Qt::LeftButton, {}, centreInWindow(form->BitBtn1));
            break;
        case Way::Return:
            QTest::keyClick(window, Qt::Key_Return);
            break;
        case Way::KeypadEnter:
            QTest::keyClick(window, Qt::Key_Enter, Qt::KeypadModifier);
            break;
        case Way::Space:
            QTest::keyClick(window, Qt::Key_Space);
            break;
        case Way::CloseCall:
            form->close();
            break;
        case Way::CloseBox: {
            // What the window manager's close box (and Alt+F4) delivers.
            QCloseEvent event;
            // A default QCloseEvent is accepted, as the close box's event would be.
            QApplication::sendEvent(window, &event);
            break;
        }
        }
    });

    if (!form)
        static_cast<void>(owner.release()); // it deleted itself; the check below says so
    QVERIFY(focusedOnOk);
    QVERIFY2(result != kGivenUp, "the window did not close");
    // Closing a modally shown window ends its modal show with cancel.
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(form); // hidden, not destroyed
    QVERIFY(form->isHidden());
}

void TestAbout::escapeLeavesItOpen()
{
    TAboutForm form;
    bool openAfterEscape = false;
    const int result = runModal(form, [&] {
        // Escape is sent to the QWindow and then to the widget; the window must still be visible
        // after both.
        QTest::keyClick(form.windowHandle(), Qt::Key_Escape);
        // Straight to the window as well, in case the button passes the key on differently.
        QTest::keyClick(&form, Qt::Key_Escape);
        // Lets queued events settle before visibility is read.
        QTest::qWait(50);
        openAfterEscape = form.isVisible();
        // Clicking OK ends the loop so runModal returns.
        form.BitBtn1->click();
    });
    QVERIFY(openAfterEscape);
    QCOMPARE(result, int(QDialog::Rejected));
}

void TestAbout::secondShowingIsTheSameWindowWhereItWasLeft()
{
    const auto owner = std::make_unique<TAboutForm>();
    // The test sets the program-wide pointer itself, so both showings use one object.
    AboutForm = owner.get();
    // Whatever check fails, the program-wide reference does not outlive the window.
    const auto forget = qScopeGuard([] { AboutForm = nullptr; });
    TAboutForm *const first = AboutForm;
    QPoint firstPos, secondPos;
    QWidget *firstFocus = nullptr;
    QWidget *secondFocus = nullptr;
    QSize firstSize;

    runModal(*AboutForm, [&] {
        firstPos = AboutForm->pos();
        firstSize = AboutForm->size();
        firstFocus = QApplication::focusWidget();
        // The user moves the window away and closes it.
        AboutForm->move(310, 215);
        QTRY_COMPARE(AboutForm->pos(), QPoint(310, 215));
        AboutForm->BitBtn1->click();
    });
    QVERIFY(AboutForm->isHidden());
    QCOMPARE(AboutForm, first);

    // The second show must reuse the first object, keep the moved position and size, and return
    // focus to OK.
    const int result = runModal(*AboutForm, [&] {
        secondPos = AboutForm->pos();
        secondFocus = QApplication::focusWidget();
        QTest::keyClick(AboutForm->windowHandle(), Qt::Key_Return);
    });

    // Values are compared after the loops end, because checks inside whileShown only end the
    // lambda.
    QCOMPARE(firstPos, QPoint(249, 156));
    QCOMPARE(firstFocus, AboutForm->BitBtn1);
    QCOMPARE(secondPos, QPoint(310, 215));
    QCOMPARE(AboutForm->size(), firstSize);
    QCOMPARE(secondFocus, AboutForm->BitBtn1);
    QCOMPARE(result, int(QDialog::Rejected));
}

void TestAbout::blocksOtherWindowsWhileShown_data()
{
    QTest::addColumn<bool>("parented");
    QTest::newRow("owned by the main window") << true;
    QTest::newRow("without owner") << false;
}

void TestAbout::blocksOtherWindowsWhileShown()
{
    QFETCH(bool, parented);

    // Stands in for the main window.
    PressCounter mainWindow;
    mainWindow.setGeometry(20, 20, 150, 100);
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));

    const auto press = [&mainWindow] {
        QTest::mouseClick(mainWindow.windowHandle(), Qt::LeftButton, {}, QPoint(30, 30));
        // One left and one right click, so each call of press adds 2 to presses.
        QTest::mouseClick(mainWindow.windowHandle(), Qt::RightButton, {}, QPoint(60, 40));
    };
    press();
    QCOMPARE(mainWindow.presses, 2);

    // Both rows expect blocking, with or without the main window as parent.
    TAboutForm form(parented ? &mainWindow : nullptr);
    int pressesWhileShown = -1;
    runModal(form, [&] {
        press();
        // Gives the clicks time to be delivered or dropped before the count is read.
        QTest::qWait(20);
        pressesWhileShown = mainWindow.presses;
        form.BitBtn1->click();
    });
    // Still 2: neither click reached the main window while the form was shown.
    QCOMPARE(pressesWhileShown, 2);

    QTest::qWait(20);
    press();
    // After the form closes both clicks arrive again, 2 + 2 = 4.
    QCOMPARE(mainWindow.presses, 4);
}

LogoGrabs TestAbout::grabLogo(TAboutForm &form)
{
    const auto grab
        = [&form] { return form.grab().toImage().convertToFormat(QImage::Format_RGB32); };
    LogoGrabs grabs;
    grabs.full = grab();
    // Red copies are hidden first for noRed, then the yellow ones too for noLogo.
    form.Label6->hide();
    form.Label8->hide();
    grabs.noRed = grab();
    form.Label5->hide();
    form.Label7->hide();
    grabs.noLogo = grab();
    // All four logo labels are shown again, so later grabs and checks see the full logo.
    for (QLabel *label : { form.Label5, form.Label6, form.Label7, form.Label8 })
        label->show();
    return grabs;
}

void TestAbout::bevelIsLowered()
{
    TAboutForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QImage image = form.grab().toImage();
    const QRect bevel = form.Bevel1->geometry();
    QCOMPARE(bevel, QRect(scaled(16), scaled(12), scaled(309), scaled(133)));

    // Shadow along the top and left, light along the bottom and right.
    const int midX = bevel.left() + bevel.width() * 3 / 4; // right of the picture
    const int midY = bevel.top() + bevel.height() / 2;
    // A darker left edge than right edge, by qGray.
    QVERIFY(qGray(image.pixel(bevel.left(), midY)) < qGray(image.pixel(bevel.right(), midY)));
    QVERIFY(qGray(image.pixel(midX, bevel.top())) < qGray(image.pixel(midX, bevel.bottom())));
    // Only a frame: the window's face shows inside it.
    QCOMPARE(image.pixel(midX, bevel.bottom() - 6), image.pixel(midX, bevel.bottom() + 6));
}

void TestAbout::pictureIsShownUnscaled()
{
    TAboutForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Position is scaled but the size is the picture's own 94 x 97, unscaled.
    QCOMPARE(form.Image1->geometry(), QRect(QPoint(scaled(36), scaled(32)), QSize(94, 97)));

    const QImage picture = QImage(u":/about.png"_s).convertToFormat(QImage::Format_RGB32);
    const LogoGrabs grabs = grabLogo(form);
    const QPoint origin = form.Image1->pos();
    // Compared in noLogo, since the logo labels cover part of the picture.
    QCOMPARE(grabs.noLogo.copy(QRect(origin, picture.size())), picture);
}

void TestAbout::logoRedCopiesLieOverYellow()
{
    TAboutForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const LogoGrabs grabs = grabLogo(form);

    for (QLabel *red : { form.Label6, form.Label8 }) {
        // Where the yellow copy and the red one overlap, red is on top.
        int redOverYellow = 0;
        int yellowOverRed = 0;
        const QRect area = red->geometry();
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                // Only pixels that are yellow without the red copies and differ from noLogo, so
                // the yellow is a letter's, not the picture's.
                if (!isYellow(grabs.noRed.pixel(x, y))
                    || grabs.noRed.pixel(x, y) == grabs.noLogo.pixel(x, y))
                    continue;
                // The same pixel in the full grab is counted as red on top or yellow still
                // showing.
                redOverYellow += isRed(grabs.full.pixel(x, y));
                yellowOverRed += isYellow(grabs.full.pixel(x, y));
            }
        QVERIFY2(redOverYellow > 20, qPrintable(red->text()));
        // The yellow left over is an edge, far less than the red laid over it.
        QVERIFY2(yellowOverRed < redOverYellow, qPrintable(red->text()));
    }
}

void TestAbout::logoShowsYellowEdges()
{
    TAboutForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const LogoGrabs grabs = grabLogo(form);

    const auto logoPixel = [&grabs](int x, int y, bool (*colour)(QRgb)) {
        // A pixel of the given colour that differs from noLogo belongs to the letters, not to the
        // picture.
        return colour(grabs.full.pixel(x, y)) && grabs.full.pixel(x, y) != grabs.noLogo.pixel(x, y);
    };
    // Yellow straight above red letters on both lines; yellow left of them on the lower line.
    const auto countEdges = [&](QLabel *red, QPoint step) {
        int edges = 0;
        const QRect area = red->geometry();
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                edges += logoPixel(x, y, isRed) && logoPixel(x - step.x(), y - step.y(), isYellow);
        return edges;
    };
    QVERIFY(countEdges(form.Label6, QPoint(0, 1)) > 10);
    QVERIFY(countEdges(form.Label8, QPoint(0, 1)) > 5);
    QVERIFY(countEdges(form.Label8, QPoint(1, 0)) > 5);
    // The upper line's copies lie straight above each other: no yellow to the left.
    QVERIFY(countEdges(form.Label6, QPoint(1, 0)) < countEdges(form.Label6, QPoint(0, 1)) / 4);
}

void TestAbout::pictureShowsBetweenLogoLetters()
{
    TAboutForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const LogoGrabs grabs = grabLogo(form);
    const QImage picture = QImage(u":/about.png"_s).convertToFormat(QImage::Format_RGB32);
    const QRect pictureArea = form.Image1->geometry();

    for (QLabel *red : { form.Label6, form.Label8 }) {
        // Only rows and columns where the red letters overlap the picture are searched.
        const QRect area = red->geometry() & pictureArea;
        QVERIFY(!area.isEmpty());
        // Pixels between red strokes of a row where the picture shows, untouched by the label.
        int pictureBetween = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            int firstRed = -1;
            int lastRed = -1;
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb shown = grabs.full.pixel(x, y);
                if (isRed(shown) && shown != grabs.noLogo.pixel(x, y)) {
                    // Records the leftmost and rightmost red letter pixel of the row.
                    firstRed = firstRed < 0 ? x : firstRed;
                    lastRed = x;
                }
            }
            // firstRed stays -1 on a row with no red, which skips the loop.
            for (int x = firstRed + 1; firstRed >= 0 && x < lastRed; ++x) {
                const QRgb shown = grabs.full.pixel(x, y);
                // Counts pixels the labels leave untouched that match the resource picture at the
                // same offset.
                pictureBetween += shown == grabs.noLogo.pixel(x, y)
                    && shown == picture.pixel(x - pictureArea.left(), y - pictureArea.top());
            }
        }
        QVERIFY2(
            pictureBetween > 100, qPrintable(u"%1: %2"_s.arg(red->text()).arg(pictureBetween)));
    }
}

// What assistive technology reads: the name and role that Qt's accessibility interface of each
// control reports, not merely the property.
void TestAbout::everyControlHasAnAccessibleName_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name"); // empty: the label's own text, which must not be empty
    QTest::addColumn<int>("role");

    const int text = QAccessible::StaticText;
    // Role -1 skips the role comparison for the bevel.
    QTest::newRow("Bevel1") << u"Bevel1"_s << u"Program information"_s << -1;
    QTest::newRow("BitBtn1") << u"BitBtn1"_s << u"OK"_s << int(QAccessible::PushButton);
    QTest::newRow("Label1") << u"Label1"_s << u"GlimmerDeck"_s << text;
    QTest::newRow("Label2") << u"Label2"_s << u"Version 1.00"_s << text;
    QTest::newRow("Label3") << u"Label3"_s << QString() << text;
    QTest::newRow("Label4") << u"Label4"_s << QString() << text;
    QTest::newRow("Image1") << u"Image1"_s << u"About picture"_s << int(QAccessible::Graphic);
    QTest::newRow("Label5") << u"Label5"_s << u"Glimmer"_s << text;
    QTest::newRow("Label6") << u"Label6"_s << u"Glimmer"_s << text;
    QTest::newRow("Label7") << u"Label7"_s << u"Deck"_s << text;
    QTest::newRow("Label8") << u"Label8"_s << u"Deck"_s << text;
}

void TestAbout::everyControlHasAnAccessibleName()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(int, role);

    TAboutForm form;
    QWidget *widget = controlNamed(form, control);
    QVERIFY(widget);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible);
    QVERIFY(accessible->isValid());

    // The name from the accessibility interface, not the accessibleName property.
    const QString spoken = accessible->text(QAccessible::Name);
    if (name.isEmpty()) {
        const auto *label = qobject_cast<QLabel *>(widget);
        QVERIFY(label);
        QVERIFY(!label->text().isEmpty());
        QCOMPARE(spoken, label->text());
    } else {
        QCOMPARE(spoken, name);
    }
    if (role >= 0)
        QCOMPARE(int(accessible->role()), role);
}

void TestAbout::accessibleTreeNamesEveryChild()
{
    TAboutForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&form);
    QVERIFY(window);
    QCOMPARE(window->text(QAccessible::Name), u"About GlimmerDeck"_s);
    // Eleven children, one per control in controlNamed's table.
    QCOMPARE(window->childCount(), 11);
    QStringList unnamed;
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface *child = window->child(i);
        QVERIFY(child);
        QCOMPARE(child->parent(), window);
        // Names only blank after trimming count as missing; each is reported by object name and
        // class.
        if (child->text(QAccessible::Name).trimmed().isEmpty())
            unnamed.append(child->object()->objectName() + u' '
                + QLatin1String(child->object()->metaObject()->className()));
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u", "_s)));

    // Focus is where a screen reader starts: on OK.
    QAccessibleInterface *focused = window->focusChild();
    QVERIFY(focused);
    QCOMPARE(focused->object(), form.BitBtn1);
    // The focused child must also report itself as the default button.
    QVERIFY(focused->state().focused);
    QVERIFY(focused->state().defaultButton);
}

void TestAbout::okIsPressedThroughAccessibility()
{
    TAboutForm form;
    bool pressed = false;
    const int result = runModal(form, [&] {
        QAccessibleInterface *ok = QAccessible::queryAccessibleInterface(form.BitBtn1);
        QVERIFY(ok);
        QAccessibleActionInterface *actions = ok->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        // pressed is set after doAction, so it also shows that no check above failed first.
        actions->doAction(QAccessibleActionInterface::pressAction());
        pressed = true;
    });
    QVERIFY(pressed);
    QVERIFY2(result != kGivenUp, "the press did not close the window");
    QCOMPARE(result, int(QDialog::Rejected));
    // Pressing OK through accessibility ends the loop with the window hidden.
    QVERIFY(form.isHidden());
}

// QTEST_MAIN creates the QApplication; the moc include is needed because Q_OBJECT is in this .cpp.
QTEST_MAIN(TestAbout)
#include "tst_about.moc"
