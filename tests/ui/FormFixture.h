// The main window on a small fixture theme of five pictures, shown on the offscreen platform,
// with the helpers that press and click as the user does.
#pragma once

#include "About.h"
#include "FixtureTheme.h"
#include "GlimmerDeckMain.h"

#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

// Readable failure messages for texts.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace shell {
class ImageCatalogue;
}

// The theme the window lists: five distinct pictures, in this catalogue order: the generic
// document (left half transparent, blue), the folder (red), the home folder (green), the PNG
// type (yellow), and one picture that only the theme's MimeTypes context names (magenta).
const std::vector<testsupport::FixtureTheme::Icon> &FixtureIcons();
inline constexpr int kFixturePictures = 5;

class FormTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    void MakeForm(std::shared_ptr<const shell::ImageCatalogue> catalogue);
    void Activate();

    TForm1 &Form() { return *m_form; }
    ListItems &Items() { return m_form->ListView1->Items(); }

    // A design value scaled as the window scales its layout.
    int Scaled(int design) const;
    QStringList Captions();
    QPoint ItemCentre(int position);
    void Press(Qt::MouseButton button, QPoint at);
    void PressItem(int position, Qt::MouseButton button = Qt::LeftButton);
    // A point of the list beside every item.
    QPoint EmptyPoint();
    QPixmap Preview() { return m_form->Image1->pixmap(); }
    void Click(QWidget *control, QPoint at = {});
    static QString TypeName(const char *mimeType);

    static std::unique_ptr<testsupport::FixtureTheme> s_theme;
    static std::unique_ptr<testsupport::FixtureTheme> s_emptyTheme;
    static std::shared_ptr<const shell::ImageCatalogue> s_catalogue;
    // The window's catalogue, handed over as the program's start hands it.
    std::unique_ptr<shell::PreparedCatalogue> m_images;
    std::unique_ptr<TForm1> m_form;
    std::unique_ptr<TAboutForm> m_about;
};
