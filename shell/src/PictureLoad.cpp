#include "PictureLoad.h"

#include "DistinctPictures.h"
#include "PngCheck.h"
#include "SafeSvg.h"
#include "shell/PictureFile.h"

#include <QBuffer>
#include <QImageIOHandler>
#include <QImageReader>
#include <QLoggingCategory>

#include <atomic>
#include <cstring>
#include <optional>

namespace shell {

namespace {

// An SVG embedded in an SVG embedded in ...: deeper than this is left out.
constexpr int kMostNesting = 4;

// Qt calls the filter on whichever thread registers a category, while the thread that installed
// it may still be storing the filter it replaced.
std::atomic<QLoggingCategory::CategoryFilter> &PreviousFilter()
{
    static std::atomic<QLoggingCategory::CategoryFilter> previous = nullptr;
    return previous;
}

// libpng's warnings about a picture it reads all the same (a profile it does not trust, say)
// are no concern of the user's; Qt passes them on as information of its image category.
void WithoutLibraryNotes(QLoggingCategory *category)
{
    if (const QLoggingCategory::CategoryFilter previous
        = PreviousFilter().load(std::memory_order_acquire))
        previous(category);
    if (std::strcmp(category->categoryName(), "qt.gui.imageio") == 0)
        category->setEnabled(QtInfoMsg, false);
}

void QuietLibraryNotes()
{
    static const bool installed = [] {
        PreviousFilter().store(
            QLoggingCategory::installFilter(WithoutLibraryNotes), std::memory_order_release);
        return true;
    }();
    static_cast<void>(installed);
}

bool IsSvg(const QByteArray &format)
{
    return format == "svg" || format == "svgz";
}

// The format Qt finds in `bytes` by their content; empty when none reads them.
QByteArray DetectedFormat(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).format().toLower();
}

// Vector pictures are drawn at the size they are fitted to.
QImage ReadFitted(QImageReader &reader, int size)
{
    const QSize natural = reader.size();
    if (natural.isValid() && reader.supportsOption(QImageIOHandler::ScaledSize)) {
        const QSize fitted = natural.scaled(size, size, Qt::KeepAspectRatio);
        if (fitted != natural && !fitted.isEmpty())
            reader.setScaledSize(fitted);
    }
    return reader.read();
}

// `bytes` made ready for Qt to read as `format`: an SVG without what it names elsewhere, a
// picture checked before it is decoded. `depth` counts the SVGs it is embedded in.
class Preparation
{
public:
    Preparation(QByteArray bytes, const QByteArray &format, int depth)
        : m_bytes(std::move(bytes)), m_format(format.toLower())
    {
        if (IsSvg(m_format))
            PrepareSvg(depth);
        else if (m_format == "png")
            m_problem = PngProblem(m_bytes, kMostPictureSide); // its header's size checked too
        else {
            QImageReader reader(Rewound(), m_format);
            reader.setAutoDetectImageFormat(false);
            const QSize declared = reader.size();
            if (declared.width() > kMostPictureSide || declared.height() > kMostPictureSide)
                m_problem = QStringLiteral("%1 x %2 pixels is larger than %3 a side")
                                .arg(declared.width())
                                .arg(declared.height())
                                .arg(kMostPictureSide);
        }
    }

    bool Ready() const { return m_problem.isEmpty(); }
    const QByteArray &Bytes() const { return m_bytes; }
    // Why it cannot be read.
    const QString &Problem() const { return m_problem; }
    bool LeftOut() const { return m_leftOut; }

    QImage Read(int size, QString &reason)
    {
        QImageReader reader(Rewound(), m_format);
        reader.setAutoDetectImageFormat(false);
        QImage image = ReadFitted(reader, size);
        if (image.isNull())
            reason = reader.errorString();
        return image;
    }

private:
    QBuffer *Rewound()
    {
        m_buffer.close();
        m_buffer.setData(m_bytes);
        m_buffer.open(QIODevice::ReadOnly);
        return &m_buffer;
    }

    void PrepareSvg(int depth)
    {
        const SafeSvg safe
            = MakeSafeSvg(m_bytes, [depth](const QByteArray &picture, bool &leftOut) {
                  return Embedded(picture, depth + 1, leftOut);
              });
        m_problem = safe.problem;
        m_leftOut = safe.leftOut;
        m_bytes = safe.document;
        m_format = "svg";
    }

    // What an SVG at `depth` may embed in place of `picture`: the picture Qt would read from
    // it, checked as a file's; nothing when it is not one.
    static std::optional<QByteArray> Embedded(const QByteArray &picture, int depth, bool &leftOut)
    {
        const QByteArray format = DetectedFormat(picture);
        if (format.isEmpty() || (IsSvg(format) && depth > kMostNesting))
            return std::nullopt;
        const Preparation prepared(picture, format, depth);
        leftOut = leftOut || prepared.LeftOut();
        if (!prepared.Ready())
            return std::nullopt;
        return prepared.Bytes();
    }

    QByteArray m_bytes;
    QByteArray m_format;
    QBuffer m_buffer;
    QString m_problem;
    bool m_leftOut = false;
};

} // namespace

LoadedPicture LoadPictureFile(const QString &path, int size)
{
    QuietLibraryNotes();
    int error = 0;
    const std::optional<QByteArray> bytes
        = path.isEmpty() ? std::nullopt : ReadPictureBytes(path, std::nullopt, &error);
    if (!bytes)
        return { {}, error != 0 ? qt_error_string(error) : QStringLiteral("not a plain file") };
    LoadedPicture loaded;
    const QByteArray named = NamedFormat(path).toLower();
    QByteArray format = named;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!format.isEmpty()) {
            Preparation prepared(*bytes, format, 0);
            if (prepared.Ready())
                loaded.image = prepared.Read(size, loaded.problem);
            else
                loaded.problem = prepared.Problem();
            if (!loaded.image.isNull()) {
                loaded.problem = prepared.LeftOut()
                    ? QStringLiteral("the files it names are left out of its picture")
                    : QString();
                break;
            }
        }
        // Not what its name says: what Qt finds it is.
        const QByteArray found = DetectedFormat(*bytes);
        if (found.isEmpty() || found == format)
            break;
        format = found;
    }
    if (loaded.image.isNull() && loaded.problem.isEmpty())
        loaded.problem = QStringLiteral("not a picture");
    if (loaded.image.isNull())
        return loaded;
    const QSize fitted = loaded.image.size().scaled(size, size, Qt::KeepAspectRatio);
    if (fitted != loaded.image.size() && !fitted.isEmpty())
        loaded.image = loaded.image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return loaded;
}

} // namespace shell
