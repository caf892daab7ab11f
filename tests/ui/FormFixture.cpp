/*
 * Sets up the main window on the fixture theme. The theme, an empty second theme and one shared
 * catalogue are built once per suite. Each test then gets a new window, through MakeForm, and a
 * new about form, which the global AboutForm points to. TearDown releases them in the reverse
 * order. The helpers click the list's viewport at item centres or at a free corner, the way a user
 * would.
 */
#include "FormFixture.h"

#include "DesignScale.h"

#include "shell/ImageCatalogue.h"

#include <QApplication>
#include <QFont>
#include <QMimeDatabase>
#include <QTest>

using testsupport::FixtureTheme;

// Built once on first call. Tests address pictures by this position (item 1 red, item 3 yellow).
const std::vector<FixtureTheme::Icon> &FixtureIcons()
{
    static const std::vector<FixtureTheme::Icon> icons {
        { QStringLiteral("mimetypes"), QStringLiteral("text-x-generic"), QColor(0, 0, 255), true },
        { QStringLiteral("places"), QStringLiteral("folder"), QColor(255, 0, 0) },
        { QStringLiteral("places"), QStringLiteral("user-home"), QColor(0, 255, 0) },
        { QStringLiteral("mimetypes"), QStringLiteral("image-png"), QColor(255, 255, 0) },
        { QStringLiteral("mimetypes"), QStringLiteral("zz-glimmerdeck-sample"),
            QColor(255, 0, 255) },
    };
    return icons;
}

std::unique_ptr<FixtureTheme> FormTest::s_theme;
std::unique_ptr<FixtureTheme> FormTest::s_emptyTheme;
std::shared_ptr<const shell::ImageCatalogue> FormTest::s_catalogue;

void FormTest::SetUpTestSuite()
{
    // Catalogue() here uses its default large size of 32, the side that the large-view copy tests
    // expect.
    s_theme = std::make_unique<FixtureTheme>(QStringLiteral("GdUiTest"), FixtureIcons());
    s_catalogue = s_theme->Catalogue();
    // A theme with an index but no pictures, ready for tests that need an empty list.
    s_emptyTheme = std::make_unique<FixtureTheme>(
        QStringLiteral("GdUiEmpty"), std::vector<FixtureTheme::Icon> {});
}

void FormTest::TearDownTestSuite()
{
    // The catalogue is released before the themes whose folders it was read from.
    s_catalogue.reset();
    s_theme.reset();
    s_emptyTheme.reset();
}

void FormTest::SetUp()
{
    // Stops every test early if the catalogue does not hold exactly the five fixture pictures.
    ASSERT_EQ(s_catalogue->Count(), kFixturePictures);
    MakeForm(s_catalogue);
    m_about = std::make_unique<TAboutForm>();
    // The global AboutForm is pointed at this test's instance.
    AboutForm = m_about.get();
}

void FormTest::TearDown()
{
    // Cleared before the object goes, so the global never points at a destroyed form.
    AboutForm = nullptr;
    m_about.reset();
    // The form goes before m_images because it was built on a reference to it.
    m_form.reset();
    m_images.reset();
}

void FormTest::MakeForm(std::shared_ptr<const shell::ImageCatalogue> catalogue)
{
    // The old form is destroyed first, because it still refers to the m_images that the next line
    // replaces.
    m_form.reset();
    m_images = std::make_unique<shell::PreparedCatalogue>(std::move(catalogue));
    m_form = std::make_unique<TForm1>(*m_images);
    m_form->show();
    // Geometry and painting checks need a window the platform has actually exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_form.get()));
}

void FormTest::Activate()
{
    QApplication::setActiveWindow(m_form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_form.get()));
}

int FormTest::Scaled(int design) const
{
    // Design values are scaled from this font's text height as resolved on the machine running the
    // tests.
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    return ui::DesignScale(font).Scaled(design);
}

QStringList FormTest::Captions()
{
    QStringList captions;
    for (int i = 0; i < Items().Count(); ++i)
        captions.append(Items().At(i).caption);
    return captions;
}

QPoint FormTest::ItemCentre(int position)
{
    // The item's rectangle is in viewport coordinates, which is where Press sends its clicks.
    return m_form->ListView1->visualRect(Items().index(position)).center();
}

void FormTest::Press(Qt::MouseButton button, QPoint at)
{
    QTest::mouseClick(m_form->ListView1->viewport(), button, {}, at);
}

void FormTest::PressItem(int position, Qt::MouseButton button)
{
    Press(button, ItemCentre(position));
}

QPoint FormTest::EmptyPoint()
{
    const QRect area = m_form->ListView1->viewport()->rect();
    // Four pixels in from the viewport's bottom-right corner.
    return area.bottomRight() - QPoint(4, 4);
}

void FormTest::Click(QWidget *control, QPoint at)
{
    // A null point means the control's centre.
    QTest::mouseClick(control, Qt::LeftButton, {}, at.isNull() ? control->rect().center() : at);
}

QString FormTest::TypeName(const char *mimeType)
{
    // Returns the MIME database's readable description of the type, for example for "image/png".
    return QMimeDatabase().mimeTypeForName(QString::fromLatin1(mimeType)).comment();
}
