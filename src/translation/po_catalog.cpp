#include "translation/po_catalog.h"

#include "base/narrow_file_name.h"
#include "base/safe_file.h"
#include "base/texts.h"
#include "translation/plural_forms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStringDecoder>

#include <gettext-po.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

/// Problems the library reported while one file was read.
struct ErrorSink
{
    QStringList errors;
};

// The library reports through plain function pointers without user data, and keeps its own
// parser state in globals: one read at a time, with the sink of the read in progress.
QMutex g_readMutex;
ErrorSink* g_sink = nullptr;

QString describe(const char* filename, size_t lineno, const char* text)
{
    QString where;
    if (filename != nullptr) {
        where = QFileInfo(QString::fromLocal8Bit(filename)).fileName();
        if (lineno != static_cast<size_t>(-1))
            where += QLatin1Char(':') + QString::number(lineno);
        where += QStringLiteral(": ");
    }
    return where + QString::fromUtf8(text != nullptr ? text : "").simplified();
}

// Records errors and returns even for fatal ones: the default handler would end the program,
// and the parser is finished with the file by the time it reports a fatal error.
void recordError(int severity, po_message_t, const char* filename, size_t lineno, size_t, int,
                 const char* text)
{
    if (g_sink != nullptr && severity != PO_SEVERITY_WARNING)
        g_sink->errors.append(describe(filename, lineno, text));
}

void recordError2(int severity, po_message_t, const char* filename1, size_t lineno1, size_t, int,
                  const char* text1, po_message_t, const char*, size_t, size_t, int, const char*)
{
    recordError(severity, nullptr, filename1, lineno1, 0, 0, text1);
}

const po_xerror_handler kHandler = {recordError, recordError2};

struct PoFileFree
{
    void operator()(po_file_t file) const { po_file_free(file); }
};
using PoFilePtr = std::unique_ptr<std::remove_pointer_t<po_file_t>, PoFileFree>;

/// A header field, e.g. "Language"; "" when the header lacks it.
QByteArray headerField(const char* header, const char* field)
{
    if (header == nullptr)
        return {};
    char* value = po_header_field(header, field);
    const QByteArray result(value != nullptr ? value : "");
    std::free(value);
    return result.trimmed();
}

/// The catalogue's strings stay in its declared charset; UTF-8 unless it names another one
/// Qt knows.
QStringDecoder decoderFor(const char* header)
{
    const QByteArray contentType = headerField(header, "Content-Type");
    const qsizetype at = contentType.toLower().indexOf("charset=");
    if (at >= 0) {
        QByteArray charset = contentType.mid(at + 8);
        if (const qsizetype end = charset.indexOf(';'); end >= 0)
            charset.truncate(end);
        QStringDecoder decoder(charset.trimmed().constData(), QStringDecoder::Flag::Stateless);
        if (decoder.isValid())
            return decoder;
    }
    return QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
}

QString decode(QStringDecoder& decoder, const char* text)
{
    return text == nullptr ? QString() : decoder.decode(QByteArrayView(text));
}

} // namespace

QString PoCatalog::load(const QString& path)
{
    *this = PoCatalog();
    const auto refuse = [this, &path](const QStringList& problems) {
        m_problems = problems;
        return PoCatalog::problemSummary(path, problems);
    };
    // gettextpo reads the file itself: a FIFO would block it and a huge file take seconds.
    if (const QString reason = UnreadableFileReason(path); !reason.isEmpty())
        return refuse({reason});

    const QByteArray name = NarrowFileName(path);
    if (name.isEmpty())
        return QStringLiteral("Language catalogue %1 cannot be read: its name cannot be "
                              "written in this system's code page")
            .arg(QDir::toNativeSeparators(path));

    ErrorSink sink;
    QList<PoEntry> entries;
    QString language;
    std::optional<PluralFormula> formula;
    {
        const QMutexLocker lock(&g_readMutex);
        g_sink = &sink;
        const PoFilePtr file(po_file_read(name.constData(), &kHandler));
        g_sink = nullptr;
        if (!file || !sink.errors.isEmpty())
            return refuse(sink.errors.isEmpty()
                              ? QStringList{QString::fromLocal8Bit(std::strerror(errno))}
                              : sink.errors);

        const char* header = po_file_domain_header(file.get(), nullptr);
        QStringDecoder decoder = decoderFor(header);
        language = QString::fromUtf8(headerField(header, "Language"));
        formula = PluralFormula::parse(QString::fromUtf8(headerField(header, "Plural-Forms")));

        for (const char* const* domain = po_file_domains(file.get()); *domain != nullptr;
             ++domain) {
            po_message_iterator_t it = po_message_iterator(file.get(), *domain);
            while (po_message_t message = po_next_message(it)) {
                if (po_message_is_obsolete(message) || po_message_is_fuzzy(message))
                    continue;
                PoEntry entry;
                entry.msgid = decode(decoder, po_message_msgid(message));
                entry.msgstr = decode(decoder, po_message_msgstr(message));
                if (const char* plural = po_message_msgid_plural(message)) {
                    entry.msgidPlural = decode(decoder, plural);
                    // gettext allows a handful of forms; a catalogue listing more is cut.
                    for (int i = 0; i < 6; ++i) {
                        const char* form = po_message_msgstr_plural(message, i);
                        if (!form)
                            break;
                        entry.forms << decode(decoder, form);
                    }
                    const bool translated =
                        std::any_of(entry.forms.cbegin(), entry.forms.cend(),
                                    [](const QString& f) { return !f.isEmpty(); });
                    entry.msgstr = translated ? entry.forms.value(0) : QString();
                }
                // An empty msgid is the header, not a text.
                if (entry.msgid.isEmpty() || entry.msgstr.isEmpty())
                    continue;
                entry.context = decode(decoder, po_message_msgctxt(message)).toLower();
                for (int i = 0; po_filepos_t pos = po_message_filepos(message, i); ++i)
                    entry.references.append(decode(decoder, po_filepos_file(pos)).toLower());
                entries.append(std::move(entry));
            }
            po_message_iterator_free(it);
        }
    }
    m_entries = std::move(entries);
    m_language = language;
    buildMaps();
    if (formula)
        m_plurals.formOf = [formula = *formula](qint64 n) { return formula.index(n); };
    return {};
}

QString PoCatalog::problemSummary(const QString& path, const QStringList& problems)
{
    // A damaged file can have a problem on every line: the first few say what is wrong, the
    // log lists the rest.
    QStringList shown;
    for (qsizetype i = 0; i < problems.size() && i < kMaxProblemsSaid; ++i) {
        const QString& problem = problems.at(i);
        shown << (problem.size() > kMaxProblemChars
                      ? problem.left(kMaxProblemChars) + QStringLiteral("…")
                      : problem);
    }
    QString summary = QStringLiteral("Language catalogue %1 cannot be read: %2")
                          .arg(QDir::toNativeSeparators(path), shown.join(QStringLiteral("; ")));
    if (problems.size() > shown.size())
        summary += QStringLiteral("\n(and %1 more problems, listed in the log window)")
                       .arg(problems.size() - shown.size());
    return summary;
}

void PoCatalog::buildMaps()
{
    // First definition wins throughout; a reference outranks a msgctxt of the same name.
    for (const PoEntry& entry : std::as_const(m_entries))
        for (const QString& reference : entry.references)
            if (!m_byKey.contains(reference))
                m_byKey.insert(reference, entry.msgstr);
    for (const PoEntry& entry : std::as_const(m_entries))
        if (!entry.context.isEmpty() && !m_byKey.contains(entry.context))
            m_byKey.insert(entry.context, entry.msgstr);

    for (const PoEntry& entry : std::as_const(m_entries))
        if (entry.context.isEmpty() && !m_byGerman.contains(entry.msgid))
            m_byGerman.insert(entry.msgid, entry.msgstr);
    for (const PoEntry& entry : std::as_const(m_entries))
        if (!m_byGerman.contains(entry.msgid))
            m_byGerman.insert(entry.msgid, entry.msgstr);

    for (const PoEntry& entry : std::as_const(m_entries)) {
        if (entry.msgidPlural.isEmpty())
            continue;
        for (const QString& reference : entry.references)
            if (!m_plurals.byKey.contains(reference))
                m_plurals.byKey.insert(reference, entry.forms);
        if (!m_plurals.byGerman.contains(entry.msgid))
            m_plurals.byGerman.insert(entry.msgid, entry.forms);
    }
}

QString PoCatalog::translate(const QString& key, const QString& german) const
{
    if (const auto it = m_byKey.constFind(key.toLower()); it != m_byKey.cend())
        return *it;
    return m_byGerman.value(german);
}

void PoCatalog::installInto(Texts& texts) const
{
    texts.setCatalog(m_byKey, m_byGerman, m_plurals);
}
