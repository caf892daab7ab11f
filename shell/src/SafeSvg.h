// An SVG drawn from its own bytes. Qt's SVG reader loads the file an <image> names (the SVG
// itself too, recursing until the stack runs out; a named pipe, waiting for a writer for ever)
// and the style sheet an xml-stylesheet instruction names; an icon needs neither. The document
// is read here first, and those are left out before Qt sees it.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace shell {

struct SafeSvg
{
    // The document to give Qt: plain SVG (a compressed one unpacked); empty when it cannot be
    // drawn.
    QByteArray document;
    // Why not, when it cannot be drawn.
    QString problem;
    // Whether something that names another file was left out.
    bool leftOut = false;
};

// The picture embedded in an <image> as a data: URI, checked: what to embed instead (its own
// bytes when it is fine), nothing to leave the <image> out. Sets `leftOut` when something that
// names another file was left out of it.
using EmbeddedCheck
    = std::function<std::optional<QByteArray>(const QByteArray &picture, bool &leftOut)>;

// `bytes` (SVG, or gzip-compressed SVG) without the <image> elements that name anything but an
// embedded picture that `check` passes, and without style sheets named by processing
// instructions. Read as Qt reads it, up to the end of its outermost element; a document that is
// not well-formed up to there cannot be drawn. Unchanged documents keep every byte.
SafeSvg MakeSafeSvg(const QByteArray &bytes, const EmbeddedCheck &check);

} // namespace shell
