// A radio button that the whole of its rectangle presses, as a native radio button does, not
// only its circle and caption: a click beside a short caption chooses the button instead of
// falling through to the group box around it.
#pragma once

#include <QRadioButton>

class RadioButton final : public QRadioButton
{
    Q_OBJECT
public:
    explicit RadioButton(const QString &caption, QWidget *parent = nullptr);

protected:
    bool hitButton(const QPoint &position) const override;
};
