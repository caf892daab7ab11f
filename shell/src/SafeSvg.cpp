#include "SafeSvg.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <zlib.h>

namespace shell {

namespace {

// An icon's SVG is a few kilobytes; this bounds what a compressed one may unpack to.
constexpr qsizetype kMostUnpacked = qsizetype { 32 } << 20;

bool IsGzip(const QByteArray &bytes)
{
    return bytes.startsWith("\x1f\x8b");
}

class Inflater
{
public:
    Inflater() { m_ready = inflateInit2(&m_stream, 16 + MAX_WBITS) == Z_OK; }
    ~Inflater()
    {
        if (m_ready)
            inflateEnd(&m_stream);
    }
    Inflater(const Inflater &) = delete;
    Inflater &operator=(const Inflater &) = delete;

    // The first gzip member of `packed`; nothing when it is damaged, cut short or too large.
    std::optional<QByteArray> Unpack(const QByteArray &packed)
    {
        if (!m_ready)
            return std::nullopt;
        QByteArray unpacked;
        unpacked.resize(qMax<qsizetype>(packed.size() * 4, 4096));
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
        m_stream.avail_in = static_cast<uInt>(packed.size());
        qsizetype used = 0;
        for (;;) {
            if (used == unpacked.size()) {
                if (unpacked.size() >= kMostUnpacked)
                    return std::nullopt;
                unpacked.resize(qMin(unpacked.size() * 2, kMostUnpacked));
            }
            m_stream.next_out = reinterpret_cast<Bytef *>(unpacked.data() + used);
            m_stream.avail_out = static_cast<uInt>(unpacked.size() - used);
            const int result = inflate(&m_stream, Z_NO_FLUSH);
            used = unpacked.size() - static_cast<qsizetype>(m_stream.avail_out);
            if (result == Z_STREAM_END)
                break;
            if (result != Z_OK && !(result == Z_BUF_ERROR && m_stream.avail_out == 0))
                return std::nullopt;
        }
        unpacked.truncate(used);
        return unpacked;
    }

private:
    z_stream m_stream {};
    bool m_ready = false;
};

bool IsImageElement(QStringView qualifiedName)
{
    const QStringView local = qualifiedName.sliced(qualifiedName.lastIndexOf(u':') + 1);
    return local == u"image" || local == u"feImage";
}

bool IsHref(QStringView qualifiedName)
{
    return qualifiedName == u"href" || qualifiedName.endsWith(u":href");
}

// Whether the document reads well-formed up to the end of its outermost element with nothing
// in it to leave out or rewrite: then Qt is given it as it is, without the copy below, which
// costs about as much again as reading it (an icon theme's first view is mostly SVG).
bool NothingToClean(const QByteArray &plain)
{
    QXmlStreamReader reader(plain);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::ProcessingInstruction:
            if (reader.processingInstructionTarget() == u"xml-stylesheet")
                return false;
            break;
        case QXmlStreamReader::StartElement:
            if (IsImageElement(reader.qualifiedName())) {
                for (const QXmlStreamAttribute &attribute : reader.attributes()) {
                    if (IsHref(attribute.qualifiedName()))
                        return false;
                }
            }
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            if (--depth == 0)
                return true;
            break;
        default:
            break;
        }
    }
    return false; // not well-formed that far: the copy says where
}

class Cleaner
{
public:
    Cleaner(QXmlStreamReader &reader, const EmbeddedCheck &check, QByteArray &out)
        : m_reader(reader), m_check(check), m_writer(&out)
    { }

    bool leftOut = false;
    bool changed = false;

    // Copies the document up to the end of its outermost element; false when it is not
    // well-formed that far.
    bool Copy()
    {
        int depth = 0;
        while (!m_reader.atEnd()) {
            switch (m_reader.readNext()) {
            case QXmlStreamReader::StartDocument:
                m_writer.writeStartDocument();
                break;
            case QXmlStreamReader::ProcessingInstruction:
                if (m_reader.processingInstructionTarget() == u"xml-stylesheet") {
                    leftOut = changed = true;
                    break;
                }
                m_writer.writeProcessingInstruction(
                    m_reader.processingInstructionTarget().toString(),
                    m_reader.processingInstructionData().toString());
                break;
            case QXmlStreamReader::StartElement:
                if (!CopyStart()) {
                    changed = true;
                    m_reader.skipCurrentElement();
                    if (m_reader.hasError())
                        return false;
                    if (depth == 0)
                        return true;
                    break;
                }
                ++depth;
                break;
            case QXmlStreamReader::EndElement:
                m_writer.writeEndElement();
                if (--depth == 0) {
                    // Qt reads no further than its outermost element.
                    m_writer.writeEndDocument();
                    return true;
                }
                break;
            case QXmlStreamReader::Characters:
                if (m_reader.isCDATA())
                    m_writer.writeCDATA(m_reader.text().toString());
                else
                    m_writer.writeCharacters(m_reader.text().toString());
                break;
            default:
                // The type declaration, whose entities the reader has expanded and whose default
                // attributes it has added, comments and unresolved entities: Qt draws none.
                break;
            }
        }
        return !m_reader.hasError();
    }

private:
    // Writes the element's start, its attributes the ones read (defaults included); false to
    // leave the element out.
    bool CopyStart()
    {
        const QStringView name = m_reader.qualifiedName();
        QXmlStreamAttributes attributes = m_reader.attributes();
        if (IsImageElement(name)) {
            for (QXmlStreamAttribute &attribute : attributes) {
                if (!IsHref(attribute.qualifiedName()))
                    continue;
                const std::optional<QString> embedded = Embedded(attribute.value());
                if (!embedded)
                    return false;
                if (*embedded != attribute.value()) {
                    attribute
                        = QXmlStreamAttribute(attribute.qualifiedName().toString(), *embedded);
                    changed = true;
                }
            }
        }
        m_writer.writeStartElement(name.toString());
        for (const QXmlStreamNamespaceDeclaration &declaration : m_reader.namespaceDeclarations()) {
            if (declaration.prefix().isEmpty())
                m_writer.writeDefaultNamespace(declaration.namespaceUri().toString());
            else
                m_writer.writeNamespace(
                    declaration.namespaceUri().toString(), declaration.prefix().toString());
        }
        for (const QXmlStreamAttribute &attribute : attributes)
            m_writer.writeAttribute(
                attribute.qualifiedName().toString(), attribute.value().toString());
        return true;
    }

    // The href of an embedded picture, as Qt decodes it (the base64 after the last "base64,"),
    // checked; nothing for anything else, which Qt would load from elsewhere.
    std::optional<QString> Embedded(QStringView href)
    {
        const QStringView uri = href.trimmed();
        if (!uri.startsWith(u"data:")) {
            leftOut = true;
            return std::nullopt;
        }
        const qsizetype start = uri.lastIndexOf(u"base64,");
        if (start < 0)
            return std::nullopt;
        const QByteArray picture = QByteArray::fromBase64(uri.sliced(start + 7).toLatin1());
        const std::optional<QByteArray> checked = m_check(picture, leftOut);
        if (!checked)
            return std::nullopt;
        if (*checked == picture)
            return href.toString();
        return QStringLiteral("data:image/svg+xml;base64,")
            + QString::fromLatin1(checked->toBase64());
    }

    QXmlStreamReader &m_reader;
    const EmbeddedCheck &m_check;
    QXmlStreamWriter m_writer;
};

} // namespace

SafeSvg MakeSafeSvg(const QByteArray &bytes, const EmbeddedCheck &check)
{
    SafeSvg safe;
    QByteArray plain = bytes;
    if (IsGzip(bytes)) {
        // Qt is given what was read here, never the compressed file to unpack again its way.
        std::optional<QByteArray> unpacked = Inflater().Unpack(bytes);
        if (!unpacked) {
            safe.problem = QStringLiteral("its compressed data is damaged or unpacks to more "
                                          "than 32 MiB");
            return safe;
        }
        plain = std::move(*unpacked);
    }
    if (NothingToClean(plain)) {
        safe.document = std::move(plain);
        return safe;
    }
    QXmlStreamReader reader(plain);
    QByteArray cleaned;
    Cleaner cleaner(reader, check, cleaned);
    if (!cleaner.Copy()) {
        safe.problem
            = QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(reader.errorString());
        return safe;
    }
    safe.leftOut = cleaner.leftOut;
    safe.document = cleaner.changed ? cleaned : plain;
    return safe;
}

} // namespace shell
