// A caption that wraps at spaces only, as the design's labels do: Qt would also break after
// the hyphen of "->" and push the arrow head out of the two lines the label has room for. A
// word wider than the label is clipped, not broken.
#pragma once

#include <QLabel>

class SpaceWrapLabel final : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override;
};
