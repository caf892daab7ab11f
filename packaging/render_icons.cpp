// Build-time tool: renders the program icon into the PNG sizes that the hicolor theme
// installs. Usage: render_icons <source image> <output dir> <size>...
#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <source> <output dir> <size>...\n", argv[0]);
        return 2;
    }
    const QImage source
        = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_ARGB32);
    if (source.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    for (int i = 3; i < argc; ++i) {
        const int size = QString::fromLocal8Bit(argv[i]).toInt();
        if (size <= 0)
            return 2;
        // Pixel art: whole multiples keep hard edges, other sizes are smoothed.
        const bool whole = size % source.width() == 0;
        const QImage scaled = size == source.width()
            ? source
            : source.scaled(size, size, Qt::IgnoreAspectRatio,
                whole ? Qt::FastTransformation : Qt::SmoothTransformation);
        const QString path = out.filePath(QStringLiteral("%1.png").arg(size));
        if (!scaled.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
