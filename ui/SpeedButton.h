// A flat command button with its glyph above the caption and a chosen gap between them. It
// never takes the keyboard focus; a mnemonic in the caption still presses it.
#pragma once

#include <QPixmap>
#include <QToolButton>

class SpeedButton final : public QToolButton
{
    Q_OBJECT
public:
    explicit SpeedButton(QWidget *parent = nullptr);

    // A glyph whose bottom-left pixel's colour is transparent wherever it occurs; a null
    // pixmap when the resource is missing.
    static QPixmap LoadGlyph(const QString &resource);

    void SetGlyph(const QPixmap &glyph);
    const QPixmap &Glyph() const { return m_glyph; }
    void SetSpacing(int spacing);
    int Spacing() const { return m_spacing; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_glyph;
    int m_spacing = 4;
};
