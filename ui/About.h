// The About window: program name and version over a picture and a two-line logo.
#pragma once

#include <QDialog>

class QFrame;
class QKeyEvent;
class QLabel;
class QPushButton;

class TAboutForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutForm(QWidget *parent = nullptr);

    // Owned by the window through Qt's parent/child tree.
    QFrame *Bevel1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *Label8 = nullptr;

public Q_SLOTS:
    void BitBtn1Click();

protected:
    // The OK button is the only way out by keyboard; Esc must stay inert.
    void keyPressEvent(QKeyEvent *event) override;
};

extern TAboutForm *AboutForm;
