// The About window: program name and version over a picture and a two-line logo.
#pragma once

#include <QDialog>

class TAboutForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutForm(QWidget *parent = nullptr);
};

extern TAboutForm *AboutForm;
